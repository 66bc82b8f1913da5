// Process checks through /proc and program starts through QProcess.
#include "platform/os/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace os {

namespace {

// The executable's file name of a process: its exe link when we may read it, else argv[0].
QString processFileName(const QString &pid)
{
    const QString proc = QStringLiteral("/proc/") + pid;
    QString target = QFile::symLinkTarget(proc + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        target.remove(QStringLiteral(" (deleted)"));
        return QFileInfo(target).fileName();
    }
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray argv0 = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QFile::decodeName(argv0)).fileName();
}

} // namespace

bool isProgramRunning(const QString &fileName)
{
    const QString wanted = fileName.trimmed();
    if (wanted.isEmpty())
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (numeric && processFileName(pid).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool startDetached(const QString &programPath, const QStringList &arguments)
{
    const QFileInfo info(programPath);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), arguments, info.absolutePath());
}

bool openDocument(const QString &urlOrPath)
{
    if (urlOrPath.trimmed().isEmpty())
        return false;
    // The argument goes to xdg-open as one argv entry, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {urlOrPath});
}

int runAndWait(const QString &programPath, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProgram(programPath);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace os
