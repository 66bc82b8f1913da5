// The program's folder, path joining and atomic file writes.
#include "platform/base/Paths.h"

#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <unistd.h>

namespace base {

namespace {

// Finds the program's folder, joins path parts and replaces files in one step. programFolder()
// works out its answer on each call: an active override first, then the environment variable, then
// the executable's location. The override lives in globals guarded by this mutex, and
// ProgramFolderOverride objects set it and put the earlier state back. writeFileAtomically()
// stands apart from that state and depends on its order: write, sync, rename, then sync the
// folder.
std::mutex g_mutex;
bool g_overridden = false;
QString g_override;

QString executableFolder()
{
    // Qt needs an application object for applicationDirPath(); before one exists, the link in
    // /proc gives the same folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString clean(const QString &folder)
{
    QString out = QDir::cleanPath(QDir(folder).absolutePath());
    // The size check keeps the root "/" from becoming empty.
    return out.size() > 1 && out.endsWith(u'/') ? out.chopped(1) : out;
}

// New files get the usual 0666 less the umask (a temporary file alone would be owner-only);
// the umask is read from /proc because umask() cannot be read without changing it.
void setNewFilePermissions(int fd)
{
    // Used when /proc cannot be read or has no Umask line. A umask of 027, for example, gives a
    // new file mode 0640.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    ::fchmod(fd, 0666 & ~mask);
}

Error writeError(const QString &path, const QString &reason)
{
    return Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, reason));
}

} // namespace

QString programFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_overridden)
            return g_override;
    }
    const QString fromEnv = qEnvironmentVariable("RIDA_PROGRAM_FOLDER");
    return clean(fromEnv.isEmpty() ? executableFolder() : fromEnv);
}

QString schemasFolder() { return pathJoin(programFolder(), QStringLiteral("Schemas")); }

// Overrides nest by each saving the state it found, so they must be destroyed in the reverse order
// of their creation.
ProgramFolderOverride::ProgramFolderOverride(const QString &folder)
{
    std::lock_guard lock(g_mutex);
    m_previous = g_override;
    m_hadPrevious = g_overridden;
    g_override = clean(folder);
    g_overridden = true;
}

ProgramFolderOverride::~ProgramFolderOverride()
{
    std::lock_guard lock(g_mutex);
    g_override = m_previous;
    g_overridden = m_hadPrevious;
}

QString pathJoin(const QString &a, const QString &b)
{
    QString left = QString(a).replace(u'\\', u'/');
    QString right = QString(b).replace(u'\\', u'/');
    // Stops at one character so that a root "/" survives.
    while (left.size() > 1 && left.endsWith(u'/'))
        left.chop(1);
    // A leading '/' does not make the second part absolute: "/a" and "/b" give "/a/b".
    while (right.startsWith(u'/'))
        right.remove(0, 1);
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left == QStringLiteral("/") ? left + right : left + u'/' + right;
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    // The temporary file sits beside the target because a rename cannot cross file systems.
    QTemporaryFile temp(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open())
        throw writeError(path, temp.errorString());
    if (target.exists())
        temp.setPermissions(QFile::permissions(path));
    else
        setNewFilePermissions(temp.handle());
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        throw writeError(path, temp.errorString());
    // flush() only hands the data to the system. Syncing before the rename keeps a crash from
    // leaving the target's name on incomplete contents.
    if (::fsync(temp.handle()) != 0)
        throw writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    temp.close();
    const QByteArray from = QFile::encodeName(temp.fileName());
    // std::rename() replaces an existing target, which QFile::rename() refuses to do. On this or
    // any earlier throw, auto-remove is still on and deletes the temporary file.
    if (std::rename(from.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    // The rename itself reaches the disk only with the folder's entry.
    const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // Failing to open the folder is not reported, as the target has already been replaced by then.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace base
