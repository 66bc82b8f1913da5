// The SQL console: all statements or none, the database's text on error, the backup offered first.
#include "AtualizacaoFixture.h"

#include "core/Script.h"

using namespace core;

namespace upgradetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

class ScriptTest : public BancoNovoTest {
protected:
    void SetUp() override
    {
        BancoNovoTest::SetUp();
        conecta();
        console = std::make_unique<TfrmScript>(*dados);
    }
    // Read on the test's own connection: only what the console committed is seen.
    int marcas(const QString &where) { return contagem(QStringLiteral("MARCA"), where); }

    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmScript> console;
};

TEST_F(ScriptTest, TwoStatements_RunAndAreCommittedTogether)
{
    console->MemoSql = QStringLiteral("update MARCA set DESCRICAO = 'GERAL' where CODIGO = 1;\n"
                                      "insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (2, 'NOVA', 'S');\n");
    dialogs.expectInformation(QStringLiteral("SQL executado com sucesso!"));
    EXPECT_TRUE(console->executaScript());
    EXPECT_EQ(marcas(QStringLiteral("CODIGO = 1 and DESCRICAO = 'GERAL'")), 1);
    EXPECT_EQ(marcas(QStringLiteral("CODIGO = 2 and DESCRICAO = 'NOVA'")), 1);
}

TEST_F(ScriptTest, FailingStatement_ShowsTheDatabaseTextAndRollsBackTheOthers)
{
    console->MemoSql = QStringLiteral("insert into MARCA (CODIGO, DESCRICAO) values (3, 'TERCEIRA');\n"
                                      "update MARCA set DESCRICAO = 'X' where CODIGO = 1;\n"
                                      "insert into TABELA_INEXISTENTE (CODIGO) values (1);\n");
    dialogs.expect(Kind::Error, {}, QStringLiteral("TABELA_INEXISTENTE"));
    EXPECT_FALSE(console->executaScript());
    // A later action's commit on the shared connection must not make them permanent either.
    dados->Conexao.commit();
    EXPECT_EQ(marcas(QStringLiteral("CODIGO = 3")), 0);
    EXPECT_EQ(marcas(QStringLiteral("CODIGO = 1 and DESCRICAO = 'DIVERSOS'")), 1);
}

TEST_F(ScriptTest, ScriptWithoutStatements_RunsNothingAndSaysSo)
{
    for (const char *texto : {"", "   \n\n", "-- só um comentário\n/* e outro */\n"}) {
        SCOPED_TRACE(texto);
        console->MemoSql = QString::fromUtf8(texto);
        dialogs.expectWarning(QStringLiteral("Nenhum comando SQL para executar."));
        EXPECT_FALSE(console->executaScript());
    }
}

TEST_F(ScriptTest, ExecutarSQL_OffersTheBackupFirstAndRunsWhateverHappensThere)
{
    console->MemoSql = QStringLiteral("insert into MARCA (CODIGO, DESCRICAO) values (4, 'QUARTA');");
    console->lblMsg = QStringLiteral("resultado anterior");
    QStringList passos;
    dialogs.expectInformation(QStringLiteral("SQL executado com sucesso!"));
    console->Button1Click([&] {
        passos << QStringLiteral("backup");
        EXPECT_EQ(marcas(QStringLiteral("CODIGO = 4")), 0); // the script has not run yet
        throw base::Error(QStringLiteral("Erro a gerar backup"));
    });
    EXPECT_EQ(passos, QStringList{QStringLiteral("backup")});
    EXPECT_TRUE(console->lblMsg.isEmpty());
    EXPECT_EQ(marcas(QStringLiteral("CODIGO = 4")), 1);
}

TEST_F(ScriptTest, SchemaChangeAndItsUse_FailTogetherWithNothingLeft)
{
    // A new column exists only once committed: its use in the same run fails and the whole
    // script, the change included, is undone.
    console->MemoSql = QStringLiteral("ALTER TABLE MARCA ADD OBS VARCHAR(10);\nupdate MARCA set OBS = 'A';");
    dialogs.expect(Kind::Error, {}, QStringLiteral("OBS"));
    EXPECT_FALSE(console->executaScript());
    EXPECT_TRUE(tipo(QStringLiteral("MARCA"), QStringLiteral("OBS")).isEmpty());
}

} // namespace
} // namespace upgradetest
