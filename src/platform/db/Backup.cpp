// Database backup and restore through the Firebird services API.
#include "platform/db/Backup.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/FbSession.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

using namespace Firebird;

QByteArray serviceName(const ConnectionParams &params)
{
    ConnectionParams service = params;
    service.database = QStringLiteral("service_mgr");
    return fb::connectionString(service);
}

IService *attachService(const ConnectionParams &params)
{
    fb::Status st;
    IXpbBuilder *spb = fb::Api::get().util->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
    spb->insertString(&st, isc_spb_user_name, params.userName.toUtf8().constData());
    spb->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
    if (params.server.trimmed().isEmpty())
        spb->insertString(&st, isc_spb_config, "Providers=Engine12");
    IService *service = fb::Api::get().provider->attachServiceManager(&st, serviceName(params).constData(),
                                                                       spb->getBufferLength(&st), spb->getBuffer(&st));
    spb->dispose();
    return service;
}

// Reads the service's output line by line until it ends. Lines that report a failure are kept:
// the service itself ends "successfully" and tells of the error only in its text.
QStringList readOutput(IService *service, const ProgressLine &progress)
{
    fb::Status st;
    QStringList lines;
    const unsigned char request[] = {isc_info_svc_line};
    unsigned char buffer[16384];
    for (;;) {
        service->query(&st, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
        const unsigned char *p = buffer;
        if (*p != isc_info_svc_line)
            break;
        ++p;
        const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
        p += 2;
        if (len == 0)
            break; // end of output
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(p), int(len));
        lines.append(line);
        if (progress)
            progress(line);
    }
    return lines;
}

// The service's output can end before its work does: a restore still brings the database online
// after its last line, and an attach in between fails with "shutdown in progress". Waits, bounded,
// until the service says it no longer runs.
void waitUntilDone(IService *service)
{
    fb::Status st;
    const unsigned char request[] = {isc_info_svc_running};
    for (int i = 0; i < 6000; ++i) {
        unsigned char buffer[16] = {};
        service->query(&st, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
        if (buffer[0] != isc_info_svc_running)
            return;
        const unsigned running = unsigned(buffer[1]) | (unsigned(buffer[2]) << 8) | (unsigned(buffer[3]) << 16)
                                 | (unsigned(buffer[4]) << 24);
        if (running == 0)
            return;
        QThread::msleep(10);
    }
}

void runService(const ConnectionParams &params, IXpbBuilder *start, const ProgressLine &progress)
{
    fb::guarded([&] {
        fb::Status st;
        IService *service = attachService(params);
        QStringList lines;
        try {
            service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
            lines = readOutput(service, progress);
            waitUntilDone(service);
            service->detach(&st);
        } catch (...) {
            service->release();
            throw;
        }
        // gbak reports its errors as output lines starting "gbak: ERROR:".
        QStringList errors;
        for (const QString &l : lines) {
            if (l.contains(QLatin1String("ERROR:")))
                errors.append(l.mid(l.indexOf(QLatin1String("ERROR:")) + 6).trimmed());
        }
        if (!errors.isEmpty())
            throw DatabaseError(errors.join(QLatin1Char('\n')));
    });
}

// Builds the start request of one action (verbose) and runs it.
void runAction(const ConnectionParams &params, const ProgressLine &progress,
               const std::function<void(IXpbBuilder *, fb::Status &)> &fill)
{
    fb::guarded([&] {
        fb::Status st;
        IXpbBuilder *spb = fb::Api::get().util->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        try {
            fill(spb, st);
            spb->insertTag(&st, isc_spb_verbose);
            runService(params, spb, progress);
        } catch (...) {
            spb->dispose();
            throw;
        }
        spb->dispose();
    });
}

void runBackup(const ConnectionParams &params, const QString &backupFile, const ProgressLine &progress)
{
    runAction(params, progress, [&](IXpbBuilder *spb, fb::Status &st) {
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, params.database.toUtf8().constData());
        spb->insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
    });
}

// The temporary file of a local backup, made here before the engine writes into it (the engine
// keeps a file it finds, with its mode): readable by its owner only, as the backup it becomes,
// and locked for as long as this run writes it, so that a later run can tell it from the file of
// a run that was killed.
class PartialFile {
public:
    explicit PartialFile(const QString &path) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno == EEXIST)
            throw DatabaseError(QStringLiteral("Já existe um backup em andamento em %1.").arg(path));
        if (m_fd < 0)
            fail(QStringLiteral("Não foi possível criar o arquivo de backup %1: %2"));
        ::flock(m_fd, LOCK_EX | LOCK_NB); // a file made just now: no one else holds it
    }
    ~PartialFile()
    {
        if (m_fd < 0)
            return;
        ::close(m_fd);
        if (!m_renamed)
            QFile::remove(m_path); // a failed run leaves nothing behind
    }
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Owner-only, on the disk, then under its final name: a crash right after the rename cannot
    // leave the final name on a file whose contents never arrived.
    void finish(const QString &finalPath)
    {
        ::fchmod(m_fd, 0600);
        ::fsync(m_fd);
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(finalPath).constData()) != 0)
            fail(QStringLiteral("Não foi possível gravar o backup %1: %2"), finalPath);
        m_renamed = true;
    }

private:
    [[noreturn]] void fail(const QString &message, const QString &file = {})
    {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw DatabaseError(message.arg(file.isEmpty() ? m_path : file, reason));
    }

    QString m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

// Temporary files of backups of the same kind in the folder whose run was killed: no one holds
// their lock. A file that someone is writing keeps it and is left alone.
void removeAbandonedPartials(const QString &backupFile)
{
    const QFileInfo target(backupFile);
    const QString pattern = QStringLiteral("*") + (target.suffix().isEmpty() ? QString() : u'.' + target.suffix())
                            + QStringLiteral(".parcial");
    const QDir folder = target.absoluteDir();
    for (const QString &entry : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray name = QFile::encodeName(folder.filePath(entry));
        const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // The name must still be the file locked: it may have been replaced by a new run's.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            ::unlink(name.constData());
        ::close(fd);
    }
}

} // namespace

QString partialBackupFile(const QString &backupFile) { return backupFile + QStringLiteral(".parcial"); }

void backupDatabase(const ConnectionParams &params, const QString &backupFile, const ProgressLine &progress)
{
    // On a server the file is the server's and only it can name it: it is written in place.
    if (!params.server.trimmed().isEmpty()) {
        runBackup(params, backupFile, progress);
        return;
    }
    // Here the engine writes in this process. A backup killed or failed midway would leave a
    // truncated file under the final name, found out only at the restore: it is written under a
    // temporary name beside it and renamed once complete. What killed runs left is removed first.
    removeAbandonedPartials(backupFile);
    PartialFile partial(partialBackupFile(backupFile));
    runBackup(params, partialBackupFile(backupFile), progress);
    partial.finish(backupFile);
}

void restoreDatabase(const ConnectionParams &params, const QString &backupFile, bool replace, const ProgressLine &progress)
{
    runAction(params, progress, [&](IXpbBuilder *spb, fb::Status &st) {
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertString(&st, isc_spb_dbname, params.database.toUtf8().constData());
        spb->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    });
}

} // namespace db
