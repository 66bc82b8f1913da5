// Start with the system: an XDG autostart entry for the user who is logged in.
#pragma once

#include <QString>

namespace os {

// ~/.config/autostart/<name>.desktop (or under $XDG_CONFIG_HOME).
QString autostartFile(const QString &name);

// On: writes the entry starting `executablePath` from its own folder (the running program
// when empty). Off: removes the entry; a missing entry is no error. Throws base::Error
// when the entry cannot be written.
void setStartWithSystem(const QString &name, bool enable, const QString &executablePath = {});

bool startsWithSystem(const QString &name);

// The tray programs' "start with the system" option: on makes the entry when there is none (an
// entry already there is left as it is), off removes it. Throws base::Error as setStartWithSystem.
void applyStartWithSystem(const QString &name, bool enable, const QString &executablePath = {});

} // namespace os
