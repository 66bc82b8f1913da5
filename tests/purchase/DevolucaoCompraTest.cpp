// Purchase returns: the copy of a closed purchase's returnable items, the quantities kept on the
// purchase items, the close that lowers stock in one unit, the list's rights and the print.
#include "EstoqueFixture.h"

#include "purchase/CadDevolucaoCompra.h"
#include "purchase/DevolucaoCompra.h"

#include "support/Artifacts.h"

#include "core/Dados.h"
#include "purchase/Consulta.h"
#include "platform/report/Report.h"


namespace estoquetest {
namespace {

using Modo = purchase::TfrmCadDevolucaoCompra::Modo;

// Puts the purchase-return editor and list through a whole return on database rows: import from a
// closed purchase, a quantity written per row, the close, the listing and the print. The tests
// start from purchase 7, seeded by SetUp, and read the outcome back by SQL. The import comes
// before any quantity, because GravaQtdDevolvida takes the key of a row that the import created.
// An expected dialog is scripted in dialogos ahead of the call that raises it.
class DevolucaoCompraTest : public EstoqueTest {
protected:
    void SetUp() override
    {
        // The base goes first: the builders below write through the connection it prepares.
        EstoqueTest::SetUp();
        produto(10, QStringLiteral("20"));
        produto(11, QStringLiteral("20"));
        // Item keys are derived from the purchase id: 71 is product 10 with 10 units, 72 is
        // product 11 with 4, both at 2.5 each.
        compra(7, QStringLiteral("F"), {{10, QStringLiteral("10")}, {11, QStringLiteral("4")}});
    }
    // A new return of purchase `compra`, imported.
    std::unique_ptr<purchase::TfrmCadDevolucaoCompra> importada(int compra = 7)
    {
        auto t = std::make_unique<purchase::TfrmCadDevolucaoCompra>(*dados, *estoque);
        t->Novo();
        // The import reads the purchase number from the header, so it has to be set before the
        // click; a blank one only brings up a message.
        t->cabecalho.NUMERO_COMPRA = QString::number(compra);
        t->btnImportaClick();
        return t;
    }
    // Key of the row that holds this product inside the given return. Two returns of the same
    // purchase have different keys for the same product, hence the filter on the header's CODIGO.
    int item(purchase::TfrmCadDevolucaoCompra &t, int produto)
    {
        return valor(QStringLiteral("select CODIGO from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :M and ID_PRODUTO = :P"),
                     {{"M", t.cabecalho.CODIGO}, {"P", produto}})
            .toInt();
    }
    // Takes the key of the purchase item, such as 71, not the product code.
    Currency devolvida(int compraItem)
    {
        return purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD_DEVOLVIDA from COMPRA_ITENS where ID = :I"), {{"I", compraItem}});
    }
};

TEST_F(DevolucaoCompraTest, Importa_RefusesWhatCannotBeReturned)
{
    compra(8, QStringLiteral("A"), {{10, QStringLiteral("1")}});
    compra(9, QStringLiteral("F"), {{10, QStringLiteral("2")}});
    // Purchase 9 bought 2 and has 2 returned, so nothing is left to copy although it is closed.
    executa(QStringLiteral("update COMPRA_ITENS set QTD_DEVOLVIDA = 2 where FK_COMPRA = 9"));
    struct Caso {
        QString numero, mensagem;
    };
    // The four refusals: a number of blanks, a purchase still open, one that does not exist and
    // one with nothing left. The second and third share one message.
    for (const Caso &c : {Caso{QStringLiteral("  "), QStringLiteral("Digite o número da Compra")},
                          Caso{QStringLiteral("8"), QStringLiteral("Compra não encontrada ou não está  Finalizada!")},
                          Caso{QStringLiteral("99"), QStringLiteral("Compra não encontrada ou não está  Finalizada!")},
                          Caso{QStringLiteral("9"), QStringLiteral("Compra já foi devolvida integralmente!")}}) {
        SCOPED_TRACE(c.numero.toStdString());
        purchase::TfrmCadDevolucaoCompra t(*dados, *estoque);
        t.Novo();
        t.cabecalho.NUMERO_COMPRA = c.numero;
        dialogos->expectInformation(c.mensagem);
        t.btnImportaClick();
        EXPECT_TRUE(t.btnImportaHabilitado);
    }
    // Novo ran in all four cases, so this also shows that starting a return stores no header by
    // itself.
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from DEVOLUCA_COMPRA_M")), 0) << "nothing stored";
}

TEST_F(DevolucaoCompraTest, Importa_CopiesWhatIsLeftAndASecondImportaIsRefused)
{
    executa(QStringLiteral("update COMPRA_ITENS set QTD_DEVOLVIDA = 4 where ID = 72")); // product 11 all returned
    // 3 of the 10 units are gone, which leaves 7 for the new return.
    executa(QStringLiteral("update COMPRA_ITENS set QTD_DEVOLVIDA = 3 where ID = 71"));
    auto t = importada();
    ASSERT_EQ(t->qryItens.recordCount(), 1);
    EXPECT_EQ(t->qryItens.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger(), 10);
    // QTD_COMPRADA on the return row is what can still be returned, 10 - 3 = 7, not the 10 that
    // were bought.
    EXPECT_EQ(t->qryItens.fieldByName(QStringLiteral("QTD_COMPRADA")).asCurrency(), Currency(7));
    EXPECT_EQ(t->qryItens.fieldByName(QStringLiteral("PRECO")).asCurrency(), Currency::fromString(QStringLiteral("2.5")));
    EXPECT_EQ(t->cabecalho.FK_FORNECEDOR, 50);
    EXPECT_EQ(t->NomeFornecedor(), QStringLiteral("DISTRIBUIDORA PAULISTA"));
    // The import has already stored the header, as an open return.
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from DEVOLUCA_COMPRA_M")).toString(), QStringLiteral("A"));

    dialogos->expectInformation(QStringLiteral("Esta devolução já tem itens"));
    t->btnImportaClick();
    EXPECT_EQ(t->qryItens.recordCount(), 1);
}

TEST_F(DevolucaoCompraTest, ReturnedQuantitiesAreCheckedAndSummedOverTwoReturns)
{
    auto a = importada();
    dialogos->expectInformation(QStringLiteral("Quantidade Devolvida não pode ser miaor que Quantidade"));
    // 11 is one more than the 10 bought; the refusal returns false instead of throwing.
    EXPECT_FALSE(a->GravaQtdDevolvida(item(*a, 10), 11));
    ASSERT_TRUE(a->GravaQtdDevolvida(item(*a, 10), 10)) << "exactly the quantity is accepted";
    // A second write on the same row replaces the first: the purchase item ends at 6, not 16, and
    // the total is 6 x 2.5 = 15.
    ASSERT_TRUE(a->GravaQtdDevolvida(item(*a, 10), 6));
    EXPECT_EQ(devolvida(71), Currency(6));
    EXPECT_EQ(a->cabecalho.TOTAL, Currency(15));

    auto b = importada();
    // Product 11 is offered again because the first return left its quantity at zero.
    ASSERT_EQ(b->qryItens.recordCount(), 2);
    // Of the 10 bought, 6 are held by the first return, so the second may take 4.
    EXPECT_EQ(purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD_COMPRADA from DEVOLUCAO_COMPRA_D where CODIGO = :C"), {{"C", item(*b, 10)}}),
              Currency(4));
    ASSERT_TRUE(b->GravaQtdDevolvida(item(*b, 10), 4));
    EXPECT_EQ(devolvida(71), Currency(10)) << "the purchase item sums both returns";
    // The first return raising its row again would return more than was bought.
    dialogos->expectInformation(QStringLiteral("Quantidade Devolvida não pode ser miaor que Quantidade"));
    // 7 is below the first row's own limit of 10, but with the 4 of the second return it makes 11,
    // so the check has to count the other returns too.
    EXPECT_FALSE(a->GravaQtdDevolvida(item(*a, 10), 7));
    // Deleting the row gives its 4 units back to the purchase item, 10 - 4 = 6, and empties the
    // total of that return.
    b->ExcluiItem(item(*b, 10));
    EXPECT_EQ(devolvida(71), Currency(6));
    EXPECT_EQ(b->cabecalho.TOTAL, Currency(0));
}

TEST_F(DevolucaoCompraTest, Finalizar_LowersTheStockAndDropsTheRowsLeftAtZero)
{
    auto t = importada();
    ASSERT_TRUE(t->GravaQtdDevolvida(item(*t, 10), 3));
    // Answering no must leave the return open and the stock at 20.
    dialogos->expectQuestion(false, QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"));
    EXPECT_FALSE(t->btnFinalizarClick());
    EXPECT_EQ(qtdAtual(10), Currency(20));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?"));
    ASSERT_TRUE(t->btnFinalizarClick());
    EXPECT_EQ(qtdAtual(10), Currency(17));
    // Product 11 was imported but no quantity was written for it: its stock stays put and its row
    // is gone after the close.
    EXPECT_EQ(qtdAtual(11), Currency(20));
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from DEVOLUCA_COMPRA_M")).toString(), QStringLiteral("F"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from DEVOLUCAO_COMPRA_D")), 1);

    purchase::TfrmDevolucaoCompra lista(*dados);
    lista.FormCreate();
    // Both buttons are made visible before the list is shown, so the refusal further down comes
    // from the closed return.
    lista.btnNovoVisivel = lista.btnAlterarVisivel = true;
    lista.FormShow();
    ASSERT_EQ(lista.qryLista.recordCount(), 1);
    // 3 units at 2.5, formatted with a decimal comma.
    EXPECT_EQ(lista.lblTotal, QStringLiteral("7,50"));
    int aberto = 0;
    // Counts the openings of the editor; it must still be 0 after the refusal.
    lista.abreEditor = [&](Modo, int) { ++aberto; };
    dialogos->expectInformation(QStringLiteral("Devolução FINALIZADA não pode ser alterada!"));
    lista.bbAlterarClick();
    EXPECT_EQ(aberto, 0);
}

TEST_F(DevolucaoCompraTest, Finalizar_ARefusedMoveHalfWayLeavesEverythingAsItWas)
{
    blockNegative(true);
    // Returning 2 with 1 in stock would end at -1, which the company setting now forbids.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 1 where CODIGO = 11"));
    auto t = importada();
    ASSERT_TRUE(t->GravaQtdDevolvida(item(*t, 10), 3));
    // Accepted here, since 2 is within the 4 bought: this check looks at the purchase, and the
    // stock is tested at the close.
    ASSERT_TRUE(t->GravaQtdDevolvida(item(*t, 11), 2));
    dialogos->expectQuestion(true);
    EXPECT_THROW(t->btnFinalizarClick(), base::Error);
    // The button stays enabled after the failure, so the close can be tried again.
    EXPECT_TRUE(t->btnFinalizarHabilitado);
    EXPECT_EQ(qtdAtual(10), Currency(20)) << "the first item's move went back with the rest";
    EXPECT_EQ(qtdAtual(11), Currency(1));
    EXPECT_EQ(valor(QStringLiteral("select SITUACAO from DEVOLUCA_COMPRA_M")).toString(), QStringLiteral("A"));
}

TEST_F(DevolucaoCompraTest, OnlyAClosedReturnPrints)
{
    auto t = importada();
    ASSERT_TRUE(t->GravaQtdDevolvida(item(*t, 10), 2));
    purchase::TfrmDevolucaoCompra lista(*dados);
    lista.FormCreate();
    lista.FormShow();
    ASSERT_EQ(lista.qryLista.recordCount(), 1);
    auto relatorio = report::createReport();
    dialogos->expectInformation(QStringLiteral("Só é permitido a impressão de Devolução Fechada!"));
    EXPECT_FALSE(lista.preparaRelatorio(*relatorio));

    dialogos->expectQuestion(true);
    ASSERT_TRUE(t->btnFinalizarClick());
    // The list has to be read again, as its row was loaded while the return was still open.
    lista.Localiza();
    ASSERT_TRUE(lista.preparaRelatorio(*relatorio));
    const QString lido = textoDoPdf(*relatorio);
    EXPECT_TRUE(lido.contains(QStringLiteral("Devolução de Mercadoria nº"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("DISTRIBUIDORA PAULISTA"))) << lido.toStdString();
    // The printed amount is 2 units at 2.5.
    EXPECT_TRUE(lido.contains(QStringLiteral("5,00"))) << lido.toStdString();
}

} // namespace
} // namespace estoquetest
