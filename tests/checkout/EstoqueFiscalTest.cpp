// The fiscal-stock shortage dialog: which items are short, which products may stand in for
// them, the links written, the refusal when none can, and the flag that a later sale never
// inherits.
#include "FechaVendaFixture.h"

#include "checkout/Estoque_FI_Insuficiente.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using namespace checkouttest;
using checkout::TfrmEstoque_FI_Insuficiente;

namespace {

// Exercises the fiscal-stock check on sale 10, which has 2 units of product 21 and 1 unit of
// product 22. SetUp leaves the first item short and adds three candidate substitutes, so the
// expected lists follow from their quantities. Tests open the dialog object directly or hand
// mostra to ChecaEstoqueFiscal, where the callback plays the operator. Results are read from the
// dialog's fields, from dados->vMudouEstoque and from the link column of the sale's items.
class EstoqueFiscal : public FechaVendaTest {
protected:
    void SetUp() override
    {
        FechaVendaTest::SetUp();
        empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
        fiscal(21, "1");   // 2 sold: short
        fiscal(22, "1");   // 1 sold: covered
        produto(41, 10, "50.00", {{"DESCRICAO", "CAMISA LISA BRANCA"}, {"QTD_FISCAL", "2"}});   // covers 2 exactly
        produto(42, 10, "50.00", {{"DESCRICAO", "CAMISA LISA PRETA"}, {"QTD_FISCAL", "1"}});    // never for 2
        produto(43, 10, "50.00", {{"DESCRICAO", "CAMISETA ESTAMPADA"}, {"QTD_FISCAL", "30"}});
    }
    TfrmEstoque_FI_Insuficiente::Mostra mostra; // the dialog's stand-in a test sets
    void fiscal(int produto, const char *qtd)
    {
        executa("update PRODUTO set QTD_FISCAL=:Q where CODIGO=:P", {{"Q", QString::fromLatin1(qtd)}, {"P", produto}});
    }
    QString similar(int item)
    {
        // An item without a link reads as "0" through the coalesce, so NULL and 0 count alike. The
        // sale is fixed at 10; links of sale 12 are not seen here.
        return texto("select coalesce(ID_PRODUTO_SIMILAR, 0) from VENDAS_DETALHE where FKVENDA=10 and ITEM=:I", {{"I", item}});
    }
};

TEST_F(EstoqueFiscal, ShortItemsAndTheirSubstitutes_CoverTheWholeQuantity)
{
    TfrmEstoque_FI_Insuficiente d(*dados);
    d.abre(kVenda);
    ASSERT_EQ(d.itens.size(), 1);
    EXPECT_EQ(d.itens[0].idProduto, 21);
    EXPECT_EQ(d.itens[0].qtd, base::Currency(2));
    QList<int> codigos;
    for (const auto &s : d.itens[0].substitutos)
        codigos << s.codigo;
    EXPECT_EQ(codigos, QList<int>({41, 43})) << "by description; QTD_FISCAL 1 never covers 2, and the sold product is not offered";
    // The first substitute in description order comes preselected: CAMISA LISA BRANCA sorts before
    // CAMISETA ESTAMPADA.
    EXPECT_EQ(d.itens[0].escolhido, 41);
    EXPECT_TRUE(TfrmEstoque_FI_Insuficiente::TemEstoqueFiscalInsuficiente(*dados, kVenda));
}

TEST_F(EstoqueFiscal, F5LinksEachItemToItsChosenProduct)
{
    bool mostrado = false;
    mostra = [&](TfrmEstoque_FI_Insuficiente &d) {
        mostrado = true;
        // Product 43 is picked instead of the preselected 41, so the stored link proves that the
        // operator's choice was written and not the default.
        d.itens[0].escolhido = 43;
        dialogos->expectInformation("Produtos alterados com sucesso!");
        d.btnCorrigirClick();
        EXPECT_TRUE(d.fechar);
    };
    // Cleared beforehand, so that finding it true after the call shows that the correction set it.
    dados->vMudouEstoque = false;
    TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, mostra);
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(dados->vMudouEstoque);
    EXPECT_EQ(similar(1), "43");
    EXPECT_EQ(similar(2), "0") << "a covered item is left alone";
}

TEST_F(EstoqueFiscal, NoProductCovers_RefusedNothingLinked_TheIssueStops)
{
    // With 41 at 1, 43 at 1.5 and 42 already at 1, none of the three reaches the 2 units sold.
    fiscal(41, "1");
    fiscal(43, "1.5");
    mostra = [&](TfrmEstoque_FI_Insuficiente &d) {
        EXPECT_TRUE(d.itens[0].substitutos.isEmpty());
        try {
            d.btnCorrigirClick();
            ADD_FAILURE() << "linked without a substitute";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), "Não existem produtos com Estoque Fiscal!");
        }
        EXPECT_FALSE(d.fechar);
        EXPECT_TRUE(d.btnCorrigirHabilitado);
    };
    // Starting from true shows that a leftover flag does not let the short sale through: the call
    // must still throw.
    dados->vMudouEstoque = true;
    try {
        TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, mostra);
        ADD_FAILURE() << "the issue went on";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "Existem produtos sem estoque fiscal!");
    }
    EXPECT_EQ(similar(1), "0");
}

TEST_F(EstoqueFiscal, AnEarlierSalesLinkNeverLetsTheNextSalesShortItemsThrough)
{
    mostra = [&](TfrmEstoque_FI_Insuficiente &d) {
        dialogos->expectInformation("Produtos alterados com sucesso!");
        d.btnCorrigirClick();
    };
    TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, mostra);
    ASSERT_TRUE(dados->vMudouEstoque);
    // The next sale: the closing opens on it, the operator leaves the dialog with Esc.
    vendaCom(12, {{"ID_CLIENTE", 5}, {"FK_VENDEDOR", 2}, {"SUBTOTAL", "90"}, {"TOTAL", "90"}});
    item(12, 1, 21, "2", "45.00");
    fecha(12);
    EXPECT_FALSE(dados->vMudouEstoque);
    // An empty callback is the operator leaving without correcting. Item 1 of sale 12 needs 2
    // units of product 21, which still has 1, so the check has to throw.
    mostra = [](TfrmEstoque_FI_Insuficiente &) {};
    EXPECT_THROW(TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, 12, mostra), base::Error);
}

TEST_F(EstoqueFiscal, CoveredSaleOrCompanyWithoutFiscalStock_NoDialog)
{
    int vezes = 0;
    mostra = [&](TfrmEstoque_FI_Insuficiente &) { ++vezes; };
    fiscal(21, "2"); // equal to the quantity sold: not short
    EXPECT_FALSE(TfrmEstoque_FI_Insuficiente::TemEstoqueFiscalInsuficiente(*dados, kVenda));
    TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, mostra);
    // Makes the item short again, so that the company flag alone can keep the dialog closed in the
    // second call.
    fiscal(21, "0");
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "N");
    TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, mostra);
    EXPECT_EQ(vezes, 0);
}

} // namespace
