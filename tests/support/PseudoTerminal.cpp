// openpty with the slave in raw mode, so bytes pass through unchanged in both directions.
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

// Opens a pseudo-terminal pair, publishes the slave's path for the code under test and exchanges
// bytes with it through the master. The master is non-blocking, so read and write wait in poll
// rather than in the transfer itself. If openpty fails, the descriptors stay at -1 and the path
// stays empty, which the destructor allows for.
PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: errno " << errno;
        return;
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Close-on-exec keeps child processes from inheriting the pair and holding it open.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray PseudoTerminal::read(int timeoutMs)
{
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return {};
    char buf[4096];
    // One call returns at most 4096 bytes, so a longer message takes several reads.
    const ssize_t n = ::read(m_master, buf, sizeof buf);
    return n > 0 ? QByteArray(buf, n) : QByteArray();
}

void PseudoTerminal::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may be partial: if 4 of 10 bytes go out, the next pass sends the remaining 6
        // from offset 4.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (errno == EAGAIN || errno == EINTR) {
            // The terminal's buffer is full or a signal interrupted the write; wait up to a second
            // for room, then retry from `done`.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            ADD_FAILURE() << "write to the pseudo-terminal failed: errno " << errno;
            return;
        }
    }
}

} // namespace testsupport
