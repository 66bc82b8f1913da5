// The upgrade's column rebuilds and retypes: made once, values kept, an interrupted one finished.
#include "AtualizacaoFixture.h"
#include "support/dados/DadosFixture.h"

#include "core/Execute.h"
#include "documents/dfe/Configuracoes.h"

#include "platform/base/Clock.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

using namespace core;

namespace upgradetest {
namespace {

// Each test here puts tables back into an older shape through executa(), usually removes the
// SCHEMA_VERSAO rows of the changes under test, calls conecta() and then atualiza(), and reads the
// outcome from the catalogue and the rows. Where a change has its record removed the upgrade must
// make it again, so a test that leaves the record in place checks something different.
class MudancasUnicasTest : public BancoNovoTest {
protected:
    // Runs one whole upgrade through TfrmExecute, as the program would. A command that failed is
    // added as a test failure with its text and message, but does not stop the test, so the checks
    // that follow still show what state the tables were left in. It uses dados, so conecta() comes
    // before the first call.
    void atualiza()
    {
        // Cleared on each call, so that a second upgrade within the same test starts from the same
        // condition as the first.
        executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = null"));
        // The expected message has to be registered before FormCreate(), which does the whole run.
        dialogs.expectInformation(TfrmExecute::mensagemSucesso());
        TfrmExecute e(*dados);
        e.setDataExecutavel(base::Clock::now().addDays(-1));
        e.FormCreate();
        for (const FalhaAtualizacao &f : e.falhas())
            ADD_FAILURE() << f.comando.toStdString() << ": " << f.mensagem.toStdString();
    }
    // Removes the record of one change, so that the next upgrade takes it as not yet made. The
    // table itself is not touched: the test has to bring back the older shape on its own.
    void esqueceVersao(int versao)
    {
        executa(QStringLiteral("delete from SCHEMA_VERSAO where VERSAO = :V"), {{QStringLiteral("V"), versao}});
    }
    QString texto(const QString &consulta) { return valor(consulta).toString(); }
    // The internal domain that holds a column's type: a rebuilt column gets a new one.
    QString dominio(const QString &tabela, const QString &coluna)
    {
        // Firebird pads the names in its system tables with blanks, hence the trim before two
        // results are compared.
        return valor(QStringLiteral("select RDB$FIELD_SOURCE from RDB$RELATION_FIELDS"
                                    " where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
                     {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), coluna}})
            .toString()
            .trimmed();
    }
    // Reduces the catalogue's lines for one table to the column name plus whatever follows " @",
    // dropping the part between them. A line reading "T.C x @3" would give "T.C3". Two lists can
    // therefore be equal although a column changed its type, which is what the checks on column
    // order rely on.
    QStringList colunas(const QString &tabela)
    {
        QStringList nomes;
        for (const QString &linha : catalogo()) {
            // The dot after the table name keeps out tables whose names merely begin with the same
            // text.
            if (linha.startsWith(tabela + u'.'))
                nomes << linha.section(u' ', 0, 0) + linha.section(QStringLiteral(" @"), 1);
        }
        return nomes;
    }

    // Shared by atualiza() and by the tests that build their own TfrmExecute; each run needs its
    // own expectInformation() first.
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(MudancasUnicasTest, XmlDetailQuantities_RetypedOnceKeepingTheirValues)
{
    // An older release kept three decimals.
    for (const char *coluna : {"QUANT_E", "QUANT_S"}) {
        // Dropping and adding, instead of altering, also moves the column to the end of the table,
        // as Firebird appends a new column after the existing ones.
        executa(QStringLiteral("ALTER TABLE XML_DETAIL DROP %1").arg(QLatin1String(coluna)));
        executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD %1 NUMERIC(18,3)").arg(QLatin1String(coluna)));
    }
    executa(QStringLiteral("insert into XML_DETAIL (CODIGO, QUANT_E, QUANT_S, EMBALAGEM, QTD_TOTAL)"
                           " values (1, 12.5, 3.25, 6, 75)"));
    // The null must come out of the copy as null and not as zero, and the larger number must keep
    // all its digits.
    executa(QStringLiteral("insert into XML_DETAIL (CODIGO, QUANT_E, QUANT_S) values (2, 1234567.89, null)"));
    esqueceVersao(1);
    conecta();

    atualiza();
    for (const char *coluna : {"QUANT_E", "QUANT_S", "EMBALAGEM", "QTD_TOTAL"}) {
        SCOPED_TRACE(coluna);
        EXPECT_EQ(tipo(QStringLiteral("XML_DETAIL"), QString::fromLatin1(coluna)), QStringLiteral("16(15,2|0) NULL"));
    }
    // Both baselines are taken after the first upgrade, because that one is meant to rebuild
    // columns. Only the second upgrade has to leave them as they are.
    const QStringList ordem = colunas(QStringLiteral("XML_DETAIL"));
    const QString dominioQuantE = dominio(QStringLiteral("XML_DETAIL"), QStringLiteral("QUANT_E"));

    atualiza(); // a second upgrade leaves the columns alone
    // The type alone could not show a needless rebuild, since it would be the same afterwards. The
    // domain name would differ, so an equal name means that the column was not made again.
    EXPECT_EQ(dominio(QStringLiteral("XML_DETAIL"), QStringLiteral("QUANT_E")), dominioQuantE);
    EXPECT_EQ(colunas(QStringLiteral("XML_DETAIL")), ordem);
    // Concatenation writes each number with the scale of its column, so this checks value and
    // scale together: the 12.5 inserted above must read 12.50, and the 6 must read 6.00. A null in
    // any of the four would make the whole text null.
    EXPECT_EQ(texto(QStringLiteral("select QUANT_E || ';' || QUANT_S || ';' || EMBALAGEM || ';' || QTD_TOTAL"
                                   " from XML_DETAIL where CODIGO = 1")),
              QStringLiteral("12.50;3.25;6.00;75.00"));
    EXPECT_EQ(texto(QStringLiteral("select QUANT_E || '' from XML_DETAIL where CODIGO = 2")), QStringLiteral("1234567.89"));
    EXPECT_TRUE(valor(QStringLiteral("select QUANT_S from XML_DETAIL where CODIGO = 2")).isNull());
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 1")), 1);
}

// ALTER ... TYPE leaves the column where it is, so the list taken first is still right for the
// older shape. A rebuild that goes through a new column would leave it last in the table unless
// its position is restored, and the lists would then differ.
TEST_F(MudancasUnicasTest, XmlDetailQuantities_KeepTheirPlaceAmongTheColumns)
{
    const QStringList antes = colunas(QStringLiteral("XML_DETAIL"));
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ALTER QUANT_E TYPE NUMERIC(18,3)"));
    esqueceVersao(1);
    conecta();
    atualiza();
    EXPECT_EQ(colunas(QStringLiteral("XML_DETAIL")), antes);
}

// A run stopped anywhere inside a rebuild is finished by the next one, without losing a value.
TEST_F(MudancasUnicasTest, XmlDetailQuantities_InterruptedRebuildIsFinished)
{
    // The parada commands are the first steps of a rebuild, one more in each case. After the
    // first, QUANT_E_TMP exists but is empty and the value is only in QUANT_E. After the second,
    // both hold it. After the third, only QUANT_E_TMP does. The next run must work out which
    // column to rely on: copying again is right in the first case, while starting afresh in the
    // last would lose the 7.25.
    struct Caso {
        const char *nome;
        std::vector<const char *> parada;
    } casos[] = {
        {"depois de criar a coluna nova", {"ALTER TABLE XML_DETAIL ADD QUANT_E_TMP NUMERIC(15,2)"}},
        {"depois da copia", {"ALTER TABLE XML_DETAIL ADD QUANT_E_TMP NUMERIC(15,2)",
                             "UPDATE XML_DETAIL SET QUANT_E_TMP = QUANT_E"}},
        {"entre apagar e renomear", {"ALTER TABLE XML_DETAIL ADD QUANT_E_TMP NUMERIC(15,2)",
                                     "UPDATE XML_DETAIL SET QUANT_E_TMP = QUANT_E", "ALTER TABLE XML_DETAIL DROP QUANT_E"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TestDatabase copia; // each case on a database of its own
        db::Connection &s = copia.connection();
        s.execSQL(QStringLiteral("ALTER TABLE XML_DETAIL ALTER QUANT_E TYPE NUMERIC(18,3)"));
        // Firebird puts a table change into effect at commit, so the insert that uses the retyped
        // column has to wait for it.
        s.commit();
        s.execSQL(QStringLiteral("insert into XML_DETAIL (CODIGO, QUANT_E) values (1, 7.25)"));
        s.execSQL(QStringLiteral("delete from SCHEMA_VERSAO where VERSAO = 1"));
        s.commit();
        for (const char *comando : c.parada) {
            s.execSQL(QString::fromLatin1(comando));
            // Committing each command by itself leaves the database as a stopped run would, and
            // lets the UPDATE see the column added just before it.
            s.commit();
        }
        // Points the settings at this case's copy, so that the TDados created next opens that
        // database and not the one of the fixture. It must be written before DataModuleCreate().
        coretest::escreveBancoIni(pasta.path(), {QStringLiteral("IP="), QStringLiteral("Path=") + copia.path()});
        TDados d;
        d.DataModuleCreate();
        dialogs.expectInformation(TfrmExecute::mensagemSucesso());
        TfrmExecute e(d);
        e.setDataExecutavel(base::Clock::now().addDays(-1));
        e.FormCreate();
        EXPECT_TRUE(e.falhas().empty());
        // The result is read through the test's own connection, which can see only what the
        // upgrade has committed.
        db::Query q(s);
        q.setSql(QStringLiteral("select QUANT_E || '' from XML_DETAIL where CODIGO = 1"));
        q.open();
        EXPECT_EQ(q.field(0).asString(), QStringLiteral("7.25"));
        q.close();
        // A leftover working column would count as 1 here, even with the value correctly back in
        // QUANT_E.
        q.setSql(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'XML_DETAIL'"
                                " and RDB$FIELD_NAME = 'QUANT_E_TMP'"));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), 0);
        s.commit();
    }
}

// The copy of a retype runs in committed batches along the key and tells how far it got; one
// stopped after some batches (the program killed) keeps them, and the next run finishes it with
// every value in place.
TEST_F(MudancasUnicasTest, RetypeCopy_RunsInCommittedBatchesWithProgressAndResumes)
{
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ALTER QUANT_E TYPE NUMERIC(18,3)"));
    // 95 rows on sparse keys (10, 20, ...), one of them without a quantity.
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 95) DO BEGIN"
                           " INSERT INTO XML_DETAIL (CODIGO, QUANT_E) VALUES (:I * 10, IIF(:I = 50, NULL, :I * 0.25));"
                           " I = I + 1; END END"));
    EsquemaBanco esquema(sql());
    // With 95 rows this makes nine full batches and a last one of five. The keys are ten apart, so
    // ten rows span a hundred key values: a batch has to be measured in rows, not in a range of
    // keys.
    esquema.setLinhasPorLote(10);
    // An empty type unrelated to std::exception, so what EXPECT_THROW catches can only have come
    // from the progress callback below.
    struct Morte {};
    bool morre = true;
    std::vector<std::pair<qint64, qint64>> passos;
    // The callback captures by reference, which lets the test switch morre off and empty passos
    // between the two runs without registering it again.
    esquema.setProgresso([&](const QString &etapa, qint64 feitas, qint64 total) {
        EXPECT_EQ(etapa, QStringLiteral("XML_DETAIL.QUANT_E"));
        passos.emplace_back(feitas, total);
        // Stands for the program being killed: the exception leaves trocaTipo() right after the
        // third batch is reported, at 30 rows.
        if (morre && feitas >= 30)
            throw Morte{};
    });
    const QString tabela = QStringLiteral("XML_DETAIL"), coluna = QStringLiteral("QUANT_E");
    EXPECT_THROW(esquema.trocaTipo(tabela, coluna, QStringLiteral("NUMERIC(15,2)")), Morte);
    // The first report comes before any row is copied, with 0 done and the total already known;
    // after that there is one for each batch.
    EXPECT_EQ(passos, (std::vector<std::pair<qint64, qint64>>{{0, 95}, {10, 95}, {20, 95}, {30, 95}}));
    // The copied rows have keys 10 to 300. The row without a quantity has key 500, so it is not
    // among them and counting the filled values gives exactly the rows copied.
    EXPECT_EQ(contagem(tabela, QStringLiteral("QUANT_E_TMP IS NOT NULL")), 30) << "three batches kept";

    morre = false;
    passos.clear();
    esquema.trocaTipo(tabela, coluna, QStringLiteral("NUMERIC(15,2)"));
    ASSERT_FALSE(passos.empty());
    // The resumed run still counts against all 95 rows, not just the 65 that were left. The steps
    // in between are not fixed here, only that they never go backwards.
    EXPECT_EQ(passos.front(), (std::pair<qint64, qint64>{0, 95}));
    EXPECT_EQ(passos.back(), (std::pair<qint64, qint64>{95, 95}));
    EXPECT_TRUE(std::is_sorted(passos.begin(), passos.end()));
    EXPECT_EQ(tipo(tabela, coluna), QStringLiteral("16(15,2|0) NULL"));
    EXPECT_FALSE(esquema.colunaExiste(tabela, QStringLiteral("QUANT_E_TMP")));
    EXPECT_EQ(contagem(tabela), 95);
    // Each value can be recomputed from its key: 120 gives 12 * 0.25 = 3.00. IS DISTINCT FROM
    // treats null as an ordinary value, so a quantity lost in the copy would be counted, where <>
    // would pass over it. The single difference allowed is key 500, null against 12.50, confirmed
    // by the next check.
    EXPECT_EQ(contagem(tabela, QStringLiteral("QUANT_E IS DISTINCT FROM CODIGO / 10 * 0.25")), 1);
    EXPECT_TRUE(valor(QStringLiteral("select QUANT_E from XML_DETAIL where CODIGO = 500")).isNull());
}

// The upgrade tells what it is doing as it goes, long copies with their counts.
TEST_F(MudancasUnicasTest, Upgrade_ReportsEachStepAndTheCopiesProgress)
{
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ALTER QUANT_E TYPE NUMERIC(18,3)"));
    executa(QStringLiteral("insert into XML_DETAIL (CODIGO, QUANT_E) values (1, 7.25)"));
    esqueceVersao(1);
    conecta();
    executa(QStringLiteral("update CONFIG set DATA_ATUALIZACAO = null"));
    QStringList linhas;
    dialogs.expectInformation(TfrmExecute::mensagemSucesso());
    TfrmExecute e(*dados);
    // Needed before FormCreate(), as the upgrade runs inside it; this is why the test does not use
    // atualiza(). The lines are built with textoProgresso(), so they can be compared with the log
    // as they stand.
    e.aoProgresso = [&](const QString &etapa, qint64 feitas, qint64 total) {
        linhas << TfrmExecute::textoProgresso(etapa, feitas, total);
    };
    e.setDataExecutavel(base::Clock::now().addDays(-1));
    e.FormCreate();
    EXPECT_TRUE(e.falhas().empty());
    EXPECT_TRUE(linhas.contains(QStringLiteral("Atualizando o banco de dados: XML_DETAIL.QUANT_E (1 de 1 registros, 100%)")))
        << linhas.join(u'\n').toStdString();
    // A step without a row count is reported by its description alone, with no figures in
    // parentheses.
    EXPECT_TRUE(linhas.contains(
        QStringLiteral("Atualizando o banco de dados: XML_DETAIL: QUANT_E, QUANT_S, EMBALAGEM e QTD_TOTAL NUMERIC(15,2)")))
        << linhas.join(u'\n').toStdString();
    // The same lines in the program's log, each after its time.
    const QStringList logs = QDir(pasta.file(QStringLiteral("Log"))).entryList({QStringLiteral("AtualizaBanco-*.txt")});
    // One run writes one log file, in the Log folder under the test's own directory.
    ASSERT_EQ(logs.size(), 1);
    QFile log(pasta.file(QStringLiteral("Log/") + logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList gravadas;
    // Cuts each line after its first bar, which drops the time and keeps any later bar in the
    // text. A line without a bar would stay whole, since indexOf() gives -1 and the cut then
    // starts at 0. The comparison below covers order and number of lines as well as their text.
    for (const QString &linha : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
        gravadas << linha.mid(linha.indexOf(u'|') + 1);
    EXPECT_EQ(gravadas, linhas);
}

// Covers three kinds of change in one upgrade: a price gaining decimals, a text moving to a column
// of another name, and a description made longer. The FLAG columns are dropped as well, to see
// that missing ones are added.
TEST_F(MudancasUnicasTest, OlderShapes_KeepPricesComplementsAndAccountNames)
{
    executa(QStringLiteral("ALTER TABLE XML_DETAIL DROP FLAG"));
    executa(QStringLiteral("ALTER TABLE XML_DETAIL DROP PRECO_E"));
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD PRECO_E NUMERIC(15,2)"));
    executa(QStringLiteral("insert into XML_DETAIL (CODIGO, PRECO_E, PRECO_S) values (1, 12.34, 5.6789)"));
    // The older shape has the text under INFO_ADICIONAIS, so the newer column must be absent
    // before the upgrade; otherwise nothing would show that it was created and filled.
    executa(QStringLiteral("ALTER TABLE NFE_DETALHE DROP DESCRICAO_COMPLEMENTAR"));
    executa(QStringLiteral("ALTER TABLE NFE_DETALHE ADD INFO_ADICIONAIS VARCHAR(100)"));
    executa(QStringLiteral("insert into NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, INFO_ADICIONAIS) values (1, 1, 1, 'LOTE 42 VALIDADE 12/2027')"));
    executa(QStringLiteral("ALTER TABLE PLANO DROP FLAG"));
    executa(QStringLiteral("ALTER TABLE PLANO DROP DESCRICAO"));
    executa(QStringLiteral("ALTER TABLE PLANO ADD DESCRICAO VARCHAR(40)"));
    executa(QStringLiteral("insert into PLANO (CODIGO, DC, DESCRICAO) values (1, 'D', 'DESPESAS COM ALUGUEL')"));
    for (int versao : {2, 3, 4})
        esqueceVersao(versao);
    conecta();
    atualiza();

    EXPECT_EQ(tipo(QStringLiteral("XML_DETAIL"), QStringLiteral("PRECO_E")), QStringLiteral("16(15,4|0) NULL"));
    // PRECO_E gains two decimals with its amount unchanged, 12.34 to 12.3400, and PRECO_S, which
    // already had four, keeps them.
    EXPECT_EQ(texto(QStringLiteral("select PRECO_E || ';' || PRECO_S from XML_DETAIL where CODIGO = 1")),
              QStringLiteral("12.3400;5.6789"));
    EXPECT_FALSE(tipo(QStringLiteral("XML_DETAIL"), QStringLiteral("FLAG")).isEmpty());
    EXPECT_EQ(tipo(QStringLiteral("NFE_DETALHE"), QStringLiteral("DESCRICAO_COMPLEMENTAR")), QStringLiteral("37(0,0|300) NULL"));
    // tipo() gives an empty text for a column that does not exist, so this asserts that the old
    // column is gone once its text was carried over.
    EXPECT_TRUE(tipo(QStringLiteral("NFE_DETALHE"), QStringLiteral("INFO_ADICIONAIS")).isEmpty());
    EXPECT_EQ(texto(QStringLiteral("select DESCRICAO_COMPLEMENTAR from NFE_DETALHE where CODIGO = 1")),
              QStringLiteral("LOTE 42 VALIDADE 12/2027"));
    EXPECT_EQ(tipo(QStringLiteral("PLANO"), QStringLiteral("DESCRICAO")), QStringLiteral("37(0,0|100) NULL"));
    EXPECT_EQ(texto(QStringLiteral("select DESCRICAO from PLANO where CODIGO = 1")), QStringLiteral("DESPESAS COM ALUGUEL"));
    EXPECT_FALSE(tipo(QStringLiteral("PLANO"), QStringLiteral("FLAG")).isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO in (2, 3, 4) and DATA is not null")), 3);
}

// No SCHEMA_VERSAO row is removed in this test or the next one, so the upgrade has to recognise
// the older table by its shape.
TEST_F(MudancasUnicasTest, OlderPriceHistory_IsWidenedKeepingItsRows)
{
    // An older release kept a 16-bit key and a 10-character user.
    executa(QStringLiteral("DROP TABLE PROD_ULTIMOS_PRECOS"));
    executa(QStringLiteral("CREATE TABLE PROD_ULTIMOS_PRECOS (CODIGO SMALLINT NOT NULL, FKPRODUTO INTEGER,"
                           " ULTIMO_PRECO DECIMAL(15,2), DT_ULTIMO_PRECO DATE, USUARIO VARCHAR(10),"
                           " CONSTRAINT PK_PROD_ULTIMOS_PRECOS PRIMARY KEY (CODIGO))"));
    // 32767 is the largest SMALLINT, so this row sits at the very limit of the old key.
    executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, ULTIMO_PRECO, USUARIO)"
                           " values (32767, 7, 9.99, 'ADMIN')"));
    conecta();
    atualiza();

    EXPECT_TRUE(tipo(QStringLiteral("PROD_ULTIMOS_PRECOS"), QStringLiteral("CODIGO")).startsWith(QStringLiteral("8(")));
    EXPECT_EQ(tipo(QStringLiteral("PROD_ULTIMOS_PRECOS"), QStringLiteral("USUARIO")), QStringLiteral("37(0,0|50) NULL"));
    EXPECT_EQ(texto(QStringLiteral("select FKPRODUTO || ';' || ULTIMO_PRECO || ';' || USUARIO from PROD_ULTIMOS_PRECOS"
                                   " where CODIGO = 32767")),
              QStringLiteral("7;9.99;ADMIN"));
    // Both values are too large for the old columns: 32768 is one past SMALLINT, and the user name
    // has 17 characters where 10 were allowed. The insert works only if key and user were both
    // widened.
    executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, USUARIO)"
                           " values (32768, 7, 'SUPERVISORA.NOITE')"));
    EXPECT_EQ(contagem(QStringLiteral("PROD_ULTIMOS_PRECOS"), QStringLiteral("CODIGO = 32768")), 1);
    // The repeated key is refused only if the primary key came back after the column was widened.
    EXPECT_THROW(executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO) values (32768)")), db::DatabaseError);
}

TEST_F(MudancasUnicasTest, PriceHistoryWidenedWithoutItsKeyBack_GetsTheKeyAgain)
{
    // A run stopped after the key was dropped and the column widened.
    executa(QStringLiteral("ALTER TABLE PROD_ULTIMOS_PRECOS DROP CONSTRAINT PK_PROD_ULTIMOS_PRECOS"));
    executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO) values (1, 7)"));
    conecta();
    atualiza();
    // The row with key 1 went in while the table had no key. Refusing a second one shows both that
    // the constraint is back and that the row is still there.
    EXPECT_THROW(executa(QStringLiteral("insert into PROD_ULTIMOS_PRECOS (CODIGO) values (1)")), db::DatabaseError);
}

// A database whose NFC-e item total nothing derived: the trigger comes, and the totals stored
// wrong are made those of their items.
TEST_F(MudancasUnicasTest, NFCeItemTotal_DerivedFromTheItemOnceAndForTheRowsItHolds)
{
    // Dropped before the insert, so that the wrong total of 0 is stored as written instead of
    // being corrected on the way in.
    executa(QStringLiteral("DROP TRIGGER NFCE_DETALHE_TOTAL"));
    executa(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL)"
                           " values (1, 1, 1, 10, 1, 0.5, 0)"));
    esqueceVersao(5);
    conecta();

    atualiza();
    // The stored row is recomputed as item value less discount plus other charges: 10 - 1 + 0.5 =
    // 9.50.
    EXPECT_EQ(texto(QStringLiteral("select cast(TOTAL as varchar(20)) from NFCE_DETALHE where CODIGO = 1")), QStringLiteral("9.50"));
    // TOTAL is left out on purpose: the 21.00 expected next (20 - 0 + 1) has to come from the
    // trigger the upgrade created.
    executa(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM, VDESCONTO, OUTROS)"
                           " values (2, 1, 1, 20, 0, 1)"));
    EXPECT_EQ(texto(QStringLiteral("select cast(TOTAL as varchar(20)) from NFCE_DETALHE where CODIGO = 2")), QStringLiteral("21.00"));
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 5")), 1);
}

// A database of an older release has none of the period indexes of the month's files: the upgrade
// builds each on its columns, once.
TEST_F(MudancasUnicasTest, PeriodIndexes_BuiltOnAnOlderDatabase)
{
    // Each index is paired with its columns in index order, separated by commas, the same form the
    // catalogue query below produces. The order matters: Firebird can use a compound index for a
    // search on its leading column alone.
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_NFE_MASTER_EMPRESA_DATA", "FKEMPRESA,DATA_EMISSAO"}, {"IDX_NFE_MASTER_DATA", "DATA_EMISSAO"},
        {"IDX_NFCE_MASTER_EMPRESA_DATA", "FKEMPRESA,DATA_EMISSAO"}, {"IDX_NFCE_MASTER_DATA", "DATA_EMISSAO"},
        {"IDX_COMPRA_EMPRESA_ENTRADA", "EMPRESA,DTENTRADA"}};
    for (const auto &[nome, colunas] : indices)
        executa(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(nome)));
    for (int versao : {10, 11, 12})
        esqueceVersao(versao);
    conecta();

    atualiza();
    for (const auto &[nome, colunas] : indices) {
        SCOPED_TRACE(nome);
        // Joins the index's column names by position, trimmed of their padding. An index that was
        // not built has no segments, which gives an empty text and fails the comparison.
        EXPECT_EQ(valor(QStringLiteral("select list(trim(RDB$FIELD_NAME), ',') from (select RDB$FIELD_NAME from RDB$INDEX_SEGMENTS"
                                       " where RDB$INDEX_NAME = :I order by RDB$FIELD_POSITION)"),
                        {{QStringLiteral("I"), QString::fromLatin1(nome)}})
                      .toString(),
                  QString::fromLatin1(colunas));
    }
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO in (10, 11, 12)")), 3);
}

// An older database gets the index the batch imports find products by (the description without
// accents, upper case), once.
TEST_F(MudancasUnicasTest, ProductDescriptionWithoutAccents_IndexedOnAnOlderDatabase)
{
    executa(QStringLiteral("DROP INDEX IDX_PRODUTO_DESC_SEM_ACENTO"));
    esqueceVersao(75);
    conecta();

    atualiza();
    // Firebird uses an expression index only when a query contains the same expression, so the
    // stored source is compared as text and not just the index's existence.
    EXPECT_EQ(texto(QStringLiteral("select trim(RDB$EXPRESSION_SOURCE) from RDB$INDICES where RDB$INDEX_NAME = 'IDX_PRODUTO_DESC_SEM_ACENTO'")),
              QStringLiteral("(UPPER(REMOVE_ACENTOS(DESCRICAO)))"));
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 75")), 1);
}

// The keys taken as MAX + 1 get descending indexes on an older database, so that the largest key
// is read from the index.
TEST_F(MudancasUnicasTest, KeysTakenAsMaxPlusOne_GetDescendingIndexes)
{
    // Firebird walks an index in one direction only, so an ascending one does not help MAX.
    const char *indices[] = {"IDX_PRODUTO_CODIGO_DESC",    "IDX_PESSOA_CODIGO_DESC",      "IDX_COMPRA_ID_DESC",
                             "IDX_COMPRA_ITENS_ID_DESC",   "IDX_NFE_MASTER_CODIGO_DESC", "IDX_NFCE_MASTER_CODIGO_DESC",
                             "IDX_NFCE_DETALHE_CODIGO_DESC"};
    for (const char *nome : indices)
        executa(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(nome)));
    esqueceVersao(76);
    conecta();

    atualiza();
    for (const char *nome : indices) {
        SCOPED_TRACE(nome);
        // RDB$INDEX_TYPE is 1 for a descending index. An ascending or absent index reads as 0 and
        // fails.
        EXPECT_EQ(valor(QStringLiteral("select RDB$INDEX_TYPE from RDB$INDICES where RDB$INDEX_NAME = :I"),
                        {{QStringLiteral("I"), QString::fromLatin1(nome)}})
                      .toInt(),
                  1);
    }
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 76")), 1);
}

// Settings naming the schemas folder that was seeded and never shipped get the installed one; a
// folder of the shop's own, or one of that name that holds schemas, stays.
TEST_F(MudancasUnicasTest, SchemasFolderThatNeverShipped_GetsTheInstalledOne)
{
    // This folder ends in Schemas/NFe just like the ones to be replaced; the schema file written
    // into it is what sets it apart.
    const QString propria = pasta.file(QStringLiteral("Proprios/Schemas/NFe"));
    ASSERT_TRUE(QDir().mkpath(propria));
    QFile xsd(propria + QStringLiteral("/nfe_v4.00.xsd"));
    ASSERT_TRUE(xsd.open(QIODevice::WriteOnly));
    xsd.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    xsd.close();
    const QString instalada = dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe"));
    // Both settings of company 1 are to be replaced, one of them in Windows form with a closing
    // backslash. Both of company 2 are to stay: one folder that holds a schema and one with a
    // different name.
    const struct {
        int empresa;
        const char *coluna;
        QString antes, depois;
    } casos[] = {
        {1, "PATHSCHEMAS", pasta.file(QStringLiteral("Schemas/NFe")), instalada},
        {1, "PATHSCHEMAS_NFE", QStringLiteral("C:\\Loja\\Schemas\\NFe\\"), instalada},
        {2, "PATHSCHEMAS", propria, propria},
        {2, "PATHSCHEMAS_NFE", QStringLiteral("/srv/loja/xsd"), QStringLiteral("/srv/loja/xsd")},
    };
    for (int empresa : {1, 2})
        executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA) values (:E)"), {{QStringLiteral("E"), empresa}});
    // A column name cannot be a bound parameter, so it goes into the text of the statement, while
    // the path and the company are bound.
    for (const auto &k : casos)
        executa(QStringLiteral("update VENDAS_PARAMETROS set %1 = :P where EMPRESA = :E").arg(QLatin1String(k.coluna)),
                {{QStringLiteral("P"), k.antes}, {QStringLiteral("E"), k.empresa}});
    esqueceVersao(6);
    conecta();

    atualiza();
    for (const auto &k : casos) {
        SCOPED_TRACE(k.antes.toStdString());
        EXPECT_EQ(texto(QStringLiteral("select %1 from VENDAS_PARAMETROS where EMPRESA = %2").arg(QLatin1String(k.coluna)).arg(k.empresa)),
                  k.depois);
    }
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 6")), 1);
}

// The programs' schema folder of the older NF-e package (it refuses a CNPJ with letters) becomes
// the newer package's beside it, in whatever form the setting names it; a folder of the shop's
// own and an empty setting stay as they are. Once: a folder chosen afterwards is kept.
TEST_F(MudancasUnicasTest, SchemaFolderOfTheOlderNFePackage_MovesToTheNewerOneOnce)
{
    // Company 1 has the path with and without a closing slash, and company 2 has backslashes, a
    // lower-case "schemas" and a relative path; the newer name must keep each form. Company 3's
    // folder lies outside a Schemas folder and its other setting is empty. Company 4's folder name
    // only begins like the older one, and its null must stay null.
    const struct {
        int empresa;
        const char *nfce, *nfe;
        const char *nfceDepois, *nfeDepois;
    } casos[] = {
        {1, "/opt/loja/Schemas/nfe-pl009", "/opt/loja/Schemas/nfe-pl009/", "/opt/loja/Schemas/nfe-pl010",
         "/opt/loja/Schemas/nfe-pl010/"},
        {2, "C:\\Loja\\schemas\\nfe-pl009\\", "Schemas/nfe-pl009", "C:\\Loja\\schemas\\nfe-pl010\\",
         "Schemas/nfe-pl010"},
        {3, "/home/contador/meus-esquemas/nfe-pl009", "", "/home/contador/meus-esquemas/nfe-pl009", ""},
        {4, "/opt/loja/Schemas/nfe-pl009-antigo", nullptr, "/opt/loja/Schemas/nfe-pl009-antigo", nullptr},
    };
    for (const auto &c : casos)
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, PATHSCHEMAS, PATHSCHEMAS_NFE) "
                               "values (:E, :C, :N) matching (EMPRESA)"),
                {{QStringLiteral("E"), c.empresa},
                 {QStringLiteral("C"), QString::fromLatin1(c.nfce)},
                 {QStringLiteral("N"), c.nfe ? QVariant(QString::fromLatin1(c.nfe)) : QVariant()}});
    esqueceVersao(17);
    conecta();

    atualiza();
    // Gives both settings of a company as one text, PATHSCHEMAS first. The coalesce keeps a null
    // apart from an empty setting, and without it a single null would turn the whole text into
    // null.
    const auto pastas = [this](int empresa) {
        return texto(QStringLiteral("select coalesce(PATHSCHEMAS, '<null>') || '|' || coalesce(PATHSCHEMAS_NFE, '<null>') "
                                    "from VENDAS_PARAMETROS where EMPRESA = %1").arg(empresa));
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(pastas(c.empresa),
                  QString::fromLatin1(c.nfceDepois) + u'|' + (c.nfeDepois ? QString::fromLatin1(c.nfeDepois) : QStringLiteral("<null>")));
    }
    EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 17")), 1);

    // A shop that goes back to the older folder by choice keeps it.
    executa(QStringLiteral("update VENDAS_PARAMETROS set PATHSCHEMAS = '/opt/loja/Schemas/nfe-pl009' where EMPRESA = 1"));
    // The record of version 17 is not removed this time, so the folder chosen by the shop must
    // survive this second run.
    atualiza();
    EXPECT_EQ(pastas(1), QStringLiteral("/opt/loja/Schemas/nfe-pl009|/opt/loja/Schemas/nfe-pl010/"));
}

TEST_F(MudancasUnicasTest, RecordedChange_IsNotMadeAgain)
{
    // A column an administrator retyped on purpose after the change was recorded stays so.
    executa(QStringLiteral("ALTER TABLE XML_DETAIL ALTER QUANT_E TYPE NUMERIC(18,3)"));
    // There is no esqueceVersao(1) before this, unlike the tests that expect the same column to be
    // retyped. With the record in place, the upgrade must leave the three decimals alone.
    conecta();
    atualiza();
    EXPECT_EQ(tipo(QStringLiteral("XML_DETAIL"), QStringLiteral("QUANT_E")), QStringLiteral("16(18,3|0) NULL"));
}

// A manifest number is unique per company and series once the older database is upgraded; one
// that already holds a repeated number keeps its issued manifests and gets a plain index.
TEST_F(MudancasUnicasTest, ManifestNumbers_BecomeUniquePerCompanyAndSeries)
{
    // The flag is null or 0 for an index that is not unique, and coalesce makes both read as 0.
    const auto unico = [this] {
        return valor(QStringLiteral("select coalesce(RDB$UNIQUE_FLAG, 0) from RDB$INDICES where RDB$INDEX_NAME = 'IDX_MDFE_MASTER_NUMERO'"));
    };
    // Company, series and number are fixed in the text and only CODIGO is bound, so a second
    // insert with another code repeats the manifest number.
    const QString insere = QStringLiteral("insert into MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, FK_TRANSPORTADOR, UF_FIM,"
                                          " ID_MUNICIPIO, QTD_CTE, VALOR_CARGA, UNIDADE_CARGA) values (:C, 1, 1, 7, 1, 'RJ', '0', 1, 0, '1')");
    for (const bool repetido : {false, true}) {
        SCOPED_TRACE(repetido);
        // The first pass ends with a unique index on the table. It has to go before the second
        // pass can insert the repeated number, and the rows of the pass before are cleared for the
        // same reason.
        executa(QStringLiteral("DROP INDEX IDX_MDFE_MASTER_NUMERO"));
        executa(QStringLiteral("delete from MDFE_MASTER"));
        executa(insere, {{QStringLiteral("C"), 1}});
        if (repetido)
            executa(insere, {{QStringLiteral("C"), 2}});
        esqueceVersao(87);
        conecta();
        atualiza();
        EXPECT_EQ(unico().toInt(), repetido ? 0 : 1);
        EXPECT_EQ(contagem(QStringLiteral("MDFE_MASTER"), QStringLiteral("NUMERO_MDFE = 7")), repetido ? 2 : 1);
        // The change counts as made in both outcomes, so a database that got the plain index has
        // its record too.
        EXPECT_EQ(contagem(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("VERSAO = 87")), 1);
    }
}

} // namespace
} // namespace upgradetest
