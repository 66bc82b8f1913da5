// The bank-slip module's framework on the real engine: the selection conditions, the day's log on
// a fixed clock, the column maximum with its refusals, and the module's keys.
#include "FinanceFixture.h"

#include "finance/BaseCBR.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace financetest {
namespace {

using finance::TParametrosSelecao;

// Add returns the number of conditions held before the call. For an accepted text that is its
// position; for a blank one, the position the next will get. Hence X gives 0, the empty text 1,
// and Y also 1.
TEST(ParametrosSelecao, BlankTextsAreNotAddedAndEachConditionIsJoinedWithAnd)
{
    TParametrosSelecao p;
    EXPECT_EQ(p.CondicaoSQL(), QString());
    EXPECT_EQ(p.Add(QStringLiteral("   ")), 0);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.Add(QStringLiteral("X")), 0);
    EXPECT_EQ(p.Add(QStringLiteral("")), 1);
    EXPECT_EQ(p.Add(QStringLiteral("Y")), 1);
    // The first condition gets its AND too, so the text can only follow a statement that already
    // has a where clause.
    EXPECT_EQ(p.CondicaoSQL(), QStringLiteral("\r\n AND X\r\n AND Y"));
}

TEST(LogCBR, OneLinePerCallInTheDaysFileCreatingTheFolder)
{
    testsupport::TempDir pasta;
    // The log goes below the program folder, so this sends it to a temporary one. Both overrides
    // last until the end of the test.
    base::ProgramFolderOverride programa(pasta.path());
    base::ClockOverride relogio(QDateTime(QDate(2025, 10, 5), QTime(14, 3, 9)));
    finance::TLog::Logar(QStringLiteral("abc"));
    // 61 seconds take 14:03:09 to 14:04:10, so the second line differs in minutes as well as
    // seconds.
    relogio.advance(61 * 1000);
    finance::TLog::Logar(QStringLiteral("remessa gerada"));
    // On 5 October the day and month differ and the day needs its leading zero, so a swapped or
    // unpadded name would not be found.
    QFile f(pasta.file(QStringLiteral("Log/05 _ 10 _ 2025_LOG.Txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    // The file is opened without text mode, so the line ends are compared as the bytes \r\n that
    // were written.
    EXPECT_EQ(f.readAll(), QByteArray("#>_ 14:03:09|abc\r\n#>_ 14:04:10|remessa gerada\r\n"));
}

// Empties the module's tables before each test, because the keys are expected to start at 1.
class NumeracaoCBR : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The titles of a return carry its key, so they are deleted before the returns themselves.
        for (const char *t : {"CBR_RETORNO_TITULOS", "CBR_RETORNO", "CBR_REMESSA", "CBR_TITULOS"})
            executa(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // Gives the message of a base::Error, or an empty text when nothing was thrown, so a missing
    // refusal fails the comparison. An exception of another type passes through and fails the
    // test.
    QString erro(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const base::Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(NumeracaoCBR, GetMaximo_OneOnAnEmptyTableAndTheNextAfterTheLargest)
{
    finance::TDB db(dados->Conexao);
    EXPECT_EQ(db.GetMaximo(QStringLiteral("CBR_TITULOS"), QStringLiteral("ID_CBR_TITULOS")), 1);
    // The larger key goes in first, so taking the last row instead of the largest would give 4 and
    // not 8.
    executa(QStringLiteral("insert into CBR_TITULOS (ID_CBR_TITULOS) values (7)"));
    executa(QStringLiteral("insert into CBR_TITULOS (ID_CBR_TITULOS) values (3)"));
    // The lower-case name shows that the table is found whatever its case.
    EXPECT_EQ(db.GetMaximo(QStringLiteral("cbr_titulos"), QStringLiteral("ID_CBR_TITULOS")), 8);
    // The condition leaves only the 3, so the next key is 4. The limit is passed as a bound value,
    // not as part of the text.
    EXPECT_EQ(db.GetMaximo(QStringLiteral("CBR_TITULOS"), QStringLiteral("ID_CBR_TITULOS"), QStringLiteral("ID_CBR_TITULOS < :L"),
                           {{QStringLiteral("L"), 5}}),
              4);
}

TEST_F(NumeracaoCBR, GetMaximo_RefusesEmptyAndUnknownNames)
{
    finance::TDB db(dados->Conexao);
    const QString parametros = QStringLiteral("Erro com a função Máximo, paramentros informados.");
    // A null text and one of blanks only are both treated as not given.
    EXPECT_EQ(erro([&] { db.GetMaximo({}, QStringLiteral("ID")); }), parametros);
    EXPECT_EQ(erro([&] { db.GetMaximo(QStringLiteral("CBR_TITULOS"), QStringLiteral("  ")); }), parametros);
    // Table and column names cannot be bound as parameters, so they are checked against the
    // database's own before use. A name with further SQL attached is simply an unknown name and
    // gets the same message as a misspelt one.
    for (const auto &[tabela, coluna] : {std::pair{"CBR_TITULOS", "NAO_EXISTE"}, std::pair{"NAO_EXISTE", "ID"},
                                         std::pair{"CBR_TITULOS; delete from CBR_TITULOS", "ID_CBR_TITULOS"},
                                         std::pair{"CBR_TITULOS", "ID_CBR_TITULOS) from RDB$DATABASE --"}}) {
        // Names the pair in a failure message, as all four run through the same line.
        SCOPED_TRACE(tabela);
        EXPECT_TRUE(erro([&] { db.GetMaximo(QString::fromLatin1(tabela), QString::fromLatin1(coluna)); })
                        .startsWith(QStringLiteral("Erro com a função Máximo, tabela ou campo desconhecido")));
    }
    // Here both names exist, so the call gets past the name check and fails in the engine, which
    // has a message of its own.
    EXPECT_TRUE(erro([&] { db.GetMaximo(QStringLiteral("CBR_TITULOS"), QStringLiteral("ID_CBR_TITULOS"), QStringLiteral("XYZ = 1")); })
                    .startsWith(QStringLiteral("Erro com a função Máximo, erro na execução :\r\n")));
}

TEST_F(NumeracaoCBR, ModuleKeysOverEveryCompanyAndTheReturnTitlesWithinTheirReturn)
{
    finance::TCbrREMESSA remessa(dados->Conexao);
    finance::TCbrRETORNO retorno(dados->Conexao);
    EXPECT_EQ(finance::TCbrTIT(dados->Conexao).GetNewID(), 1);
    EXPECT_EQ(remessa.GetNewID(), 1);
    EXPECT_EQ(retorno.GetNewIDCBR_RETORNO(), 1);
    // The row belongs to company 2 and still moves the next key from 1 to 42: the numbering does
    // not start again for each company.
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (2, 41, 'X')"));
    EXPECT_EQ(remessa.GetNewID(), 42) << "another company's remittances count too";
    executa(QStringLiteral("insert into CBR_RETORNO (ID_EMPRESA, ID_CBR_RETORNO) values (1, 5)"));
    executa(QStringLiteral("insert into CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS) values (1, 5, 9)"));
    EXPECT_EQ(retorno.GetNewIDCBR_RETORNO(), 6);
    // Titles are numbered within their return: 9 is the largest in return 5, giving 10, while
    // return 6 has none.
    EXPECT_EQ(retorno.GetNewIDCBR_RETORNO_TITULOS(5), 10);
    EXPECT_EQ(retorno.GetNewIDCBR_RETORNO_TITULOS(6), 1) << "a return without titles starts at 1";
}

TEST_F(NumeracaoCBR, ListRebuildsItsSqlFromTheDefaultTheConditionsAndTheOrder)
{
    // The four remittances are dated 5, 10, 15 and 20 December, at 8:00 each.
    for (int i = 1; i <= 4; ++i)
        executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, DATA) values (1, :I, :U, :D)"),
                {{"I", i}, {"U", QStringLiteral("R%1").arg(i)}, {"D", QDateTime(QDate(2026, 12, i * 5), QTime(8, 0))}});
    finance::TfrmDefaultConsulta lista(dados->Conexao);
    lista.qryDefault.setSql(QStringLiteral("select ID_CBR_REMESSA from CBR_REMESSA where ID_EMPRESA = 1"));
    // Called after the SQL is set and before the first refresh, as this text is the default that
    // later refreshes start from.
    lista.ConfiguraTela();
    // The order is appended directly, so it needs its leading space.
    lista.FSQLOrdem = QStringLiteral(" order by ID_CBR_REMESSA desc");
    lista.AtualizaConsulta();
    EXPECT_EQ(lista.qryDefault.recordCount(), 4);
    EXPECT_EQ(lista.qryDefault.field(0).asInteger(), 4);
    lista.FParamSelecao.Add(QStringLiteral("DATA >= :DE"));
    lista.FParamSelecao.Add(QStringLiteral("DATA < :ATE"));
    // The range includes its start and excludes its end. The 15th at 8:00 lies before midnight of
    // the 16th, so remittances 2 and 3 remain.
    lista.FParametros = {{"DE", QDateTime(QDate(2026, 12, 6), QTime())}, {"ATE", QDateTime(QDate(2026, 12, 16), QTime())}};
    lista.AtualizaConsulta();
    // Each refresh starts from the default again. Building on the previous statement would put the
    // conditions behind its order by, which is not valid SQL.
    EXPECT_EQ(lista.qryDefault.sql(), QStringLiteral("select ID_CBR_REMESSA from CBR_REMESSA where ID_EMPRESA = 1\r\n AND DATA >= :DE"
                                                     "\r\n AND DATA < :ATE order by ID_CBR_REMESSA desc"));
    ASSERT_EQ(lista.qryDefault.recordCount(), 2);
    EXPECT_EQ(lista.qryDefault.field(0).asInteger(), 3);
    // Row 3 comes first in the descending order, so standing on 2 shows that the reopening moved
    // to the key asked for.
    lista.Reabre(QStringLiteral("ID_CBR_REMESSA"), 2);
    EXPECT_EQ(lista.qryDefault.field(0).asInteger(), 2);

    lista.FParamSelecao.Add(QStringLiteral("NAO_EXISTE = 1"));
    EXPECT_TRUE(erro([&] { lista.AtualizaConsulta(); }).startsWith(QStringLiteral("Ocorreu o erro abaixo ao executar o processo escolhido.\r\n")));
    lista.qryDefault.setSql(QStringLiteral("select * from NAO_EXISTE"));
    EXPECT_THROW(lista.Atualizar(), std::exception) << "a failed refresh is reported, not swallowed";
}

TEST_F(NumeracaoCBR, RecordEditor_IncludesChangesAndDeletesOneRowEachInOneUnit)
{
    db::Query remessa(dados->Conexao);
    remessa.setSql(QStringLiteral("select * from CBR_REMESSA where ID_CBR_REMESSA = :ID_CBR_REMESSA"));
    remessa.setUpdateTable(QStringLiteral("CBR_REMESSA"));
    // The table has a two-part key, so both columns must be named for a change or deletion to
    // reach exactly one row.
    remessa.setKeyFields(QStringLiteral("ID_EMPRESA;ID_CBR_REMESSA"));
    finance::TfrmDefaultCadastro editor(dados->Conexao, &remessa);
    const auto linhas = [this] { return contaLinhas(QStringLiteral("select ID_CBR_REMESSA from CBR_REMESSA")); };

    editor.incluir(QStringLiteral("ID_CBR_REMESSA"));
    EXPECT_EQ(editor.Caption(QStringLiteral("Remessa")), QStringLiteral("Remessa - Inclusão"));
    remessa.fieldByName(QStringLiteral("ID_EMPRESA")).setAsInteger(1);
    remessa.fieldByName(QStringLiteral("ID_CBR_REMESSA")).setAsInteger(12);
    remessa.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).setAsString(QStringLiteral("{A}"));
    editor.Confirmar();
    // The caller learns the outcome from FRetornoCadastro: whether something was stored, and the
    // key of that row.
    EXPECT_TRUE(editor.FRetornoCadastro.Alterado);
    EXPECT_EQ(editor.FRetornoCadastro.Identificador.toInt(), 12);
    EXPECT_EQ(linhas(), 1);

    ASSERT_TRUE(editor.alterar(QStringLiteral("ID_CBR_REMESSA"), 12));
    EXPECT_EQ(editor.Caption(QStringLiteral("Remessa")), QStringLiteral("Remessa - Alteração"));
    remessa.fieldByName(QStringLiteral("CARTEIRA")).setAsString(QStringLiteral("17"));
    // The earlier confirmation had set Alterado, so this also shows that cancelling an edit does
    // not leave the old result standing.
    editor.Cancelar();
    EXPECT_FALSE(editor.FRetornoCadastro.Alterado);
    EXPECT_TRUE(valor(QStringLiteral("select CARTEIRA from CBR_REMESSA")).isNull()) << "cancelled: nothing stored";

    // Asking for the deletion removes nothing yet. Only Confirmar does, so cancelling here keeps
    // the row.
    ASSERT_TRUE(editor.excluir(QStringLiteral("ID_CBR_REMESSA"), 12));
    editor.Cancelar();
    EXPECT_EQ(linhas(), 1);
    ASSERT_TRUE(editor.excluir(QStringLiteral("ID_CBR_REMESSA"), 12));
    EXPECT_EQ(editor.Caption(QStringLiteral("Remessa")), QStringLiteral("Remessa - Exclusão"));
    editor.Confirmar();
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(editor.alterar(QStringLiteral("ID_CBR_REMESSA"), 12)) << "the row is gone";

    // A duplicate key: the support text with the engine's cause, nothing stored, the row still typed.
    executa(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 5, '{B}')"));
    // Company 1 already has key 5, inserted above, so confirming must fail on the key.
    editor.incluir(QStringLiteral("ID_CBR_REMESSA"));
    remessa.fieldByName(QStringLiteral("ID_EMPRESA")).setAsInteger(1);
    remessa.fieldByName(QStringLiteral("ID_CBR_REMESSA")).setAsInteger(5);
    remessa.fieldByName(QStringLiteral("ID_CBR_REMESSA_UUID")).setAsString(QStringLiteral("{C}"));
    EXPECT_TRUE(erro([&] { editor.Confirmar(); }).startsWith(QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n")));
    // The dataset is still inserting with all that was typed. Changing only the key to 6 is
    // therefore enough for the second confirmation, which leaves rows 5 and 6.
    EXPECT_EQ(remessa.state(), db::DatasetState::Insert);
    EXPECT_EQ(linhas(), 1);
    remessa.fieldByName(QStringLiteral("ID_CBR_REMESSA")).setAsInteger(6);
    editor.Confirmar();
    EXPECT_EQ(linhas(), 2);

    // The refusal comes from the constructor, so an editor without a dataset never exists.
    EXPECT_EQ(erro([&] { finance::TfrmDefaultCadastro sem(dados->Conexao, nullptr); }),
              QStringLiteral("DataSet não foi setado na tela de cadastro, favor corrigir."));
}

TEST(UtilCBR, GuidInItsBracedFormEachTimeAnew)
{
    const QString a = finance::TUtil::GetGUIDTexto(), b = finance::TUtil::GetGUIDTexto();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(a.startsWith(u'{') && a.endsWith(u'}'));
    EXPECT_NE(a, b);
}

} // namespace
} // namespace financetest
