// The real PreVenda program: a second start on the same computer says so and ends, while the
// first goes on.
#include "support/dados/DadosFixture.h"

#include "support/TempDir.h"

#include <QProcess>

#include <csignal>

namespace prevendatest {
namespace {

class ProgramaPreVenda : public coretest::DadosTest {};

TEST_F(ProgramaPreVenda, SecondStartSaysTheSystemIsRunningAndEnds)
{
    testsupport::TempDir trava;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XDG_RUNTIME_DIR", trava.path());
    ambiente.insert("RIDA_PROGRAM_FOLDER", pasta.path());
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess primeiro;
    primeiro.setProcessEnvironment(ambiente);
    primeiro.start(RIDA_PREVENDA, {});
    ASSERT_TRUE(primeiro.waitForStarted(30000));
    // Running once it has attached to the shop database.
    coretest::Monitor monitor(database().params());
    ASSERT_TRUE(monitor.aguardaProcesso(primeiro.processId(), [&] { return primeiro.state() == QProcess::Running; }))
        << primeiro.readAllStandardError().toStdString();

    QProcess segundo;
    segundo.setProcessEnvironment(ambiente);
    segundo.start(RIDA_PREVENDA, {});
    ASSERT_TRUE(segundo.waitForFinished(30000));
    const QString saida = QString::fromLocal8Bit(segundo.readAllStandardError() + segundo.readAllStandardOutput());
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_TRUE(saida.contains("O sistema já está em execução.")) << saida.toStdString();
    EXPECT_EQ(primeiro.state(), QProcess::Running) << "the first copy goes on";

    ::kill(pid_t(primeiro.processId()), SIGTERM);
    EXPECT_TRUE(primeiro.waitForFinished(30000));
}

} // namespace
} // namespace prevendatest
