// The real PDV program: a second start under the same file name (from any folder) says so and ends
// while the first goes on, a renamed copy runs beside it; a computer without its terminal row is told so before anybody signs in, and the
// program ends.
#include "support/dados/DadosFixture.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <csignal>

namespace pdvtest {
namespace {

class ProgramaPDV : public coretest::DadosTest {
protected:
    QProcessEnvironment ambiente()
    {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert("XDG_RUNTIME_DIR", trava.path());
        a.insert("RIDA_PROGRAM_FOLDER", pasta.path());
        a.insert("QT_QPA_PLATFORM", "offscreen");
        return a;
    }
    static QString saida(QProcess &p) { return QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()); }
    testsupport::TempDir trava;
};

TEST_F(ProgramaPDV, SecondStartSaysTheSystemIsRunningAndEnds)
{
    dados->Conexao.execSQL("insert into VENDAS_TERMINAIS (NOME, EH_CAIXA) values (:N, 'S')", {{"N", core::TDados::Getcomputer()}});
    dados->Conexao.commit();
    QProcess primeiro;
    primeiro.setProcessEnvironment(ambiente());
    primeiro.start(RIDA_PDV, {});
    ASSERT_TRUE(primeiro.waitForStarted(30000));
    // Running (waiting at the operator's login) once it has attached to the shop database.
    coretest::Monitor monitor(database().params());
    ASSERT_TRUE(monitor.aguardaProcesso(primeiro.processId(), [&] { return primeiro.state() == QProcess::Running; }))
        << saida(primeiro).toStdString();

    QProcess segundo;
    segundo.setProcessEnvironment(ambiente());
    segundo.start(RIDA_PDV, {});
    ASSERT_TRUE(segundo.waitForFinished(30000));
    const QString texto = saida(segundo);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_TRUE(texto.contains("O sistema já está em execução.")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Terminal")) << "nothing else was created";
    EXPECT_EQ(primeiro.state(), QProcess::Running) << "the first copy goes on";

    ::kill(pid_t(primeiro.processId()), SIGTERM);
    EXPECT_TRUE(primeiro.waitForFinished(30000));
}

// Another name is another program; the same name from another folder is the same one. The copies
// are hard links of the built program, named as a user would copy it.
TEST_F(ProgramaPDV, TheGuardFollowsTheFileNameNotTheFolder)
{
    dados->Conexao.execSQL("insert into VENDAS_TERMINAIS (NOME, EH_CAIXA) values (:N, 'S')", {{"N", core::TDados::Getcomputer()}});
    dados->Conexao.commit();
    testsupport::TempDir copias;
    QDir(copias.path()).mkpath("outra");
    const QString renomeado = QDir(copias.path()).filePath("PDV2");
    const QString mesmoNome = QDir(copias.path()).filePath("outra/PDV");
    for (const QString &c : {renomeado, mesmoNome})
        if (::link(RIDA_PDV, QFile::encodeName(c).constData()) != 0)
            GTEST_SKIP() << "no hard link of the program here";
    QProcess primeiro;
    primeiro.setProcessEnvironment(ambiente());
    primeiro.start(RIDA_PDV, {});
    ASSERT_TRUE(primeiro.waitForStarted(30000));
    coretest::Monitor monitor(database().params());
    ASSERT_TRUE(monitor.aguardaProcesso(primeiro.processId(), [&] { return primeiro.state() == QProcess::Running; }));

    QProcess outraPasta;
    outraPasta.setProcessEnvironment(ambiente());
    outraPasta.start(mesmoNome, {});
    ASSERT_TRUE(outraPasta.waitForFinished(30000));
    EXPECT_TRUE(saida(outraPasta).contains("O sistema já está em execução.")) << "the same file name from another folder";

    QProcess outroNome;
    outroNome.setProcessEnvironment(ambiente());
    outroNome.start(renomeado, {});
    ASSERT_TRUE(outroNome.waitForStarted(30000));
    EXPECT_TRUE(monitor.aguardaProcesso(outroNome.processId(), [&] { return outroNome.state() == QProcess::Running; }))
        << "a renamed copy runs beside the first: " << saida(outroNome).toStdString();
    for (QProcess *p : {&primeiro, &outroNome}) {
        ::kill(pid_t(p->processId()), SIGTERM);
        EXPECT_TRUE(p->waitForFinished(30000));
    }
}

TEST_F(ProgramaPDV, WithoutTheComputersTerminalRowItSaysSoAndEnds)
{
    QProcess pdv;
    pdv.setProcessEnvironment(ambiente());
    pdv.start(RIDA_PDV, {});
    ASSERT_TRUE(pdv.waitForFinished(60000)) << "it must not wait for a login";
    const QString texto = saida(pdv);
    EXPECT_TRUE(texto.contains("Terminal não cadastrado!")) << texto.toStdString();
    EXPECT_NE(pdv.exitCode(), 0);
    EXPECT_EQ(core::primeiroInteiro(dados->Conexao, "select count(*) from VENDAS_TERMINAIS", {}), 0)
        << "only the back office registers a terminal";
}

} // namespace
} // namespace pdvtest
