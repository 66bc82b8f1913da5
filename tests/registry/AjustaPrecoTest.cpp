// The bulk price adjustment on a real database: the recomputation of a row, the refusal of a
// purchase price above the sale price, the price date, the products listed and the search.
#include "ProdutoFixture.h"

#include "registry/AjustaPreco.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"

using namespace registry;
using base::Currency;
using core::campo;

namespace registrytest {
namespace {

// Edits rows of the price list and calls its search handlers, then reads PRODUTO back with
// separate queries, so a test sees what was written and not only what the list holds. The set-up
// stores four products and the menu right before the screen is created and shown. From there a
// test either changes one cell at a time through `muda`, which posts the row, or clicks a column
// title and types a search text. Tests that look at the price date freeze the clock first.
class AjustaPreco : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        produto(15, QStringLiteral("DETERGENTE 500ML"), {{"PR_VENDA", "20"}, {"REFERENCIA", "DT500"}, {"CODBARRA", "7890000000155"}});
        produto(16, QStringLiteral("SABAO EM PO 1KG"), {{"PR_VENDA", "12"}, {"PR_CUSTO", "8"}, {"MARGEM", "50"}});
        produto(150, QStringLiteral("AMACIANTE 2L"), {{"PR_VENDA", "9"}}, 2); // another company's
        produto(151, QStringLiteral("ALVEJANTE 1L"), {{"ATIVO", "N"}});
        // The right has to be stored before FormCreate, which already decides whether the grid is
        // read-only. "SSSS" leaves it editable; the last test stores "SSNN" and gets a read-only
        // one.
        direitoTela(QStringLiteral("MnAjustaPreco"), QStringLiteral("SSSS"));
        dados->aMenu = QStringLiteral("MnAjustaPreco");
        tela = std::make_unique<TFrmAjustaPreco>(*dados);
        tela->FormCreate();
        tela->FormShow();
    }
    // Moves to product `codigo` in the grid and changes one cell as the grid does.
    void muda(int codigo, const char *coluna, const char *valor)
    {
        // Inside this method the parameter `valor` hides the fixture's function of the same name.
        db::Dataset &d = tela->lista();
        // An ASSERT in a helper leaves only the helper: the test is marked failed but goes on with
        // its next line.
        ASSERT_TRUE(d.locate(QStringLiteral("CODIGO"), codigo));
        d.edit();
        campo(d, coluna).setAsCurrency(Currency::fromString(QString::fromLatin1(valor)));
        d.post();
    }
    Currency preco(int codigo, const char *coluna)
    {
        // A column name cannot be a bound parameter, so it goes into the SQL text, while the code
        // is bound.
        return dinheiro(valor(QStringLiteral("select %1 from PRODUTO where CODIGO = :C").arg(QLatin1String(coluna)), {{"C", codigo}}));
    }
    QVariant dataPreco(int codigo) { return valor(QStringLiteral("select DATA_PRECO from PRODUTO where CODIGO = :C"), {{"C", codigo}}); }

    std::unique_ptr<TFrmAjustaPreco> tela;
};

TEST_F(AjustaPreco, List_ActiveProductsOfEveryCompanyInCodeOrder)
{
    // 151 is inactive and left out; 150 belongs to company 2 and is still listed. The order is
    // numeric, as text order would put 150 before 16.
    EXPECT_EQ(coluna(tela->lista(), QStringLiteral("CODIGO")), (QStringList{"15", "16", "150"}));
    EXPECT_FALSE(tela->somenteLeitura());
    EXPECT_EQ(tela->captionLocalizar, "F6 | Localizar ");
    EXPECT_EQ(tela->foco, "edtLoc");
}

TEST_F(AjustaPreco, Row_PurchaseCostAndMarginGiveCostAndSalePrice)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
    muda(15, "PR_CUSTO", "20,00");
    muda(15, "PERC_CUSTO", "5");
    muda(15, "MARGEM", "40");
    // 20,00 plus 5 % is 21,00; a margin of 40 % on 21,00 adds 8,40, which gives 29,40.
    EXPECT_EQ(preco(15, "PR_CUSTO2"), Currency(21));
    EXPECT_EQ(preco(15, "PR_VENDA"), Currency::fromString("29,40"));
    EXPECT_EQ(dataPreco(15).toDate(), QDate(2026, 4, 2));
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from PROD_ULTIMOS_PRECOS")), 0) << "only the product screen keeps a history";
}

TEST_F(AjustaPreco, Row_ResultsRoundHalfAwayFromZero)
{
    muda(16, "PR_CUSTO", "10,05");
    muda(16, "PERC_CUSTO", "5"); // 10,5525 -> 10,55
    EXPECT_EQ(preco(16, "PR_CUSTO2"), Currency::fromString("10,55"));
    muda(16, "MARGEM", "15"); // 10,55 + 1,5825 = 12,1325 -> 12,13
    // The margin is applied to the cost already rounded: 15 % on the unrounded 10,5525 would give
    // 12,135375 and end as 12,14.
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency::fromString("12,13"));
    muda(16, "MARGEM", "15,5"); // 10,55 + 1,63525 = 12,18525 -> 12,19
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency::fromString("12,19"));
}

TEST_F(AjustaPreco, Row_PurchaseAboveSaleIsRefusedEqualIsAccepted)
{
    db::Dataset &d = tela->lista();
    ASSERT_TRUE(d.locate(QStringLiteral("CODIGO"), 16));
    d.edit();
    // One cent below the purchase price of 8 stored by the set-up.
    campo(d, "PR_VENDA").setAsCurrency(Currency::fromString("7,99"));
    try {
        d.post();
        ADD_FAILURE() << "a sale price below the purchase price was written";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), TFrmAjustaPreco::kCompraAcimaDaVenda);
    }
    EXPECT_EQ(d.state(), db::DatasetState::Edit) << "the row stays for correction";
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency(12));
    // The row is still in edit after the refusal, so no second edit() is needed. A sale price
    // equal to the purchase price is the lowest one accepted.
    campo(d, "PR_VENDA").setAsCurrency(Currency(8));
    d.post();
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency(8));
}

TEST_F(AjustaPreco, PriceDate_OnlyWhenTheSalePriceChanged)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 4, 3), QTime(8, 0)));
    // Purchase 8, cost 0 %, margin 50 %: a purchase price of 8 again recomputes 12, as it was.
    muda(16, "PR_CUSTO", "8");
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency(12));
    EXPECT_TRUE(dataPreco(16).isNull());
    // 60 % on 8 gives 12,80 instead of 12, so this time the date is written.
    muda(16, "MARGEM", "60");
    EXPECT_EQ(preco(16, "PR_VENDA"), Currency::fromString("12,80"));
    EXPECT_EQ(dataPreco(16).toDate(), QDate(2026, 4, 3));
}

TEST_F(AjustaPreco, Search_ByCodeReferenceBarcodeAndDescription)
{
    // `coluna` is the grid column clicked: 0 code, 1 reference, 2 barcode, 3 description. A code
    // must match whole ("1" finds nothing), the others match from their start, and an empty text
    // lists everything in the order of the column.
    struct Caso {
        int coluna;
        const char *texto;
        QStringList codigos;
    } const casos[] = {{0, "15", {"15"}},         {0, "1", {}},            {1, "DT", {"15"}}, {2, "789", {"15"}},
                       {3, "SABAO", {"16"}},      {3, "PO", {}},           {3, "", {"150", "15", "16"}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.coluna).arg(QLatin1String(c.texto)).toStdString());
        tela->DBGrid1TitleClick(c.coluna);
        tela->edtLocChange(QString::fromLatin1(c.texto));
        EXPECT_EQ(coluna(tela->lista(), QStringLiteral("CODIGO")), c.codigos);
    }
    // Column 3 is still chosen from the last case, so only the setting changes: "PO" now matches
    // inside "SABAO EM PO 1KG".
    pesquisaPorParte(true);
    tela->edtLocChange(QStringLiteral("PO"));
    EXPECT_EQ(coluna(tela->lista(), QStringLiteral("CODIGO")), QStringList{"16"});
}

TEST_F(AjustaPreco, TitleClick_AlwaysAscendingAndLaterColumnsOnlyClearTheSearch)
{
    tela->DBGrid1TitleClick(3);
    EXPECT_EQ(tela->captionLocalizar, "F6 | Localizar <<Descrição>>");
    EXPECT_EQ(tela->tituloGrade(3), ">>Descrição");
    EXPECT_EQ(tela->tituloGrade(2), "Cód.Barras");
    tela->DBGrid1TitleClick(3);
    EXPECT_EQ(coluna(tela->lista(), QStringLiteral("CODIGO")), (QStringList{"150", "15", "16"})) << "still ascending";
    tela->edtLocChange(QStringLiteral("SAB"));
    // Column 8 becomes the current index and empties the text, but the caption keeps naming the
    // last searchable column.
    tela->DBGrid1TitleClick(8);
    EXPECT_EQ(tela->edtLoc, "");
    EXPECT_EQ(tela->idx, 8);
    EXPECT_EQ(tela->captionLocalizar, "F6 | Localizar <<Descrição>>");
    tela->edtLocChange(QStringLiteral("XYZ"));
    EXPECT_EQ(tela->lista().recordCount(), 3) << "no filter and no order";
}

TEST_F(AjustaPreco, Rights_WithoutEditTheGridIsReadOnly)
{
    direitoTela(QStringLiteral("MnAjustaPreco"), QStringLiteral("SSNN"));
    TFrmAjustaPreco t(*dados);
    // FormShow is not needed here, and the menu name is still the one set by the set-up.
    t.FormCreate();
    EXPECT_TRUE(t.somenteLeitura());
}

} // namespace
} // namespace registrytest
