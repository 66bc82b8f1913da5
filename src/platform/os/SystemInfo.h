// This computer and this program: computer name, local address, file version and date.
#pragma once

#include <QDateTime>
#include <QString>

namespace os {

// The host name without its domain, at most 15 characters: terminal rows key on it.
QString computerName();

// The first IPv4 address of an interface that is up and not loopback; "127.0.0.1" when none.
QString localIPv4();
// True when an interface other than loopback is up, running and has an IP address.
bool conectadoARede();

// The version stamped into an executable file at build time as "%d.%d.%d.%d";
// "1.0.0" when the file carries no stamp or cannot be read.
QString fileVersion(const QString &executablePath);
// fileVersion() of the running program.
QString executableVersion();
// The version this build stamps ("" when none).
QString stampedVersion();

// Last modification time of a file (invalid when it does not exist).
QDateTime fileModified(const QString &path);
// fileModified() of the running program's executable.
QDateTime executableModified();

} // namespace os
