// The start-up schema upgrade: what it adds to an older database, that a rerun changes nothing,
// when it is skipped, how refusals are reported and that two computers never upgrade at once.
#include "AtualizacaoFixture.h"
#include "support/dados/DadosFixture.h"

#include "core/Execute.h"
#include "core/SenhaUsuario.h"

#include "platform/base/Clock.h"


#include <atomic>
#include <optional>
#include <thread>

using namespace core;

namespace upgradetest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

// Removes what the upgrade adds, so that the database looks like one of an older release.
const char *const kEnvelhece[] = {
    "ALTER TABLE EMPRESA DROP USA_WHATS",
    "ALTER TABLE EMPRESA DROP TOKEN_COSMOS",
    "ALTER TABLE EMPRESA DROP TEXTO_CREDITO_PRESUMIDO",
    "ALTER TABLE EMPRESA DROP ID_PLANO_ABERTURA",
    "ALTER TABLE VENDAS_TERMINAIS DROP LER_PESO",
    "ALTER TABLE VENDAS_TERMINAIS DROP FLAG",
    "ALTER TABLE SPED_CONFIG DROP ADM_PADRAO_PIX",
    "ALTER TABLE SPED_H010 DROP VL_ICMS",
    "ALTER TABLE PRE_VENDA_DETALHE DROP FK_GRADE",
    "DROP TABLE SPED_1601",
    "DROP TRIGGER VENDAS_DETALHE_BI",
    "DROP SEQUENCE GEN_VENDAS_DETALHE_ID",
    "DROP TRIGGER LOG_MASTER_BI",
    "DROP SEQUENCE GEN_LOG_MASTER_ID",
    "DROP TRIGGER LOG_DETALHE_BI",
    "DROP SEQUENCE GEN_LOG_DETALHE_ID",
    "DROP TRIGGER NFE_DETALHE_BI",
    "DROP SEQUENCE GEN_NFE_DETALHE_ID",
    "DROP SEQUENCE GEN_PIX_COBRANCA",
    "DROP TRIGGER TRG_CIDADE_BIUD_DESCRICAO",
    "DROP INDEX IDX_PRODUTO_DESC_SEM_ACENTO",
    "DELETE FROM SCHEMA_VERSAO WHERE VERSAO = 75",
    "DROP FUNCTION REMOVE_ACENTOS",
    "ALTER TABLE CONFIG DROP CONSTRAINT PK_CONFIG",
    "ALTER TABLE PESSOA ALTER CNPJ SET NOT NULL",
    "ALTER TABLE PESSOA ALTER UF SET NOT NULL",
    "ALTER TABLE SPED_H010 DROP FK_UNIDADE",
    "ALTER TABLE SPED_H010 ADD FK_UNIDADE VARCHAR(6)",
};

// Ages the database on the test's own connection, connects the data module and runs the upgrade,
// then compares the catalogue or the rows. Shape changes come before conecta, so that the module
// does not hold the tables they alter. An upgrade that succeeds records its date in CONFIG, and a
// second one in the same test needs esqueceData first or it is skipped.
class ExecuteTest : public BancoNovoTest {
protected:
    // The list is run in its order, each statement committed by itself. A trigger goes before the
    // sequence it uses, and the trigger and index on unaccented text go before REMOVE_ACENTOS,
    // because Firebird refuses to drop what something else still depends on.
    void envelhece()
    {
        for (const char *comando : kEnvelhece) {
            SCOPED_TRACE(comando);
            executa(QString::fromLatin1(comando));
        }
    }
    // The upgrade as at start, for a release made a day ago.
    std::unique_ptr<TfrmExecute> atualiza(const QDateTime &release = base::Clock::now().addDays(-1))
    {
        // The release date has to be set before FormCreate, which decides by it and runs the whole
        // upgrade. The form is returned so that a test can ask whether it ran and what was
        // refused.
        auto e = std::make_unique<TfrmExecute>(*dados);
        e->setDataExecutavel(release);
        e->FormCreate();
        return e;
    }
    std::unique_ptr<TfrmExecute> atualizaComSucesso()
    {
        // Announced before the upgrade starts, as the message is shown while FormCreate runs.
        dialogs.expectInformation(TfrmExecute::mensagemSucesso());
        auto e = atualiza();
        EXPECT_TRUE(e->executou());
        // Each refused change is reported with its statement and the database's answer, so a
        // failing test shows which one it was.
        for (const FalhaAtualizacao &f : e->falhas())
            ADD_FAILURE() << f.comando.toStdString() << ": " << f.mensagem.toStdString();
        return e;
    }
    // An empty date makes the next upgrade run whatever the date of the release.
    void esqueceData() { executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = null")); }
    // The catalogue without column positions: columns added again come last in their table.
    QStringList formato()
    {
        QStringList linhas = catalogo();
        // "MARCA.CODIGO 8(0,0|0) 1 @0" becomes "MARCA.CODIGO 8(0,0|0) 1". Lines without " @", such
        // as those of sequences and triggers, stay whole.
        for (QString &l : linhas)
            l = l.section(QStringLiteral(" @"), 0, 0);
        linhas.sort();
        return linhas;
    }

    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ExecuteTest, Upgrade_OnBaseSchema_ChangesNothingButTheDate)
{
    // Full lines with their positions are compared here: on a current database no column may even
    // be dropped and added again.
    const QStringList antes = catalogo();
    const int versoes = contagem(QStringLiteral("SCHEMA_VERSAO"));
    conecta();
    atualizaComSucesso();
    EXPECT_EQ(catalogo(), antes);
    // The template already records its one-time changes, so none may be added.
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO")), versoes);
    EXPECT_EQ(contagem(QStringLiteral("GRUPO")), 1);
    EXPECT_EQ(contagem(QStringLiteral("PESSOA"), QStringLiteral("RAZAO = 'CONSUMIDOR FINAL'")), 1);
    const QDateTime data = valor(QStringLiteral("select DATA_ATUALIZACAO from CONFIG")).toDateTime();
    // The distance is taken without its sign, so a recorded time up to a minute on either side of
    // now passes.
    EXPECT_LE(qAbs(data.secsTo(base::Clock::now())), 60);
}

TEST_F(ExecuteTest, Upgrade_OnOlderDatabase_BringsItToTheShapeOfANewOne)
{
    // Taken before the ageing: this is the shape that the upgrade has to reach again.
    const QStringList novo = formato();
    envelhece();
    // Guards the test itself. If the ageing changed nothing, the comparison after the upgrade
    // would prove nothing.
    ASSERT_NE(formato(), novo);
    executa(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, LOGADO) values ('CAIXA7', 'S')"));
    // Goes in while the numbering trigger is missing, so the key stays 41 and is the largest that
    // the upgrade finds.
    executa(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (41, 1)"));
    conecta();
    atualizaComSucesso();

    EXPECT_EQ(formato(), novo);
    EXPECT_EQ(tipo(QStringLiteral("EMPRESA"), QStringLiteral("TOKEN_COSMOS")), QStringLiteral("37(0,0|300) NULL"));
    // The ageing left this column with 6 characters. Finding 11 shows that an existing column is
    // widened, not only a missing one added.
    EXPECT_EQ(tipo(QStringLiteral("SPED_H010"), QStringLiteral("FK_UNIDADE")), QStringLiteral("37(0,0|11) NULL"));
    // The terminal was logged in before the upgrade, which has to reset that mark.
    EXPECT_EQ(valor(QStringLiteral("select LOGADO from VENDAS_TERMINAIS where NOME = 'CAIXA7'")).toString(), QStringLiteral("N"));
    // The new sequence starts above the rows already there and numbers rows given no key.
    executa(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (0, 1)"));
    // The largest key was 41, so the row inserted with 0 must get 42.
    EXPECT_EQ(contagem(QStringLiteral("VENDAS_DETALHE"), QStringLiteral("CODIGO = 42")), 1);
    executa(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF) values (9999999, 'SÃO JOÃO DO CÉU', 'PR')"));
    // The accents are gone from the stored text, so the trigger and the function made again do
    // their work and are not merely listed in the catalogue.
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from CIDADE where CODIGO = 9999999")).toString(),
              QStringLiteral("SAO JOAO DO CEU"));
}

TEST_F(ExecuteTest, Upgrade_RunAgain_ChangesNothing)
{
    envelhece();
    conecta();
    atualizaComSucesso();
    const QStringList depois = catalogo();
    // gen_id with a step of 0 reads the sequence without moving it, so the check does not alter
    // what it measures.
    const QVariant sequencia = valor(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 0) from RDB$DATABASE"));
    // Every one-time change is recorded once by the first run and never again.
    const int versoes = contagem(QStringLiteral("SCHEMA_VERSAO"));
    EXPECT_GE(versoes, 6);
    // The first run recorded its date; without this the second would be skipped and nothing would
    // be tested.
    esqueceData();
    atualizaComSucesso();
    EXPECT_EQ(catalogo(), depois);
    EXPECT_EQ(valor(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 0) from RDB$DATABASE")), sequencia);
    // The seeded tables must keep the same counts after two runs. For SCHEMA_VERSAO that is the
    // number found after the first.
    const std::pair<const char *, int> linhas[] = {{"MARCA", 1}, {"GRUPO", 1}, {"MOTIVO_DESONERACAO", 3},
                                                   {"SCHEMA_VERSAO", versoes}, {"PESSOA", 1}};
    for (const auto &[tabela, quantas] : linhas) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(contagem(QString::fromLatin1(tabela)), quantas);
    }
}

TEST_F(ExecuteTest, Upgrade_SeedsDefaultRowsOnce)
{
    for (const char *tabela : {"GRUPO", "MARCA", "UNIDADE", "MOTIVO_DESONERACAO", "PESSOA"})
        executa(QStringLiteral("delete from ") + QString::fromLatin1(tabela));
    // The group and the unit are seeded only when there is a company, so one is put in.
    executa(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO) values (1, 'LOJA')"));
    conecta();
    // The first round fills the emptied tables. The second finds the rows there and must not
    // double them.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        esqueceData();
        atualizaComSucesso();
        EXPECT_EQ(contagem(QStringLiteral("GRUPO"), QStringLiteral("CODIGO = 1 and DESCRICAO = 'DIVERSOS' and ATIVO = 'S'")), 1);
        EXPECT_EQ(contagem(QStringLiteral("MARCA"), QStringLiteral("CODIGO = 1 and DESCRICAO = 'DIVERSOS'")), 1);
        EXPECT_EQ(contagem(QStringLiteral("UNIDADE"), QStringLiteral("CODIGO = 'UN' and DESCRICAO = 'UNIDADE'")), 1);
        EXPECT_EQ(contagem(QStringLiteral("MOTIVO_DESONERACAO")), 3);
        EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from MOTIVO_DESONERACAO where CODIGO = 11")).toString(),
                  QStringLiteral("ORGÃO DE FOMENTO E DESENVOLVIMENTO AGRO"));
        // Counted without a condition as well, so that a second customer with other values would
        // be noticed.
        EXPECT_EQ(contagem(QStringLiteral("PESSOA")), 1);
        EXPECT_EQ(contagem(QStringLiteral("PESSOA"), QStringLiteral("CODIGO = 1 and RAZAO = 'CONSUMIDOR FINAL' and TIPO = 'FÍSICA'"
                                                                    " and CLI = 'S' and ISENTO = '2' and DT_CADASTRO = '2019-04-24'")), 1);
    }
}

TEST_F(ExecuteTest, Upgrade_WithoutCompany_SeedsTheBrandButNoGroupOrUnit)
{
    // EMPRESA is emptied along with the tables to be seeded, which is the one difference from the
    // test before.
    for (const char *tabela : {"GRUPO", "MARCA", "UNIDADE", "EMPRESA"})
        executa(QStringLiteral("delete from ") + QString::fromLatin1(tabela));
    conecta();
    atualizaComSucesso();
    EXPECT_EQ(contagem(QStringLiteral("GRUPO")), 0);
    EXPECT_EQ(contagem(QStringLiteral("UNIDADE")), 0);
    EXPECT_EQ(contagem(QStringLiteral("MARCA")), 1);
}

TEST_F(ExecuteTest, Upgrade_RunsOnlyWhenTheLastUpgradeIsOlderThanTheExecutable)
{
    const QDateTime release = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    struct Caso {
        const char *nome;
        QVariant ultima;
        // The bounds are exact: one second before the release runs the upgrade, the same second
        // does not.
        bool roda;
    } casos[] = {
        {"sem data", QVariant(), true},
        {"antes da versao", release.addSecs(-1), true},
        {"igual a versao", release, false},
        {"depois da versao", release.addDays(3), false},
    };
    // Leaves the upgrade something to do. The first case that runs puts the column back.
    executa(QStringLiteral("ALTER TABLE EMPRESA DROP USA_WHATS"));
    conecta();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Written anew for each case, because an upgrade that ran has put its own date there.
        executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = :D"), {{QStringLiteral("D"), c.ultima}});
        // Only a case that runs may announce the message: an expected dialog has to match one
        // really shown.
        if (c.roda)
            dialogs.expectInformation(TfrmExecute::mensagemSucesso());
        const auto e = atualiza(release);
        EXPECT_EQ(e->executou(), c.roda);
        if (!c.roda) {
            // A skipped upgrade leaves the date as it was and does not mark itself as done.
            EXPECT_EQ(valor(QStringLiteral("select DATA_ATUALIZACAO from CONFIG")).toDateTime(), c.ultima.toDateTime());
        }
    }
    // Two of the four cases run, with one message each; the skipped ones are silent.
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST_F(ExecuteTest, Upgrade_LaterDate_TouchesNothing)
{
    executa(QStringLiteral("ALTER TABLE EMPRESA DROP USA_WHATS"));
    // The recorded date is now and the release is a day old, so the upgrade counts as made
    // although a column is missing.
    executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = :D"), {{QStringLiteral("D"), base::Clock::now()}});
    conecta();
    const auto e = atualiza(base::Clock::now().addDays(-1));
    EXPECT_FALSE(e->executou());
    // An empty type means that the column is still not there: the date alone decides, without a
    // look at the tables.
    EXPECT_TRUE(tipo(QStringLiteral("EMPRESA"), QStringLiteral("USA_WHATS")).isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ExecuteTest, Upgrade_ReportsRefusedChangesAndRecordsNoDate)
{
    // A second settings row with the same key makes the primary key impossible, and the walk-in
    // customer's code belongs to someone else.
    executa(QStringLiteral("ALTER TABLE CONFIG DROP CONSTRAINT PK_CONFIG"));
    // Together with the template's row this makes two rows in CONFIG, which matters for the count
    // at the end as well.
    executa(QStringLiteral("insert into CONFIG (VERSAO) values (500)"));
    executa(QStringLiteral("update PESSOA set RAZAO = 'JOSE' where CODIGO = 1"));
    executa(QStringLiteral("ALTER TABLE EMPRESA DROP USA_WHATS"));
    conecta();
    dialogs.expect(Kind::Error, {}, QStringLiteral("PK_CONFIG"));
    const auto e = atualiza();
    // ASSERT, because the next lines index both entries. They stand in the order in which the
    // changes were tried.
    ASSERT_EQ(e->falhas().size(), 2u);
    EXPECT_TRUE(e->falhas()[0].comando.contains(QStringLiteral("PK_CONFIG")));
    EXPECT_TRUE(e->falhas()[1].comando.contains(QStringLiteral("CONSUMIDOR FINAL")));
    EXPECT_FALSE(e->falhas()[1].mensagem.isEmpty());
    // Both refusals come in one message: the expected dialog names PK_CONFIG, and the same text
    // holds the customer too.
    EXPECT_TRUE(dialogs.shown().value(0).text.contains(QStringLiteral("CONSUMIDOR FINAL")));
    // The rest was made, and the date stays empty so that the next start tries again.
    EXPECT_FALSE(tipo(QStringLiteral("EMPRESA"), QStringLiteral("USA_WHATS")).isEmpty());
    // Counts over both rows of CONFIG, so a date written to either would be found.
    EXPECT_EQ(contagem(QStringLiteral("CONFIG"), QStringLiteral("DATA_ATUALIZACAO is not null")), 0);
}

TEST_F(ExecuteTest, Upgrade_MovesTheSequenceUpToTheTableButNeverBack)
{
    executa(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (50, 1)"));
    // Sets the sequence back below the key just inserted, so 10 has to rise to 50.
    executa(QStringLiteral("ALTER SEQUENCE GEN_VENDAS_DETALHE_ID RESTART WITH 10"));
    conecta();
    atualizaComSucesso();
    EXPECT_EQ(valor(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 0) from RDB$DATABASE")).toInt(), 50);
    // Now the sequence is ahead: 100 against a largest key of 50. Setting it to the table's
    // maximum would hand out numbers already used by rows since deleted.
    executa(QStringLiteral("ALTER SEQUENCE GEN_VENDAS_DETALHE_ID RESTART WITH 100"));
    esqueceData();
    atualizaComSucesso();
    EXPECT_EQ(valor(QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 0) from RDB$DATABASE")).toInt(), 100);
}

// An older database whose log was numbered by its maximum: the upgrade makes the log's sequences
// and starts them at the largest key, so the next entry follows the last one.
TEST_F(ExecuteTest, Upgrade_CreatesTheLogSequencesFromTheLargestKeys)
{
    envelhece();
    // The ageing has dropped the log's triggers, so both rows keep the keys given here, 700 and
    // 90.
    executa(QStringLiteral("insert into LOG_MASTER (CODIGO, TELA) values (700, 'Antiga')"));
    executa(QStringLiteral("insert into LOG_DETALHE (CODIGO, LOG_MASTER, HISTORICO) values (90, 700, 'x')"));
    conecta();
    atualizaComSucesso();
    EXPECT_EQ(valor(QStringLiteral("select gen_id(GEN_LOG_MASTER_ID, 0) from RDB$DATABASE")).toInt(), 700);
    EXPECT_EQ(valor(QStringLiteral("select gen_id(GEN_LOG_DETALHE_ID, 0) from RDB$DATABASE")).toInt(), 90);
    // Writes one master and one detail row. They take 701 and 91, and the detail must point to
    // 701, the key its master really got.
    core::registraLog(*dados, 1, QStringLiteral("Tela"), QStringLiteral("Teste"), QStringLiteral("d"), {}, QStringLiteral("det"));
    EXPECT_EQ(valor(QStringLiteral("select max(CODIGO) from LOG_MASTER")).toInt(), 701);
    EXPECT_EQ(valor(QStringLiteral("select LOG_MASTER from LOG_DETALHE where CODIGO = 91")).toInt(), 701);
}

TEST_F(ExecuteTest, Upgrade_SecondComputerWaitsForTheFirstAndFindsItDone)
{
    conecta();
    // Made by hand because conecta would replace the first module. It reads the Banco.ini that
    // conecta has just written.
    auto outro = std::make_unique<TDados>();
    outro->DataModuleCreate();
    std::optional<TravaAtualizacao> primeiro(std::in_place, sql()); // the first computer is upgrading

    // Atomic because it is read while the thread may still be running. The plain executou is read
    // only after join, and starts as true so that a value never set cannot pass for a skipped
    // upgrade.
    std::atomic<bool> terminou{false};
    bool executou = true;
    coretest::Monitor monitor(sql().params());
    std::thread segundo([&] {
        TfrmExecute e(*outro);
        e.setDataExecutavel(base::Clock::now().addDays(-1));
        e.FormCreate();
        executou = e.executou();
        terminou = true;
    });
    // The second computer's lock statement is seen running while the first still holds the lock.
    EXPECT_TRUE(monitor.aguardaInstrucao("UPDATE SCHEMA_VERSAO"));
    EXPECT_FALSE(terminou.load()) << "the second computer did not wait for the lock";
    // The date is recorded while the lock is still held. Released first, the lock could let the
    // second computer read the old date and upgrade again.
    executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = :D"), {{QStringLiteral("D"), base::Clock::now()}});
    // Destroying the lock object releases it and lets the waiting thread go on.
    primeiro.reset();
    segundo.join();
    EXPECT_TRUE(terminou.load());
    // It waited, then found a date newer than its release: it has nothing to run and shows no
    // message.
    EXPECT_FALSE(executou);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ExecuteTest, MenuCommand_ReportsSuccessOnlyWithoutRefusals)
{
    conecta();
    // Two messages are expected in this order: that of the upgrade itself, then that of the menu
    // command.
    dialogs.expectInformation(TfrmExecute::mensagemSucesso());
    dialogs.expectInformation(QStringLiteral("Comandos executados com sucesso!"));
    AtualizaTabelasECampos(*dados);

    // Gives the walk-in customer's code to someone else, which makes the upgrade report a refusal.
    executa(QStringLiteral("update PESSOA set RAZAO = 'JOSE' where CODIGO = 1"));
    esqueceData();
    // Only the error is announced: after a refusal neither of the two success messages may follow.
    dialogs.expect(Kind::Error, {}, QStringLiteral("CONSUMIDOR FINAL"));
    AtualizaTabelasECampos(*dados);
}

} // namespace
} // namespace upgradetest
