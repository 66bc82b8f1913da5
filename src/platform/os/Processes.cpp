// Process checks through /proc and program starts through QProcess.
#include "platform/os/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace os {

namespace {

// The names a process goes by: its executable's file name (when we may read its link; a
// replaced file reads "name (deleted)") and the file name of its argv[0].
QStringList processFileNames(const QString &pid)
{
    const QString proc = QStringLiteral("/proc/") + pid;
    QStringList names;
    QString target = QFile::symLinkTarget(proc + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        target.remove(QStringLiteral(" (deleted)"));
        names << QFileInfo(target).fileName();
    }
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray argv0 = cmdline.readAll().split('\0').value(0);
        if (!argv0.isEmpty())
            names << QFileInfo(QFile::decodeName(argv0)).fileName();
    }
    return names;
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
        if (numeric && processFileNames(pid).contains(wanted, Qt::CaseInsensitive))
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
