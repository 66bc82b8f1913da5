// The product stock card on a real database: what each list shows, the sums, and the total of
// sales that counts each sale once and leaves out cancelled and voided documents.
#include "ProdutoFixture.h"

#include "registry/Cardex.h"

#include "core/Dados.h"

using namespace registry;
using base::Currency;

namespace registrytest {
namespace {

// Every test here writes its purchases, sales and fiscal documents into the database, calls
// AbrirQuerys on a screen set to product 7, and then checks the lists and totals it filled. Rows
// of product 8, and sales that are open or cancelled, are stored among them to show what the lists
// leave out. The per-list totals simply sum their list, while totalGeralVendas combines the three
// kinds of sale without counting one twice. The last test calls AbrirQuerys a second time to pick
// up rows committed over another connection.
class Cardex : public ProdutoTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the screen below is built on the inherited dados.
        ProdutoTest::SetUp();
        produto(7, QStringLiteral("GUARANA 2L"));
        produto(8, QStringLiteral("AGUA 500ML"));
        cardex = std::make_unique<TFrmCardex>(*dados);
        // The product is chosen before any AbrirQuerys. Product 8 exists as the other product that
        // must stay out of the lists.
        cardex->iCodProd = 7;
    }
    std::unique_ptr<TFrmCardex> cardex;
};

TEST_F(Cardex, NeverMoved_EmptyListsAndZeroAmounts)
{
    cardex->AbrirQuerys();
    for (db::Query *q : {&cardex->qryCompras, &cardex->qryVendas, &cardex->qryNFe, &cardex->qryNFCe})
        EXPECT_TRUE(q->isEmpty());
    for (const Currency &v : {cardex->totalCompras, cardex->totalVendas, cardex->totalNFe, cardex->totalNFCe, cardex->totalGeralVendas})
        EXPECT_EQ(TFrmCardex::valor(v), "R$ 0,00");
    // The title is empty although iCodProd is already 7; the next test gets "7" once there are
    // rows to show.
    EXPECT_EQ(cardex->titulo(), "");
}

TEST_F(Cardex, SaleWithItsNfce_CountedOnceInTheTotalOfSales)
{
    venda(100, QStringLiteral("F"), 7, QStringLiteral("30"));
    nfce(200, QStringLiteral("T"), 100, 7, QStringLiteral("30"));
    cardex->AbrirQuerys();
    EXPECT_EQ(TFrmCardex::valor(cardex->totalVendas), "R$ 30,00");
    EXPECT_EQ(TFrmCardex::valor(cardex->totalNFCe), "R$ 30,00");
    // Both lists hold 30,00, yet the overall total is 30,00 and not 60,00, because the NFC-e was
    // issued for sale 100, which is already counted.
    EXPECT_EQ(TFrmCardex::valor(cardex->totalGeralVendas), "R$ 30,00");
    EXPECT_EQ(cardex->titulo(), "7");
}

TEST_F(Cardex, ListsAndSums_OnlyFinishedSalesAndEveryDocumentListed)
{
    compra(1, 7, QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("40"));
    compra(2, 7, QStringLiteral("5"), QStringLiteral("4.5"), QStringLiteral("22.5"));
    compra(3, 8, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    venda(100, QStringLiteral("F"), 7, QStringLiteral("30"));
    venda(101, QStringLiteral("A"), 7, QStringLiteral("11"));  // open: not listed
    venda(102, QStringLiteral("C"), 7, QStringLiteral("12"));  // cancelled: not listed
    venda(103, QStringLiteral("F"), 7, QStringLiteral("15"));
    venda(104, QStringLiteral("F"), 8, QStringLiteral("99"));  // another product
    nfe(300, QStringLiteral("2"), 0, 7, QStringLiteral("50"));      // authorised, no sale: counts
    nfe(301, QStringLiteral("3"), 0, 7, QStringLiteral("70"));      // cancelled: listed, not in the total
    nfe(302, QStringLiteral("2"), 103, 7, QStringLiteral("15"));    // issued for sale 103: already counted
    nfce(200, QStringLiteral("T"), 100, 7, QStringLiteral("30"));   // issued for sale 100
    nfce(201, QStringLiteral("I"), 0, 7, QStringLiteral("8"));      // voided
    nfce(202, QStringLiteral("T"), 102, 7, QStringLiteral("12"));   // for the cancelled sale: counts
    cardex->AbrirQuerys();

    EXPECT_EQ(coluna(cardex->qryCompras, QStringLiteral("COMPRA")).size(), 2);
    // 40 + 22.50 from purchases 1 and 2; the 1.00 of purchase 3 belongs to product 8.
    EXPECT_EQ(cardex->totalCompras, Currency::fromString("62,50"));
    QStringList vendas = coluna(cardex->qryVendas, QStringLiteral("VENDA"));
    // Sorted so that the check does not depend on the order in which the list returns the sales.
    vendas.sort();
    EXPECT_EQ(vendas, (QStringList{"100", "103"}));
    EXPECT_EQ(cardex->totalVendas, Currency(45));
    EXPECT_EQ(cardex->qryNFe.recordCount(), 3);
    EXPECT_EQ(cardex->totalNFe, Currency(135)) << "the NF-e list sums every item it shows";
    EXPECT_EQ(cardex->qryNFCe.recordCount(), 3);
    EXPECT_EQ(cardex->totalNFCe, Currency(50));
    // 45 comes from finished sales 100 and 103, 50 from NF-e 300 and 12 from NFC-e 202. Documents
    // 302 and 200 add nothing because their sales are in the 45, and 301 and 201 are cancelled or
    // voided. 202 counts because its sale 102 is cancelled and so is missing from the 45.
    EXPECT_EQ(cardex->totalGeralVendas, Currency(45 + 50 + 12));
    EXPECT_EQ(cardex->qryVendas.fieldByName(QStringLiteral("CLIENTE")).asString(), "CONSUMIDOR FINAL");
    EXPECT_EQ(cardex->qryCompras.fieldByName(QStringLiteral("FORNECEDOR")).asString(), "CONSUMIDOR FINAL");
}

TEST_F(Cardex, Refresh_ShowsASaleAnotherTerminalFinished)
{
    venda(100, QStringLiteral("F"), 7, QStringLiteral("30"));
    cardex->AbrirQuerys();
    auto outro = outroTerminal();
    outro->Conexao.execSQL(QStringLiteral("insert into VENDAS_MASTER (CODIGO, SITUACAO, FKEMPRESA) values (105, 'F', 1)"));
    outro->Conexao.execSQL(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) "
                                          "values (105, 105, 7, 2, 10, 20)"));
    // Firebird does not show one transaction the uncommitted rows of another, so the sale must be
    // committed before the second AbrirQuerys can find it.
    outro->Conexao.commit();
    cardex->AbrirQuerys();
    EXPECT_EQ(cardex->qryVendas.recordCount(), 2);
    EXPECT_EQ(TFrmCardex::valor(cardex->totalVendas), "R$ 50,00");
}

} // namespace
} // namespace registrytest
