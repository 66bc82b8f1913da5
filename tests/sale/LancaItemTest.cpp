// The item insert checked in the database: the row's values, stock before and after, kit
// components, the refusals (quantity, stock, promotion, NFC-e), wholesale re-pricing, totals,
// delete and an insert that fails part-way.
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "support/Consultas.h"

using namespace sale;

namespace saletest {
namespace {

// Enters items on the counter sale screen and checks what that leaves in the database. Each test
// starts with sale 1 in place, adds its own products and flags, opens the screen with tela() and
// goes through lanca(). Results are read back mostly with SQL, so a value shown on the screen but
// never stored would fail the test. Dialogs are scripted before the entry that raises them,
// because the entry runs straight through to its end.
class LancaItem : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        venda();
    }
    // Types the code, then the quantity (and price when given), and leaves the price field: the
    // way a normal entry ends in the insert.
    void lanca(int produtoCodigo, const QString &qtd = QStringLiteral("1"), const QString &preco = {})
    {
        digita(QString::number(produtoCodigo));
        pdv->pagina().qtd = qtd;
        // Without a price the field keeps what the product lookup put there, so those entries sell
        // at the price given to produto().
        if (!preco.isEmpty())
            pdv->pagina().preco = preco;
        // Leaving the price field is what starts the insert, so quantity and price must both be
        // set before this call.
        pdv->edtPrecoPExit();
    }
    int itens() { return linhas("select count(*) from VENDAS_DETALHE where FKVENDA=1"); }
};

// Checks the two half-cent cases in opposite directions: 0,125 goes down to 0,12 and 0,135 goes up
// to 0,14. Rounding halves upwards would give 0,13 for the first, and truncating would give 0,13
// for the second.
TEST_F(LancaItem, TheRowCarriesTheProductAndTheValueIsRoundedByAbnt)
{
    produto(1, 10, "1.00", {{"CODBARRA", "7891000100103"}, {"UNIDADE", "KG"}});
    tela();
    // 0,125 and 0,135 are exact halves: ABNT rounds them to the even cent.
    lanca(1, "0,125");
    lanca(1, "0,135");
    const auto rows = testsupport::linhas(dados->Conexao,
                                            "select ITEM, COD_BARRA, QTD, PRECO, VALOR_ITEM, TOTAL, E_MEDIO, PR_CUSTO, UNIDADE, "
                                            "QTD_DEVOLVIDA, FK_GRADE, ID_SERIAL, FK_MESA, VDESCONTO, OBSERVACAO from VENDAS_DETALHE "
                                            "where FKVENDA=1 order by ITEM");
    ASSERT_EQ(rows.size(), 2);
    // Amounts are compared as Currency text, which avoids binary fractions; the text drops
    // trailing zeros, so a price of 1.00 reads "1".
    const auto c = [](const QVariant &v) { return v.value<Currency>().toString(); };
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[1][0].toInt(), 2);
    EXPECT_EQ(rows[0][1].toString(), "7891000100103");
    EXPECT_EQ(c(rows[0][2]), "0.125");
    EXPECT_EQ(c(rows[0][3]), "1");
    EXPECT_EQ(c(rows[0][4]), "0.12");
    EXPECT_EQ(c(rows[1][4]), "0.14");
    EXPECT_EQ(c(rows[0][5]), "0.12");
    EXPECT_EQ(c(rows[0][6]), "1.5");
    EXPECT_EQ(c(rows[0][7]), "2");
    EXPECT_EQ(rows[0][8].toString(), "KG");
    EXPECT_EQ(c(rows[0][9]), "0");
    EXPECT_EQ(rows[0][10].toInt(), 0);
    EXPECT_EQ(rows[0][11].toInt(), 0);
    // isNull tells an absent value from a zero: a counter row is expected to name no table and
    // carry no discount at all.
    EXPECT_TRUE(rows[0][12].isNull());
    EXPECT_TRUE(rows[0][13].isNull());
    EXPECT_EQ(rows[0][14].toString(), "");
    // The stock moves by the exact quantities, not the rounded values: 10 - 0,125 - 0,135 = 9,74.
    EXPECT_NEAR(qtdAtual(1), 9.74, 1e-9);
    EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=1"), "0.26");
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=1"), "0.26");
    // The fields are ready for the next entry.
    EXPECT_EQ(pdv->pagina().produto, "");
    EXPECT_EQ(pdv->pagina().qtd, "1");
    EXPECT_EQ(pdv->pagina().preco, "0,00");
    EXPECT_EQ(pdv->qryItem.recordCount(), 2);
    // The item dataset stands on the row just inserted, not on the first one.
    EXPECT_EQ(pdv->qryItem.fieldByName("ITEM").asInteger(), 2);
}

// Follows the component stock through insert, change and delete. Three kits take 3 × 2 = 6 of
// product 2 and 3 × 0,5 = 1,5 of product 3, while the kit's own 5 stay untouched.
TEST_F(LancaItem, AKitMovesItsComponentsAndNotItself)
{
    produto(2, 100, "0.00");
    produto(3, 100, "0.00");
    produto(4, 5, "25.00", {{"COMPOSICAO", "S"}});
    componente(4, 2, "2");
    componente(4, 3, "0.5");
    tela();
    lanca(4, "3");
    EXPECT_DOUBLE_EQ(qtdAtual(2), 94);
    EXPECT_DOUBLE_EQ(qtdAtual(3), 98.5);
    EXPECT_DOUBLE_EQ(qtdAtual(4), 5);
    // The join on FK_VENDA_DETALHE also proves that the component rows hang on an existing item
    // row; orphans would drop out and the size check would fail.
    const auto comp = testsupport::linhas(dados->Conexao, "select C.ID_PRODUTO, C.QTD, C.QTD_DEVOLVIDA from VENDAS_COMPOSICAO C "
                                                          "join VENDAS_DETALHE D on D.CODIGO=C.FK_VENDA_DETALHE order by C.ID_PRODUTO");
    ASSERT_EQ(comp.size(), 2);
    EXPECT_EQ(comp[0][0].toInt(), 2);
    EXPECT_EQ(comp[0][1].value<Currency>().toString(), "6");
    EXPECT_EQ(comp[1][1].value<Currency>().toString(), "1.5");
    EXPECT_EQ(comp[1][2].value<Currency>().toString(), "0");
    // Posting the item again (a price change) keeps one set of component rows and moves only
    // what the quantity changed.
    pdv->qryItem.first();
    // Going from 3 to 4 kits must take one more set, 2 and 0,5. Taking the full 8 and 2 again
    // without returning the old amounts would leave 86 and 96,5 instead of 92 and 98. The
    // component rows then hold 8 + 2 = 10.
    pdv->qryItem.edit();
    pdv->qryItem.fieldByName("QTD").setAsCurrency(Currency::fromUnits(4));
    pdv->postaItem();
    EXPECT_EQ(linhas("select count(*) from VENDAS_COMPOSICAO"), 2);
    EXPECT_EQ(texto("select sum(QTD) from VENDAS_COMPOSICAO"), "10");
    EXPECT_DOUBLE_EQ(qtdAtual(2), 92);
    EXPECT_DOUBLE_EQ(qtdAtual(3), 98);
    // Deleting the item returns every component and removes its rows.
    pdv->excluiItem();
    EXPECT_DOUBLE_EQ(qtdAtual(2), 100);
    EXPECT_DOUBLE_EQ(qtdAtual(3), 100);
    EXPECT_EQ(linhas("select count(*) from VENDAS_COMPOSICAO"), 0);
}

TEST_F(LancaItem, InvalidQuantitiesAndPricesAreRefused)
{
    // The stock of 20000 is larger than the biggest quantity tried, so a refusal of 10000 comes
    // from the quantity limit and not from a shortage.
    produto(5, 20000, "2.00");
    TFrmPDV &t = tela();
    struct Caso {
        const char *qtd, *preco, *mensagem;
        bool campoLimpo;
    };
    // campoLimpo records how the refusals differ: too large a quantity clears the product and puts
    // the quantity back to 1, while a zero quantity or price leaves the product typed for
    // correction.
    const Caso casos[] = {
        {"0", "", "Produto está com a quantidade inválida", false},
        {"10000", "", "Produto está com a quantidade inválida", true},
        {"1", "0", "Produto está com o preço inválido", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.qtd);
        dialogos->expectError(QString::fromUtf8(c.mensagem));
        lanca(5, QString::fromLatin1(c.qtd), QString::fromLatin1(c.preco));
        EXPECT_EQ(itens(), 0);
        EXPECT_EQ(t.pagina().produto.isEmpty(), c.campoLimpo);
        if (c.campoLimpo) {
            EXPECT_EQ(t.pagina().qtd, "1");
        }
    }
    EXPECT_DOUBLE_EQ(qtdAtual(5), 20000);
}

// The block looks at the balance after the sale: with 2 in stock, 3 are refused but 2 pass and
// leave exactly 0. A product already below zero gets a different message from one that is merely
// short.
TEST_F(LancaItem, NegativeStockBlock)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    produto(6, 2, "3.00");
    produto(7, 0, "50.00", {{"SERVICO", "S"}});
    produto(8, -1, "3.00");
    tela();
    dialogos->expectError("Estoque insuficiente!");
    lanca(6, "3");
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(pdv->pagina().produto, "");
    lanca(6, "2");
    EXPECT_EQ(itens(), 1);
    EXPECT_DOUBLE_EQ(qtdAtual(6), 0);
    lanca(7, "1"); // a service has no stock to check
    EXPECT_EQ(itens(), 2);
    dialogos->expectError("Estoque Negativo!");
    lanca(8, "1");
    EXPECT_EQ(itens(), 2);
}

TEST_F(LancaItem, PromotionDiscounts)
{
    // The clock is fixed inside the promotion's period, so the result does not depend on the day
    // the tests run.
    const base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    produto(9, 50, "10.00", {{"INICIO_PROMOCAO", QDate(2026, 12, 1)}, {"FIM_PROMOCAO", QDate(2026, 12, 31)},
                             {"PRECO_PROMO_VAREJO", "8.00"}, {"DESCONTO", "10"}});
    tela();
    dialogos->expectWarning("Não é permitido descontos para produtos em promoção!");
    // One cent under the promotional 8,00 already counts as a discount. 9,00 is below the normal
    // 10,00 but above the promotional price, so it passes without a warning.
    lanca(9, "1", "7,99");
    EXPECT_EQ(itens(), 0);
    lanca(9, "1", "9,00"); // above the promotional price
    EXPECT_EQ(itens(), 1);
    // The flag is changed while the screen is open and the next entry must already follow it.
    empresaFlag("DESCONTO_PROD_PROMO", "S");
    // The 10 % is taken from the promotional price: 8,00 - 0,80 = 7,20. Taken from the normal
    // price, the floor would be 9,00 and this entry would be refused. The 7,00 that follows is
    // 12,5 % off and goes over the limit.
    lanca(9, "1", "7,20"); // exactly the maximum of 10 %
    EXPECT_EQ(itens(), 2);
    dialogos->expectWarning("Desconto máximo para este produto é de10%");
    lanca(9, "1", "7,00");
    EXPECT_EQ(itens(), 2);
}

TEST_F(LancaItem, AnIssuedReceiptBlocksInsertAndDelete)
{
    produto(10, 50, "5.00");
    tela();
    lanca(10);
    // The receipt is added after the first item, so there is a row to try to delete. FK_VENDA ties
    // it to sale 1, and both refusals must leave that row and the stock of 49 alone.
    executa("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) values (1, 321, 'T', 1, 1)");
    dialogos->expectError("Erro ao inserir item no PDV: Operação não permitida! Já existe uma NFC-e gerada para esta venda.\r\n"
                          "Venda Nº: 1\r\nNFC-e Número: 321");
    lanca(10);
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(pdv->pagina().produto, "");
    dialogos->expectError("Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número321");
    pdv->excluiItem();
    EXPECT_EQ(itens(), 1);
    EXPECT_DOUBLE_EQ(qtdAtual(10), 49);
}

TEST_F(LancaItem, DeleteReturnsStockAndAQuoteSaleKeepsItsDiscount)
{
    // The quote number and discount are written before tela() opens the sale. The figures are then
    // 2 × 20 = 40, less 3 = 37, and 3 / 40 = 7,5 %.
    executa("update VENDAS_MASTER set FKORCAMENTO=5, DESCONTO=3 where CODIGO=1");
    produto(11, 10, "20.00");
    tela();
    lanca(11, "2");
    EXPECT_DOUBLE_EQ(qtdAtual(11), 8);
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=1"), "37");
    EXPECT_EQ(texto("select PERCENTUAL from VENDAS_MASTER where CODIGO=1"), "7.5");
    pdv->excluiItem();
    EXPECT_EQ(itens(), 0);
    EXPECT_DOUBLE_EQ(qtdAtual(11), 10);
    EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=1"), "0");
    // With no items left the total stops at 0 instead of going to -3, although the discount of 3
    // stays in the header.
    EXPECT_EQ(texto("select TOTAL from VENDAS_MASTER where CODIGO=1"), "0");
    EXPECT_EQ(texto("select DESCONTO from VENDAS_MASTER where CODIGO=1"), "3");
}

// Neither entry reaches the wholesale quantity of 2 alone; 1,5 + 1 = 2,5 does. The second insert
// must therefore go back and re-price the first row too.
TEST_F(LancaItem, WholesaleRepricesTheSaleRowsOfTheProductOnly)
{
    produto(12, 50, "10.00", {{"QTD_ATACADO", 2}, {"PRECO_ATACADO", "8.33"}});
    venda(2);
    // The same product in sale 2 is the control: an update by product without the sale number
    // would change its price from 10.
    executa("insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, TOTAL) values (2, 12, 1, 1, 10, 10, 10)");
    tela();
    lanca(12, "1,5");
    lanca(12, "1");
    const auto rows = testsupport::linhas(dados->Conexao, "select PRECO, VALOR_ITEM, TOTAL from VENDAS_DETALHE where FKVENDA=1 order by ITEM");
    ASSERT_EQ(rows.size(), 2);
    const auto c = [](const QVariant &v) { return v.value<Currency>().toString(); };
    EXPECT_EQ(c(rows[0][0]), "8.33");
    EXPECT_EQ(c(rows[0][1]), "12.5"); // 1,5 × 8,33 = 12,495: ABNT to the even cent, 12,50
    EXPECT_EQ(c(rows[0][2]), c(rows[0][1]));
    EXPECT_EQ(c(rows[1][1]), "8.33");
    // The subtotal adds the rounded rows, 12,50 + 8,33 = 20,83. Rounding 2,5 × 8,33 = 20,825 in
    // one go would give 20,82.
    EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=1"), "20.83");
    EXPECT_EQ(texto("select PRECO from VENDAS_DETALHE where FKVENDA=2"), "10");
}

TEST_F(LancaItem, AnInsertFailingPartWayLeavesNoRowAndNoMove)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    produto(13, 100, "0.00");
    produto(14, 1, "0.00");
    // The kit itself has 100 in stock, so it is a component that stops the sale. Product 13 could
    // be moved before product 14 fails, and its balance of 100 shows that such a move does not
    // survive.
    produto(15, 100, "9.00", {{"COMPOSICAO", "S"}});
    componente(15, 13, "1");
    componente(15, 14, "2"); // the second component has too little stock: refused mid-insert
    tela();
    dialogos->expectError("Saldo do estoque não pode ser negativo !\r\nEntre em contato com o suporte!");
    lanca(15, "1");
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(linhas("select count(*) from VENDAS_COMPOSICAO"), 0);
    EXPECT_DOUBLE_EQ(qtdAtual(13), 100);
    EXPECT_DOUBLE_EQ(qtdAtual(14), 1);
    EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=1"), "0");
    // Nothing is pending either: another terminal sees the same.
    auto outro = outroTerminal();
    EXPECT_EQ(testsupport::escalar(outro->Conexao, "select count(*) from VENDAS_DETALHE").toInt(), 0);
    // The entry stays typed for another try.
    EXPECT_EQ(pdv->pagina().produto.isEmpty(), false);
}

// The total follows the discount inside the open edit, before any post: 30 - 2,55 = 27,45. The
// cancel afterwards drops the change.
TEST_F(LancaItem, AHeaderDiscountMovesTheTotalAtOnce)
{
    produto(17, 10, "10.00");
    tela();
    lanca(17, "3");
    pdv->qryVenda.edit();
    pdv->qryVenda.fieldByName("DESCONTO").setAsCurrency(Currency::fromString("2,55"));
    EXPECT_EQ(pdv->qryVenda.fieldByName("TOTAL").asCurrency().toString(), "27.45");
    pdv->qryVenda.cancel();
    // A sale without its customer names none on the delivery page.
    EXPECT_EQ(pdv->lblCliente, QStringLiteral("CLIENTE NÃO FOI LOCALIZADO"));
}

TEST_F(LancaItem, NoItemWhileTheSaleClosingHoldsTheScreen)
{
    produto(16, 10, "1.00");
    tela();
    // Set once the screen is open. The entry is then dropped without a row, and no message is
    // scripted for it.
    dados->tela = "FPG";
    lanca(16);
    EXPECT_EQ(itens(), 0);
}

} // namespace
} // namespace saletest
