// A listening socket on 127.0.0.1 for the tests' protocol servers: accepts on its own thread and
// serves each connection on a thread of its own; its destructor stops and joins them all.
#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;

namespace testsupport {

// The bytes of one accepted connection, in clear (`ssl` null) or over TLS once its handshake is done.
// Appends what arrived to `buffer`; false when the peer closed or the connection failed.
bool receiveInto(int fd, SSL *ssl, QByteArray &buffer);
// Sends all of `data`; false when the peer hung up.
bool sendAll(int fd, SSL *ssl, const QByteArray &data);

class LoopbackListener {
public:
    // Runs on the connection's own thread; the listener closes `fd` once it returns.
    using ConnectionHandler = std::function<void(int fd)>;

    // `who` names the server in the error thrown when no port can be had.
    LoopbackListener(const std::string &who, ConnectionHandler handler);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    quint16 port() const { return m_port; }
    int connectionsAccepted() const { return m_connections.load(); }

    // For handlers: true once the owner is being destroyed.
    bool stopping() const { return m_stopping.load(); }
    // For handlers that must stay silent: blocks until stop, or at most `timeout`; true when stopped.
    bool waitStopped(std::chrono::milliseconds timeout);
    void waitStopped();

private:
    void acceptLoop();
    void serve(int fd);

    ConnectionHandler m_handler;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};

    std::mutex m_mutex;  // guards m_workers, m_openFds and the stop signal
    std::condition_variable m_stopSignal;
    std::vector<std::thread> m_workers;
    std::vector<int> m_openFds;
    std::thread m_acceptThread;
};

} // namespace testsupport
