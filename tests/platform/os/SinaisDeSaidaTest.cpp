// A stop from the system ends the message loop, also when it arrives while another handler
// (the embedded database engine's, when it attaches) had taken the signal for itself.
#include "platform/os/SinaisDeSaida.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `corpo` in a child process, on the test program's application object, and returns its
// exit status; the child is killed by its alarm when it hangs, which the caller sees as a
// signal status.
int noFilho(void (*corpo)())
{
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::alarm(20);
        corpo();
        ::_exit(3);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return estado;
}

// What the engine does when it attaches: its own handler, which keeps the program running.
void motorTomaOsSinais()
{
    struct sigaction engole = {};
    engole.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &engole, nullptr);
}

void paradaDuranteAConexao()
{
    os::retemSinaisDeSaida();
    motorTomaOsSinais();
    ::kill(::getpid(), SIGTERM); // the stop comes before the program's handlers are back
    os::instalaSinaisDeSaida();
    os::lacoPrincipalIniciando();
    ::_exit(QCoreApplication::exec() == 0 ? 0 : 4);
}

void paradaComOLacoRodando()
{
    os::retemSinaisDeSaida();
    motorTomaOsSinais();
    os::instalaSinaisDeSaida();
    os::lacoPrincipalIniciando();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ::kill(::getpid(), SIGTERM); }, Qt::QueuedConnection);
    ::_exit(QCoreApplication::exec() == 0 ? 0 : 4);
}

TEST(SinaisDeSaida, AStopHeldWhileTheEngineHadTheSignalEndsTheProgram)
{
    const int estado = noFilho(paradaDuranteAConexao);
    ASSERT_TRUE(WIFEXITED(estado)) << "the program kept running after the stop";
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}

TEST(SinaisDeSaida, AStopWhileTheLoopRunsEndsItCleanly)
{
    const int estado = noFilho(paradaComOLacoRodando);
    ASSERT_TRUE(WIFEXITED(estado)) << "the program kept running after the stop";
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}

} // namespace
