// A serial device opened raw through termios (a real port, a USB adapter or a pseudo-terminal).
#pragma once

#include "platform/devices/Port.h"

namespace devices {

std::unique_ptr<Port> openSerialPort(const QString &path, const SerialSettings &settings);

} // namespace devices
