// One sync run: the configured folders in their order, each XML file checked, hashed, uploaded
// once per content and endpoint, and remembered in the local store.
#include "docsync/Processa.h"

#include "docsync/Arquivo.h"
#include "docsync/CacheHash.h"
#include "docsync/Connection.h"
#include "docsync/Log.h"
#include "docsync/Pastas.h"
#include "docsync/Upload.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/net/LogMask.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace docsync {

namespace {

const QString kClassePasta = QStringLiteral("TProcessa.ProcessaPasta");
const QString kClasseArquivo = QStringLiteral("TForm1.ListFilesFolder");

// Thrown through the walk when the program ends during a run.
struct Interrompido {};

void percorrer(const QString &pasta, const std::function<void(const QString &)> &arquivo, QSet<QString> &vistas)
{
    // A link back to a folder above would otherwise make the walk endless.
    const QString real = QFileInfo(pasta).canonicalFilePath();
    if (real.isEmpty() || vistas.contains(real))
        return;
    vistas.insert(real);
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        const QString caminho = pasta + u'/' + name;
        if (entry.isDir())
            percorrer(caminho, arquivo, vistas);
        else if (!ehArquivoXml(name))
            continue;
        else if (entry.isFile() || !entry.exists()) // a broken link is reported when it is read
            arquivo(caminho);
        // Anything else (a pipe, a device) is no document, and reading a pipe would wait forever.
    }
}

// The key and the documents go in the request: never in clear. An address without a scheme is
// left to the client, which refuses it as invalid.
void exigirConexaoSegura(const QString &url)
{
    const QString endereco = url.trimmed();
    if (endereco.contains(QLatin1String("://")) && !endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw base::Error(QStringLiteral("O endereço do serviço de documentos precisa usar conexão segura (https://): ")
                          + net::withoutUserInfo(endereco));
}

} // namespace

QString dataHoraMemo()
{
    const base::FormatSettings &fs = base::FormatSettings::ptBR();
    const QDateTime now = base::Clock::now();
    return base::formatDateTime(fs.shortDateFormat, now) + QStringLiteral(" - ") + base::formatDateTime(fs.longTimeFormat, now);
}

void percorrerPasta(const QString &pasta, const std::function<void(const QString &)> &arquivo)
{
    QSet<QString> vistas;
    percorrer(pasta, arquivo, vistas);
}

TProcessa::TProcessa(ParametrosExecucao parametros, TLog &log) : m_parametros(std::move(parametros)), m_log(log)
{
    m_http.options() = m_parametros.http;
}

TProcessa::~TProcessa() = default;

void TProcessa::linhaMemo(const QString &texto)
{
    if (memo)
        memo(texto);
}

void TProcessa::Execute()
{
    QMap<QString, QString> pastas;
    try {
        pastas = lerPastas(m_parametros.ini);
    } catch (const base::Error &e) { // a settings file that exists but cannot be read
        m_log.ERRO(QStringLiteral("TProcessa.Execute"), QStringLiteral("ERRO: ") + e.message());
        erroNaMemo(e.message());
        return;
    }
    if (cache)
        cache->iniciarExecucao();
    try {
        for (const ChavePasta &c : kOrdemExecucao)
            ProcessaPasta(pastas.value(QLatin1String(c.chave)), c.endpoint, QLatin1String(c.chave));
    } catch (const Interrompido &) {
        // The program is ending: what was not reached waits for its next start.
    }
    if (cache)
        cache->terminarExecucao();
    m_store.reset();
}

void TProcessa::ProcessaPasta(const QString &pasta, int index, const QString &chave)
{
    try {
        m_log.INFO(kClassePasta, QStringLiteral("PROCESSANDO :") + pasta);
        if (!pasta.isEmpty() && QFileInfo(pasta).isDir()) {
            m_log.INFO(kClassePasta, QStringLiteral("PASTA: ") + pasta);
            ListFilesFolder(pasta, index);
            if (m_store) // the folder's reads end here: no lock is kept between folders
                m_store->Commit();
            linhaMemo(dataHoraMemo() + QStringLiteral(" - Processando Pasta: ") + pasta);
        } else {
            m_log.ERRO(kClassePasta, QStringLiteral("PASTA: ") + pasta + QStringLiteral(" - NÃO EXISTE."));
            // The line names the field to fill before the words the user knows the line by.
            const QString onde = chave.isEmpty() ? QString() : QStringLiteral(" - ") + ondeSeConfigura(chave);
            linhaMemo(dataHoraMemo() + onde + QStringLiteral(" - Caminho Inválido ou não Configurado."));
        }
        linhaMemo(QString());
    } catch (const base::Error &e) {
        // The store, the service or its reply failed: the rest of this folder waits for the
        // next run, the next folder follows.
        falhaNaPasta(e.message());
    } catch (const std::exception &e) {
        falhaNaPasta(QString::fromLocal8Bit(e.what()));
    }
}

void TProcessa::falhaNaPasta(const QString &mensagem)
{
    m_log.ERRO(kClassePasta, QStringLiteral("ERRO: ") + mensagem);
    erroNaMemo(mensagem);
    m_store.reset(); // a store that failed is opened afresh at its next use
}

void TProcessa::falhaNoArquivo(const QString &caminho, const QString &mensagem)
{
    m_log.ERRO(kClasseArquivo, QStringLiteral("ARQUIVO: ") + caminho + QStringLiteral(" ERRO: ") + mensagem);
    erroNaMemo(mensagem);
}

void TProcessa::erroNaMemo(const QString &mensagem)
{
    linhaMemo(QStringLiteral("Ocorreu um erro: ") + m_log.mascarar(mensagem));
    linhaMemo(dataHoraMemo());
    linhaMemo(QString());
}

void TProcessa::ListFilesFolder(const QString &pasta, int index)
{
    percorrerPasta(pasta, [&](const QString &caminho) {
        if (parar && parar->load())
            throw Interrompido{};
        try {
            processaArquivo(caminho, index);
        } catch (const ErroArquivo &e) {
            // A file that cannot be read must not keep the rest of its folder from being sent.
            falhaNoArquivo(caminho, e.message());
        } catch (const base::Error &) {
            throw; // the store or the service failed: the folder ends (ProcessaPasta)
        } catch (const std::exception &e) {
            // Anything else came from this file alone (its size, its bytes): the next file follows.
            falhaNoArquivo(caminho, QString::fromLocal8Bit(e.what()));
        }
    });
}

// The store is asked before the parse: content it holds was well-formed when it was sent, so
// only new content needs the XML check, and a malformed file is still reported at every run.
// A file unchanged since an earlier run is not read again to learn its hash.
void TProcessa::processaArquivo(const QString &caminho, int index)
{
    QByteArray conteudo;
    bool lido = true;
    QString hash = cache ? cache->hash(caminho, conteudo, lido) : HashArquivo(conteudo = lerArquivo(caminho));
    if (ArquivoJaEnviado(hash, index))
        return;
    if (!lido) {
        conteudo = lerArquivo(caminho);
        const QString atual = HashArquivo(conteudo);
        if (atual != hash && ArquivoJaEnviado(atual, index))
            return;
        hash = atual;
    }
    if (!ValidarXML(conteudo)) {
        m_log.ERRO(kClasseArquivo, QStringLiteral("ARQUIVO: ") + caminho + QStringLiteral(" XML INVÁLIDO."));
        return;
    }
    exigirConexaoSegura(m_parametros.url);
    // The bytes that were hashed are the bytes sent, so the store records what the service got.
    if (UploadXML(m_http, m_parametros.url + endpoint(index), m_parametros.key, caminho, conteudo, m_log)) {
        GravarArquivoEnviado(hash, index);
        m_log.INFO(kClasseArquivo, QStringLiteral("ARQUIVO: ") + caminho + QStringLiteral(" ENVIADO."));
    }
}

TConnection &TProcessa::store()
{
    if (!m_store)
        m_store = std::make_unique<TConnection>(m_parametros.banco);
    return *m_store;
}

bool TProcessa::ArquivoJaEnviado(const QString &hash, int index)
{
    // Asked once per file of every run: the prepared statement is kept by the connection.
    const std::vector<db::ParamValue> params{{db::FieldType::String, 0, endpoint(index)}, {db::FieldType::String, 0, hash}};
    std::vector<db::Row> rows;
    TConnection &c = store();
    c.connection().run(QStringLiteral("select 1 from arquivos where path = ? and hash = ?"), params, &rows);
    return !rows.empty();
}

void TProcessa::GravarArquivoEnviado(const QString &hash, int index)
{
    db::Query &q = store().query();
    q.setSql(QStringLiteral("insert into arquivos (path, hash) values (:path, :hash)"));
    q.paramByName(QStringLiteral("path")).setAsString(endpoint(index));
    q.paramByName(QStringLiteral("hash")).setAsString(hash);
    q.execSQL();
    store().Commit();
}

} // namespace docsync
