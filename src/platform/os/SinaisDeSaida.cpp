// SIGINT/SIGTERM to a clean end of the message loop, through a pipe read by the loop.
#include "platform/os/SinaisDeSaida.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace os {

namespace {

int g_pipe[2] = {-1, -1};
bool g_lacoPrincipal = false; // the main message loop has taken its first turn
std::function<void()> g_aoEncerrar;

void aoSinal(int)
{
    const char c = 1;
    // Only async-signal-safe work here: the loop does the rest.
    [[maybe_unused]] const auto escrito = ::write(g_pipe[1], &c, 1);
}

sigset_t sinaisDeSaida()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    return sinais;
}

} // namespace

void retemSinaisDeSaida()
{
    const sigset_t sinais = sinaisDeSaida();
    ::pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
}

void instalaSinaisDeSaida(std::function<void()> aoEncerrar)
{
    const sigset_t sinais = sinaisDeSaida();
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::pthread_sigmask(SIG_UNBLOCK, &sinais, nullptr); // never held for good
        return;
    }
    g_aoEncerrar = std::move(aoEncerrar);
    auto *aviso = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char c;
        while (::read(g_pipe[0], &c, 1) > 0) {
        }
        if (!g_lacoPrincipal)
            ::_exit(0);
        // The system ends the program: the main window closes without asking. exit() leaves
        // every running loop, a start-up window's too, and a window opened after it returns at
        // once, so the sign-in cannot hold the program.
        if (g_aoEncerrar)
            g_aoEncerrar();
        QCoreApplication::exit(0);
    });
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &acao, nullptr);
    ::sigaction(SIGTERM, &acao, nullptr);
    // Only this thread takes them from now on; the engine's threads started meanwhile keep
    // them held, so a stop always reaches the handler above.
    ::pthread_sigmask(SIG_UNBLOCK, &sinais, nullptr);
}

void lacoPrincipalIniciando()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { g_lacoPrincipal = true; });
}

} // namespace os
