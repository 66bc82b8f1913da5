// The real back-office executable: one instance per computer and executable name.
#include "DadosFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

class Programa : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        // With a company the program waits at its first window instead of ending at once.
        dados->Conexao.execSQL("insert into EMPRESA (CODIGO, RAZAO, FANTASIA) values (1, 'LOJA LTDA', 'LOJA')");
        dados->Conexao.commit();
        // Lock files of these runs only, apart from any program running on this machine.
        ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("XDG_RUNTIME_DIR", trava.path());
        ambiente.insert("RIDA_PROGRAM_FOLDER", pasta.path());
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override
    {
        for (QProcess *p : processos) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }
    // Starts the program (or a copy of it) and waits until it holds its guard.
    QProcess *inicia(const QString &executavel = RIDA_RIDADARODA)
    {
        auto *p = new QProcess;
        processos << p;
        p->setProcessEnvironment(ambiente);
        p->start(executavel, {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    bool aguardaGuarda(const QString &nome)
    {
        for (int i = 0; i < 100 && !QFile::exists(trava.file(nome + ".lock")); ++i)
            QThread::msleep(50);
        QThread::msleep(500); // and past its connection
        return QFile::exists(trava.file(nome + ".lock"));
    }
    // Runs a second start to its end: its exit code and what it wrote.
    std::pair<int, QString> segundo(const QString &executavel = RIDA_RIDADARODA)
    {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(executavel, {});
        EXPECT_TRUE(p.waitForFinished(15000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput())};
    }

    testsupport::TempDir trava;
    QProcessEnvironment ambiente;
    QList<QProcess *> processos;
};

TEST_F(Programa, SecondStartSaysItIsRunningAndEndsWithZero)
{
    QProcess *primeiro = inicia();
    ASSERT_TRUE(aguardaGuarda("Mutex_Ridadaroda"));
    const auto [codigo, saida] = segundo();
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(saida.contains("O sistema já está em execução.")) << saida.toStdString();
    EXPECT_EQ(primeiro->state(), QProcess::Running) << "the first instance must keep running";
}

TEST_F(Programa, StartSucceedsAgainAfterTheFirstEnded)
{
    QProcess *primeiro = inicia();
    ASSERT_TRUE(aguardaGuarda("Mutex_Ridadaroda"));
    primeiro->terminate();
    ASSERT_TRUE(primeiro->waitForFinished(10000));
    EXPECT_EQ(primeiro->exitStatus(), QProcess::NormalExit) << "SIGTERM ends the message loop";
    QProcess *novo = inicia();
    QThread::msleep(1500);
    EXPECT_EQ(novo->state(), QProcess::Running) << QString::fromLocal8Bit(novo->readAllStandardError()).toStdString();
}

TEST_F(Programa, RenamedCopyHasAGuardOfItsOwn)
{
    QProcess *primeiro = inicia();
    ASSERT_TRUE(aguardaGuarda("Mutex_Ridadaroda"));
    const QString copia = pasta.file("OutroNome");
    ASSERT_TRUE(QFile::copy(RIDA_RIDADARODA, copia));
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess *outro = inicia(copia);
    EXPECT_TRUE(aguardaGuarda("Mutex_OutroNome"));
    EXPECT_EQ(outro->state(), QProcess::Running);
    EXPECT_EQ(primeiro->state(), QProcess::Running);
}

TEST_F(Programa, UnreachableDatabaseShowsTheMessageAndEnds)
{
    coretest::escreveBancoIni(pasta.path(), {"IP=", "Path=" + pasta.file("sumiu.fdb")});
    const auto [codigo, saida] = segundo();
    EXPECT_NE(codigo, 0);
    EXPECT_TRUE(saida.contains("Não foi possivel conectar na base de dados!")) << saida.toStdString();
    EXPECT_TRUE(saida.contains(pasta.file("sumiu.fdb"))) << saida.toStdString();
}

} // namespace
