// Outside devices on a pseudo-terminal: a receipt or label printer that captures every byte, and
// a checkout scale that answers weight requests per its maker's protocol from a script.
#pragma once

#include "support/LoopbackListener.h"
#include "support/PseudoTerminal.h"
#include "support/TempDir.h"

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

// Bytes gathered from another thread, waited for by the test.
class ByteSink {
public:
    // What arrived once at least `count` bytes did, or what arrived within 10 s.
    QByteArray waitForBytes(qsizetype count);
    void append(const QByteArray &bytes);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_bytes;
};

class CapturingPrinter : public PtyDevice, public ByteSink {
public:
    CapturingPrinter() { start(); }
    ~CapturingPrinter() override { stop(); }

protected:
    void received(const QByteArray &bytes) override { append(bytes); }
};

// A network printer (raw port 9100 style) on 127.0.0.1: keeps what each connection sends.
class NetworkPrinter : public ByteSink {
public:
    NetworkPrinter();
    QString port() const { return QStringLiteral("127.0.0.1:%1").arg(m_listener.port()); }

private:
    LoopbackListener m_listener;
};

// The print server's client as the programs call it: an `lp` first on PATH for the test's life
// that keeps each job's arguments and bytes in files of a temporary folder; `failWith` makes it
// refuse jobs with that text on its error output.
class PrintQueueSimulator {
public:
    explicit PrintQueueSimulator(const QString &failWith = {});
    ~PrintQueueSimulator();
    QStringList arguments() const; // of the last job
    QByteArray job() const;        // bytes of the last job

private:
    TempDir m_dir;
    QByteArray m_oldPath;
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
