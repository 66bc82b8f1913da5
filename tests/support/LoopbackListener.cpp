// A listening socket on 127.0.0.1 for the tests' protocol servers, a thread per connection.
#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

bool receiveInto(int fd, SSL *ssl, QByteArray &buffer)
{
    char chunk[16384];
    const int n = ssl ? SSL_read(ssl, chunk, sizeof chunk) : int(::recv(fd, chunk, sizeof chunk, 0));
    if (n <= 0)
        return false;
    buffer.append(chunk, n);
    return true;
}

bool sendAll(int fd, SSL *ssl, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const int n = ssl ? SSL_write(ssl, data.constData() + sent, int(data.size() - sent))
                          : int(::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

LoopbackListener::LoopbackListener(const std::string &who, ConnectionHandler handler)
    : m_handler(std::move(handler))
{
    // A client that hangs up while TLS writes would otherwise end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // the system picks a free port
    socklen_t len = sizeof addr;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 16) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 || ::pipe(m_wakePipe) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error(who + ": cannot listen on 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

// The order matters. The accept thread is joined first, so that no connection can be accepted
// after the sweep below and escape it (a worker left blocked on a read would hang the join).
// Only then are the open connections shut down, under the lock their workers take to close
// them, so a number already closed and reused elsewhere is never touched. Stopping is raised
// under that same lock, so a handler waiting for it cannot miss the signal.
LoopbackListener::~LoopbackListener()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    const char wake = 'x';
    (void)!::write(m_wakePipe[1], &wake, 1);
    m_acceptThread.join();
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &worker : m_workers)
        worker.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

bool LoopbackListener::waitStopped(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_stopSignal.wait_for(lock, timeout, [this] { return m_stopping.load(); });
}

void LoopbackListener::waitStopped()
{
    std::unique_lock lock(m_mutex);
    m_stopSignal.wait(lock, [this] { return m_stopping.load(); });
}

void LoopbackListener::acceptLoop()
{
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    while (!m_stopping) {
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        std::lock_guard lock(m_mutex);
        m_openFds.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackListener::serve(int fd)
{
    m_handler(fd);
    std::lock_guard lock(m_mutex);
    std::erase(m_openFds, fd);
    ::close(fd);
}

} // namespace testsupport
