// Outside devices on a pseudo-terminal: a receipt or label printer that captures every byte, and
// a checkout scale that answers weight requests per its maker's protocol from a script.
#pragma once

#include "support/PseudoTerminal.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

// Reads the pseudo-terminal on a thread of its own until destroyed.
class PtyDevice {
public:
    PtyDevice();
    virtual ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;
    QString port() const { return m_pty.slavePath(); }

protected:
    // Called on the device's thread with each chunk that arrives.
    virtual void received(const QByteArray &bytes) = 0;
    void reply(const QByteArray &bytes) { m_pty.write(bytes); }
    void start();
    void stop();

private:
    PseudoTerminal m_pty;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
};

class CapturingPrinter : public PtyDevice {
public:
    CapturingPrinter() { start(); }
    ~CapturingPrinter() override { stop(); }
    // What arrived once at least `count` bytes did, or what arrived within 10 s.
    QByteArray waitForBytes(qsizetype count);

protected:
    void received(const QByteArray &bytes) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_bytes;
};

// Scales answer ENQ (0x05) with STX, a five-character field and ETX. Toledo and Filizola send
// the weight in grams as five digits ("01250" = 1.250 kg) and repeat a letter for a status:
// I unstable, N negative, S overweight. The Urano family sends the weight with a decimal comma
// (" 1,250") in the same frame.
class ScaleSimulator : public PtyDevice {
public:
    enum class Protocol { Toledo, Filizola, Urano };
    enum class Answer { Weight, Unstable, Negative, Overweight, Silent };

    explicit ScaleSimulator(Protocol protocol) : m_protocol(protocol) { start(); }
    ~ScaleSimulator() override { stop(); }
    // The next request gets this answer; requests beyond the script get no answer.
    void script(Answer answer, double kg = 0);
    int requests() const { return m_requests; }

protected:
    void received(const QByteArray &bytes) override;

private:
    QByteArray frame(Answer answer, double kg) const;

    Protocol m_protocol;
    std::mutex m_mutex;
    std::deque<std::pair<Answer, double>> m_script;
    std::atomic<int> m_requests{0};
};

} // namespace testsupport
