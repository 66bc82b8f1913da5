// The sales-side forms on fixture rows: the ABC classes and its one-run table, the ranking and
// profitability marks, the commissions, the quote history's parameter line, the sales history
// with its NF-e rows' items, and the product sales histories' "all" choices.
#include "RelatoriosFixture.h"

#include "bookkeeping/relatorios/HistoricoVendaProduto.h"
#include "bookkeeping/relatorios/ParVendas.h"
#include "bookkeeping/relatorios/Parametros.h"

#include "core/CamposDataset.h"
#include "support/Cadastros.h"
#include "support/Consultas.h"

#include <gtest/gtest.h>

#include <thread>

using namespace relatoriostest;
using base::Currency;

namespace {

// Checks the sales-side report forms against small sets of rows whose results can be worked out by
// hand. A test inserts rows, builds a form on the shared data module, calls FormCreate, sets the
// choices and runs it. executa() leaves its results on the form, in the datasets, Variaveis and
// Modelo, while btnImprimirClick() also sends them to a report, which the recorder keeps in
// relatorios. Choices are set after FormCreate, but vtipo comes before it, and one form may be run
// several times with changed choices.
QStringList coluna(db::Dataset &ds, const char *nome)
{
    QStringList c;
    // Starts from the first row wherever the cursor stood, and leaves it at the end. A dataset
    // without rows gives an empty list.
    for (ds.first(); !ds.eof(); ds.next())
        c << core::campo(ds, nome).asString();
    return c;
}

// ---- ABC curve ----

struct CasoCurva {
    // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *nome;
    QList<int> valores; // one product each, largest first
    // Expected class of each product, in the order of valores.
    QStringList classes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; otherwise it
// would dump the struct's bytes.
void PrintTo(const CasoCurva &c, std::ostream *os)
{
    *os << c.nome;
}

class CurvaABC : public RelatoriosTest, public ::testing::WithParamInterface<CasoCurva> {};

// Gives each value a product and a finished sale of its own, runs the report and compares the
// classes read from the table by falling total. The same run is then checked as the recorder
// received it.
TEST_P(CurvaABC, ClassesFollowTheCumulativeShareAndTheTopProductIsA)
{
    const CasoCurva &c = GetParam();
    int codigo = 0;
    for (int v : c.valores) {
        ++codigo;
        produto(codigo, QStringLiteral("PRODUTO %1").arg(codigo));
        // The tuple holds a bare pointer, so the byte array has to outlive the call to venda().
        const QByteArray preco = QByteArray::number(v);
        venda(codigo, QDate(2026, 12, 2), QStringLiteral("F"), {{codigo, "1", preco.constData()}});
    }
    // Open, saved and cancelled sales are no sales.
    venda(90, QDate(2026, 12, 2), QStringLiteral("X"), {{1, "1", "1000"}});
    // At 1000 apiece, one sale counted by mistake would upset the shares. With 50, 30 and 20,
    // product 1 would hold 1050 of 1100 and the second product would end at a cumulative 98.2
    // instead of 80.
    venda(91, QDate(2026, 12, 2), QStringLiteral("G"), {{1, "1", "1000"}});
    venda(92, QDate(2026, 12, 2), QStringLiteral("C"), {{1, "1", "1000"}});
    bookkeeping::TfrmParCurvaABC f(*dados);
    f.FormCreate();
    // The button is used instead of executa() because the recorder must receive the report.
    f.btnImprimirClick();
    EXPECT_EQ(testsupport::linhas(dados->Conexao, QStringLiteral("select CURVA from CURVA_ABC order by TOTAL desc")).size(), c.valores.size());
    QStringList classes;
    for (const QVariantList &l : testsupport::linhas(dados->Conexao, QStringLiteral("select CURVA from CURVA_ABC order by TOTAL desc")))
        classes << l.value(0).toString();
    EXPECT_EQ(classes, c.classes);
    // last() is taken twice: the latest recorded report, then its latest preparation.
    const auto &preparo = relatorios->last().last();
    EXPECT_EQ(preparo.templateName, QStringLiteral("\\Relatorio\\RelCurvaABC.fr3"));
    ASSERT_NE(preparo.dataset(QStringLiteral("frxDBVendas")), nullptr);
    EXPECT_EQ(preparo.dataset(QStringLiteral("frxDBVendas"))->rowCount(), c.valores.size());
    EXPECT_EQ(preparo.variable(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("TODOS"));
}

// The cases sit on the limits. 50, 30, 20 accumulate to 50, 80, 100, so 80 is still A. 60, 35, 5
// accumulate to 60, 95, 100, so 95 is still B. With 90 and 10 the first product is past 80 at
// once, yet as the top one it stays A.
INSTANTIATE_TEST_SUITE_P(Valores, CurvaABC,
                         ::testing::Values(CasoCurva{"Cinquenta", {50, 30, 20}, {"A", "A", "C"}},
                                           CasoCurva{"Sessenta", {60, 35, 5}, {"A", "B", "C"}},
                                           CasoCurva{"Noventa", {90, 10}, {"A", "C"}}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(RelatoriosTest, CurvaABCReplacesTheLastRunAndSaysWhenThereIsNothing)
{
    produto(1, QStringLiteral("ARROZ"));
    produto(2, QStringLiteral("FEIJAO"));
    venda(1, QDate(2026, 11, 2), QStringLiteral("F"), {{1, "2", "10"}});
    // outras moves this sale to company 2, so the two sales differ in company as well as month.
    venda(2, QDate(2026, 12, 2), QStringLiteral("F"), {{2, "1", "5"}}, {{"FKEMPRESA", 2}});
    bookkeeping::TfrmParCurvaABC f(*dados);
    f.FormCreate();
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 2;
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryVendas.sql().contains(QStringLiteral(" and vm.fkempresa=:EMPRESA")));
    // Company 2 has one sale, so its product carries 100 percent of the total and, being the top
    // one, class A. Product 1 must not appear.
    EXPECT_EQ(testsupport::linhas(dados->Conexao, QStringLiteral("select ID_PRODUTO, PERCENTUAL, CURVA from CURVA_ABC")),
              (QList<QVariantList>{{2, QVariant::fromValue(Currency(100)), QStringLiteral("A")}}));
    // December only: company 2's sale; then a period with nothing empties the table and says so.
    f.lookup(QStringLiteral("cbEmpresa")).codigo = 0;
    f.chkPeriodo = true;
    f.MaskInicio = QDate(2026, 10, 1);
    f.MaskFim = QDate(2026, 10, 31);
    // The dialog opens inside the click, so the expectation has to be registered first.
    dialogos->expectInformation(QStringLiteral("Não existe nenhum registro para ser visualizado!"));
    f.btnImprimirClick();
    // The row of the earlier run must be gone even though this one found nothing to put in its
    // place.
    EXPECT_TRUE(testsupport::linhas(dados->Conexao, QStringLiteral("select * from CURVA_ABC")).isEmpty());
    // Still empty because the earlier run used executa(), which sends nothing to the recorder.
    EXPECT_TRUE(relatorios->records().empty());
    // Extending the end to 30/11 takes in the sale of 02/11 and still leaves out the one of 02/12.
    f.MaskFim = QDate(2026, 11, 30);
    ASSERT_TRUE(f.executa());
    // The form is reused, so the company condition of the first run must have left the SQL text.
    EXPECT_FALSE(f.qryVendas.sql().contains(QStringLiteral("fkempresa")));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("PERÍODO DE 01/10/2026 ATÉ 30/11/2026"));
    EXPECT_EQ(coluna(f.qryCurva, "DESCRICAO"), QStringList{QStringLiteral("ARROZ")});
}

// A second workstation's run waits for the first one's end, then replaces its rows whole: the
// two never mix in the one table.
TEST_F(RelatoriosTest, CurvaABCRunWaitsForTheOtherWorkstationsRunAndNeverMixesRows)
{
    produto(1, QStringLiteral("ARROZ"));
    produto(2, QStringLiteral("FEIJAO"));
    // Shares of 70 and 30 accumulate to 70 and 100, which gives the classes A and C expected at
    // the end.
    venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "1", "70"}, {2, "1", "30"}});
    // A second connection with its own transaction. Its statements go through execSQL directly, as
    // they must stay uncommitted for now.
    auto outro = outroTerminal();
    // The other workstation is inside its run: its lock taken, the table emptied, its own row written.
    outro->Conexao.execSQL(QStringLiteral("update or insert into CURVA_ABC (ID_PRODUTO, QTD, TOTAL, PERCENTUAL) values (0, 0, 0, 0) "
                                          "matching (ID_PRODUTO)"));
    outro->Conexao.execSQL(QStringLiteral("delete from CURVA_ABC"));
    // Product 99 belongs to the other run alone; finding it at the end would mean that the two
    // results were mixed.
    outro->Conexao.execSQL(QStringLiteral("insert into CURVA_ABC (ID_PRODUTO, QTD, TOTAL, PERCENTUAL, CURVA) values (99, 1, 1, 100, 'A')"));
    bookkeeping::TfrmParCurvaABC f(*dados);
    f.FormCreate();
    coretest::Monitor monitor(database().params());
    // Read before the thread starts, because from then until join() the thread is using this
    // connection.
    const qint64 anexo = coretest::Monitor::anexo(dados->Conexao);
    bool executou = false;
    // The run is expected to block on the other transaction, so it needs its own thread while this
    // one goes on to release it.
    std::thread estacao([&] { executou = f.executa(); });
    // Confirms that the form's connection has reached its CURVA_ABC statement before the commit;
    // without this the commit could come first and no waiting would be tested. EXPECT is used
    // because leaving early with ASSERT would destroy a joinable thread, which terminates the
    // program.
    EXPECT_TRUE(monitor.aguardaInstrucao(QStringLiteral("CURVA_ABC"), anexo));
    // Ends the other transaction, which is what the waiting run needs to proceed.
    outro->Conexao.commit();
    // Only after the join may executou and the connection be read from this thread.
    estacao.join();
    EXPECT_TRUE(executou);
    EXPECT_EQ(testsupport::linhas(dados->Conexao, QStringLiteral("select ID_PRODUTO, CURVA from CURVA_ABC order by ID_PRODUTO")),
              (QList<QVariantList>{{1, QStringLiteral("A")}, {2, QStringLiteral("C")}}));
}

// ---- Ranking and profitability ----

class Produtos : public RelatoriosTest {
protected:
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        produto(1, QStringLiteral("CADERNO"), "100");
        produto(2, QStringLiteral("CANETA"), "100");
        produto(3, QStringLiteral("BRINDE"), "0");
        // With a cost of 100, prices of 130 and 129 give margins of 30 and 29, one on either side
        // of the mark. The third product has no cost. December sells 130 + 129 + 5 = 264.
        venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "1", "130"}, {2, "1", "129"}, {3, "1", "5"}});
        // Lies in November and adds 3 x 10 = 30: the total over all dates becomes 294, and CANETA
        // comes to 159 in value and 4 in quantity.
        venda(2, QDate(2026, 11, 2), QStringLiteral("F"), {{2, "3", "10"}});
        // Not a finished sale, so it must not count. If it did, CADERNO would lead the ranking
        // with a value of 180 and a quantity of 51.
        venda(3, QDate(2026, 12, 3), QStringLiteral("X"), {{1, "50", "1"}});
    }
};

// Runs the profitability list for December, for all dates, and once more with the costs removed.
// The list and its totals come from separate queries, qryLucro and qrySomaLucro, so both are
// checked against the same period.
TEST_F(Produtos, ProfitabilityMarksTheMarginAgainstTheChosenOne)
{
    bookkeeping::TfrmParProduto f(*dados);
    // Set before FormCreate, after which the number box is expected to be hidden and preset.
    f.Tag = 5;
    f.FormCreate();
    EXPECT_FALSE(f.campo(QStringLiteral("edtNumero")).visivel);
    EXPECT_EQ(f.campo(QStringLiteral("edtNumero")).valor, QStringLiteral("100000"));
    f.chkPeriodo = true;
    f.MaskInicio = QDate(2026, 12, 1);
    f.MaskFim = kHoje;
    f.btnImprimirClick();
    // The period is bound, never written into the text.
    EXPECT_TRUE(f.qryLucro.sql().contains(QStringLiteral(" and vm.data_emissao>=:DATA1 and  vm.data_emissao<=:DATA2 ")));
    EXPECT_FALSE(f.qryLucro.sql().contains(QStringLiteral("2026")));
    QStringList marcas;
    for (f.qryLucro.first(); !f.qryLucro.eof(); f.qryLucro.next())
        marcas << core::campo(f.qryLucro, "DESCRICAO").asString() + QLatin1Char(' ') + core::campo(f.qryLucro, "LV").asString() +
                      QLatin1Char(' ') + core::campo(f.qryLucro, "MARGEM").asCurrency().toString();
    // The margin is measured on the cost: (130 - 100) / 100 is 30 percent, which earns a plus,
    // while 29 earns a minus. The product without cost gets 0 instead of a division by zero.
    EXPECT_EQ(marcas, (QStringList{QStringLiteral("CADERNO + 30"), QStringLiteral("CANETA - 29"), QStringLiteral("BRINDE - 0")}));
    // The totals cover the list's period and a zero cost is no error.
    EXPECT_EQ(core::campo(f.qrySomaLucro, "VLV").asCurrency(), Currency(264));
    // The costs are 100 + 100 + 0.
    EXPECT_EQ(core::campo(f.qrySomaLucro, "VLC").asCurrency(), Currency(200));
    const auto &preparo = relatorios->last().last();
    EXPECT_EQ(preparo.templateName, QStringLiteral("\\Relatorio\\RelVendasLucro.fr3"));
    EXPECT_NE(preparo.dataset(QStringLiteral("frxqrysomalucro")), nullptr);
    EXPECT_EQ(preparo.variable(QStringLiteral("TITULO")).toString(), QStringLiteral(" LUCRATIVIDADE DE PRODUTOS "));
    EXPECT_EQ(preparo.variable(QStringLiteral("MEMo25")).toInt(), 0);

    // Without a period the totals follow the list to every date, and a product without cost
    // alone still gives a margin of 0.
    f.chkPeriodo = false;
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(core::campo(f.qrySomaLucro, "VLV").asCurrency(), Currency(294));
    // With all costs at zero the divisor of the overall margin is zero too, and the run must still
    // succeed.
    executa(QStringLiteral("update PRODUTO set PR_CUSTO = 0"));
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(core::campo(f.qrySomaLucro, "MG").asCurrency(), Currency(0));
}

// Uses one form for best sellers by value, best sellers by quantity and worst sellers, over all
// dates. Column 4 of the query is the sold value and column 3 the quantity, which is what the two
// order clauses refer to.
TEST_F(Produtos, RankingBySoldValueOrQuantityLimitedToTheTypedNumber)
{
    bookkeeping::TfrmParProduto f(*dados);
    f.Tag = 1;
    f.FormCreate();
    f.campo(QStringLiteral("edtNumero")).valor = QStringLiteral("2");
    f.opcao(QStringLiteral("RadioGroup1")).valor = QStringLiteral("Valor");
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryVendas.sql().contains(QStringLiteral(" order by 4 desc")));
    // CANETA has 129 + 30 = 159 and CADERNO 130; BRINDE, with 5, falls outside the limit of 2.
    EXPECT_EQ(coluna(f.qryVendas, "DESCRICAO"), (QStringList{QStringLiteral("CANETA"), QStringLiteral("CADERNO")}));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TITULO")).toString(), QStringLiteral("2 PRODUTOS MAIS VENDIDOS"));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("TODOS"));
    f.opcao(QStringLiteral("RadioGroup1")).valor = QStringLiteral("Quantidade");
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryVendas.sql().contains(QStringLiteral(" order by 3 desc")));
    EXPECT_EQ(coluna(f.qryVendas, "DESCRICAO").first(), QStringLiteral("CANETA"));
    // Changed without another FormCreate, so executa() has to read Tag again on each run.
    f.Tag = 2;
    f.opcao(QStringLiteral("RadioGroup1")).valor = QStringLiteral("Valor");
    f.campo(QStringLiteral("edtNumero")).valor = QStringLiteral("1");
    ASSERT_TRUE(f.executa());
    EXPECT_EQ(coluna(f.qryVendas, "DESCRICAO"), QStringList{QStringLiteral("BRINDE")});
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TITULO")).toString(), QStringLiteral("1 PRODUTOS MENOS VENDIDOS"));
    f.campo(QStringLiteral("edtNumero")).valor = QStringLiteral("dez");
    // The typed limit must be a number; other text raises an error instead of being taken as some
    // default.
    EXPECT_THROW(f.executa(), base::Error);
}

// ---- Commissions ----

TEST_F(RelatoriosTest, CommissionsAreThePercentageOfFinishedSalesAndSayWhenThereAreNone)
{
    produto(1, QStringLiteral("CADERNO"));
    testsupport::makeVendedor(dados->Conexao, {.codigo = 2, .nome = QStringLiteral("ANA"), .outras = {{"CMA", 5}}});
    // Without a CMA value this seller is still listed, with a commission of 0.
    testsupport::makeVendedor(dados->Conexao, {.codigo = 3, .nome = QStringLiteral("BRUNO")});
    bookkeeping::TfrmParComissao f(*dados);
    f.FormCreate();
    // There are no sales yet, so the button must show this message and open no report.
    dialogos->expectInformation(QStringLiteral("Registros não encontrado."));
    f.btnImprimirClick();
    EXPECT_TRUE(relatorios->records().empty()) << "no preview";

    venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "2", "100"}}, {{"FK_VENDEDOR", 2}});
    venda(2, QDate(2026, 12, 3), QStringLiteral("F"), {{1, "1", "40"}}, {{"FK_VENDEDOR", 3}});
    venda(3, QDate(2026, 12, 3), QStringLiteral("X"), {{1, "1", "999"}}, {{"FK_VENDEDOR", 2}});
    // Adds to the sales of the same seller: 2 x 100 from the sale and 60 here make 260, and 5
    // percent of that is 13. The unfinished sale of 999 stays out.
    nfe(10, 501, QDate(2026, 12, 4), QStringLiteral("2"), {{1, "1", "60"}}, {{"FK_VENDEDOR", 2}, {"GERA_ES", "S"}});
    f.btnImprimirClick();
    QStringList linhas;
    for (f.qryResumido.first(); !f.qryResumido.eof(); f.qryResumido.next())
        linhas << core::campo(f.qryResumido, "NOME").asString() + QLatin1Char('=') + core::campo(f.qryResumido, "COMISSAO").asCurrency().toString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("ANA=13"), QStringLiteral("BRUNO=0")}));
    EXPECT_EQ(relatorios->last().last().templateName, QStringLiteral("\\Relatorio\\RelComissaoResumido.fr3"));
    EXPECT_EQ(relatorios->last().last().variable(QStringLiteral("PARAMETRO")).toString(),
              QStringLiteral("PERÍODO DE 01/12/2026 ATÉ 18/12/2026 | EMPRESA: <todas as empresas> | VENDEDORES:<todos os vendedores>"));
    f.lookup(QStringLiteral("cbVendedor")).codigo = 2;
    f.opcao(QStringLiteral("cbSituacao")).valor = QStringLiteral("Detalhado");
    ASSERT_TRUE(f.executa());
    // Sales and NF-e rows have separate conditions, so the seller must be applied to both; missing
    // one would let other sellers' documents through.
    EXPECT_TRUE(f.qryDetalhado.sql().contains(QStringLiteral(" AND vm.fk_vendedor=:VENDEDOR")));
    EXPECT_TRUE(f.qryDetalhado.sql().contains(QStringLiteral(" AND nm.fk_vendedor=:VENDEDOR")));
    EXPECT_EQ(coluna(f.qryDetalhado, "TIPO"), (QStringList{QStringLiteral("NFE"), QStringLiteral("VENDA")}));
    // The first dataset handed to the report must follow the chosen layout.
    EXPECT_EQ(f.Datasets.front().first, QStringLiteral("frxDBDetalhado"));
}

// ---- Quotes and changed prices ----

TEST_F(RelatoriosTest, QuoteHistoryNamesEveryChoiceAndPriceReportTakesTheCurrentCompany)
{
    executa(QStringLiteral("insert into ORCAMENTO (CODIGO, DATA, FKEMPRESA, TOTAL) values (1, :D, 1, 10)"), {{"D", QDate(2026, 12, 1)}});
    // Belongs to company 2 and lies years back, so it shows up without a period and disappears
    // once one is set.
    executa(QStringLiteral("insert into ORCAMENTO (CODIGO, DATA, FKEMPRESA, TOTAL) values (2, :D, 2, 20)"), {{"D", QDate(2020, 1, 1)}});
    bookkeeping::TfrmParOrcamento o(*dados);
    o.FormCreate();
    ASSERT_TRUE(o.executa());
    EXPECT_EQ(o.qryOrcamento.recordCount(), 2);
    EXPECT_EQ(o.Variaveis.value(QStringLiteral("PARAMETRO")).toString(),
              QStringLiteral(" EMPRESA:<todas as empresas> CLIENTE:<todos os clientes> VENDEDOR:<Todos os vendedores>"));
    o.lookup(QStringLiteral("cbEmpresa")).codigo = 2;
    o.chkPeriodo = true;
    ASSERT_TRUE(o.executa());
    EXPECT_TRUE(o.qryOrcamento.sql().contains(QStringLiteral(" AND (ORC.FKEMPRESA=:EMPRESA)")));
    // Company 2's single quote is from 2020, so nothing is left. executa() still succeeds, unlike
    // the ABC curve and the commissions, which answer an empty result with a message.
    EXPECT_TRUE(o.qryOrcamento.isEmpty());
    EXPECT_TRUE(o.Variaveis.value(QStringLiteral("PARAMETRO")).toString().endsWith(QStringLiteral(" | PERÍODO DE:01/12/2026 ATÉ 18/12/2026")));

    produto(1, QStringLiteral("B"), "0", {{"LOCALIZACAO", "A1"}, {"DATA_PRECO", QDate(2026, 12, 5)}});
    produto(2, QStringLiteral("A"), "0", {{"LOCALIZACAO", "A1"}, {"DATA_PRECO", QDate(2026, 12, 6)}});
    produto(3, QStringLiteral("C"), "0", {{"LOCALIZACAO", "A0"}, {"DATA_PRECO", QDate(2026, 10, 6)}});
    // Belongs to company 2 while the session is on company 1, so neither run may list it.
    produto(4, QStringLiteral("D"), "0", {{"LOCALIZACAO", "A0"}, {"DATA_PRECO", QDate(2026, 12, 6)}, {"EMPRESA", 2}});
    bookkeeping::TfrmPrecoAlterado p(*dados);
    p.FormCreate();
    ASSERT_TRUE(p.executa());
    // Ordered by LOCALIZACAO and then by description: C at A0 comes first, followed by A and B at
    // A1.
    EXPECT_EQ(coluna(p.qryProduto, "DESCRICAO"), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(p.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QString());
    p.chkPeriodo = true;
    ASSERT_TRUE(p.executa());
    // The default period covers December up to the fixed day, so C, whose price dates from
    // October, drops out.
    EXPECT_EQ(coluna(p.qryProduto, "DESCRICAO"), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// ---- Sales history ----

TEST_F(RelatoriosTest, SalesHistoryListsFinishedSalesAndStandAloneNFeWithTheirOwnItems)
{
    produto(1, QStringLiteral("CADERNO"));
    produto(2, QStringLiteral("LAPIS"));
    testsupport::makePessoa(dados->Conexao, {.codigo = 5, .razao = QStringLiteral("CLIENTE CINCO")});
    // Of the four sales this is the finished one; the other three differ in SITUACAO and must be
    // left out.
    venda(7, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "1", "10"}}, {{"ID_CLIENTE", 5}});
    venda(8, QDate(2026, 12, 2), QStringLiteral("X"), {{1, "1", "10"}});
    venda(9, QDate(2026, 12, 2), QStringLiteral("G"), {{1, "1", "10"}});
    venda(10, QDate(2026, 12, 2), QStringLiteral("C"), {{1, "1", "10"}});
    // The NF-e's number differs from its key, and a sale's key holds other items.
    nfe(3, 7, QDate(2026, 12, 1), QStringLiteral("2"), {{2, "4", "8"}}, {{"GERA_ES", "S"}});
    // Tied to sale 7 through FKVENDA, so listing it would count that sale twice.
    nfe(4, 8, QDate(2026, 12, 1), QStringLiteral("2"), {{2, "1", "2"}}, {{"GERA_ES", "S"}, {"FKVENDA", 7}});
    // Left out because GERA_ES is N.
    nfe(5, 9, QDate(2026, 12, 1), QStringLiteral("2"), {{2, "1", "2"}}, {{"GERA_ES", "N"}});
    // Linked to the NF-e with key 3; it is what makes the payment query answer A PRAZO further
    // down.
    executa(QStringLiteral("insert into CRECEBER (CODIGO, FK_NFE, VALOR) values (1, 3, 8)"));
    bookkeeping::TFrmParametros f(*dados);
    f.vtipo = QStringLiteral("4");
    f.FormCreate();
    f.FormActivate();
    EXPECT_EQ(f.Caption, QStringLiteral("Histórico de Vendas"));
    EXPECT_EQ(f.opcao(QStringLiteral("cbOrdem")).itens, (QStringList{QStringLiteral("DATA"), QStringLiteral("VALOR")}));
    ASSERT_TRUE(f.executa());
    // Sorted by date, the NF-e of 01/12 comes before the sale of 02/12. Both carry the number 7,
    // so TIPO is what tells them apart.
    EXPECT_EQ(coluna(f.qryRel, "TIPO"), (QStringList{QStringLiteral("NFE"), QStringLiteral("PDV")}));
    EXPECT_EQ(coluna(f.qryRel, "NUMERO"), (QStringList{QStringLiteral("7"), QStringLiteral("7")}));
    // Takes the row's position in qryRel. Row 0 is an NF-e, so its items are opened by key 3 and
    // give LAPIS; a lookup by its number 7 would miss them. The query for sale items must stay
    // closed.
    f.abreItens(0);
    EXPECT_FALSE(f.qryItensV.active());
    EXPECT_EQ(coluna(f.qryItensNFe, "DESCRICAO"), QStringList{QStringLiteral("LAPIS")});
    EXPECT_EQ(coluna(f.qryFPG_NFE, "DESCRICAO"), QStringList{QStringLiteral("A PRAZO")});
    // Moving to the sale closes the NF-e items again, so just one of the two item queries is open
    // at a time.
    f.abreItens(1);
    EXPECT_FALSE(f.qryItensNFe.active());
    EXPECT_EQ(coluna(f.qryItensV, "DESCRICAO"), QStringList{QStringLiteral("CADERNO")});
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(),
              QStringLiteral(" CLIENTE:<todos os clientes> VENDEDOR:<Todos os vendedores>"));
    // 8 from the NF-e and 10 from the sale.
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("TTOTAL")).value<Currency>(), Currency(18));

    // The NF-e was given no customer, so this choice leaves the sale alone in the list.
    f.lookup(QStringLiteral("DBLookupComboboxEh2")).codigo = 5;
    f.opcao(QStringLiteral("cbOrdem")).valor = QStringLiteral("VALOR");
    f.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("DETALHADO");
    f.btnImprimirClick();
    EXPECT_TRUE(f.qryRel.sql().contains(QStringLiteral(" AND vm.id_cliente=:CLIENTE")));
    EXPECT_TRUE(f.qryRel.sql().contains(QStringLiteral(" AND nm.id_cliente=:CLIENTE")));
    EXPECT_TRUE(f.qryRel.sql().contains(QStringLiteral(" order by TOTAL DESC, NUMERO")));
    EXPECT_EQ(coluna(f.qryRel, "TIPO"), QStringList{QStringLiteral("PDV")});
    EXPECT_EQ(relatorios->last().last().templateName, QStringLiteral("\\Relatorio\\RelHist_Vendas_D.fr3"));
    // Back from the preview the choices are on "all" again.
    f.FormActivate();
    EXPECT_EQ(f.lookup(QStringLiteral("DBLookupComboboxEh2")).codigo, 0);
}

TEST_F(RelatoriosTest, PurchaseHistoryByValueOverTheFinishedPurchasesPeriod)
{
    testsupport::makePessoa(dados->Conexao, {.codigo = 6, .razao = QStringLiteral("FORNECEDOR"), .cli = QStringLiteral("N"), .forn = QStringLiteral("S")});
    // Purchases 1 and 2 are finished. Purchase 3 has another status and a date after the fixed
    // day, so it must not be listed.
    for (const auto &[id, emissao, status, total] : QList<std::tuple<int, QDate, const char *, int>>{
             {1, QDate(2026, 3, 1), "F", 50}, {2, QDate(2026, 6, 1), "F", 90}, {3, QDate(2027, 1, 1), "A", 10}})
        insere(QStringLiteral("COMPRA"), {{"ID", id}, {"EMPRESA", 1}, {"DTEMISSAO", emissao}, {"DTENTRADA", emissao}, {"FORNECEDOR", 6},
                                          {"STATUS", QString::fromLatin1(status)}, {"TOTAL", total}});
    insere(QStringLiteral("COMPRA_ITENS"), {{"ID", 1}, {"FK_COMPRA", 2}, {"EMPRESA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 1}, {"QTD", 3}});
    bookkeeping::TFrmParametros f(*dados);
    f.vtipo = QStringLiteral("3");
    f.FormCreate();
    EXPECT_EQ(f.opcao(QStringLiteral("cbOrdem")).itens,
              (QStringList{QStringLiteral("EMISSÃO"), QStringLiteral("ENTRADA"), QStringLiteral("VALOR")}));
    f.opcao(QStringLiteral("cbOrdem")).valor = QStringLiteral("VALOR");
    ASSERT_TRUE(f.executa());
    // By value the larger comes first, 90 before 50. This layout reads the data module's own
    // qryCompra, while the detailed one uses the form's qryCompraD.
    EXPECT_EQ(coluna(dados->qryCompra, "ID"), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(f.Modelo, QStringLiteral("RelHist_Compras.fr3"));
    f.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("DETALHADO");
    f.opcao(QStringLiteral("cbOrdem")).valor = QStringLiteral("ENTRADA");
    ASSERT_TRUE(f.executa());
    // Choosing the entry order also moves the period condition to the entry date.
    EXPECT_TRUE(f.qryCompraD.sql().contains(QStringLiteral("CO.DTENTRADA>=:DATA1")));
    // By entry date purchase 1 of March is row 0 and purchase 2 of June is row 1, the one that
    // owns the item with quantity 3.
    f.abreItensCompra(1);
    EXPECT_EQ(coluna(f.qryItensCO, "QTD"), QStringList{QStringLiteral("3")});
}

// ---- Product sales histories ----

TEST_F(RelatoriosTest, ProductSalesHistoryKeepsSalesWithoutCustomerSellerOrGroupWhenAllIsChosen)
{
    produto(1, QStringLiteral("CADERNO"));
    // No group 99 is created here, so the product appears only if a missing group doesn't drop its
    // row.
    produto(2, QStringLiteral("AVULSO"), "0", {{"GRUPO", 99}});
    testsupport::makePessoa(dados->Conexao, {.codigo = 5, .razao = QStringLiteral("CLIENTE CINCO")});
    venda(1, QDate(2026, 12, 2), QStringLiteral("F"), {{1, "2", "10"}}, {{"ID_CLIENTE", 5}});
    // Unlike in the ABC curve, a sale with situation X counts here. It also has no customer, which
    // makes it the row that an "all customers" filter could lose.
    venda(2, QDate(2026, 12, 3), QStringLiteral("X"), {{1, "1", "10"}, {2, "1", "3"}});
    venda(3, QDate(2026, 12, 3), QStringLiteral("C"), {{1, "9", "10"}});
    bookkeeping::TfrmHistoricoVendaProduto f(*dados);
    f.FormCreate();
    ASSERT_TRUE(f.executa());
    // In SQL a comparison of NULL with like '%' isn't true, so such a filter would silently drop
    // sales without a customer or seller. Choosing "all" must therefore add no condition.
    EXPECT_FALSE(f.qryHistoricoR.sql().contains(QStringLiteral("like"), Qt::CaseInsensitive));
    EXPECT_EQ(coluna(f.qryHistoricoR, "DESCRICAO"), (QStringList{QStringLiteral("AVULSO"), QStringLiteral("CADERNO")}));
    // CADERNO sums 2 + 1 = 3; the 9 of the cancelled sale are not in it.
    EXPECT_EQ(coluna(f.qryHistoricoR, "QTD"), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("<Todos>"));
    // A product chosen by its reference box sets the other two and narrows the list.
    f.lookup(QStringLiteral("cbRef")).codigo = 1;
    // Setting the code alone changes one box; this call carries the choice over to the other two.
    f.escolhaMudou(QStringLiteral("cbRef"));
    EXPECT_EQ(f.lookup(QStringLiteral("cbCodigo")).codigo, 1);
    EXPECT_EQ(f.lookup(QStringLiteral("cbProduto")).codigo, 1);
    f.lookup(QStringLiteral("cbCliente")).codigo = 5;
    f.opcao(QStringLiteral("cbTipo")).valor = QStringLiteral("Detalhado");
    ASSERT_TRUE(f.executa());
    EXPECT_TRUE(f.qryHistorico.sql().contains(QStringLiteral(" and vd.id_produto=:PRODUTO and pe.codigo=:RAZAO")));
    // Customer 5 appears in sale 1 alone, so the X sale drops out now that a customer is chosen.
    EXPECT_EQ(coluna(f.qryHistorico, "NUMERO"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(f.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral("CLIENTE:CLIENTE CINCO"));
    EXPECT_EQ(f.Modelo, QStringLiteral("RelHistoricoVendaProduto.fr3"));

    bookkeeping::TfrmHistoricoVendaProduto_VDD v(*dados);
    v.FormCreate();
    ASSERT_TRUE(v.executa());
    // Sale 1 gives one row and sale 2 gives two, although none of them has a seller.
    EXPECT_EQ(v.qryHistoricoR.recordCount(), 3);
    EXPECT_EQ(v.Modelo, QStringLiteral("RelHistoricoVendaProdutoVddR.fr3"));
    bookkeeping::TfrmHistoricoVendaProduto_Cliente c(*dados);
    c.FormCreate();
    EXPECT_FALSE(c.lookup(QStringLiteral("cbVendedor")).visivel);
    c.lookup(QStringLiteral("cbGrupo")).codigo = 1;
    ASSERT_TRUE(c.executa());
    // Group 1 excludes AVULSO. CADERNO appears twice because the rows are split by customer: one
    // for customer 5 and one for the sale without a customer.
    EXPECT_EQ(coluna(c.qryHistoricoR, "DESCRICAO"), (QStringList{QStringLiteral("CADERNO"), QStringLiteral("CADERNO")}));
    EXPECT_EQ(c.Variaveis.value(QStringLiteral("PARAMETRO")).toString(), QStringLiteral(" GRUPO:GERAL"));
}

} // namespace
