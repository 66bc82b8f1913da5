// The import screen on the sale screen's current sale, checked in the database: quotes, service
// orders, web orders and pre-sales copied through the item post with their stock rules and
// discounts, the reopening of a sale with its postings reversed, the refusals, a document taken
// by another terminal first, and a copy that fails part-way.
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Importar.h"

#include "support/Consultas.h"

using namespace sale;

namespace saletest {
namespace {

// Each test runs the same path. SetUp seeds sale 1, customer 5 and five products; the test inserts
// a source document with plain SQL, calls tela() and then importar(), queues the dialogs it
// expects, and runs Importa. The outcome is read back from the tables rather than from the import
// screen's own state. importar() dereferences pdv, so tela() has to come first, and source rows go
// in before importar() because that is when the list is loaded.
class Importar : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        venda();
        cliente(5, "MARIA DA SILVA", "11999990000");
        // The stock figures pick the branch a test reaches: 10 covers the ordinary copies, 1 and 2
        // run short, product 6 has nothing to lower a quantity to, and product 3 also has 0 but is
        // marked as a service.
        produto(1, 10, "4.00", {{"CODBARRA", "7891000000011"}, {"DESCRICAO", "CAFE 500G"}});
        produto(2, 1, "10.00", {{"DESCRICAO", "BOLO DE FUBA"}});
        produto(3, 0, "30.00", {{"DESCRICAO", "INSTALACAO"}, {"SERVICO", "S"}});
        produto(4, 2, "5.00", {{"DESCRICAO", "SUCO 1L"}});
        produto(6, 0, "7.00", {{"DESCRICAO", "PAO DE QUEIJO"}});
    }
    // SUBTOTAL and TOTAL are stored as 0, so any amounts a test later finds in the sale must come
    // from the copied items and DESCONTO, not from the quote's header. The default state "F" is
    // the one the quote list offers.
    void orcamento(int codigo, const QString &desconto, const QString &situacao = "F")
    {
        executa("insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, CLIENTE, OBS, SITUACAO, FKEMPRESA, SUBTOTAL, "
                "DESCONTO, TOTAL) values (:C, current_date, 2, 5, 'MARIA DA SILVA', 'ENTREGAR NA SEXTA', :S, 1, 0, :D, 0)",
                {{"C", codigo}, {"S", situacao}, {"D", desconto}});
    }
    void itemOrcamento(int orcamento, int item, int produto, const QString &qtd, const QString &preco)
    {
        // The key is built from quote and item, so item 2 of quote 1 gets 102. It stays unique
        // while item numbers are below 100.
        executa("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (:K, :O, :I, :P, :Q, :PR)",
                {{"K", orcamento * 100 + item}, {"O", orcamento}, {"I", item}, {"P", produto}, {"Q", qtd}, {"PR", preco}});
    }
    // A cliente of 0 stands for a ticket without a customer; the sale then ends up with customer
    // 1.
    void preVenda(int codigo, const QString &desconto, int cliente = 0)
    {
        executa("insert into PRE_VENDA_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, FK_VENDEDOR, FKEMPRESA, SUBTOTAL, DESCONTO, "
                "TOTAL, SITUACAO) values (:C, current_date, :CL, 2, 1, 0, :D, 0, 'F')",
                {{"C", codigo}, {"CL", cliente}, {"D", desconto}});
    }
    // The row discount is an amount, not a percentage, and is taken off the whole row: 5 at 5.00
    // with 1.00 off stores VALOR_ITEM 25 and TOTAL 24.
    void itemPreVenda(int pre, int item, int produto, const QString &qtd, const QString &preco, const QString &desconto = "0")
    {
        executa("insert into PRE_VENDA_DETALHE (CODIGO, FK_PREVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL, "
                "SITUACAO, FK_GRADE) values (:K, :V, :I, :P, :Q, :PR, :Q * :PR, :D, :Q * :PR - :D, 'F', 0)",
                {{"K", pre * 100 + item}, {"V", pre}, {"I", item}, {"P", produto}, {"Q", qtd}, {"PR", preco}, {"D", desconto}});
    }
    // The import screen of the sale screen, on page `p`, shown; the list loaded for today.
    std::unique_ptr<TfrmImportar> importar(int p)
    {
        auto imp = std::make_unique<TfrmImportar>(*pdv);
        // The page must be set before FormShow, which loads the list of the page it finds here.
        imp->pagina = p;
        imp->FormShow();
        return imp;
    }
    // A column name cannot be bound as an SQL parameter, so it is spliced into the text; pass only
    // literals.
    QString venda1(const char *coluna) { return texto(QStringLiteral("select %1 from VENDAS_MASTER where CODIGO=1").arg(coluna)); }
    int itens() { return linhas("select count(*) from VENDAS_DETALHE where FKVENDA=1"); }
    QList<QVariantList> rows()
    {
        // Tests address these columns by position, so a new one belongs at the end: 0 product, 1
        // quantity, 3 gross value, 4 discount, 5 total, 6 barcode, 7 item number, 8 variant. The
        // namespace is spelled out because the fixture's own linhas returns a single count.
        return testsupport::linhas(dados->Conexao, "select ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL, COD_BARRA, ITEM, "
                                                   "FK_GRADE from VENDAS_DETALHE where FKVENDA=1 order by ITEM");
    }
    // Comparing the Currency text keeps the checks exact and independent of trailing zeros: a
    // quantity of 3 reads "3" whatever the column's scale.
    static QString c(const QVariant &v) { return v.value<Currency>().toString(); }
};

TEST_F(Importar, QuoteWithOneItemBeyondStockCopiesTheOtherTellsAndAppliesTheDiscount)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    orcamento(1, "2.00");
    itemOrcamento(1, 1, 1, "3", "4.00");
    itemOrcamento(1, 2, 2, "2", "10.00"); // 1 in stock
    tela();
    auto imp = importar(TfrmImportar::Orcamento);
    ASSERT_EQ(imp->lista().recordCount(), 1);
    // Dialogs are queued before Importa because it raises them during the call. The short item
    // only warns; the copy goes on and still ends in the success message.
    dialogos->expectWarning("Produto: BOLO DE FUBA\r\nEstoque Atual: 1,00\r\nQuantidade no Orçamento: 2,00\r\nNão tem estoque suficiente.");
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::Orcamento);
    // fechar is the outcome flag the tests rely on: true after a completed import, false after a
    // refusal or an exception.
    EXPECT_TRUE(imp->fechar);
    const auto r = rows();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toInt(), 1);
    EXPECT_EQ(c(r[0][1]), "3");
    EXPECT_EQ(c(r[0][3]), "12");
    EXPECT_EQ(c(r[0][5]), "12");
    EXPECT_EQ(r[0][6].toString(), "7891000000011");
    EXPECT_EQ(r[0][7].toInt(), 1);
    EXPECT_EQ(r[0][8].toInt(), 0);
    EXPECT_NEAR(qtdAtual(1), 7, 1e-9) << "the sale screen's item post took the stock out";
    EXPECT_NEAR(qtdAtual(2), 1, 1e-9);
    EXPECT_EQ(texto("select SITUACAO from ORCAMENTO where CODIGO=1"), "I");
    // Only the copied row counts: 3 × 4.00 = 12, less the quote's full discount of 2.00, gives 10.
    // The skipped cake would have added 20.
    EXPECT_EQ(venda1("SUBTOTAL"), "12");
    EXPECT_EQ(venda1("DESCONTO"), "2");
    EXPECT_EQ(venda1("TOTAL"), "10");
    // The percentage is derived from the copied subtotal, not from the quote's original value: 2 /
    // 12 = 16.666…, stored as 16.67.
    EXPECT_EQ(venda1("PERCENTUAL"), "16.67");
    EXPECT_EQ(venda1("OBSERVACOES"), "ENTREGAR NA SEXTA");
    EXPECT_EQ(venda1("FK_VENDEDOR"), "2");
    EXPECT_EQ(venda1("ID_CLIENTE"), "5");
    EXPECT_EQ(pdv->qryItem.recordCount(), 1) << "the sale screen shows the copied row";
}

TEST_F(Importar, QuoteWhoseOnlyItemIsBeyondStockImportsNothingAndStaysClosed)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    orcamento(1, "2.00");
    itemOrcamento(1, 1, 2, "5", "10.00");
    tela();
    auto imp = importar(TfrmImportar::Orcamento);
    // Only the end of the stock message is given here; its full text with product and quantities
    // is pinned in the test above.
    dialogos->expectWarning("Não tem estoque suficiente.");
    dialogos->expectWarning("Sem produtos para serem importados.\r\nImportação não efetuada.");
    imp->Importa(TfrmImportar::Orcamento);
    EXPECT_FALSE(imp->fechar);
    EXPECT_EQ(itens(), 0);
    // The quote keeps state "F", so it can still be offered and imported once there is stock.
    EXPECT_EQ(texto("select SITUACAO from ORCAMENTO where CODIGO=1"), "F");
    // The quote's 2.00 discount is not applied when no row was copied; otherwise the empty sale
    // would carry a discount against a subtotal of 0.
    EXPECT_EQ(venda1("DESCONTO"), "0");
    EXPECT_EQ(venda1("TOTAL"), "0");
    EXPECT_EQ(venda1("OBSERVACOES"), "ENTREGAR NA SEXTA") << "the header already carries the quote's notes";
    EXPECT_NEAR(qtdAtual(2), 1, 1e-9);
}

TEST_F(Importar, PreSaleItemsAreLoweredToStockOrLeftOutWithAMessageAndServicesGoWhole)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    preVenda(1, "1.50", 5);
    // The quantity is lowered from 5 to 2, so the row is revalued at 2 × 5.00 = 10. Quotes behave
    // differently: there a short item is left out whole.
    itemPreVenda(1, 1, 4, "5", "5.00", "1.00"); // 2 in stock
    itemPreVenda(1, 2, 6, "1", "7.00", "0.50"); // none in stock
    // Product 3 has 0 in stock, yet all 3 units are copied without a message, because a service is
    // not held to the stock rule.
    itemPreVenda(1, 3, 3, "3", "30.00");         // a service
    tela();
    auto imp = importar(TfrmImportar::PreVenda);
    dialogos->expectWarning("Produto: SUCO 1L\r\nEstoque Atual: 2,00\r\nQuantidade na Pré-venda: 5,00\r\nNão tem estoque "
                            "suficiente.\r\nQuantidade importada: 2,00");
    dialogos->expectWarning("Produto: PAO DE QUEIJO\r\nEstoque Atual: 0,00\r\nQuantidade na Pré-venda: 1,00\r\nNão tem estoque "
                            "suficiente.\r\nItem não importado.");
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::PreVenda);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][0].toInt(), 4);
    EXPECT_EQ(c(r[0][1]), "2");
    EXPECT_EQ(c(r[0][3]), "10");
    // The row discount is not scaled with the lowered quantity: the full 1.00 stays on 2 units,
    // giving 10 − 1 = 9.
    EXPECT_EQ(c(r[0][4]), "1");
    EXPECT_EQ(c(r[0][5]), "9");
    EXPECT_TRUE(r[0][8].isNull()) << "a pre-sale row without a variant has none";
    EXPECT_EQ(r[1][0].toInt(), 3);
    EXPECT_EQ(c(r[1][1]), "3");
    EXPECT_NEAR(qtdAtual(4), 0, 1e-9);
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=1"), "I");
    EXPECT_EQ(venda1("OBSERVACOES"), "Pré-venda: 1");
    EXPECT_EQ(venda1("ID_CLIENTE"), "5");
    // The header's discount counts the copied rows' discounts once: 100 − 1.00 (the left-out
    // row took its 0.50 with it).
    EXPECT_EQ(venda1("SUBTOTAL"), "100");
    // The pre-sale header says 1.50, but the sale gets the sum of the rows actually copied. The
    // subtotal is 10 for the juice plus 90 for the service.
    EXPECT_EQ(venda1("DESCONTO"), "1");
    EXPECT_EQ(venda1("TOTAL"), "99");
}

TEST_F(Importar, PreSaleDiscountIsCountedOnceInTheSaleTotal)
{
    // A ticket of three lines of 10.00 with a ticket discount of 10.00 spread 3.33, 3.33, 3.34.
    preVenda(2, "10.00");
    itemPreVenda(2, 1, 1, "1", "10.00", "3.33");
    itemPreVenda(2, 2, 1, "1", "10.00", "3.33");
    itemPreVenda(2, 3, 1, "1", "10.00", "3.34");
    tela();
    auto imp = importar(TfrmImportar::PreVenda);
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::PreVenda);
    EXPECT_EQ(texto("select sum(VDESCONTO) from VENDAS_DETALHE where FKVENDA=1"), "10");
    EXPECT_EQ(texto("select sum(TOTAL) from VENDAS_DETALHE where FKVENDA=1"), "20");
    EXPECT_EQ(venda1("SUBTOTAL"), "30");
    // The ticket's 10.00 is already inside the rows as 3.33 + 3.33 + 3.34. Adding the header's
    // discount on top would give 20 and a total of 10.
    EXPECT_EQ(venda1("DESCONTO"), "10");
    EXPECT_EQ(venda1("TOTAL"), "20");
    EXPECT_EQ(venda1("ID_CLIENTE"), "1") << "no customer on the ticket: the default customer";
}

TEST_F(Importar, ServiceOrderGivesTheDefaultCustomerAndSellerAndIsMarkedAfterItsItems)
{
    executa("insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, FK_CLIENTE, SITUACAO, TOTAL_GERAL) values "
            "(9, current_date, current_time, 5, 'F', 35)");
    // The price of 2.50 differs from the product's 10.00, so the sale total of 35 (2 × 2.50 + 30)
    // proves that the order's price is the one copied.
    executa("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) values (1, 9, 2, 2, 2.50)"); // 1 in stock
    executa("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) values (2, 9, 3, 1, 30)");
    tela();
    auto imp = importar(TfrmImportar::OS);
    ASSERT_EQ(imp->lista().recordCount(), 1);
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::OS);
    EXPECT_EQ(itens(), 2) << "a service order's items are not checked against stock";
    // Stock goes from 1 to -1 because this test does not set the blocking flag. With it on, the
    // item post itself throws, as the test of the copy that fails part-way shows.
    EXPECT_NEAR(qtdAtual(2), -1, 1e-9);
    // The order names customer 5, but the sale takes customer 1 and seller 1; the link back to the
    // order is kept in FK_OS.
    EXPECT_EQ(venda1("ID_CLIENTE"), "1");
    EXPECT_EQ(venda1("FK_VENDEDOR"), "1");
    EXPECT_EQ(venda1("FK_OS"), "9");
    EXPECT_EQ(venda1("TOTAL"), "35");
    EXPECT_EQ(texto("select SITUACAO from OS_MASTER where CODIGO=9"), "I");
}

TEST_F(Importar, OpenWebOrderIsCopiedAndSetFinished)
{
    executa("insert into PEDIDO_WEB (CODIGO, DATA, FK_CLIENTE, FK_VENDEDOR, FKEMPRESA, TOTAL, CODIGOWEB, SITUACAO) values "
            "(3, current_date, 0, 2, 1, 8, 77, 'A')");
    executa("insert into PEDIDO_WEB_ITEM (CODIGO, FK_PEDIDO, ITEM, FK_PRODUTO, FK_GRADE, QTD, PRECO, TOTAL) values "
            "(1, 3, 1, 1, 0, 2, 4, 8)");
    tela();
    auto imp = importar(TfrmImportar::PedidoWeb);
    EXPECT_EQ(imp->lista().fieldByName("VIRTUAL_VENDEDOR").asString(), "ANA");
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::PedidoWeb);
    // Web orders have their own state cycle: offered in "A" and closed as "F", where the other
    // copied documents go from "F" to "I".
    EXPECT_EQ(texto("select SITUACAO from PEDIDO_WEB where CODIGO=3"), "F");
    // The note carries CODIGOWEB, 77, and not the order's key, 3.
    EXPECT_EQ(venda1("OBSERVACOES"), "Pedido Web: 77");
    EXPECT_EQ(venda1("ID_CLIENTE"), "1");
    EXPECT_EQ(venda1("FK_VENDEDOR"), "2");
    EXPECT_EQ(itens(), 1);
    EXPECT_NEAR(qtdAtual(1), 8, 1e-9);
}

TEST_F(Importar, ACurrentSaleWithItemsRefusesEveryCopyAndNothingChanges)
{
    orcamento(1, "0");
    itemOrcamento(1, 1, 1, "1", "4.00");
    preVenda(1, "0");
    itemPreVenda(1, 1, 1, "1", "4.00");
    executa("insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, SITUACAO) values (9, current_date, current_time, 'F')");
    executa("insert into PEDIDO_WEB (CODIGO, DATA, SITUACAO, FKEMPRESA) values (3, current_date, 'A', 1)");
    // This row in sale 1 is the sole reason for the refusals: the four sources above are all in
    // the state their list offers.
    item(1, 1, 1, "1", "4.00");
    tela();
    const struct {
        int pagina;
        const char *mensagem;
        const char *origem;
    } casos[] = {
        {TfrmImportar::Orcamento, "Atenção! Não é possivel importar ORÇAMENTO.\r+ Venda atual possui ITENS cadastrados!",
         "select SITUACAO from ORCAMENTO where CODIGO=1"},
        {TfrmImportar::OS, "Atenção! Não é possivel importar OS.\r+ Venda atual possui ITENS cadastrados!",
         "select SITUACAO from OS_MASTER where CODIGO=9"},
        {TfrmImportar::PedidoWeb, "Atenção! Não é possivel importar PEDIDO WEB.\r+ Venda atual possui ITENS cadastrados!",
         "select SITUACAO from PEDIDO_WEB where CODIGO=3"},
        {TfrmImportar::PreVenda, "Atenção! Não é possível importar PRÉ-VENDA.\rA venda atual possui ITENS cadastrados!",
         "select SITUACAO from PRE_VENDA_MASTER where CODIGO=1"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.pagina);
        // The state is read beforehand because it differs by source: "A" for the web order, "F"
        // for the rest.
        const QString antes = texto(caso.origem);
        auto imp = importar(caso.pagina);
        dialogos->expectWarning(QString::fromUtf8(caso.mensagem));
        imp->Importa(caso.pagina);
        // The last dialog is compared in full, so the exact wording and line breaks of each page's
        // refusal are fixed.
        EXPECT_EQ(dialogos->shown().last().text, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(texto(caso.origem), antes);
        EXPECT_EQ(itens(), 1);
        EXPECT_FALSE(imp->fechar);
    }
}

TEST_F(Importar, AKeyOfAnotherPageDoesNothing)
{
    orcamento(1, "0");
    itemOrcamento(1, 1, 1, "1", "4.00");
    tela();
    auto imp = importar(TfrmImportar::Orcamento);
    // Importa acts only when its argument matches the page being shown. Any other page is ignored
    // silently, with no copy and no dialog.
    imp->Importa(TfrmImportar::PreVenda);
    imp->Importa(TfrmImportar::Pedido);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(dialogos->shown().size(), 0);
}

TEST_F(Importar, AQuoteTakenByAnotherTerminalFirstIsNotCopiedTwice)
{
    orcamento(1, "0");
    itemOrcamento(1, 1, 1, "2", "4.00");
    // Each terminal needs its own open sale; this one receives the other terminal's copy, so the
    // two results can be told apart by FKVENDA.
    venda(2);
    tela();
    // Both terminals list the closed quote.
    auto aqui = importar(TfrmImportar::Orcamento);
    ASSERT_EQ(aqui->lista().recordCount(), 1);
    // The other terminal: its own connection, sale screen and import, on its open sale 2.
    auto outroDados = outroTerminal();
    core::TDados &outro = *outroDados;
    outro.idUsuario = 1;
    outro.idEmpresa = 1;
    outro.idCaixa = 1;
    outro.Lote = 7;
    outro.FTIpoPDV = "PDV";
    outro.tela = "PDV";
    outro.qryEmpresa.close();
    outro.qryEmpresa.open();
    // Each of these objects is built on the ones declared before it, and locals are destroyed in
    // reverse order, so this order keeps the connection alive until the screens are gone.
    core::TDMEstoque estoqueOutro(outro);
    TFrmPDV pdvOutro(outro, estoqueOutro);
    pdvOutro.FormCreate();
    pdvOutro.abreVenda(2);
    TfrmImportar ali(pdvOutro);
    ali.pagina = TfrmImportar::Orcamento;
    ali.FormShow();
    dialogos->expectInformation("Importação realizada com sucesso!");
    ali.Importa(TfrmImportar::Orcamento);
    // This terminal's row is stale: the claim finds the quote no longer closed.
    dialogos->expectWarning("Orçamento não encontrado!");
    // After the refusal the list is loaded again. The only quote is now taken, so the empty-list
    // message follows.
    dialogos->expectInformation("Sem Registros encontrados.");
    aqui->Importa(TfrmImportar::Orcamento);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=2"), 1);
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE"), 1) << "one copy";
    EXPECT_NEAR(qtdAtual(1), 8, 1e-9);
    // A lost claim leaves no trace in the header, unlike the stock refusal, where the quote's
    // notes stay in the sale.
    EXPECT_EQ(venda1("OBSERVACOES"), "");
}

TEST_F(Importar, ACopyThatFailsPartWayLeavesTheSourceOfferedAndTheSaleAsItWas)
{
    // The service order's rows are not checked, but the stock service refuses the second one
    // (1 in stock, blocking on) after the first row was posted.
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    executa("insert into OS_MASTER (CODIGO, DATA_INICIO, HORA_INICIO, SITUACAO, TOTAL_GERAL) values "
            "(9, current_date, current_time, 'F', 28)");
    executa("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) values (1, 9, 1, 2, 4)");
    executa("insert into OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) values (2, 9, 2, 2, 10)");
    tela();
    auto imp = importar(TfrmImportar::OS);
    // The exception leaves Importa, so the caller has to handle it; the checks below show that the
    // first row, its stock movement and the header changes were all undone.
    EXPECT_THROW(imp->Importa(TfrmImportar::OS), base::Error);
    EXPECT_FALSE(imp->fechar);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(texto("select SITUACAO from OS_MASTER where CODIGO=9"), "F");
    EXPECT_NEAR(qtdAtual(1), 10, 1e-9);
    EXPECT_NEAR(qtdAtual(2), 1, 1e-9);
    EXPECT_EQ(venda1("FK_OS"), "");
    EXPECT_EQ(venda1("TOTAL"), "0");
    EXPECT_EQ(pdv->qryItem.recordCount(), 0);
    EXPECT_EQ(pdv->qryVenda.fieldByName("FK_OS").asInteger(), 0) << "the screen shows the sale as it is";
}

// Reopening works on the finished sale itself instead of copying it into sale 1, so these tests
// look at that sale's own header and postings.
class Reabre : public Importar {
protected:
    // A finished sale 20 of today with one item and its postings in every money table.
    void vendaFinalizada()
    {
        // Receipt flag, register 3 and batch 2 deliberately differ from what reopening writes, so
        // each change shows.
        venda(20, {{"SITUACAO", "F"}, {"TOTAL", "8"}, {"SUBTOTAL", "8"}, {"FLAG_NFCE", "S"}, {"FK_CAIXA", 3}, {"LOTE", 2}});
        item(20, 1, 1, "2", "4.00");
        executa("insert into CAIXA (CODIGO, EMPRESA, FKVENDA, ENTRADA) values (1, 1, 20, 8)");
        executa("insert into CONTAS_MOVIMENTO (CODIGO, FKVENDA, ENTRADA) values (1, 20, 8)");
        executa("insert into CRECEBER (CODIGO, FK_VENDA, VALOR) values (1, 20, 8)");
    }
    int postagens()
    {
        // The three counts are added into one figure, 3 before and 0 after, so a posting left in
        // any of the tables fails the check. RDB$DATABASE is Firebird's one-row system table, used
        // to select plain expressions.
        return linhas("select (select count(*) from CAIXA where FKVENDA=20) + (select count(*) from CONTAS_MOVIMENTO where "
                      "FKVENDA=20) + (select count(*) from CRECEBER where FK_VENDA=20) from RDB$DATABASE");
    }
};

TEST_F(Reabre, AFinishedSaleLosesItsPostingsAndIsOpenAgainOnThisRegister)
{
    vendaFinalizada();
    tela();
    auto imp = importar(TfrmImportar::Pedido);
    ASSERT_EQ(imp->lista().recordCount(), 1) << "only sales with a total are offered";
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::Pedido);
    EXPECT_TRUE(imp->fechar);
    EXPECT_EQ(postagens(), 0);
    // The expected text reads as state X, receipt flag N, discount type D and user 1, then
    // register 1 and batch 7. In SQL a null in any of these columns would make the whole text
    // null.
    EXPECT_EQ(texto("select SITUACAO || FLAG_NFCE || TIPO_DESCONTO || FK_USUARIO || '/' || FK_CAIXA || '/' || LOTE "
                    "from VENDAS_MASTER where CODIGO=20"),
              "XND1/1/7");
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=20"), 1);
    EXPECT_NEAR(qtdAtual(1), 10, 1e-9) << "no stock moves";
    EXPECT_EQ(pdv->vendaAtual(), 20);
    EXPECT_EQ(situacao(1), "X") << "the previous current sale stays as it was";
}

TEST_F(Reabre, CancelledSalesAndIssuedReceiptsAreRefused)
{
    // State "O" appears twice on purpose: with an access key the sale is refused, without one it
    // is reopened. The state alone does not decide.
    const struct {
        const char *situacaoVenda;
        const char *nfce; // SITUACAO of its NFC-e row, empty: none
        const char *chave;
        const char *mensagem; // empty: reopened
    } casos[] = {
        {"C", "", "", "Não é possivel importar Pedido Cancelado"},
        {"F", "T", "35251200000000000000650010000000011000000010", "Já existe NFC-e gerada para esta venda!"},
        {"F", "O", "35251200000000000000650010000000011000000010", "Já existe NFC-e gerada para esta venda!"},
        {"F", "O", "", ""},
        {"F", "G", "", ""},
    };
    tela();
    int codigo = 30;
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.situacaoVenda) + caso.nfce + caso.chave);
        // Every case gets its own sale, 31 to 35, so one reopened earlier cannot affect a later
        // case.
        ++codigo;
        venda(codigo, {{"SITUACAO", caso.situacaoVenda}, {"TOTAL", "5"}});
        executa("insert into CAIXA (CODIGO, EMPRESA, FKVENDA, ENTRADA) values (:C, 1, :C, 5)", {{"C", codigo}});
        if (*caso.nfce)
            executa("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, CHAVE, FK_VENDA, FKEMPRESA) values (:C, :C, :S, :K, :C, 1)",
                    {{"C", codigo}, {"S", caso.nfce}, {"K", caso.chave}});
        auto imp = importar(TfrmImportar::Pedido);
        // The number narrows the list to this case's sale, since sales of earlier cases may be
        // listed too. The cancelled sale is found as well; its refusal comes only from Importa.
        imp->edtNumero = QString::number(codigo);
        imp->Pesquisar();
        ASSERT_EQ(imp->lista().recordCount(), 1);
        if (*caso.mensagem)
            dialogos->expectWarning(QString::fromUtf8(caso.mensagem));
        else
            dialogos->expectInformation("Importação realizada com sucesso!");
        imp->Importa(TfrmImportar::Pedido);
        const bool reaberta = !*caso.mensagem;
        EXPECT_EQ(situacao(codigo), reaberta ? "X" : caso.situacaoVenda);
        // A refusal must leave the cash posting in place; only a reopened sale loses it.
        EXPECT_EQ(linhas("select count(*) from CAIXA where FKVENDA=:C", {{"C", codigo}}), reaberta ? 0 : 1);
    }
}

TEST_F(Reabre, AnOrderOfTheOrderFormOpensAgainButIsNotShownOnTheSaleScreen)
{
    venda(40, {{"SITUACAO", "G"}, {"TOTAL", "9"}, {"TELA", "PVENDA"}, {"TIPO", ""}});
    tela();
    auto imp = importar(TfrmImportar::Pedido);
    dialogos->expectInformation("Importação realizada com sucesso!");
    imp->Importa(TfrmImportar::Pedido);
    EXPECT_EQ(situacao(40), "X");
    // The screen is left with no current sale at all: neither order 40 nor sale 1, which it had
    // before.
    EXPECT_EQ(pdv->vendaAtual(), 0);
}

TEST_F(Importar, ListsOfferOnlyTheirStatesAndSayWhenEmpty)
{
    orcamento(1, "0");
    orcamento(2, "0", "I");
    orcamento(3, "0", "A");
    tela();
    auto imp = importar(TfrmImportar::Orcamento);
    EXPECT_EQ(imp->lista().recordCount(), 1);
    EXPECT_EQ(imp->lista().fieldByName("CODIGO").asInteger(), 1);
    // Quote 2 exists but is in state "I", so searching by its number does not get round the state
    // filter.
    imp->edtNumero = "2";
    dialogos->expectInformation("Sem Registros encontrados.");
    imp->Pesquisar();
    imp->pagina = TfrmImportar::PreVenda;
    // The number typed for quotes has to be cleared, or it would also restrict the pre-sale
    // search.
    imp->edtNumero.clear();
    dialogos->expectInformation("Sem Registros encontrados.");
    imp->Pesquisar();
    EXPECT_FALSE(imp->listas[TfrmImportar::Orcamento].active()) << "only the shown page's list is open";
}

} // namespace
} // namespace saletest
