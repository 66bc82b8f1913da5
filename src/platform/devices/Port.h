// Where the devices' bytes go: a serial port, a device file, a print queue sent raw, a network
// printer or a plain file, chosen from the port name the settings hold.
#pragma once

#include "platform/devices/Enums.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace devices {

struct SerialSettings {
    int baud = 9600;
    int dataBits = 8;
    SerialParity parity = SerialParity::none;
    SerialStopBits stopBits = SerialStopBits::s1;
    SerialHandshake handshake = SerialHandshake::nenhum;
};

enum class PortKind { Serial, Device, PrintQueue, Network, File };

struct PortTarget {
    PortKind kind = PortKind::File;
    QString path;    // device or file path, or the queue's name
    QString host;    // print-queue server (empty: this computer) or network printer
    int tcpPort = 0;
};

// Port names as the settings screens offer them, whatever their letter case: "COM3" is
// /dev/ttyS2, "LPT1" /dev/lp0, "RAW:name" and "\\host\name" a print queue, a word without
// slashes a print queue of this computer, "host:9100" a network printer, "/dev/..." a device
// (found without regard to case, "/dev/usb0" also as /dev/usb/lp0), anything else a file.
// `devFolder` stands for /dev in lookups (tests point it at a folder of their own).
PortTarget resolvePort(const QString &name, const QString &devFolder = QStringLiteral("/dev"));

// Two port names that select the same port (compared without letter case).
bool samePortName(const QString &a, const QString &b);

class Port {
public:
    virtual ~Port() = default;
    virtual void write(const QByteArray &bytes) = 0;
    // Up to `maxBytes` that arrive within `timeoutMs`; empty when nothing came. Ports that cannot
    // answer (queues, files) raise.
    virtual QByteArray read(int maxBytes, int timeoutMs);
    // Ends the job: a print queue receives what was written since the last call.
    virtual void flush() {}
};

// Opens the port; errors carry the Portuguese text for the user.
std::unique_ptr<Port> openPort(const QString &name, const SerialSettings &serial = {});

} // namespace devices
