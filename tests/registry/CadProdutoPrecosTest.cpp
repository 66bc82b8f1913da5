// The product screen's prices on a real database: the price fields recomputing each other as the
// focus leaves them, the kit's prices from its composition rows (read back with isql-fb), and the
// internal barcode of a product without one.
#include "ProdutoFixture.h"

#include "registry/CadProduto.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

using namespace registry;
using base::Currency;
using core::campo;

namespace registrytest {
namespace {

class CadProdutoPrecos : public ProdutoTest {
protected:
    // Each call puts a new screen in tela and destroys the one before, so a reference returned
    // earlier must not be used afterwards.
    TFrmCadProduto &abre(int codigo)
    {
        tela = std::make_unique<TFrmCadProduto>(*dados);
        tela->abre(codigo);
        tela->FormShow();
        return *tela;
    }
    // Looks the field up in whatever screen tela holds now, so abre() has to come first.
    db::Field &f(const char *nome) { return campo(tela->qryProdutos, nome); }
    static Currency c(const char *texto) { return Currency::fromString(QString::fromLatin1(texto)); }

    std::unique_ptr<TFrmCadProduto> tela;
};

// One price field typed and left, and what every price field holds then.
struct CasoPreco {
    const char *nome;
    // The five texts go into PR_CUSTO, PERC_CUSTO, PR_CUSTO2, MARGEM and PR_VENDA in this order,
    // and the five expected ones are compared with the same fields. They are written with a
    // decimal comma.
    const char *compra, *custos, *custo, *lucro, *venda; // the fields before
    void (TFrmCadProduto::*sai)();                      // the field left
    const char *compraDepois, *custosDepois, *custoDepois, *lucroDepois, *vendaDepois;
};

TEST_F(CadProdutoPrecos, PriceFields_RecomputeEachOtherWhenLeft)
{
    using T = TFrmCadProduto;
    // In the first row 10 plus 10 % gives cost 11, and 11 plus 50 % gives 16,5. Leaving the
    // purchase price updates the cost to 21 but keeps sale price 9. Leaving the cost works
    // backwards: 12,5 over 10 is 25 % costs, and 12,5 plus 20 % is 15. A zero purchase price or
    // cost would be a divisor of zero, so the percentage stays as it was.
    const CasoPreco casos[] = {
        {"costs 10 % and margin 50 % from 10,00", "10", "10", "0", "50", "0", &T::PercCustoExit, "10", "10", "11", "50", "16,5"},
        {"purchase price leaves the sale price", "20", "5", "0", "50", "9", &T::PrecoCompraExit, "20", "5", "21", "50", "9"},
        {"sale price 22,00 over cost 11,00 gives margin 100", "10", "10", "11", "50", "22", &T::PrecoVendaExit, "10", "10", "11", "100",
         "22"},
        {"cost below purchase gives costs 0, not negative", "10", "10", "8", "50", "0", &T::PrecoCustoExit, "10", "0", "8", "50", "12"},
        {"cost above purchase gives its costs", "10", "0", "12,5", "20", "0", &T::PrecoCustoExit, "10", "25", "12,5", "20", "15"},
        {"purchase 0 leaves the costs", "0", "7", "5", "10", "0", &T::PrecoCustoExit, "0", "7", "5", "10", "5,5"},
        {"purchase 0 leaves the margin", "0", "0", "5", "30", "50", &T::PrecoVendaExit, "0", "0", "5", "30", "50"},
        {"cost 0 leaves the margin", "10", "0", "0", "30", "50", &T::PrecoVendaExit, "10", "0", "0", "30", "50"},
        {"sale below cost gives margin 0", "10", "0", "10", "30", "8", &T::PrecoVendaExit, "10", "0", "10", "0", "8"},
        {"margin kept at the column's scale", "3", "0", "3", "0", "4", &T::PrecoVendaExit, "3", "0", "3", "33,33", "4"},
        {"margin rounds the sale price half away from zero", "1", "0", "0,99", "12,5", "0", &T::MargemExit, "1", "0", "0,99", "12,5",
         "1,11"},
    };
    produto(30, QStringLiteral("CAFE 500G"));
    for (const CasoPreco &k : casos) {
        SCOPED_TRACE(k.nome);
        // Every case starts from a newly opened screen and sets all five fields itself, so no
        // result carries over from the case before.
        TFrmCadProduto &t = abre(30);
        f("PR_CUSTO").setAsCurrency(c(k.compra));
        f("PERC_CUSTO").setAsCurrency(c(k.custos));
        f("PR_CUSTO2").setAsCurrency(c(k.custo));
        f("MARGEM").setAsCurrency(c(k.lucro));
        f("PR_VENDA").setAsCurrency(c(k.venda));
        (t.*k.sai)();
        EXPECT_EQ(f("PR_CUSTO").asCurrency(), c(k.compraDepois));
        EXPECT_EQ(f("PERC_CUSTO").asCurrency(), c(k.custosDepois));
        EXPECT_EQ(f("PR_CUSTO2").asCurrency(), c(k.custoDepois));
        // The margin is compared at two decimals because it is a quotient: 4 over 3 gives
        // 33,333..., which has to match 33,33. The other fields are compared as they are.
        EXPECT_EQ(f("MARGEM").asCurrency().round(2), c(k.lucroDepois));
        EXPECT_EQ(f("PR_VENDA").asCurrency(), c(k.vendaDepois));
        t.FormClose();
    }
}

TEST_F(CadProdutoPrecos, PriceFields_InTheirOrderFromPurchasePriceToSalePrice)
{
    produto(30, QStringLiteral("CAFE 500G"));
    TFrmCadProduto &t = abre(30);
    f("PR_CUSTO").setAsCurrency(Currency(10));
    t.PrecoCompraExit();
    f("PERC_CUSTO").setAsCurrency(Currency(10));
    t.PercCustoExit();
    // Leaving the cost untouched works the percentage out again from 11 over 10 and gets the same
    // 10, so tabbing through does not disturb what was typed.
    t.PrecoCustoExit();
    f("MARGEM").setAsCurrency(Currency(50));
    t.MargemExit();
    EXPECT_EQ(f("PR_CUSTO2").asCurrency(), Currency(11));
    EXPECT_EQ(f("PR_VENDA").asCurrency(), c("16,5"));
    // Typing the sale price reverses the direction: 22 over cost 11 gives margin 100, which
    // replaces the 50 typed before, and that is what the save must store.
    f("PR_VENDA").setAsCurrency(Currency(22));
    t.PrecoVendaExit();
    EXPECT_EQ(f("MARGEM").asCurrency(), Currency(100));
    ASSERT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(isql(QStringLiteral("select PR_CUSTO, PERC_CUSTO, PR_CUSTO2, MARGEM, PR_VENDA from PRODUTO where CODIGO = 30;"))
                  .last(),
              QStringLiteral("10.00 10.00 11.00 100.00 22.00"));
}

TEST_F(CadProdutoPrecos, Kit_PricesFollowItsCompositionRows)
{
    // The kit starts with sale price 1 and margin 25, so the first repricing has an old price to
    // record and the cost and sale price differ.
    produto(40, QStringLiteral("CESTA BASICA"), {{"COMPOSICAO", "S"}, {"MARGEM", "25"}, {"PR_VENDA", "1"}});
    produto(41, QStringLiteral("OLEO 900ML"), {{"PR_VENDA", "3.5"}});
    produto(42, QStringLiteral("ACUCAR 1KG"), {{"PR_VENDA", "5"}});
    produto(43, QStringLiteral("SAL INATIVO"), {{"PR_VENDA", "9"}, {"ATIVO", "N"}});
    TFrmCadProduto &t = abre(40);
    // abre() leaves the product row open for editing. That edit is dropped first, since the kit's
    // prices are to come from its composition rows.
    t.qryProdutos.cancel();
    t.abreComposicao();
    db::Query &kit = t.qryComposicao;
    // Adds a component as the grid does: a new row starts with quantity 1, the product code brings
    // in price and description, and the post reprices the kit.
    const auto componente = [&](int codigo, int qtd) {
        kit.append();
        EXPECT_EQ(campo(kit, "QUANTIDADE").asCurrency(), Currency(1));
        campo(kit, "ID_PRODUTO").setAsInteger(codigo);
        campo(kit, "QUANTIDADE").setAsCurrency(Currency(qtd));
        kit.post();
    };
    componente(41, 2);
    EXPECT_EQ(campo(kit, "PRECO").asCurrency(), c("3,5")) << "the component's sale price";
    EXPECT_EQ(campo(kit, "DESCRICAO_SL").asString(), QStringLiteral("OLEO 900ML"));
    componente(42, 1);
    // 2 x 3,50 plus 1 x 5,00 is 12, which becomes the kit's cost; with margin 25 the sale price is
    // 15.
    EXPECT_EQ(t.totalComposicao(), Currency(12));
    EXPECT_EQ(isql(QStringLiteral("select PR_CUSTO, PR_VENDA from PRODUTO where CODIGO = 40;")).last(),
              QStringLiteral("12.00 15.00"));
    const QStringList linhas =
        isql(QStringLiteral("select ID_PRODUTO, QUANTIDADE, PRECO, TOTAL from PRODUTO_COMPOSICAO where FK_PRODUTO = 40 order by ID_PRODUTO;"));
    EXPECT_EQ(linhas, (QStringList{"41 2.000 3.50 7.00", "42 1.000 5.00 5.00"}));
    // Each history row holds the price being replaced. The first component makes the kit 7 plus 25
    // %, or 8.75, replacing 1.00; the second makes it 15, replacing 8.75.
    EXPECT_EQ(isql(QStringLiteral("select ULTIMO_PRECO from PROD_ULTIMOS_PRECOS where FKPRODUTO = 40 order by CODIGO;")),
              (QStringList{"1.00", "8.75"}))
        << "each repricing is a price change of the kit";

    // An inactive product gives no price; deleting every component leaves the kit at 0.
    componente(43, 1);
    EXPECT_EQ(campo(kit, "PRECO").asCurrency(), Currency());
    kit.first();
    // The loop relies on each deletion leaving the dataset on a remaining row, until there is
    // none.
    while (!kit.isEmpty())
        kit.deleteRecord();
    EXPECT_EQ(isql(QStringLiteral("select PR_CUSTO, PR_VENDA from PRODUTO where CODIGO = 40;")).last(),
              QStringLiteral("0.00 0.00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from PRODUTO_COMPOSICAO where FK_PRODUTO = 40")).toInt(), 0);
}

TEST_F(CadProdutoPrecos, InternalBarcode_777TheCodeAndTheEan13CheckDigit)
{
    // The code is padded with zeros to nine digits after 777, and 999999999 fills them all. For
    // 123 the digits 777000000123, weighted 1 and 3 in turn from the left, add up to 49, so the
    // check digit that reaches 50 is 1.
    const std::pair<qint64, const char *> casos[] = {
        {1, "7770000000012"}, {123, "7770000001231"}, {999999999, "7779999999994"}, {40, "7770000000401"}};
    for (const auto &[codigo, ean] : casos) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(TFrmCadProduto::codigoBarrasInterno(codigo), QString::fromLatin1(ean));
    }
}

TEST_F(CadProdutoPrecos, InternalBarcode_FillsABlankBarcodeFieldWhenLeft)
{
    // One barcode is empty and the other holds two spaces; both count as blank, and both are given
    // the same internal code.
    produto(123, QStringLiteral("CAFE 500G"), {{"CODBARRA", ""}, {"COD_BARRA_ATACADO", "  "}});
    TFrmCadProduto &t = abre(123);
    t.CodBarraExit();
    EXPECT_EQ(f("CODBARRA").asString(), QStringLiteral("7770000001231"));
    t.CodBarraAtacadoExit();
    EXPECT_EQ(f("COD_BARRA_ATACADO").asString(), QStringLiteral("7770000001231"));
    // A barcode typed stays; leaving the scale code fills a blank barcode too.
    f("CODBARRA").setAsString(QStringLiteral("7891234567895"));
    t.CodBarraExit();
    t.CodBalancaExit();
    EXPECT_EQ(f("CODBARRA").asString(), QStringLiteral("7891234567895"));
    f("CODBARRA").clear();
    t.CodBalancaExit();
    EXPECT_EQ(f("CODBARRA").asString(), QStringLiteral("7770000001231"));
    ASSERT_TRUE(t.btnSalvarClick());
    EXPECT_EQ(isql(QStringLiteral("select CODBARRA from PRODUTO where CODIGO = 123;")).last(), QStringLiteral("7770000001231"));
}

} // namespace
} // namespace registrytest
