// Single-instance guard: a named lock that one process holds for its whole run.
#pragma once

#include <QString>

namespace os {

// Stands in for the named mutex "Mutex_" + executable file name. The lock is an flock on
// a file under the runtime folder, so the kernel drops it when the holder dies (a crashed
// instance never blocks the next start) and a renamed copy takes a lock of its own name.
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // "Mutex_" + the running executable's file name.
    static QString defaultName();
    // Folder of the lock files, one only this user can write to: $XDG_RUNTIME_DIR when it is a
    // folder of ours closed to the others, else "rida" in the user's cache folder
    // ($XDG_CACHE_HOME, or ~/.cache), made 0700; base::Error when that folder is not ours (or is
    // a symlink). Never the shared temporary folder, where anyone can create names first.
    static QString lockFolder();

    // True when this process now holds the guard (also when it held it already);
    // false when another process holds it. Throws base::Error when the lock file cannot be made.
    bool tryAcquire(const QString &name = defaultName());
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace os
