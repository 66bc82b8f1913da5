// The fiscal inventory on fixture documents: the classification by regime, the dates and kinds
// left out, one row per product, the hand correction, the print request and a failed run.
#include "FixtureSintegra.h"

#include "bookkeeping/Inventario.h"

#include "support/Artifacts.h"
#include "support/RecordingReport.h"
#include "support/ScriptedDialogs.h"

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace bookkeepingtest;
using namespace sintegratest;
using base::Currency;
using Kind = testsupport::ScriptedDialogs::Kind;

namespace {

// Each test commits products, purchases, NF-e and adjustments, runs the form's generation and
// compares the INVENTARIO rows, read back as text. gera scripts the confirmation and the success
// message, so it serves runs that must succeed; the failing and the declined run script their own
// dialogs. The default document dates, 5 and 15 March, fall before the default reference date of
// 31 March and therefore count. The company row is shared by the whole suite, so a test that
// changes its regime has to restore it.
class InventarioFiscal : public SintegraBase {
protected:
    void gera(bookkeeping::TFrmInventario &tela, const QDate &data = QDate(2025, 3, 31))
    {
        tela.FormShow();
        tela.MaskInicio = data;
        // The dialogs are scripted before the click because the questions come up while
        // btnGerarClick is running.
        testsupport::ScriptedDialogs dialogos;
        dialogos.expectQuestion(true, QStringLiteral("Atenção! Todos os lançamentos e alterações inventários serão "
                                                     "excluidos!\r\nDeseja continuar?"));
        dialogos.expectInformation(QStringLiteral("Inventário gerado com sucesso!"));
        tela.btnGerarClick();
        EXPECT_TRUE(tela.btnGerarHabilitado);
    }

    // INVENTARIO as "product|code|classification|qty|total".
    QStringList inventario()
    {
        // The inner cast fixes two decimals, so 10 reads "10.00", and the ordering makes the list
        // comparable as a whole.
        return linhas(connection(), QStringLiteral("select fk_produto, codigo, tributacao, cast(cast(qtd as numeric(18,2)) as varchar(20)),"
                                                   " cast(cast(total as numeric(18,2)) as varchar(20)) from inventario"
                                                   " order by fk_produto"));
    }

    static void entrada(int id, int produto, double qtd, const QDate &data = QDate(2025, 3, 5), int empresa = 1)
    {
        // The id serves as purchase key, note number and item key, so each call makes a one-item
        // purchase and needs an id not yet used in the test.
        compra(connection(), {{"ID", id}, {"EMPRESA", empresa}, {"FORNECEDOR", 10}, {"NR_NOTA", QString::number(id)},
                              {"DTENTRADA", data}});
        itemCompra(connection(), {{"ID", id}, {"FK_COMPRA", id}, {"EMPRESA", empresa}, {"FK_PRODUTO", produto},
                                  {"QTD", qtd}, {"E_MEDIO", qtd}});
    }
    static void saidaNFe(int codigo, int produto, double qtd, const QString &cfop, const QDate &data = QDate(2025, 3, 15))
    {
        // The client is always person 11, so the CFOP passed in is what marks a sale as internal
        // or interstate.
        nfe(connection(), {{"CODIGO", codigo}, {"NUMERO", codigo}, {"ID_CLIENTE", 11}, {"DATA_EMISSAO", data}});
        itemNFe(connection(), {{"CODIGO", codigo}, {"FKNFE", codigo}, {"ID_PRODUTO", produto}, {"QTD", qtd}, {"CFOP", cfop}});
    }
    // Product 1 (CSOSN 102, CST 000): 10 at 2,50; product 2 (CSOSN 500, CST 060): 3 at 10,00.
    static void doisProdutos()
    {
        produtoFiscal(1, 2.5, "102", "000");
        produtoFiscal(2, 10, "500", "060");
        entrada(1, 1, 10);
        entrada(2, 2, 3);
        connection().commit();
    }
    static void crt(const QVariant &valor)
    {
        // A null QVariant stores NULL, the case of a company without a regime. The caller commits.
        executa(QStringLiteral("update empresa set crt = :crt where codigo = 1"), {{"crt", valor}});
    }
};

} // namespace

TEST_F(InventarioFiscal, ClassificationByRegime)
{
    doisProdutos();
    // CRT 1 and 4 are the simplified regime: CSOSN; any other value, also none: the CST's two digits.
    const std::pair<const char *, QVariant> casos[]{{"simplified 1", 1}, {"MEI 4", 4}, {"normal 3", 3}, {"empty", QVariant()}};
    // INVENTARIO is not emptied between cases, so each run must also replace the rows of the one
    // before; otherwise the second case would find more than two.
    for (const auto &[nome, valor] : casos) {
        SCOPED_TRACE(nome);
        crt(valor);
        connection().commit();
        bookkeeping::TFrmInventario tela(connection(), sessao);
        gera(tela);
        // An empty QVariant equals neither number, so the company without a regime is expected on
        // the CST side.
        const bool simples = valor == 1 || valor == 4;
        // Read from the table instead of written out, so the check is that the run copies the
        // description, whatever its wording.
        const QString st = linhas(connection(), QStringLiteral("select descricao from csosn where codigo = '500'")).value(0);
        // Codes come back as numbers without leading zeros: CST 000 gives 0 and 060 gives 60.
        const QStringList esperado = simples
            ? QStringList{QStringLiteral("1|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|10.00|25.00"),
                          QStringLiteral("2|500|%1|3.00|30.00").arg(st)}
            : QStringList{QStringLiteral("1|0|TRIBUTADA INTEGRALMENTE|10.00|25.00"),
                          QStringLiteral("2|60|ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA|3.00|30.00")};
        EXPECT_EQ(inventario(), esperado);
    }
    // The company row outlives the test and limpaDocumentos does not touch it; the other tests
    // expect CSOSN rows and need regime 1 back.
    crt(1);
    connection().commit();
}

TEST_F(InventarioFiscal, DateKindAndBalanceRules)
{
    produtoFiscal(1, 2.5, "102", "000");
    // Has 8 in stock below, so its kind alone keeps it out of the result.
    produtoFiscal(2, 1, "102", "000", QStringLiteral("07-MATERIAL DE USO/CONSUMO"));
    produtoFiscal(3, 1, "102", "000");
    produtoFiscal(4, 1, "999", "000"); // a CSOSN the table does not know
    entrada(1, 1, 10);
    entrada(2, 1, 5, QDate(2025, 3, 31)); // on the reference date: not counted
    saidaNFe(1, 1, 2, QStringLiteral("5102"));
    saidaNFe(2, 1, 1, QStringLiteral("5102"), QDate(2025, 3, 31));
    entrada(3, 2, 8);
    entrada(4, 3, 2);
    saidaNFe(3, 3, 2, QStringLiteral("5102")); // balance 0
    entrada(5, 4, 6);
    // Adjustments (no company column: every company's count) before the date.
    executa(QStringLiteral("insert into acerta_estoque (codigo, fkproduto, data, e_s, qtd_f) values (1, 1, '2025-03-10', 'S', 1)"));
    executa(QStringLiteral("insert into acerta_estoque (codigo, fkproduto, data, e_s, qtd_f) values (2, 1, '2025-03-31', 'S', 1)"));
    connection().commit();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela);
    // Product 1 has 10 - 2 - 1 = 7, at 2.50 making 17.50. The purchase, sale and adjustment dated
    // 31 March do not count, as the date must be before the reference. Product 2 drops out by
    // kind, 3 by its zero balance and 4 by its unknown CSOSN.
    EXPECT_EQ(inventario(), QStringList{QStringLiteral("1|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|7.00|17.50")});
    EXPECT_EQ(tela.totalLinhas, 1);
}

// A product sold interstate under another code is balanced once, under its own classification:
// no second row for it (the key refused it halfway) and its interstate exits reduce its stock.
TEST_F(InventarioFiscal, InterstateExitsReduceTheProductsOneRow)
{
    produtoFiscal(1, 2, "102", "000");
    // The codes for other states differ from the product's own, so a run that grouped by them
    // would show a row under 500.
    executa(QStringLiteral("update produto set csosn_externo = '500', cst_externo = '060' where codigo = 1"));
    produtoFiscal(2, 3, "102", "000");
    executa(QStringLiteral("update produto set csosn_externo = '500' where codigo = 2"));
    entrada(1, 1, 10);
    saidaNFe(1, 1, 4, QStringLiteral("6102"));
    entrada(2, 2, 5);
    // An interstate entry of product 2 (CFOP 2102, the NF-e marked as entry).
    nfe(connection(), {{"CODIGO", 2}, {"NUMERO", 2}, {"ID_CLIENTE", 10}, {"MOVIMENTO", "E"}, {"DATA_EMISSAO", QDate(2025, 3, 8)}});
    itemNFe(connection(), {{"CODIGO", 2}, {"FKNFE", 2}, {"ID_PRODUTO", 2}, {"QTD", 2}, {"CFOP", "2102"}});
    connection().commit();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela);
    // Product 1 is 10 - 4 = 6 at 2.00, or 12.00; product 2 is 5 + 2 = 7 at 3.00, or 21.00. Both
    // keep their own code, 102.
    EXPECT_EQ(inventario(), (QStringList{QStringLiteral("1|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|6.00|12.00"),
                                         QStringLiteral("2|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|7.00|21.00")}));
}

TEST_F(InventarioFiscal, EditedQuantityRecomputesTotal)
{
    produtoFiscal(1, 2.5, "102", "000");
    entrada(1, 1, 10);
    connection().commit();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela);
    ASSERT_EQ(tela.qryInventario.recordCount(), 1);
    tela.qryInventario.edit();
    // The test sets the quantity alone; the total must follow from the post, 5 x 2.50 = 12.50.
    tela.qryInventario.fieldByName(QStringLiteral("QTD")).setAsCurrency(Currency(5));
    tela.qryInventario.post();
    // Committed: another connection sees it.
    db::Connection outra;
    // The form's own connection would show the change even uncommitted, so a second one with the
    // same parameters does the reading.
    outra.setParams(database().params());
    outra.connect();
    EXPECT_EQ(linhas(outra, QStringLiteral("select cast(cast(qtd as numeric(18,2)) as varchar(20)),"
                                          " cast(cast(total as numeric(18,2)) as varchar(20)) from inventario")),
              QStringList{QStringLiteral("5.00|12.50")});
    outra.disconnect();
    // A negative quantity is refused and the row keeps its values.
    tela.qryInventario.edit();
    tela.qryInventario.fieldByName(QStringLiteral("QTD")).setAsCurrency(Currency(-1));
    EXPECT_THROW(tela.qryInventario.post(), base::Error);
    // Drops the refused edit still held by the dataset, so that the table is then read with no
    // edit pending.
    tela.qryInventario.cancel();
    EXPECT_EQ(inventario(), QStringList{QStringLiteral("1|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|5.00|12.50")});
}

TEST_F(InventarioFiscal, SearchNarrowsToDescriptionsBeginningWithTheText)
{
    produtoFiscal(1, 1, "102", "000");
    produtoFiscal(2, 1, "102", "000");
    executa(QStringLiteral("update produto set descricao = 'CAFÉ 500G' where codigo = 1"));
    // Contains CAF but does not begin with it, so a search anywhere in the text would wrongly find
    // two rows.
    executa(QStringLiteral("update produto set descricao = 'AÇÚCAR CAFÉ' where codigo = 2"));
    entrada(1, 1, 1);
    entrada(2, 2, 1);
    connection().commit();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela);
    tela.edtLoc = QStringLiteral("CAF");
    tela.edtLocChange();
    ASSERT_EQ(tela.qryInventario.recordCount(), 1);
    EXPECT_EQ(tela.qryInventario.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger(), 1);
    // The percent sign must be taken literally. As a LIKE wildcard it would match both products;
    // as text it begins no description, hence no rows.
    tela.edtLoc = QStringLiteral("%");
    tela.edtLocChange();
    EXPECT_EQ(tela.qryInventario.recordCount(), 0);
}

TEST_F(InventarioFiscal, PrintRequest)
{
    doisProdutos();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela, QDate(2025, 12, 31));
    tela.edtLivro = QStringLiteral("7");
    // Has to exist before the click, so that the request is recorded.
    testsupport::RecordingReports relatorios;
    tela.btnImpClick();
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_EQ(r.templateName, QStringLiteral("RelInventario.fr3"));
    EXPECT_TRUE(r.actions.contains(QStringLiteral("preview")));
    const auto &p = r.last();
    EXPECT_EQ(p.variable(QStringLiteral("PARAMETRO")).toString(), QStringLiteral(" Inventário Ref. 2025"));
    EXPECT_EQ(p.variable(QStringLiteral("LIVRO")).toString(), QStringLiteral("7"));
    EXPECT_EQ(p.variable(QStringLiteral("DATA")).toString(), QStringLiteral("31/12/2025"));
    // These stop the test on a missing dataset, as the pointers are dereferenced below.
    ASSERT_NE(p.dataset(QStringLiteral("frxDBEmpresa")), nullptr);
    ASSERT_NE(p.dataset(QStringLiteral("frxDBInventario")), nullptr);
    ASSERT_NE(p.dataset(QStringLiteral("frxDBTotal")), nullptr);
    EXPECT_EQ(p.dataset(QStringLiteral("frxDBEmpresa"))->rowCount(), 1);
    EXPECT_EQ(p.dataset(QStringLiteral("frxDBInventario"))->rowCount(), 2);
    const report::Table *total = p.dataset(QStringLiteral("frxDBTotal"));
    // The products have different classifications, so their totals stay apart, 10 x 2.50 = 25 and
    // 3 x 10.00 = 30, not one sum of 55.
    ASSERT_EQ(total->rowCount(), 2);
    EXPECT_EQ(total->value(0, QStringLiteral("TOTAL")).value<Currency>(), Currency(25));
    EXPECT_EQ(total->value(1, QStringLiteral("TOTAL")).value<Currency>(), Currency(30));
}

// A classification that is no number stops the run with its message; the inventory the user had,
// with its corrections, stays whole.
TEST_F(InventarioFiscal, FailedRunKeepsThePreviousInventory)
{
    produtoFiscal(1, 2.5, "102", "000");
    entrada(1, 1, 10);
    connection().commit();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela);
    // The code must exist in csosn: a product whose code is unknown there is left out quietly, as
    // in DateKindAndBalanceRules, and would never reach the numeric check.
    executa(QStringLiteral("insert into csosn (codigo, descricao) values ('9A', 'CODIGO ERRADO')"));
    produtoFiscal(2, 1, "9A", "000");
    entrada(2, 2, 1);
    connection().commit();
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.expectQuestion(true);
        dialogos.expectError(QStringLiteral("O produto 2 (PRODUTO 2) tem a tributação \"9A\", que não é um código numérico."));
        tela.btnGerarClick();
    }
    // The button must come back after a failure as well, or the user could not run again.
    EXPECT_TRUE(tela.btnGerarHabilitado);
    // Product 2 is absent and product 1 keeps its row, so the failed run neither cleared the old
    // inventory nor left part of a new one.
    EXPECT_EQ(inventario(), QStringList{QStringLiteral("1|102|TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO|10.00|25.00")});
    {
        testsupport::ScriptedDialogs dialogos;
        // With the question declined, neither a success nor an error message is scripted, and the
        // inventory must stay as it was.
        dialogos.expectQuestion(false);
        tela.btnGerarClick();
    }
    EXPECT_EQ(inventario().size(), 1);
    // csosn is not among the tables limpaDocumentos empties, so the committed bad code would stay
    // for later tests.
    executa(QStringLiteral("delete from csosn where codigo = '9A'"));
    connection().commit();
}

// The repository's template laid out by the report engine: one page with both classifications.
TEST_F(InventarioFiscal, PrintedWithTheTemplate)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("Relatorio")));
    // SetUp made pasta the program folder, so the template goes into its Relatorio subfolder,
    // where templateFound must confirm it below.
    ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(QStringLiteral("RelInventario.fr3")),
                            QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelInventario.fr3"))));
    doisProdutos();
    bookkeeping::TFrmInventario tela(connection(), sessao);
    gera(tela, QDate(2025, 12, 31));
    tela.edtLivro = QStringLiteral("12");
    std::unique_ptr<report::Report> relatorio = report::createReport();
    tela.preparaRelatorio(*relatorio);
    EXPECT_TRUE(relatorio->templateFound());
    EXPECT_EQ(relatorio->notice(), QString());
    EXPECT_EQ(relatorio->pageCount(), 1);
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("inventario.pdf"));
    relatorio->exportPdf(pdf);
    // QFile reports size 0 for a file that does not exist, so this also catches an export that
    // wrote nothing.
    EXPECT_TRUE(QFile(pdf).size() > 0);
    testsupport::guardaArquivoArtefato(QStringLiteral("inventario/%1.pdf").arg(testsupport::nomeDoCaso()), pdf);
}
