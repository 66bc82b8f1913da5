// The updater: release check by Last-Modified, download over HTTPS, digest check, install.
#include "core/Atualiza.h"

#include "core/Dados.h"
#include "core/PacoteAtualizacao.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

namespace core {

namespace {

// Finds out whether a newer package is published, downloads and verifies it, installs it and
// records the time. FormCreate loads the terminal row holding the last update and FormShow loads
// the address, so both must run before a check. cxButton1Click drives the whole chain: compare
// dates, fetch the published digest, stream the package while hashing it, compare the digests,
// install, then write DT_VERSAO. The display fields change along the way, and mudou tells the
// window to read them again. Failures travel as exceptions, with small guard objects restoring the
// state.
const QString kFormatoData = QStringLiteral("dd/mm/yyyy hh:nn:ss"); // as DT_VERSAO and fnDate keep it

// Reads a date with time, or falls back to a date alone taken as midnight: "06/11/1994" becomes
// 06/11/1994 00:00:00. Text that fits neither gives an invalid QDateTime, which callers must test.
QDateTime leData(const QString &texto)
{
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
    // The C locale is needed because HTTP dates use English day and month names whatever the
    // system language.
    const QDateTime lida = QLocale::c().toDateTime(QString::fromLatin1(texto).simplified(),
                                                  QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!lida.isValid())
        return {};
    // The parsed value carries no zone from the quoted 'GMT', so it is rebuilt as UTC before
    // converting. On a computer at UTC-3, 08:49:37 GMT becomes 05:49:37, comparable with the local
    // times kept in DT_VERSAO.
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

void TFrmAtualiza::FormCreate()
{
    // Closed and reopened so that the row matches this computer's name; dataLocal and gravaVersao
    // later work on whatever row is current here.
    db::Query &t = m_dados.qryTerminal;
    t.close();
    t.paramByName(QStringLiteral("nome")).setAsString(TDados::Getcomputer());
    t.open();
}

void TFrmAtualiza::FormShow()
{
    db::Query &p = m_dados.qryParametro;
    if (!p.active())
        p.open();
    // An empty settings table gives an empty address: VerificaNaPartida then skips the check,
    // while consultaDataServidor throws through exigeTls.
    UrlUpdate = p.isEmpty() ? QString() : p.fieldByName(QStringLiteral("FTP_SERVIDOR")).asString().trimmed();
}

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
    // Without a readable date the computer counts as updated 1000 days ago, so a package newer
    // than that is offered. If today is 01/01/2024, the limit is 06/04/2021 at midnight.
    return d.isValid() ? d : QDateTime(base::Clock::today().addDays(-1000), QTime(0, 0));
}

bool TFrmAtualiza::PodeAtualizar(bool avisaAtualizada)
{
    FAtualizaUpdate = false;
    return comparaDataServidor(consultaDataServidor(), avisaAtualizada);
}

QString TFrmAtualiza::consultaDataServidor()
{
    exigeTls(UrlUpdate);
    net::Request cabecalho = pedido(UrlUpdate.trimmed());
    // HEAD brings the headers alone, so checking the date does not download the package.
    cabecalho.method = QByteArrayLiteral("HEAD");
    const net::Response resposta = m_http.send(cabecalho);
    // An unfollowed redirect also ends here, since its status is not a success; the empty result
    // means "no date", not "up to date".
    if (!resposta.ok())
        return {};
    const QDateTime servidor = dataHttp(resposta.header("Last-Modified"));
    return servidor.isValid() ? base::formatDateTime(kFormatoData, servidor) : QString();
}

bool TFrmAtualiza::comparaDataServidor(const QString &dataServidor, bool avisaAtualizada)
{
    FAtualizaUpdate = false;
    const QDateTime local = dataLocal();
    fnDate = dataServidor;
    if (!fnDate.isEmpty()) {
        // The comparison is strict: a package dated exactly at the last update is not offered
        // again.
        if (leData(fnDate) > local)
            FAtualizaUpdate = true;
        else if (avisaAtualizada)
            ui::dialogs().information(QStringLiteral("Versão já está atualizada!"));
    }
    return FAtualizaUpdate;
}

net::Request TFrmAtualiza::pedido(const QString &url)
{
    net::Request r(QByteArrayLiteral("GET"), url);
    r.setHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    r.setHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    return r;
}

// The digest published beside the package, read before the package so that the package is
// checked as it arrives.
QByteArray TFrmAtualiza::resumoPublicado()
{
    const QString url = UrlUpdate.trimmed() + extensaoResumo();
    net::Request r = pedido(url);
    r.maxBodyBytes = 64 * 1024; // a line of sha256sum, with room to spare
    // Collects the reason from either kind of failure, an HTTP status or a transfer error, so that
    // both end in the single refusal below.
    QString falha;
    try {
        const net::Response resposta = m_http.send(r);
        // Keeps the text before the first space, so "AB12  pacote.zip" yields "ab12". Lower case
        // matters because toHex, on the other side of the comparison, produces lower-case digits.
        if (resposta.ok())
            return resposta.body.simplified().split(' ').value(0).toLower();
        falha = QStringLiteral("Falha ao baixar %1: HTTP %2").arg(url).arg(resposta.status);
    } catch (const base::Error &e) {
        falha = e.message();
    }
    throw base::Error(QStringLiteral("Pacote de atualização recusado: o resumo SHA-256 publicado não foi obtido (%1).")
                          .arg(falha));
}

// Streams the package into `arquivo` with the progress shown; returns its SHA-256 digest (hex).
QByteArray TFrmAtualiza::baixaPacote(QFileDevice &arquivo)
{
    Label1 = QStringLiteral("Baixando...");
    lbStatus = QStringLiteral("Aguarde...");
    mudou();
    Label1 = QStringLiteral("Aguarde!!! Baixando Arquivos...");
    progressoVisivel = true;
    mudou();
    const QString url = UrlUpdate.trimmed();
    net::Request r = pedido(url);
    r.maxBodyBytes = limitePacote;
    QCryptographicHash resumo(QCryptographicHash::Sha256);
    // The hook captures this object and the client outlives the download, so it is removed on both
    // the success and the failure path.
    m_http.setProgressHook([this](qint64 recebidos, qint64 total) { IdHTTPWork(recebidos, total); });
    try {
        const net::Response resposta = m_http.download(r, arquivo, &resumo);
        if (!resposta.ok())
            throw base::Error(QStringLiteral("Falha ao baixar %1: HTTP %2").arg(url).arg(resposta.status));
        // The installer is given the file's name, so buffered bytes must reach the file before it
        // is read from there.
        if (!arquivo.flush())
            throw base::Error(QStringLiteral("Não foi possível gravar o pacote de atualização: ") + arquivo.errorString());
    } catch (...) {
        m_http.setProgressHook({});
        // Forgets the server's date after a failed download; the exception then continues to the
        // caller once the progress display is reset.
        fnDate.clear();
        IdHTTPWorkEnd();
        throw;
    }
    m_http.setProgressHook({});
    IdHTTPWorkEnd();
    return resumo.result().toHex();
}

void TFrmAtualiza::IdHTTPWork(qint64 recebidos, qint64 total)
{
    pbMaximo = total;
    pbPosicao = recebidos;
    lbStatus = QStringLiteral("Taxa de Transferência:") +
               base::formatFloat(QStringLiteral("0.000 KBs"), double(recebidos) / 1024.0);
    Caption = QStringLiteral("Download em ... ") +
              base::formatFloat(QStringLiteral("0%"), total > 0 ? double(recebidos) * 100.0 / double(total) : 0.0);
    mudou();
}

void TFrmAtualiza::IdHTTPWorkEnd()
{
    pbPosicao = 0;
    progressoVisivel = false;
    Label1.clear();
    Caption = QStringLiteral("Finalizado ...");
    mudou();
}

void TFrmAtualiza::instala()
{
    const QString programa = base::programFolder();
    const PacoteAtualizacao pacote(sNomeArquivoAtualizacao, programas());
    // Staging and the kept old files live in the program's folder: moving is then renaming.
    QTemporaryDir preparada(base::pathJoin(programa, QStringLiteral(".atualiza-novo-XXXXXX")));
    QTemporaryDir reserva(base::pathJoin(programa, QStringLiteral(".atualiza-antigo-XXXXXX")));
    // Both folders must exist before unpacking starts; QTemporaryDir deletes them when this method
    // ends.
    if (!preparada.isValid() || !reserva.isValid())
        throw base::Error(QStringLiteral("Não foi possível criar a pasta de preparação em ") + programa);
    pacote.extrai(preparada.path());
    pacote.instala(preparada.path(), programa, executaveis(), reserva.path());
}

void TFrmAtualiza::gravaVersao()
{
    db::Query &t = m_dados.qryTerminal;
    // Without a terminal row there is nothing to update, and the method returns silently.
    if (!t.active() || t.isEmpty())
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        t.edit();
        // Stores the current time, not the package's date, so later checks compare the server's
        // date with the moment of this update.
        t.fieldByName(QStringLiteral("DT_VERSAO")).setAsString(base::formatDateTime(kFormatoData, base::Clock::now()));
        t.post();
    });
}

void TFrmAtualiza::cxButton1Click()
{
    cxButton1Enabled = false;
    mudou();
    // The destructor re-enables the button on every way out, including the early return and
    // exceptions.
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
    const QByteArray esperado = resumoPublicado();
    // The package's own file, owner-only, deleted when this ends whatever happens: exactly the
    // bytes that were hashed are installed, never a file that an earlier update left behind.
    QTemporaryFile arquivo(base::pathJoin(base::programFolder(), QStringLiteral(".atualiza-XXXXXX.zip")));
    if (!arquivo.open())
        throw base::Error(QStringLiteral("Não foi possível criar o arquivo do pacote de atualização em ") +
                          base::programFolder());
    // Nothing is installed before the package proved to be the one published.
    if (baixaPacote(arquivo) != esperado)
        throw base::Error(QStringLiteral("Pacote de atualização recusado: o resumo SHA-256 não confere com o publicado no servidor."));
    sNomeArquivoAtualizacao = arquivo.fileName();
    // Declared after the temporary file, so it is destroyed first: the name is cleared before the
    // file it points to is deleted.
    struct Esquece {
        QString &nome;
        ~Esquece() { nome.clear(); }
    } esquece{sNomeArquivoAtualizacao};
    instala();
    // Runs only after instala returned without throwing, so a failed installation keeps the old
    // date and the package is offered again.
    gravaVersao();
    Label1.clear();
    lbStatus = QStringLiteral("Download Finalizado, reinicie o sistema!");
    mudou();
    ui::dialogs().information(lbStatus);
}

} // namespace core
