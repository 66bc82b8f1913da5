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

// The folder of our own under the shared temporary folder. Anyone may create names there, so a
// lock file straight in it could be made and held by another user to keep the program from ever
// starting; this folder is accepted only when it is a real folder (no symlink), ours, and closed
// to the others.
QString privateTempFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/rida-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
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
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return privateTempFolder();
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
