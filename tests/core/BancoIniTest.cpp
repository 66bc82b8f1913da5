// Banco.ini: defaults, overrides, and what the user sees when the database cannot be reached.
#include "support/dados/DadosFixture.h"

#include "core/BancoIni.h"

#include "platform/os/SystemInfo.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

using coretest::escreveBancoIni;

// Checks how leBancoIni turns Banco.ini into connection parameters, and how a failed connection is
// reported to the user. The plain tests work in a temporary folder of their own, while those on
// the Conexao fixture start from a session already open. ISC_PASSWORD belongs to the whole process
// and changes the default password, so the tests that depend on that default clear it themselves.
TEST(BancoIni, MissingFileGivesTheDefaults)
{
    testsupport::TempDir pasta;
    qunsetenv("ISC_PASSWORD");
    const db::ConnectionParams p = core::leBancoIni(pasta.file("Banco.ini"));
    EXPECT_EQ(p.userName, "SYSDBA");
    EXPECT_EQ(p.password, "plumtrove");
    EXPECT_EQ(p.port, "3050");
    EXPECT_TRUE(p.server.isEmpty());
    EXPECT_TRUE(p.database.isEmpty());
}

// All five parameters get a value other than their default, so a key that was ignored would show.
TEST(BancoIni, KeysOverrideTheDefaultsWhateverTheirCase)
{
    testsupport::TempDir pasta;
    escreveBancoIni(pasta.path(), {"user=LOJA", "Pass=segredo", "PORT=3051", "ip=192.168.0.10", "PATH=/dados/LOJA.FDB"});
    const db::ConnectionParams p = core::leBancoIni(pasta.file("Banco.ini"));
    EXPECT_EQ(p.userName, "LOJA");
    EXPECT_EQ(p.password, "segredo");
    EXPECT_EQ(p.port, "3051");
    EXPECT_EQ(p.server, "192.168.0.10");
    EXPECT_EQ(p.database, "/dados/LOJA.FDB");
}

// Reading the same file twice shows that the variable is looked up at each call and not
// remembered.
TEST(BancoIni, AbsentPassTakesTheAdministratorPasswordSetting)
{
    testsupport::TempDir pasta;
    escreveBancoIni(pasta.path(), {"IP=servidor", "Path=LOJA"});
    qputenv("ISC_PASSWORD", "outra");
    EXPECT_EQ(core::leBancoIni(pasta.file("Banco.ini")).password, "outra");
    // Also keeps the setting from reaching the tests that run later in this process.
    qunsetenv("ISC_PASSWORD");
    EXPECT_EQ(core::leBancoIni(pasta.file("Banco.ini")).password, "plumtrove");
}

TEST(BancoIni, UnreachableDatabaseNamesTheConfiguredFileAndTheDriversReason)
{
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa(pasta.path());
    // The folder itself does not exist, so the driver cannot open the file. With IP empty, the
    // message names the bare path.
    const QString arquivo = pasta.file("nao-existe/LOJA.FDB");
    escreveBancoIni(pasta.path(), {"IP=", "Path=" + arquivo});
    TDados dados;
    try {
        dados.DataModuleCreate();
        // FAIL leaves the test at once, so the checks after the catch run only when the exception
        // came.
        FAIL() << "connected to a missing database";
    } catch (const core::ConexaoFalhou &e) {
        const QStringList linhas = e.message().split("\r\n");
        // An ASSERT, since the lines below index up to linhas[4].
        ASSERT_EQ(linhas.size(), 5) << e.message().toStdString();
        EXPECT_EQ(linhas[0], "Não foi possivel conectar na base de dados!");
        EXPECT_EQ(linhas[1], "Verifique e pasta " + arquivo);
        EXPECT_EQ(linhas[2], " Se não encontrar esse arquivo restaure um backup. ");
        EXPECT_EQ(linhas[3], "Ou contate o suporte do sistema !");
        EXPECT_TRUE(linhas[4].startsWith("Erro: ")) << linhas[4].toStdString();
        EXPECT_TRUE(linhas[4].contains("LOJA.FDB")) << "the driver's own text: " << linhas[4].toStdString();
    }
    // The exception must also leave the program marked to close and no connection open.
    EXPECT_TRUE(dados.vFechaPrograma);
    EXPECT_FALSE(dados.Conexao.connected());
}

// Builds the exception directly from parameters, so no server is contacted.
TEST(BancoIni, FailureOnAServerNamesHostPortAndPath)
{
    db::ConnectionParams p;
    p.server = "10.0.0.5";
    p.port = "3050";
    p.database = "/srv/LOJA.FDB";
    const core::ConexaoFalhou e(p, "connection refused");
    EXPECT_TRUE(e.message().contains("Verifique e pasta 10.0.0.5/3050:/srv/LOJA.FDB"));
    EXPECT_TRUE(e.message().endsWith("Erro: connection refused"));
    EXPECT_FALSE(e.message().contains("C:\\Sistema"));
}

class Conexao : public coretest::DadosTest {};

TEST_F(Conexao, ConnectsFromBancoIniAndOpensTheSession)
{
    EXPECT_TRUE(dados->Conexao.connected());
    EXPECT_FALSE(dados->vFechaPrograma);
    EXPECT_EQ(dados->nometerminal, os::computerName());
    EXPECT_TRUE(dados->qryEmpresa.active());
    // An ASSERT, because the next checks read from this query.
    ASSERT_TRUE(dados->qryParametro.active());
    EXPECT_EQ(dados->qryParametro.recordCount(), 1);
    EXPECT_EQ(dados->qryParametro.fieldByName("VERSAO").asInteger(), 500);
}

TEST_F(Conexao, GetBuildInfoOfAFileWithoutVersionIsOneZeroZero)
{
    EXPECT_EQ(TDados::GetBuildInfo(pasta.file("Banco.ini")), "1.0.0");
}

TEST_F(Conexao, ExecuteAndWaitExReturnsTheExitCodeAndRaisesWhenItCannotStart)
{
    // A command that ran and failed returns its code; only one that cannot start raises.
    EXPECT_EQ(TDados::ExecuteAndWaitEx("sh -c \"exit 7\""), 7u);
    EXPECT_THROW(TDados::ExecuteAndWaitEx(pasta.file("nao-existe")), base::Error);
}

} // namespace
