// The log file a device driver keeps when its settings name one (ArqLOG).
#pragma once

#include <QString>

namespace devices {

// Appends a timestamped line to `arquivo`; nothing when `arquivo` is blank. A log never stops
// the device's work, so a line that cannot be written is dropped.
void gravaLog(const QString &arquivo, const QString &linha);

} // namespace devices
