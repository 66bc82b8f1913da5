// A program folder for Brimsel in a temporary folder, a recording document service, helpers.
#include "SyncFixture.h"

#include "docsync/Form1.h"
#include "docsync/Processa.h"
#include "platform/base/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

namespace docsynctest {

QList<Parte> partes(const testsupport::RecordedRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    const QByteArray delimiter = "--" + type.mid(at + 9);
    QList<Parte> out;
    const QByteArray &body = request.body;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start + 2, next - start - 2); // after the line break
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        Parte p;
        p.headers = chunk.left(split);
        p.data = chunk.mid(split + 4);
        static const QRegularExpression name(QStringLiteral("\\bname=\"([^\"]*)\""));
        static const QRegularExpression file(QStringLiteral("filename=\"([^\"]*)\""));
        const QString h = QString::fromUtf8(p.headers);
        p.name = name.match(h).captured(1).toUtf8();
        p.fileName = file.match(h).captured(1).toUtf8();
        out.append(p);
        pos = next + 2;
    }
    return out;
}

void esperarFim(docsync::TForm1 &form)
{
    if (form.ocupado()) {
        QSignalSpy fim(&form, &docsync::TForm1::execucaoTerminada);
        ASSERT_TRUE(fim.wait(15000));
    }
    // What the end step left queued (the finished thread's deletion) is done before the test looks.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray xmlValido(const QString &marca)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"4.00\"><marca>%1</marca></nfeProc>\n")
        .arg(marca)
        .toUtf8();
}

QString sha1Maiusculo(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

SyncFixture::SyncFixture() : m_programa(std::make_unique<base::ProgramFolderOverride>(m_dir.path()))
{
    m_server.setHandler([this](const testsupport::RecordedRequest &) {
        std::lock_guard lock(m_mutex);
        return testsupport::HttpReply::json(m_status, m_resposta);
    });
}

SyncFixture::~SyncFixture() = default;

QString SyncFixture::pasta(const QString &relativa) const
{
    const QString path = m_dir.file(relativa);
    QDir().mkpath(path);
    return path;
}

QString SyncFixture::escrever(const QString &relativo, const QByteArray &bytes) const
{
    const QString path = m_dir.file(relativo);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

void SyncFixture::escreverIni(const QMap<QString, QString> &pastas, const QString &url) const
{
    base::IniFile ini(iniPath());
    ini.writeString(QStringLiteral("BANCO"), QStringLiteral("DRIVERID"), QStringLiteral("SQLite"));
    ini.writeString(QStringLiteral("BANCO"), QStringLiteral("DATABASE"), QStringLiteral("Brimsel.db"));
    ini.writeString(QStringLiteral("BANCO"), QStringLiteral("PASSWORD"), QStringLiteral("senha-do-banco"));
    ini.writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), url.isNull() ? m_server.baseUrl() + u'/' : url);
    ini.writeString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), QLatin1String(kKey));
    for (auto it = pastas.cbegin(); it != pastas.cend(); ++it)
        ini.writeString(QStringLiteral("DATA"), it.key(), it.value());
}

void SyncFixture::criarStore(bool comTabela) const
{
    db::Connection c(db::driver::createSqliteSession());
    c.params().database = storePath();
    c.connect();
    if (comTabela)
        c.execSQL(QStringLiteral("create table arquivos (path varchar(100) not null, hash char(40) not null)"));
    c.commit();
}

QStringList SyncFixture::linhasStore() const
{
    db::Connection c(db::driver::createSqliteSession());
    c.params().database = storePath();
    c.connect();
    std::vector<db::Row> rows;
    c.run(QStringLiteral("select path, hash from arquivos"), {}, &rows);
    QStringList out;
    for (const db::Row &r : rows)
        out.append(r[0].toString() + u'|' + r[1].toString());
    out.sort();
    return out;
}

docsync::TLog &SyncFixture::log()
{
    if (!m_log)
        m_log = std::make_unique<docsync::TLog>(m_dir.file(QStringLiteral("LOG")));
    return *m_log;
}

void SyncFixture::executar()
{
    docsync::ParametrosExecucao p;
    p.ini = iniPath();
    const base::IniFile ini(iniPath());
    p.url = ini.readString(QStringLiteral("WEBSERVICE"), QStringLiteral("Url"), {});
    p.key = ini.readString(QStringLiteral("WEBSERVICE"), QStringLiteral("Key"), {});
    p.banco = docsync::lerBanco(iniPath());
    p.http.caFile = caServidor();
    log().addSecret(p.key);
    log().addSecret(p.banco.password);
    docsync::TProcessa processa(p, log());
    processa.memo = [this](const QString &linha) { m_memo.append(linha); };
    processa.cache = &m_cache;
    processa.Execute();
}

QStringList SyncFixture::linhasLog() const
{
    if (!m_log)
        return {};
    QFile f(m_log->arquivo());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int SyncFixture::contarLog(const QString &trecho) const
{
    int n = 0;
    for (const QString &l : linhasLog())
        n += l.contains(trecho) ? 1 : 0;
    return n;
}

void SyncFixture::responder(const QByteArray &body, int status)
{
    std::lock_guard lock(m_mutex);
    m_resposta = body;
    m_status = status;
}

QStringList SyncFixture::nomesEnviados() const
{
    QStringList out;
    for (const auto &r : uploads()) {
        const QList<Parte> p = partes(r);
        out.append(p.size() == 2 ? QString::fromUtf8(p[1].fileName) : QStringLiteral("?"));
    }
    return out;
}

} // namespace docsynctest
