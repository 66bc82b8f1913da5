// The purchase editor: item stock moves, taxes and totals of a typed purchase, the access key,
// the limits, the cost adjustment and "F3 | Finalizar" with the payables dialog.
#include "CompraFixture.h"

#include "finance/CPParcela.h"
#include "registry/CadProduto.h"

#include "core/Dados.h"
#include "platform/base/Error.h"

namespace purchasetest {
namespace {

using CadCompra = CompraTest;
using Item = purchase::TfrmCadCompra::Item;

// Types purchases into the editor and checks what reaches the database: stock, line taxes, totals,
// costs, payables and cash. Items go from NovoItem through EscolheProduto, which fills in product
// defaults, to GravaItem, which stores the line and moves stock; cxFinalizarClick then closes the
// purchase. Status is 'A' while it is open and 'F' once closed. Dialog answers are queued
// beforehand, and the payables and product windows are replaced by callbacks on the editor. Most
// results are read with umValor or isql, outside the editor's own connection.
TEST_F(CadCompra, ItemStockMovesAsItIsWrittenChangedAndDeleted)
{
    const int id = compraDigitada({{2, QStringLiteral("3"), QStringLiteral("10")}});
    EXPECT_EQ(qtdAtual(2), Currency(3));
    // Saving the item also stored the purchase header, open ('A') and with supplier 50.
    EXPECT_EQ(umValor(QStringLiteral("select STATUS || ' ' || FORNECEDOR from COMPRA where ID = %1;").arg(id)), QStringLiteral("A 50"));
    // The first column of qryItens is the item's ID. Rereading the item keeps that ID, so the save
    // below changes the row and the count stays at 1.
    Item i = editor->LeItem(editor->qryItens.field(0).asInteger());
    ASSERT_GT(i.ID, 0);
    i.QTD = Currency(5);
    // Only the difference is moved: 5 - 3 = 2 on top of the 3 already in stock. Adding the full
    // new quantity would give 8.
    ASSERT_TRUE(editor->GravaItem(i));
    EXPECT_EQ(qtdAtual(2), Currency(5)); // +2 more
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA_ITENS where FK_COMPRA = %1;").arg(id)), QStringLiteral("1"));
    editor->ExcluiItem(i.ID);
    EXPECT_EQ(qtdAtual(2), Currency(0)); // −5
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA_ITENS where FK_COMPRA = %1;").arg(id)), QStringLiteral("0"));
}

TEST_F(CadCompra, AVariantItemMovesItsVariantToo)
{
    executa(QStringLiteral("update PRODUTO set GRADE = 'S' where CODIGO = 3"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (31, 3, 'AZUL P', 1)"));
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    Item i = editor->NovoItem();
    // The product is chosen before the variant and quantity are set, because choosing it fills the
    // item with the product's data.
    editor->EscolheProduto(i, 3);
    i.FK_GRADE_PRODUTO = 31;
    i.QTD = Currency(4);
    ASSERT_TRUE(editor->GravaItem(i));
    // The variant started at 1, so 1 + 4 = 5; deleting the item takes the same 4 off again.
    EXPECT_EQ(grade(31), Currency(5));
    editor->ExcluiItem(i.ID);
    EXPECT_EQ(grade(31), Currency(1));
}

TEST_F(CadCompra, TypedTaxesAndATotalThatCarriesTheSt)
{
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    Item i = editor->NovoItem();
    // Product 1 is the one the fixture gives a cost of 4 and PIS and COFINS rates, so the defaults
    // checked next come from its registration.
    editor->EscolheProduto(i, 1);
    EXPECT_EQ(i.VL_UNITARIO, Currency(4)); // the product's cost
    EXPECT_EQ(i.CST_PIS, QStringLiteral("50"));
    i.VL_UNITARIO = Currency(100);
    i.ALIQ_IPI = Currency(5);
    i.ALIQ_ST = Currency(2);
    ASSERT_TRUE(editor->GravaItem(i));
    // The quantity was never typed, and a line value equal to the price shows a new item counts as
    // 1. On 100 the rates give 1.65 PIS, 7.60 COFINS, 5 IPI and 2 ST.
    EXPECT_EQ(isql(QStringLiteral("select VL_ITEM, VL_PIS, VL_COF, VL_IPI, VL_ST from COMPRA_ITENS where ID = %1;").arg(i.ID)),
              QStringList({QStringLiteral("100.000000 1.650000 7.600000 5.000000 2.000000")}));
    // The invoice's total, ST included, so that its payables match the note.
    EXPECT_EQ(umValor(QStringLiteral("select SUBTOTAL || ' ' || TOTAL_IPI || ' ' || TOTAL_ST || ' ' || TOTAL from COMPRA where ID = %1;").arg(editor->compra.ID)),
              QStringLiteral("100.000000 5.000000 2.000000 107.000000"));
    // PIS and COFINS are not added to the total: 100 + 5 + 2 = 107, and with freight and discount
    // 107 + 10 - 3 = 114.
    editor->compra.FRETE = Currency(10);
    editor->compra.DESCONTO = Currency(3);
    // Freight and discount were changed in memory only; this call recomputes the total and stores
    // it.
    editor->AlteraTotais();
    EXPECT_EQ(umValor(QStringLiteral("select TOTAL from COMPRA where ID = %1;").arg(editor->compra.ID)), QStringLiteral("114.000000"));
}

TEST_F(CadCompra, TheKeyGivesModelSeriesAndNumber)
{
    NotaFornecedor n;
    n.numero = 1234;
    n.serie = 1;
    editor->Novo();
    // The series is kept with its leading zeros, '001', while the number loses them and becomes
    // '1234'.
    editor->ValidaChave(chave(n));
    EXPECT_EQ(editor->compra.MODELO, QStringLiteral("55"));
    EXPECT_EQ(editor->compra.SERIE, QStringLiteral("001"));
    EXPECT_EQ(editor->compra.NR_NOTA, QStringLiteral("1234"));
    QString errada = chave(n);
    // Changes only the last of the 44 digits, the check digit. Adding 1 modulo 10 gives a
    // different digit in every case, 9 becoming 0, so the key is certain to be wrong.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    try {
        editor->ValidaChave(errada);
        FAIL() << "an invalid key was taken";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chave da NFe é Inválida"));
    }
    // A rejected key must not overwrite the valid one accepted before it.
    EXPECT_EQ(editor->compra.CHAVE, chave(n));
}

TEST_F(CadCompra, TheLimitsCheckTheLineValueTheTypedFiguresGive)
{
    struct Caso {
        const char *qtd, *preco, *mensagem;
    };
    // Each row breaks one limit and expects that limit's own message. In the last one 100 x 10000
    // gives a line of 1000000.
    const Caso casos[] = {{"-1", "10", "Quantidade Inválida!"},
                          {"10000", "1", "Quantidade maior que o permitido!"},
                          {"2", "-1", "Valor Inválido!"},
                          // The earlier line value was 0: only the new one is above the limit.
                          {"100", "10000", "Valor maior que o permitido!"}};
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    // Every case starts from a fresh item of the same unsaved purchase, so one refusal cannot
    // influence the next.
    for (const Caso &c : casos) {
        Item i = editor->NovoItem();
        editor->EscolheProduto(i, 2);
        Currency::tryParse(QString::fromLatin1(c.qtd), i.QTD);
        Currency::tryParse(QString::fromLatin1(c.preco), i.VL_UNITARIO);
        dialogos->expectWarning(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(editor->GravaItem(i)) << c.mensagem;
    }
    // Novo alone writes no COMPRA row either; the header is stored together with the first item
    // that is accepted.
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from COMPRA;")), QStringLiteral("0")); // nothing stored
    EXPECT_EQ(qtdAtual(2), Currency(0));
}

TEST_F(CadCompra, CostAdjustmentSpreadsDiscountAndExtrasOverTheQuantity)
{
    // The arguments are price, discount, quantity and extras. Purchase cost is 10 - 1/3 = 9.6667,
    // and the full cost adds 1.50/3 = 0.50 to give 10.1667.
    const auto c = purchase::TfrmCadCompra::CalculaCusto(Currency(10), Currency(1), Currency(3), Currency::fromString(QStringLiteral("1.50")));
    EXPECT_EQ(c.compra, Currency::fromString(QStringLiteral("9.6667")));
    EXPECT_EQ(c.custo, Currency::fromString(QStringLiteral("10.1667")));

    // The company setting is switched on first, as the cost update at closing is tested under it.
    executa(QStringLiteral("update EMPRESA set NT_COMPRA_IMP_CUSTO = 'S' where CODIGO = 1"));
    editor->Novo();
    editor->compra.FORNECEDOR = 50;
    // Without payables the closing needs no instalment dialog, and none is supplied here.
    editor->compra.GERA_CP = false;
    Item i = editor->NovoItem();
    editor->EscolheProduto(i, 2);
    i.QTD = Currency(3);
    i.VL_UNITARIO = Currency(10);
    i.ALIQ_IPI = Currency(5); // 1.50 on 30.00
    ASSERT_TRUE(editor->GravaItem(i));
    // Repeats the figures of the direct call above: price 10, quantity 3, discount 1 and 1.50 of
    // IPI.
    editor->compra.DESCONTO = Currency(1);
    editor->AlteraTotais();
    // The first argument is the answer given to the question, here yes.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR COMPRA?"));
    ASSERT_TRUE(editor->cxFinalizarClick());
    // PRODUTO keeps two decimals of the four computed.
    EXPECT_EQ(umValor(QStringLiteral("select PR_CUSTO || ' ' || PR_CUSTO2 from PRODUTO where CODIGO = 2;")), QStringLiteral("9.67 10.17"));
    // 'F' for the closed status followed by 'N' in EHFISCAL.
    EXPECT_EQ(umValor(QStringLiteral("select STATUS || EHFISCAL from COMPRA where ID = %1;").arg(editor->compra.ID)), QStringLiteral("FN"));
}

TEST_F(CadCompra, AQuantityZeroIsRefusedBeforeAnythingChanges)
{
    executa(QStringLiteral("update EMPRESA set NT_COMPRA_IMP_CUSTO = 'S' where CODIGO = 1"));
    // A known cost of 7 makes an unwanted write visible, since the purchase itself is priced at
    // 10.
    executa(QStringLiteral("update PRODUTO set PR_CUSTO = 7 where CODIGO = 2"));
    // The editor accepts a line with quantity 0. It is refused at closing, where the quantity
    // would become the divisor of the cost adjustment.
    const int id = compraDigitada({{2, QStringLiteral("0"), QStringLiteral("10")}});
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR COMPRA"));
    // The warning comes after the user has confirmed, so both dialogs are queued in that order.
    dialogos->expectWarning(QStringLiteral("quantidade zero"));
    EXPECT_FALSE(editor->cxFinalizarClick());
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("A"));
    EXPECT_EQ(umValor(QStringLiteral("select PR_CUSTO from PRODUTO where CODIGO = 2;")), QStringLiteral("7.00"));
}

TEST_F(CadCompra, FinalisingChecksItemsAndSupplierFirst)
{
    editor->Novo();
    // The items are checked before the supplier: this new purchase has neither, and the message is
    // about the items.
    dialogos->expectInformation(QStringLiteral("Informe os Itens da Compra!"));
    EXPECT_FALSE(editor->cxFinalizarClick());
    compraDigitada({{2, QStringLiteral("1"), QStringLiteral("10")}});
    // Cleared in memory only; the check must look at the editor's current purchase.
    editor->compra.FORNECEDOR = 0;
    dialogos->expectInformation(QStringLiteral("Informe o fornecedor!"));
    EXPECT_FALSE(editor->cxFinalizarClick());
    editor->compra.FORNECEDOR = 50;
    // With items and supplier present the question is reached, and answering no leaves the closing
    // undone.
    dialogos->expectQuestion(false, QStringLiteral("FINALIZAR COMPRA"));
    EXPECT_FALSE(editor->cxFinalizarClick());
}

// The dialog cancelled keeps what an earlier closing wrote; concluded, it replaces it and closes.
TEST_F(CadCompra, PayablesDialogCancelledLeavesEarlierPayablesAndCash)
{
    // 2 x 50 gives a total of 100, and the second argument asks for payables.
    const int id = compraDigitada({{2, QStringLiteral("2"), QStringLiteral("50")}}, true);
    executa(QStringLiteral("insert into CPAGAR (CODIGO, FKFORNECE, DOC, VALOR, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, DATA, DTVENCIMENTO) "
                           "values (900, 50, 'ANTIGA', 100, 0, 100, 'A', 1, :C, '2026-09-01', '2026-10-01')"),
            {{"C", id}});
    // A cash row and a payable tied to this purchase play the part of an earlier closing; their
    // codes 901 and 900 identify them in the checks.
    executa(QStringLiteral("insert into CAIXA (CODIGO, DOC, SAIDA, ENTRADA, EMPRESA, FKCOMPRA) values (901, 'CO.ANTIGA', 20, 0, 1, :C)"), {{"C", id}});
    // Captured by reference, so one callback cancels on the first closing and concludes on the
    // second.
    bool conclui = false;
    editor->mostraParcelas = [&](int compra, const Currency &total) {
        finance::TfrmCPParcela parcelas(*dados);
        parcelas.idCompra = compra;
        parcelas.vValor = total;
        parcelas.FormShow();
        parcelas.edtParcela = QStringLiteral("2");
        // Instalments are generated even in the cancelled run, so the test covers giving up after
        // generating, not just leaving an untouched dialog.
        parcelas.btnGerarClick();
        if (!conclui) {
            parcelas.btnCancelarClick();
            return false;
        }
        // The dialog's result goes back to the editor, which closes the purchase only when it is
        // true.
        return parcelas.btnConcluirClick();
    };
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR COMPRA"));
    EXPECT_FALSE(editor->cxFinalizarClick());
    EXPECT_EQ(isql(QStringLiteral("select CODIGO, DOC from CPAGAR where FK_COMPRA = %1;").arg(id)), QStringList({QStringLiteral("900 ANTIGA")}));
    EXPECT_EQ(isql(QStringLiteral("select CODIGO from CAIXA where FKCOMPRA = %1;").arg(id)), QStringList({QStringLiteral("901")}));
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("A"));

    conclui = true;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR COMPRA"));
    EXPECT_TRUE(editor->cxFinalizarClick());
    // The total of 100 splits into two instalments of 50, numbered after the purchase. The old
    // payable is gone, so the new ones replaced it.
    EXPECT_EQ(isql(QStringLiteral("select DOC || ' ' || VALOR from CPAGAR where FK_COMPRA = %1 order by DOC;").arg(id)),
              QStringList({QStringLiteral("%1/1 50.00").arg(id), QStringLiteral("%1/2 50.00").arg(id)}));
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from CAIXA where FKCOMPRA = %1;").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("F"));
}

// Nothing to pay closes without the dialog, whatever an earlier dialog of the session left.
TEST_F(CadCompra, ATotalOfZeroClosesWithoutPayables)
{
    // Simulates the flag left false by an earlier dialog; it must not stop a purchase that has
    // nothing to pay.
    dados->vPodeFecharCompra = false;
    const int id = compraDigitada({{2, QStringLiteral("1"), QStringLiteral("0")}}, true);
    executa(QStringLiteral("insert into CPAGAR (CODIGO, FKFORNECE, DOC, VALOR, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, DATA, DTVENCIMENTO) "
                           "values (900, 50, 'ANTIGA', 100, 0, 100, 'A', 1, :C, '2026-09-01', '2026-10-01')"),
            {{"C", id}});
    // Fails the test if the dialog is asked for at all, even though payables were requested for
    // this purchase.
    editor->mostraParcelas = [](int, const Currency &) -> bool {
        ADD_FAILURE() << "no payables dialog for a total of 0";
        return false;
    };
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR COMPRA"));
    EXPECT_TRUE(editor->cxFinalizarClick());
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(id)), QStringLiteral("F"));
    // The earlier payable is removed as well, although no new one takes its place.
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from CPAGAR where FK_COMPRA = %1;").arg(id)), QStringLiteral("0"));
}

TEST_F(CadCompra, MarginSetsTheSalePriceWithoutMovingStock)
{
    compraDigitada({{2, QStringLiteral("3"), QStringLiteral("10")}, {3, QStringLiteral("1"), QStringLiteral("4")}});
    const int primeiro = editor->qryItens.field(0).asInteger();
    // 25% on the item's price of 10 is 2.5, giving a sale price of 12.5.
    const auto m = editor->ValoresMargem(primeiro, QStringLiteral("25"));
    EXPECT_EQ(m.margem, Currency::fromString(QStringLiteral("2.5")));
    EXPECT_EQ(m.venda, Currency::fromString(QStringLiteral("12.5")));
    dialogos->expectInformation(QStringLiteral("Escolha como deseja aplicar a margem."));
    // Mode 0 means nothing was chosen: the user is told and no price is applied.
    editor->AplicarMargem(0, primeiro, QStringLiteral("25"));
    // Mode 2 applies the margin to every item, not only the one passed: 10 becomes 12.50 and 4
    // becomes 5.00.
    editor->AplicarMargem(2, primeiro, QStringLiteral("25"));
    EXPECT_EQ(isql(QStringLiteral("select PR_VENDA from COMPRA_ITENS where FK_COMPRA = %1 order by ITEM;").arg(editor->compra.ID)),
              QStringList({QStringLiteral("12.50"), QStringLiteral("5.00")}));
    // Setting sale prices rewrites item rows, which must not count as another stock entry.
    EXPECT_EQ(qtdAtual(2), Currency(3));
    EXPECT_EQ(qtdAtual(3), Currency(1));
}

TEST_F(CadCompra, TheProductRegistrationNeedsTheRight)
{
    compraDigitada({{2, QStringLiteral("1"), QStringLiteral("10")}});
    const int item = editor->qryItens.field(0).asInteger();
    // -1 marks that no registration was opened; the callback replaces it with the code of the
    // product shown.
    int aberto = -1;
    editor->mostraCadastro = [&](registry::TFrmCadProduto &e) { aberto = e.qryProdutos.fieldByName(QStringLiteral("CODIGO")).asInteger(); };
    dados->vLiberaProduto = false;
    dialogos->expectWarning(QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
    editor->DBGridEh1DblClick(item);
    EXPECT_EQ(aberto, -1);
    dados->vLiberaProduto = true;
    editor->DBGridEh1DblClick(item);
    // The click passes an item ID, yet the registration opens on that item's product, 2.
    EXPECT_EQ(aberto, 2);
}

TEST_F(CadCompra, TheViewChangesNothing)
{
    const int id = compraDigitada({{2, QStringLiteral("3"), QStringLiteral("10")}});
    // Reopens the stored purchase for viewing only; closing it and saving an item must then both
    // return false.
    ASSERT_TRUE(editor->Abre(id, purchase::TfrmCadCompra::Modo::Visualizar));
    EXPECT_FALSE(editor->cxFinalizarClick());
    Item i = editor->LeItem(editor->qryItens.field(0).asInteger());
    // A quantity of 9 is acceptable in itself, so the refusal is due to the viewing mode.
    i.QTD = Currency(9);
    EXPECT_FALSE(editor->GravaItem(i));
    EXPECT_EQ(qtdAtual(2), Currency(3));
}

} // namespace
} // namespace purchasetest
