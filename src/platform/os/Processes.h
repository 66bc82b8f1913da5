// Other programs: is one running, start one, open a document, run one and wait.
#pragma once

#include <QString>
#include <QStringList>

namespace os {

// True when a running process has this executable file name, compared without regard to
// letter case. Processes of other users are seen only as far as /proc shows them.
bool isProgramRunning(const QString &fileName);

// Starts a program detached (it keeps running after we end), its working folder the
// program's own folder. False when it could not be started or does not exist.
bool startDetached(const QString &programPath, const QStringList &arguments = {});

// Hands a URL or a document to the desktop's handler (xdg-open). False when that fails.
bool openDocument(const QString &urlOrPath);

// Runs a program, waits for it and returns its exit code; -1 when it did not start,
// crashed or did not end within timeoutMs (then it is killed). timeoutMs < 0 waits forever.
int runAndWait(const QString &programPath, const QStringList &arguments = {}, int timeoutMs = -1);

} // namespace os
