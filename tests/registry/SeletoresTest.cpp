// The product pickers of the sale screens on a real database: the price check (scale labels
// by prefix), the advanced search (stock rule, brand filter, the code handed back) and the
// variant picker.
#include "ProdutoFixture.h"

#include "registry/BuscaPreco.h"
#include "registry/Grade.h"
#include "registry/Pesquisa.h"

#include "core/Dados.h"

using namespace registry;

namespace registrytest {
namespace {

// Gives the three pickers the same five products. They differ in stock, brand, status and company,
// so each rule shows in which codes come back.
class Seletores : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        executa(QStringLiteral("insert into MARCA (CODIGO, DESCRICAO, ATIVO) values (2, 'YPE', 'S')"));
        // Products 1 and 5 share description and brand but belong to different companies, so only
        // the code tells them apart.
        produto(1, QStringLiteral("DETERGENTE YPE"), {{"CODBARRA", "7896098900208"}, {"PR_VENDA", "2.49"}, {"FK_MARCA", 2},
                                                       {"QTD_ATUAL", "10"}, {"LOCALIZACAO", "CORREDOR 2"}});
        produto(2, QStringLiteral("DETERGENTE LIMPOL"), {{"PR_VENDA", "2.19"}, {"QTD_ATUAL", "0"}, {"REFERENCIA", "LMP"}});
        // The price goes over a thousand to show the thousands point, and the barcode shares its
        // first six digits with the scale label tried later.
        produto(3, QStringLiteral("PICANHA KG"), {{"CODBARRA", "2012340000000"}, {"PR_VENDA", "1289.9"}, {"QTD_ATUAL", "-2"}});
        produto(4, QStringLiteral("DETERGENTE NEUTRO"), {{"PR_VENDA", "3"}, {"QTD_ATUAL", "5"}, {"ATIVO", "N"}});
        produto(5, QStringLiteral("DETERGENTE YPE"), {{"PR_VENDA", "2.59"}, {"QTD_ATUAL", "1"}, {"FK_MARCA", 2}}, 2);
    }
};

TEST_F(Seletores, BuscaPreco_ShowsTheFirstMatchAndItsPrice)
{
    TFrmBuscaPreco b(*dados);
    EXPECT_EQ(b.lblProduto, "");
    b.edtBuscaChange(QStringLiteral("7896098900208"));
    EXPECT_EQ(b.lblProduto, "1 - DETERGENTE YPE");
    EXPECT_EQ(b.lblPreco, "R$ 2,49");
    // LMP is the product's reference and does not occur in its description.
    b.edtBuscaChange(QStringLiteral("LMP"));
    EXPECT_EQ(b.lblProduto, "2 - DETERGENTE LIMPOL");
    // An empty text clears the labels instead of matching the first product of all.
    b.edtBuscaChange(QStringLiteral(""));
    EXPECT_EQ(b.lblProduto, "");
    EXPECT_EQ(b.lblPreco, "");
    // A search without a match must also clear what an earlier one showed.
    b.edtBuscaChange(QStringLiteral("NADA ASSIM"));
    EXPECT_EQ(b.lblProduto, "");
    b.edtBuscaChange(QStringLiteral("PICANHA"));
    EXPECT_EQ(b.lblPreco, "R$ 1.289,90");
}

TEST_F(Seletores, BuscaPreco_AScaleLabelIsMatchedByItsFirstSixCharacters)
{
    // With prefix 2, 2012340015908 is cut to 201234, which finds the barcode 2012340000000
    // although the remaining digits differ. 7896098900208 does not start with 2 and stays whole.
    executa(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, PREFIXO_BALANCA) values (1, '2')"));
    TFrmBuscaPreco b(*dados);
    EXPECT_EQ(b.padrao(QStringLiteral("2012340015908")), "201234%");
    EXPECT_EQ(b.padrao(QStringLiteral("7896098900208")), "7896098900208%");
    b.edtBuscaChange(QStringLiteral("2012340015908"));
    EXPECT_EQ(b.lblProduto, "3 - PICANHA KG");
    // Without a prefix in the settings the whole text is matched.
    executa(QStringLiteral("update VENDAS_PARAMETROS set PREFIXO_BALANCA = null"));
    // The same object gives a new pattern after the update, so the prefix is not kept from when it
    // was made.
    EXPECT_EQ(b.padrao(QStringLiteral("2012340015908")), "2012340015908%");
}

TEST_F(Seletores, Pesquisa_StockRuleOfTheCompanyAndActiveProductsOfEveryCompany)
{
    TfrmPesquisa p(*dados);
    p.edtDescricao = QStringLiteral("DETERGENTE");
    p.localiza();
    QStringList codigos = coluna(p.qryPesquisa, QStringLiteral("CODIGO"));
    EXPECT_EQ(codigos.value(0), "2") << "LIMPOL before YPE: description order";
    // Products 1 and 5 have the same description, so their relative order is not fixed; sorting
    // makes the comparison steady. The first row was checked before this.
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"1", "2", "5"}));
    // With the setting at N, product 2 with stock 0 and product 3 with -2 leave the list. Product
    // 4 is out because it is inactive, even with stock 5.
    executa(QStringLiteral("update EMPRESA set CHECA_ESTOQUE_FISCAL = 'N' where CODIGO = 1"));
    p.edtDescricao.clear();
    p.localiza();
    codigos = coluna(p.qryPesquisa, QStringLiteral("CODIGO"));
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"1", "5"})) << "stock 0 and below is hidden";
}

TEST_F(Seletores, Pesquisa_EachBoxFiltersAndTheChoiceNamesTheProduct)
{
    // caixa points to the member that holds the box's text, so one loop can fill a different box
    // in each case. "3A" must find nothing rather than product 3, and a barcode must be typed
    // whole.
    struct Caso {
        const char *nome;
        QString TfrmPesquisa::*caixa;
        const char *texto;
        QStringList codigos;
    } const casos[] = {
        {"code", &TfrmPesquisa::edtCodigo, "3", {"3"}},
        {"code not a number", &TfrmPesquisa::edtCodigo, "3A", {}},
        {"reference", &TfrmPesquisa::edtReferencia, "LM", {"2"}},
        {"location", &TfrmPesquisa::edtLocalizacao, "CORR", {"1"}},
        {"brand", &TfrmPesquisa::edtMarca, "YP", {"1", "5"}},
        {"barcode exact", &TfrmPesquisa::edtCodBarras, "7896098900208", {"1"}},
        {"barcode prefix", &TfrmPesquisa::edtCodBarras, "789609", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new search for each case, so that no text from an earlier box narrows the result.
        TfrmPesquisa p(*dados);
        p.*(c.caixa) = QString::fromLatin1(c.texto);
        p.localiza();
        QStringList codigos = coluna(p.qryPesquisa, QStringLiteral("CODIGO"));
        codigos.sort();
        EXPECT_EQ(codigos, c.codigos);
    }
    // Two products with one description: the code says which was chosen.
    TfrmPesquisa p(*dados);
    p.edtMarca = QStringLiteral("YPE");
    p.localiza();
    // Locates by code, as the description would fit two rows.
    ASSERT_TRUE(p.qryPesquisa.locate(QStringLiteral("CODIGO"), 5));
    p.escolhe();
    EXPECT_EQ(p.vDescricao, "DETERGENTE YPE");
    EXPECT_EQ(p.vCodigo, 5);
    // Cancelling also clears a choice already made, so the caller gets no product.
    p.cancela();
    EXPECT_EQ(p.vDescricao, "");
    EXPECT_EQ(p.vCodigo, 0);
}

TEST_F(Seletores, Pesquisa_PartSearchOfTheCompany)
{
    pesquisaPorParte(true);
    TfrmPesquisa p(*dados);
    // NEUTRO lies inside the description of product 4, so part search would find it if it were
    // active.
    p.edtDescricao = QStringLiteral("NEUTRO");
    p.localiza();
    EXPECT_TRUE(p.qryPesquisa.isEmpty()) << "inactive";
    p.edtDescricao = QStringLiteral("LIMP");
    p.localiza();
    EXPECT_EQ(coluna(p.qryPesquisa, QStringLiteral("CODIGO")), QStringList{"2"});
}

TEST_F(Seletores, Grade_ListsByDescriptionAndHandsBackTheChosenRow)
{
    // Added out of order, with GG on product 2: the list must sort by description and keep to the
    // product asked for.
    variante(31, 1, QStringLiteral("P"), 1, QStringLiteral("10"));
    variante(32, 1, QStringLiteral("M"), 1, QStringLiteral("11"));
    variante(33, 1, QStringLiteral("G"), 1, QStringLiteral("12"));
    variante(34, 2, QStringLiteral("GG"), 1);
    TFrmGrade g(*dados);
    g.abre(1);
    EXPECT_EQ(coluna(g.qryGrade, QStringLiteral("DESCRICAO")), (QStringList{"G", "M", "P"}));
    // Opening the list chooses nothing even though it has rows; idGrade changes only with escolhe.
    EXPECT_EQ(g.idGrade, 0) << "Esc chooses nothing";
    ASSERT_TRUE(g.qryGrade.locate(QStringLiteral("DESCRICAO"), QStringLiteral("M")));
    g.escolhe();
    EXPECT_EQ(g.idGrade, 32);
}

} // namespace
} // namespace registrytest
