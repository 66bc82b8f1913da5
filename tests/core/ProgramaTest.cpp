// The real back-office executable: one instance per computer and executable name.
#include "support/dados/DadosFixture.h"

#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

using namespace core;

namespace {

class Programa : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        // With a company the program waits at its first window instead of ending at once.
        dados->Conexao.execSQL("delete from EMPRESA");
        dados->Conexao.execSQL("insert into EMPRESA (CODIGO, RAZAO, FANTASIA) values (1, 'LOJA LTDA', 'LOJA')");
        dados->Conexao.execSQL("delete from VENDAS_TERMINAIS");
        dados->Conexao.commit();
        // Lock files of these runs only, apart from any program running on this machine.
        ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("XDG_RUNTIME_DIR", trava.path());
        ambiente.insert("RIDA_PROGRAM_FOLDER", pasta.path());
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override
    {
        // The programs end as a termination signal ends them; only one that does not is killed.
        for (QProcess *p : processos) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    // Starts the program (or a copy of it).
    QProcess *inicia(const QString &executavel = RIDA_RIDADARODA)
    {
        auto *p = new QProcess;
        processos << p;
        p->setProcessEnvironment(ambiente);
        p->start(executavel, {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // Waits until the program has connected to the database, which it does only after taking
    // its guard; then the guard `nome` must be held.
    bool aguardaGuarda(QProcess *programa, const QString &nome)
    {
        {
            // Closed before anything ends a program: one killed while it answers a monitoring
            // request would leave the engine's shared monitoring state locked.
            coretest::Monitor monitor(database().params());
            if (!monitor.aguardaProcesso(programa->processId(), [programa] { return !programa->waitForFinished(0); }))
                return false;
        }
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(trava.path()));
        os::SingleInstance sonda;
        const bool livre = sonda.tryAcquire(nome);
        qputenv("XDG_RUNTIME_DIR", antes);
        return !livre;
    }
    // Waits until the program has registered this computer as a terminal: by then it handles
    // termination signals, and it is on its way to its first window.
    bool aguardaTerminal(QProcess *programa)
    {
        coretest::Monitor monitor(database().params());
        return monitor.aguarda(QStringLiteral("select count(*) from VENDAS_TERMINAIS where NOME=:N"),
                               {{QStringLiteral("N"), TDados::Getcomputer()}},
                               [programa] { return !programa->waitForFinished(0); });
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
    ASSERT_TRUE(aguardaGuarda(primeiro, "Mutex_Ridadaroda"));
    const auto [codigo, saida] = segundo();
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(saida.contains("O sistema já está em execução.")) << saida.toStdString();
    EXPECT_EQ(primeiro->state(), QProcess::Running) << "the first instance must keep running";
}

TEST_F(Programa, StartSucceedsAgainAfterTheFirstEnded)
{
    QProcess *primeiro = inicia();
    ASSERT_TRUE(aguardaGuarda(primeiro, "Mutex_Ridadaroda"));
    ASSERT_TRUE(aguardaTerminal(primeiro));
    primeiro->terminate();
    ASSERT_TRUE(primeiro->waitForFinished(10000));
    EXPECT_EQ(primeiro->exitStatus(), QProcess::NormalExit) << "SIGTERM ends the message loop";
    QProcess *novo = inicia();
    EXPECT_TRUE(aguardaGuarda(novo, "Mutex_Ridadaroda")) << "the guard of the ended instance is free again";
    EXPECT_EQ(novo->state(), QProcess::Running) << QString::fromLocal8Bit(novo->readAllStandardError()).toStdString();
}

TEST_F(Programa, RenamedCopyHasAGuardOfItsOwn)
{
    QProcess *primeiro = inicia();
    ASSERT_TRUE(aguardaGuarda(primeiro, "Mutex_Ridadaroda"));
    const QString copia = pasta.file("OutroNome");
    ASSERT_TRUE(QFile::copy(RIDA_RIDADARODA, copia));
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess *outro = inicia(copia);
    EXPECT_TRUE(aguardaGuarda(outro, "Mutex_OutroNome"));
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
