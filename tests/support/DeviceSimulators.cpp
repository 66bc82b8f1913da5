// The pseudo-terminal devices: a reading thread woken by the port or by a stop pipe.
#include "support/DeviceSimulators.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

// Stands in for serial devices, a network printer and the print command, so that code under test
// talks to them as usual. A PtyDevice thread waits on the terminal and on a stop pipe, and hands
// incoming bytes to received(). ByteSink collects bytes under a mutex and wakes waiting tests,
// while ScaleSimulator answers requests from a queue the test fills beforehand.
// PrintQueueSimulator puts its own lp script first in PATH and reads back what the script saved.
PtyDevice::PtyDevice()
{
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        ADD_FAILURE() << "pipe failed";
}

PtyDevice::~PtyDevice()
{
    // The thread must have been stopped by now: it polls these descriptors, and destroying a
    // std::thread that is still joinable ends the program.
    for (int fd : m_stopPipe)
        if (fd >= 0)
            ::close(fd);
}

void PtyDevice::start()
{
    m_thread = std::thread([this] {
        for (;;) {
            pollfd p[2] = {{m_pty.masterFd(), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            // The wait has no time limit, so only data or the stop pipe wakes it. An error such as
            // an interrupting signal just starts the wait again.
            if (::poll(p, 2, -1) < 0)
                continue;
            // Stop is checked before data, so bytes that arrive together with it are not
            // delivered.
            if (p[1].revents)
                return;
            if (p[0].revents & POLLIN) {
                const QByteArray bytes = m_pty.read(0);
                if (!bytes.isEmpty())
                    received(bytes);
            }
        }
    });
}

void PtyDevice::stop()
{
    // Makes a second stop, or a stop without a start, do nothing.
    if (!m_thread.joinable())
        return;
    const char one = 1;
    (void)::write(m_stopPipe[1], &one, 1);
    m_thread.join();
}

QByteArray ByteSink::waitForBytes(qsizetype count)
{
    std::unique_lock lock(m_mutex);
    // Returns at once if enough bytes are already there. After ten seconds it gives back whatever
    // arrived, so the caller must check the content.
    m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_bytes.size() >= count; });
    return m_bytes;
}

void ByteSink::append(const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytes += bytes;
    }
    m_arrived.notify_all();
}

void ScaleSimulator::script(Answer answer, double kg)
{
    std::lock_guard lock(m_mutex);
    m_script.emplace_back(answer, kg);
}

// For 1.5 kg, Urano gets " 1,500", with a decimal comma and padded to six characters, and the
// other protocol gets "01500", in grams. Silent returns no bytes at all, not an empty frame.
QByteArray ScaleSimulator::frame(Answer answer, double kg) const
{
    QByteArray field;
    switch (answer) {
    case Answer::Unstable: field = "IIIII"; break;
    case Answer::Negative: field = "NNNNN"; break;
    case Answer::Overweight: field = "SSSSS"; break;
    case Answer::Silent: return {};
    case Answer::Weight:
        if (m_protocol == Protocol::Urano)
            field = QString::number(kg, 'f', 3).replace(u'.', u',').rightJustified(6, u' ').toLatin1();
        else
            field = QByteArray::number(qRound(kg * 1000)).rightJustified(5, '0');
        break;
    }
    return '\x02' + field + '\x03';
}

void ScaleSimulator::received(const QByteArray &bytes)
{
    for (char c : bytes) {
        // Only the byte 0x05 counts as a request; each one uses up one scripted answer, and once
        // the script is empty the scale stays silent.
        if (c != '\x05')
            continue;
        ++m_requests;
        std::pair<Answer, double> next{Answer::Silent, 0};
        {
            std::lock_guard lock(m_mutex);
            if (!m_script.empty()) {
                next = m_script.front();
                m_script.pop_front();
            }
        }
        const QByteArray answer = frame(next.first, next.second);
        if (!answer.isEmpty())
            reply(answer);
    }
}

NetworkPrinter::NetworkPrinter()
    : m_listener("network printer", [this](int fd) {
          QByteArray bytes;
          while (receiveInto(fd, nullptr, bytes)) {
              append(bytes);
              // Cleared so that the next append adds only new bytes.
              bytes.clear();
          }
      })
{
}

PrintQueueSimulator::PrintQueueSimulator(const QString &failWith)
{
    QFile script(m_dir.file(QStringLiteral("lp")));
    // The working script saves its arguments one per line and its input as the job; the failing
    // one prints the message to stderr and exits with 1. The message sits inside double quotes in
    // the shell, so it must be plain text.
    const QString body = failWith.isEmpty()
        ? QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1/args\"\ncat > \"%1/job\"\necho \"request id is fila-1 (1 file(s))\"\n").arg(m_dir.path())
        : QStringLiteral("#!/bin/sh\ncat > /dev/null\necho \"%1\" >&2\nexit 1\n").arg(failWith);
    if (!script.open(QIODevice::WriteOnly) || script.write(body.toUtf8()) < 0)
        ADD_FAILURE() << "cannot write the lp stand-in";
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_oldPath = qgetenv("PATH");
    // PATH belongs to the whole process, so simulators that overlap must be destroyed in reverse
    // order to restore it.
    qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
}

PrintQueueSimulator::~PrintQueueSimulator()
{
    qputenv("PATH", m_oldPath);
}

QStringList PrintQueueSimulator::arguments() const
{
    // The file exists only after lp has run; before that the list is empty. Empty arguments are
    // dropped by the split.
    QFile f(m_dir.file(QStringLiteral("args")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray PrintQueueSimulator::job() const
{
    QFile f(m_dir.file(QStringLiteral("job")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
