// The sync log: one file per start of the program in the LOG folder, older files cleaned up.
#include "docsync/Log.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/net/LogMask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docsync {

namespace {

QString criarPasta(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta de log %1.").arg(pasta));
    return pasta;
}

// The log tells of folders, files and failures of the service: it is the owner's alone. The file
// is made (or brought back) 0600 before a line is appended to it.
bool arquivoSoDoDono(const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// The moment in a log's name ("05032026140709.txt"); invalid for other names.
QDateTime momentoDoNome(const QString &name)
{
    return QDateTime::fromString(QFileInfo(name).completeBaseName(), QStringLiteral("ddMMyyyyHHmmss"));
}

} // namespace

QString TDiretory::getLOCALLOG()
{
    return criarPasta(base::pathJoin(base::programFolder(), QStringLiteral("LOG")));
}

TLog::TLog(const QString &pasta)
    : m_pasta(criarPasta(pasta)),
      m_filename(base::formatDateTime(QStringLiteral("ddmmyyyyhhnnss"), base::Clock::now()) + QStringLiteral(".txt")),
      m_log(m_pasta, u'"' + m_filename + u'"', QStringLiteral("dd/mm/yyyy hh:nn:ss"))
{
    LimparLogsAntigos(m_pasta);
}

TLog &TLog::GetInstance()
{
    static TLog log(TDiretory::getLOCALLOG());
    return log;
}

QString TLog::arquivo() const
{
    return base::pathJoin(m_pasta, m_filename);
}

void TLog::addSecret(const QString &value)
{
    // Very short values would blank out ordinary words; the service key has seven letters.
    if (value.size() < 3)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_secrets.contains(value))
        m_secrets.append(value);
}

void TLog::INFO(const QString &classe, const QString &messagem)
{
    escrever(QStringLiteral("INFO-Class: "), classe, messagem);
}

void TLog::ERRO(const QString &classe, const QString &messagem)
{
    escrever(QStringLiteral("ERRO-Class: "), classe, messagem);
}

void TLog::debug(const QString &classe, const QString &messagem)
{
    escrever(QStringLiteral("DEBUG-Class: "), classe, messagem);
}

QString TLog::mascarar(const QString &texto) const
{
    QMutexLocker lock(&m_mutex);
    return mascararSemTrava(texto);
}

QString TLog::mascararSemTrava(const QString &texto) const
{
    QList<QByteArray> segredos;
    for (const QString &s : m_secrets)
        segredos << s.toUtf8();
    return QString::fromUtf8(net::maskSecrets(texto.toUtf8(), segredos, "****"));
}

void TLog::escrever(const QString &nivel, const QString &classe, const QString &messagem)
{
    QMutexLocker lock(&m_mutex);
    QString line = mascararSemTrava(u'-' + nivel + classe + QStringLiteral("-mensagem: ") + messagem);
    // One event, one line: breaks inside a message would make lines that look like events.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString arquivo = m_log.currentFile();
    const bool protegido = arquivoSoDoDono(arquivo);
    m_log.write(line); // a lost line must not stop the run
    if (!protegido) // its folder was gone: the write made it again
        arquivoSoDoDono(arquivo);
}

void TLog::LimparLogsAntigos(const QString &pasta, int manter)
{
    QFileInfoList logs;
    const QFileInfoList entries = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : entries) {
        if (!f.fileName().startsWith(u'.') && f.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            logs.append(f);
    }
    if (logs.size() <= manter)
        return;
    // By age, not by the listing's order: names "ddmmyyyy..." do not sort by date.
    std::sort(logs.begin(), logs.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ma = a.lastModified(), mb = b.lastModified();
        if (ma != mb)
            return ma < mb;
        return momentoDoNome(a.fileName()) < momentoDoNome(b.fileName());
    });
    for (qsizetype i = 0; i < logs.size() - manter; ++i)
        QFile::remove(logs[i].absoluteFilePath());
}

} // namespace docsync
