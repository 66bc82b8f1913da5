// Serial ports present on this computer (the COM ports of the settings screens).
#pragma once

#include <QStringList>

namespace os {

// Full paths of /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* that exist, in natural order
// (ttyS2 before ttyS10). devFolder lets tests point at a folder of their own.
QStringList serialPorts(const QString &devFolder = QStringLiteral("/dev"));

} // namespace os
