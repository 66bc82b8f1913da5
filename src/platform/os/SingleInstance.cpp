// Single-instance guard on an flock'ed lock file.
#include "platform/os/SingleInstance.h"

#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::defaultName()
{
    return QStringLiteral("Mutex_") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

namespace {

// A real folder (no symlink) of this user that no one else can write to.
bool closedToOthers(const QString &folder)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// The user's own folder for the locks: "rida" in the user's cache folder. A lock file in a folder
// others can write to could be made and held by another user to keep the program from ever
// starting, and a folder of that name made first in the shared temporary folder could not even
// be removed by the shop's user; this one is accepted only when it is a real folder (no
// symlink), ours, and closed to the others.
QString ownFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = cache + QStringLiteral("/rida");
    const QByteArray path = QFile::encodeName(folder);
    if (!QDir().mkpath(cache) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta de bloqueio %1.").arg(folder));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw base::Error(QStringLiteral("A pasta de bloqueio %1 não pertence a este usuário; "
                                         "apague-a ou defina XDG_RUNTIME_DIR.")
                              .arg(folder));
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw base::Error(QStringLiteral("Não foi possível restringir as permissões da pasta de bloqueio %1.")
                              .arg(folder));
    return folder;
}

} // namespace

QString SingleInstance::lockFolder()
{
    // The session's runtime folder is the user's alone when the system made it; one that is set
    // to a folder others can write to is passed over.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && closedToOthers(runtime))
        return runtime;
    return ownFolder();
}

bool SingleInstance::tryAcquire(const QString &name)
{
    if (m_fd >= 0)
        return true;
    // A name is one path component: a slash in it must not reach another folder.
    QString safe = name;
    safe.replace(u'/', u'_');
    const QByteArray path = QFile::encodeName(lockFolder() + u'/' + safe + QStringLiteral(".lock"));
    // O_CLOEXEC: programs started from here must not inherit (and keep) the lock; O_NOFOLLOW:
    // a symlink planted under the lock's name must not make us open (or create) another file.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw base::Error(QStringLiteral("Não foi possível criar o arquivo de bloqueio %1.")
                              .arg(QFile::decodeName(path)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstance::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace os
