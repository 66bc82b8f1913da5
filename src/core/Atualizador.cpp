// The updater: release check by Last-Modified, download over HTTPS, digest check, install.
#include "core/Atualizador.h"

#include "core/Dados.h"
#include "core/PacoteAtualizacao.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>

namespace core {

namespace {

const QString kFormatoData = QStringLiteral("dd/mm/yyyy hh:nn:ss"); // as DT_VERSAO and fnDate keep it

// The full date and time is tried first, then a bare date, which counts as midnight: "10/03/2024"
// reads as 10/03/2024 00:00:00. Text that fits neither gives an invalid QDateTime, so a caller can
// tell unreadable from old.
QDateTime leData(const QString &texto)
{
    // Qt spells this layout its own way: MM is the month and mm the minutes, where kFormatoData
    // has mm for the month and nn for the minutes. The two patterns must keep describing the same
    // text, since what one writes the other reads back.
    QDateTime d = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!d.isValid()) {
        const QDate dia = base::strToDateDef(texto.trimmed(), QDate());
        if (dia.isValid())
            d = QDateTime(dia, QTime(0, 0));
    }
    return d;
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") in local time; invalid when unreadable.
QDateTime dataHttp(const QByteArray &texto)
{
    // The C locale is needed because an HTTP date has English day and month names whatever the
    // user's language; simplified() collapses stray spaces that would make the match fail.
    const QDateTime lida = QLocale::c().toDateTime(QString::fromLatin1(texto).simplified(),
                                                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!lida.isValid())
        return {};
    // The parsed value holds the clock reading without its zone, so the same date and time are
    // rebuilt as UTC and then converted. At UTC-3, 08:49:37 GMT becomes 05:49:37.
    return QDateTime(lida.date(), lida.time(), Qt::UTC).toLocalTime();
}

void exigeTls(const QString &url)
{
    if (url.trimmed().isEmpty())
        throw base::Error(QStringLiteral("O endereço da atualização não está configurado."));
    if (!url.trimmed().startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw base::Error(QStringLiteral("O endereço da atualização precisa usar conexão segura (https://): ") + url);
}

} // namespace

TFrmAtualiza::TFrmAtualiza(TDados &dados) : m_dados(dados)
{
    // A redirect could lead to a plain address: it is not followed (the check then finds nothing).
    m_http.options().followRedirects = false;
}

void TFrmAtualiza::mudou() const
{
    if (aoMudar)
        aoMudar();
}

// Opens qryTerminal on the row named after this computer. dataLocal reads DT_VERSAO from that row
// and gravaVersao writes it; both do without it when the query is closed or empty.
void TFrmAtualiza::FormCreate()
{
    db::Query &t = m_dados.qryTerminal;
    // Closed first so that the open below runs the query with the new name.
    t.close();
    t.paramByName(QStringLiteral("nome")).setAsString(TDados::Getcomputer());
    t.open();
    sNomeArquivoAtualizacao = base::pathJoin(base::programFolder(), QStringLiteral("atualiza.zip"));
}

void TFrmAtualiza::FormShow()
{
    db::Query &p = m_dados.qryParametro;
    if (!p.active())
        p.open();
    UrlUpdate = p.isEmpty() ? QString() : p.fieldByName(QStringLiteral("FTP_SERVIDOR")).asString().trimmed();
}

// A blank address returns false here, before exigeTls could throw, so a shop without updates
// configured starts quietly. Passing false also suppresses the "already up to date" message; an
// error raised by the check itself still reaches the caller.
bool TFrmAtualiza::VerificaNaPartida()
{
    FormShow();
    if (UrlUpdate.isEmpty())
        return false;
    return PodeAtualizar(false);
}

QDateTime TFrmAtualiza::dataLocal()
{
    QString texto;
    try {
        db::Query &t = m_dados.qryTerminal;
        if (t.active() && !t.isEmpty())
            texto = t.fieldByName(QStringLiteral("DT_VERSAO")).asString();
    } catch (const base::Error &) {
        // unreadable: as if never updated
    }
    const QDateTime d = leData(texto);
    // Without a readable date the computer counts as last updated 1000 days ago. On 10/01/2024
    // that is 15/04/2021 00:00:00, so a release dated after that is offered.
    return d.isValid() ? d : QDateTime(base::Clock::today().addDays(-1000), QTime(0, 0));
}

bool TFrmAtualiza::PodeAtualizar(bool avisaAtualizada)
{
    // Cleared before the request because consultaDataServidor can throw, and the result of an
    // earlier check must not survive that.
    FAtualizaUpdate = false;
    sNomeArquivoAtualizacao = base::pathJoin(base::programFolder(), QStringLiteral("atualiza.zip"));
    return comparaDataServidor(consultaDataServidor(), avisaAtualizada);
}

// Asks for the headers alone, so a check does not download the package. The result is the release
// date as text, or an empty string when the answer is not a success or has no readable
// Last-Modified; a refused address throws instead.
QString TFrmAtualiza::consultaDataServidor()
{
    exigeTls(UrlUpdate);
    net::Request pedido(QByteArrayLiteral("HEAD"), UrlUpdate.trimmed());
    pedido.setHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    pedido.setHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    const net::Response resposta = m_http.send(pedido);
    if (!resposta.ok())
        return {};
    const QDateTime servidor = dataHttp(resposta.header("Last-Modified"));
    return servidor.isValid() ? base::formatDateTime(kFormatoData, servidor) : QString();
}

bool TFrmAtualiza::comparaDataServidor(const QString &dataServidor, bool avisaAtualizada)
{
    FAtualizaUpdate = false;
    const QDateTime local = dataLocal();
    // Kept even when there is no update: cxButton1Click uses an empty fnDate to tell "no date
    // obtained" from "nothing newer".
    fnDate = dataServidor;
    if (!fnDate.isEmpty()) {
        // The comparison is strict, so a server date equal to the stored one is not an update.
        // With no server date neither branch runs and the user gets no message.
        if (leData(fnDate) > local)
            FAtualizaUpdate = true;
        else if (avisaAtualizada)
            ui::dialogs().information(QStringLiteral("Versão já está atualizada!"));
    }
    return FAtualizaUpdate;
}

QByteArray TFrmAtualiza::baixa(const QString &url, bool comProgresso)
{
    net::Request pedido(QByteArrayLiteral("GET"), url);
    pedido.setHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    pedido.setHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // The hook belongs to m_http, which outlives this call, so it is removed after both success
    // and failure. Left in place, it would make the later digest download move the progress bar
    // too.
    if (comProgresso)
        m_http.setProgressHook([this](qint64 recebidos, qint64 total) { IdHTTPWork(recebidos, total); });
    net::Response resposta;
    try {
        resposta = m_http.send(pedido);
    } catch (...) {
        m_http.setProgressHook({});
        throw;
    }
    m_http.setProgressHook({});
    // An unsuccessful status becomes an exception, so the body of an error page is never returned
    // as if it were the file.
    if (!resposta.ok())
        throw base::Error(QStringLiteral("Falha ao baixar %1: HTTP %2").arg(url).arg(resposta.status));
    return resposta.body;
}

void TFrmAtualiza::IdHTTPWork(qint64 recebidos, qint64 total)
{
    pbMaximo = total;
    pbPosicao = recebidos;
    // The figure is the amount received so far in units of 1024 bytes: 1536 bytes show as 1.5.
    lbStatus = QStringLiteral("Taxa de Transferência:") +
               base::formatFloat(QStringLiteral("0.000 KBs"), double(recebidos) / 1024.0);
    // 512 of 2048 bytes give 25. A total of zero or less shows 0 instead of dividing by it.
    Caption = QStringLiteral("Download em ... ") +
              base::formatFloat(QStringLiteral("0%"), total > 0 ? double(recebidos) * 100.0 / double(total) : 0.0);
    mudou();
}

// cxButton1Click calls this after a failed download as well as a finished one, so the bar is
// hidden in both cases.
void TFrmAtualiza::IdHTTPWorkEnd()
{
    pbPosicao = 0;
    progressoVisivel = false;
    Label1.clear();
    Caption = QStringLiteral("Finalizado ...");
    mudou();
}

// Downloads the digest published beside the package, at the same address plus extensaoResumo(),
// and throws unless it equals the SHA-256 of the bytes received. Failing to obtain the digest
// refuses the package just as a mismatch does.
void TFrmAtualiza::verificaResumo(const QByteArray &pacote)
{
    QByteArray publicado;
    try {
        publicado = baixa(UrlUpdate.trimmed() + extensaoResumo(), false);
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("Pacote de atualização recusado: o resumo SHA-256 publicado não foi obtido (%1).")
                              .arg(e.message()));
    }
    // Takes the first word, so both a bare digest and a "digest  filename" line work, and lowers
    // it because toHex() writes lower case. An empty file gives an empty word, which cannot equal
    // the 64 digits calculated.
    const QByteArray esperado = publicado.simplified().split(' ').value(0).toLower();
    const QByteArray calculado = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex();
    if (esperado != calculado)
        throw base::Error(QStringLiteral("Pacote de atualização recusado: o resumo SHA-256 não confere com o publicado no servidor."));
}

void TFrmAtualiza::instala()
{
    const QString programa = base::programFolder();
    try {
        const PacoteAtualizacao pacote(sNomeArquivoAtualizacao);
        // Staging and the kept old files live in the program's folder: moving is then renaming.
        QTemporaryDir preparada(base::pathJoin(programa, QStringLiteral(".atualiza-novo-XXXXXX")));
        // QTemporaryDir removes its folder and contents when it goes out of scope, so both folders
        // go at the end of the block, whether the install succeeded or threw.
        QTemporaryDir reserva(base::pathJoin(programa, QStringLiteral(".atualiza-antigo-XXXXXX")));
        if (!preparada.isValid() || !reserva.isValid())
            throw base::Error(QStringLiteral("Não foi possível criar a pasta de preparação em ") + programa);
        // Extraction goes to the staging folder, so a package that fails to unpack throws before
        // pacote.instala() is given the program's folder.
        pacote.extrai(preparada.path());
        pacote.instala(preparada.path(), programa, executaveis(), reserva.path());
    } catch (const base::Error &) {
        QFile::remove(sNomeArquivoAtualizacao); // a refused package is not kept
        throw;
    }
}

void TFrmAtualiza::gravaVersao()
{
    db::Query &t = m_dados.qryTerminal;
    if (!t.active() || t.isEmpty())
        return;
    t.edit();
    // Stores the current time, not the release's own date: the next release is offered when its
    // Last-Modified is later than this moment.
    t.fieldByName(QStringLiteral("DT_VERSAO")).setAsString(base::formatDateTime(kFormatoData, base::Clock::now()));
    t.post();
    m_dados.Conexao.commit();
}

void TFrmAtualiza::cxButton1Click()
{
    cxButton1Enabled = false;
    mudou();
    // The destructor runs on every way out, early return and exceptions included, so the button
    // cannot stay disabled.
    struct Reativa {
        TFrmAtualiza &tela;
        ~Reativa()
        {
            tela.cxButton1Enabled = true;
            tela.mudou();
        }
    } reativa{*this};

    if (!PodeAtualizar()) {
        if (!fnDate.isEmpty())
            gravaVersao(); // the server was reached: this computer is up to date
        return;
    }
    Label1 = QStringLiteral("Baixando...");
    lbStatus = QStringLiteral("Aguarde...");
    mudou();
    Label1 = QStringLiteral("Aguarde!!! Baixando Arquivos...");
    progressoVisivel = true;
    mudou();
    QByteArray pacote;
    try {
        pacote = baixa(UrlUpdate.trimmed(), true);
    } catch (...) {
        fnDate.clear();
        IdHTTPWorkEnd();
        throw;
    }
    IdHTTPWorkEnd();
    // Nothing is written before the package proved to be the one published.
    verificaResumo(pacote);
    const QString extensao = QFileInfo(QUrl(UrlUpdate.trimmed()).path()).suffix();
    base::writeFileAtomically(base::pathJoin(base::programFolder(), QStringLiteral("atualiza.") + extensao), pacote);
    instala();
    // Comes after instala() because that throws on failure: DT_VERSAO then keeps its old value and
    // the next check still offers the release.
    gravaVersao();
    Label1.clear();
    lbStatus = QStringLiteral("Download Finalizado, reinicie o sistema!");
    mudou();
    ui::dialogs().information(lbStatus);
}

} // namespace core
