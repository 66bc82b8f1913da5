// Single-instance guard on an flock'ed lock file.
#include "platform/os/SingleInstance.h"

#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::defaultName()
{
    return QStringLiteral("Mutex_") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString SingleInstance::lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

bool SingleInstance::tryAcquire(const QString &name)
{
    if (m_fd >= 0)
        return true;
    // A name is one path component: a slash in it must not reach another folder.
    QString safe = name;
    safe.replace(u'/', u'_');
    const QByteArray path = QFile::encodeName(lockFolder() + u'/' + safe + QStringLiteral(".lock"));
    // O_CLOEXEC: programs started from here must not inherit (and keep) the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
