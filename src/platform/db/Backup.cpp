// Database backup and restore through the Firebird services API.
#include "platform/db/Backup.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/FbSession.h"

#include <ibase.h>

#include <QFile>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Puts the finished backup on the disk before it takes its final name, so that a crash right
// after the rename cannot leave the final name on a file whose contents never arrived.
void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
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
    // temporary name beside it and renamed once complete.
    const QString partial = partialBackupFile(backupFile);
    QFile::remove(partial); // what a killed run left
    try {
        runBackup(params, partial, progress);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    syncFile(partial);
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backupFile).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        throw DatabaseError(QStringLiteral("Não foi possível gravar o backup %1: %2").arg(backupFile, reason));
    }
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
