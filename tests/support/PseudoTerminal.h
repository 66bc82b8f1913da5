// A pseudo-terminal pair standing in for a serial device: the code under test opens
// slavePath() as its port, the simulator reads and writes the master side.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

class PseudoTerminal {
public:
    PseudoTerminal(); // fails the test when no pseudo-terminal can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    // Bytes that arrive from the device side within `timeoutMs` (empty: none did).
    QByteArray read(int timeoutMs);
    void write(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_slave = -1; // kept open so that the master never sees a hang-up between opens
    QString m_slavePath;
};

} // namespace testsupport
