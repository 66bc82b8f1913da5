// The purchase instalments dialog through its contract (idCompra, vValor, edtParcela and the two
// session flags) on fixture purchases: equal instalments with the cent on n/1, due every interval
// from today, the down payment's cash row, regeneration replacing, the sum check of "Concluir",
// a down payment above the subtotal refused, cancel putting back what stood, and a failure
// half-way leaving the earlier instalments.
#include "PagarFixture.h"

#include "finance/CPParcela.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmCPParcela;

namespace financetest {
namespace {

// Holds the dialog under test over a fixed clock and one stored purchase. The tests call abre,
// type into the dialog's public text fields and call its click handlers, then compare the CPAGAR
// and CAIXA rows with literal text. The due dates in those texts count from the day set in SetUp,
// so moving that day changes them too.
class CPParcela : public PagarTest {
protected:
    void SetUp() override
    {
        PagarTest::SetUp();
        // Released before its successor is built. A plain assignment would construct the new
        // override first and destroy the old one after it, so the two would overlap.
        relogio.reset();
        relogio = std::make_unique<base::ClockOverride>(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
        // Several tests hand abre a total of 100.00 against this same purchase and still conclude,
        // so the dialog's sums follow vValor and not the amount given here.
        compra(1234, QStringLiteral("500.00"));
    }
    // The purchase editor's hand-off: both flags cleared, then the dialog shown.
    TfrmCPParcela &abre(const char *total)
    {
        // Cleared first, so that a flag found true after btnConcluirClick was raised by this
        // dialog and not left over from an earlier one.
        dados->vPodeFecharCompra = dados->vChamaImpressao = false;
        // The assignment destroys the dialog of an earlier call, so a reference returned by that
        // call must not be used after this point.
        form = std::make_unique<TfrmCPParcela>(*dados);
        // The key and the total must be in place before FormShow, which lists the purchase's
        // stored instalments and fills the subtotal and total texts.
        form->idCompra = 1234;
        form->vValor = dinheiro(total);
        form->FormShow();
        return *form;
    }
    QString parcelas()
    {
        // The ordered inner select feeds list(), so the joined text follows DOC. One string such
        // as 1234/1=33.34@2025-04-09 lets a single comparison cover number, value and due date of
        // the whole table.
        return textoDe("select list(DOC || '=' || VALOR || '@' || DTVENCIMENTO, ' ') from (select * from CPAGAR order by DOC)");
    }
    std::unique_ptr<TfrmCPParcela> form;
};

TEST_F(CPParcela, ThreeInstalmentsThirtyDaysApartCentOnTheFirst)
{
    TfrmCPParcela &f = abre("100.00");
    EXPECT_EQ(f.edtSubTotal, "100,00");
    EXPECT_EQ(f.edtTotal, "100,00");
    EXPECT_EQ(f.foco, "edtParcela");
    f.edtParcela = QStringLiteral("3");
    f.edtIntervalo = QStringLiteral("30");
    f.btnGerarClick();
    // 100.00 over 3 is 33.33 with 0.01 left, and the cent goes to 1234/1. The interval is counted
    // in days, not months: 10 March plus 30 is 9 April, then 9 May, then 8 June.
    EXPECT_EQ(parcelas(), "1234/1=33.34@2025-04-09 1234/2=33.33@2025-05-09 1234/3=33.33@2025-06-08");
    // The conditions hold what the instalments have in common, so a count of 3 proves them on each
    // row, the untouched balance and the clock's day as issue date among them.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FK_COMPRA = 1234 and FKFORNECE = 20 and FKEMPRESA = 1 and "
                          "SITUACAO = 'A' and VL_RESTANTE = VALOR and HISTORICO = 'REF.COMPRA Nº1234' and DATA = '2025-03-10'"),
              3);
    EXPECT_EQ(f.qryCP.recordCount(), 3);
    EXPECT_EQ(f.totalParcelas(), dinheiro("100.00"));
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
    EXPECT_TRUE(f.btnConcluirClick());
    EXPECT_TRUE(dados->vPodeFecharCompra);
    EXPECT_TRUE(dados->vChamaImpressao);
}

TEST_F(CPParcela, DownPaymentWritesACashRowAndTheRestInInstalments)
{
    TfrmCPParcela &f = abre("500.00");
    f.edtEntrada = QStringLiteral("100,00");
    // Leaving the field only recalculates the total, 500.00 - 100.00 = 400.00. The cash row is
    // written later, by btnGerarClick.
    ASSERT_TRUE(f.edtEntradaExit());
    EXPECT_EQ(f.edtTotal, "400,00");
    f.edtParcela = QStringLiteral("2");
    f.edtIntervalo = QStringLiteral("30");
    f.btnGerarClick();
    // The down payment is money going out: 100.00 stands in SAIDA and ENTRADA stays at zero.
    // HISTORICO carries the supplier's name here, unlike the instalments, which name the purchase.
    EXPECT_EQ(textoDe("select DOC || '|' || TIPO_MOVIMENTO || '|' || SAIDA || '|' || ENTRADA || '|' || FKCONTA || '|' || FKPLANO || "
                      "'|' || HISTORICO || '|' || EMPRESA || '|' || FKCOMPRA || '|' || EMISSAO from CAIXA"),
              "CO.1234|CO|100.00|0.00|1|7|DISTRIBUIDORA NORTE ALIMENTOS|1|1234|2025-03-10");
    EXPECT_EQ(parcelas(), "1234/1=200.00@2025-04-09 1234/2=200.00@2025-05-09");
    // Again without a down payment: the instalments replaced, and the earlier down payment gone
    // with them, so that the purchase is never paid twice.
    f.edtEntrada = QStringLiteral("0,00");
    // edtEntradaExit is not called this time, so btnGerarClick has to work out the total again by
    // itself: 500.00 over 4 gives 125.00 each.
    f.edtParcela = QStringLiteral("4");
    f.edtIntervalo = QStringLiteral("10");
    f.btnGerarClick();
    EXPECT_EQ(f.edtTotal, "500,00");
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 4);
    EXPECT_EQ(dinheiroDe("select sum(VALOR) from CPAGAR"), dinheiro("500.00"));
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
}

TEST_F(CPParcela, DownPaymentOfEverythingOnlyTheCashRowAndConcludesAtOnce)
{
    TfrmCPParcela &f = abre("500.00");
    f.edtEntrada = QStringLiteral("500,00");
    // No instalment count is typed. With 500.00 paid at once nothing remains to divide, so the
    // generation must not stop to ask for one.
    f.btnGerarClick();
    EXPECT_EQ(f.edtTotal, "0,00");
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
    EXPECT_EQ(dinheiroDe("select SAIDA from CAIXA"), dinheiro("500.00"));
    // No instalments against a total of 0,00 is a valid close. The request to generate them first
    // applies only while something is left to pay.
    EXPECT_TRUE(f.btnConcluirClick());
    EXPECT_TRUE(dados->vPodeFecharCompra);
}

TEST_F(CPParcela, DownPaymentAboveTheSubtotalRefused)
{
    TfrmCPParcela &f = abre("500.00");
    f.edtEntrada = QStringLiteral("600,00");
    dialogos->expectInformation(QStringLiteral("Entrada não pode ser maior que o SubTotal!"));
    EXPECT_FALSE(f.edtEntradaExit());
    // A refusal also resets the input: the down payment returns to 0,00 and the total to the full
    // 500,00.
    EXPECT_EQ(f.edtTotal, "500,00");
    EXPECT_EQ(f.edtEntrada, "0,00");
    // The second attempt goes straight to btnGerarClick, as when the field is never left, so the
    // generation must repeat the check before it writes to either table.
    f.edtEntrada = QStringLiteral("600,00");
    dialogos->expectInformation(QStringLiteral("Entrada não pode ser maior que o SubTotal!"));
    f.btnGerarClick();
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
}

TEST_F(CPParcela, ASumThatDiffersBlocksConcluding)
{
    TfrmCPParcela &f = abre("100.00");
    // An empty list gets its own message, ahead of the one about a differing sum, although 0.00
    // differs from 100.00 as well.
    dialogos->expectInformation(QStringLiteral("Gere as parcelas!"));
    EXPECT_FALSE(f.btnConcluirClick());
    f.edtParcela = QStringLiteral("2");
    f.btnGerarClick();
    ASSERT_TRUE(f.qryCP.locate("DOC", QStringLiteral("1234/2")));
    f.qryCP.edit();
    // The two instalments are 50.00 each, so 40.00 here makes a sum of 90.00 against 100.00. The
    // test calls no post: the typed value must count while the row is still being edited.
    campo(f.qryCP, "VALOR").setAsCurrency(dinheiro("40.00"));
    dialogos->expectInformation(QStringLiteral("Total das parcelas difere do Total das Compras!"));
    EXPECT_FALSE(f.btnConcluirClick());
    EXPECT_FALSE(dados->vPodeFecharCompra);
    // The grid's edit was written at once, with its balance.
    EXPECT_EQ(dinheiroDe("select VL_RESTANTE from CPAGAR where DOC = '1234/2'"), dinheiro("40.00"));
    f.qryCP.edit();
    // Back to 50.00, the sum is 100.00 again and the same dialog concludes. The earlier refusal
    // leaves nothing that blocks it.
    campo(f.qryCP, "VALOR").setAsCurrency(dinheiro("50.00"));
    EXPECT_TRUE(f.btnConcluirClick());
}

TEST_F(CPParcela, TwelveInTextOrderRemainderOnTheFirst)
{
    TfrmCPParcela &f = abre("100.00");
    f.edtParcela = QStringLiteral("12");
    f.btnGerarClick();
    QStringList docs;
    for (int r = 0; r < f.qryCP.recordCount(); ++r)
        docs << f.qryCP.value(r, f.qryCP.fieldIndex("DOC")).toString();
    // DOC is text, so 1234/10 sorts before 1234/2. A row's position in qryCP is therefore not its
    // instalment number, and a row has to be found by DOC.
    EXPECT_EQ(docs.mid(0, 5), (QStringList{"1234/1", "1234/10", "1234/11", "1234/12", "1234/2"}));
    // 100.00 over 12 is 8.33, and 12 times 8.33 is 99.96. The whole remainder of 0.04 goes to the
    // first instalment, not one cent to each of four.
    EXPECT_EQ(dinheiroDe("select VALOR from CPAGAR where DOC = '1234/1'"), dinheiro("8.37"));
    EXPECT_EQ(dinheiroDe("select sum(VALOR) from CPAGAR"), dinheiro("100.00"));
}

TEST_F(CPParcela, BadCountsStopTheGeneration)
{
    TfrmCPParcela &f = abre("100.00");
    f.edtParcela = QStringLiteral("0");
    dialogos->expectInformation(QStringLiteral("Digite o numero de parcelas "));
    f.btnGerarClick();
    f.edtParcela = QStringLiteral("2");
    f.edtIntervalo = QStringLiteral("0");
    dialogos->expectInformation(QStringLiteral("Digite o intervalo entre parcelas "));
    f.btnGerarClick();
    // Zero gets a message, but text that is no number raises base::Error out of the handler.
    // Neither way may leave a row, which the count below checks for all three attempts.
    f.edtIntervalo = QStringLiteral("x");
    EXPECT_THROW(f.btnGerarClick(), base::Error);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
}

TEST_F(CPParcela, CancelPutsBackWhatStoodAndClearsTheFlags)
{
    // An earlier close of the purchase left two instalments and a down payment.
    {
        TfrmCPParcela &f = abre("500.00");
        f.edtEntrada = QStringLiteral("100,00");
        f.edtParcela = QStringLiteral("2");
        f.btnGerarClick();
        // Concluded, so the two instalments of 200.00 and the cash row of 100.00 are what the next
        // dialog finds on opening.
        ASSERT_TRUE(f.btnConcluirClick());
    }
    const QString antes = parcelas();
    TfrmCPParcela &f = abre("500.00");
    EXPECT_EQ(f.qryCP.recordCount(), 2);
    f.edtParcela = QStringLiteral("5");
    f.btnGerarClick();
    // The five new rows are already stored at this point, so cancelling has to undo written rows
    // and bring back the former two, not just skip a write.
    ASSERT_EQ(contaLinhas("select 1 from CPAGAR"), 5);
    f.btnCancelarClick();
    EXPECT_FALSE(dados->vPodeFecharCompra);
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_EQ(parcelas(), antes);
    EXPECT_EQ(dinheiroDe("select SAIDA from CAIXA where FKCOMPRA = 1234"), dinheiro("100.00"));
    // A first close cancelled leaves no row at all.
    executa(QStringLiteral("delete from CPAGAR"));
    executa(QStringLiteral("delete from CAIXA"));
    // This call destroys the dialog behind f. From here on only g may be used.
    TfrmCPParcela &g = abre("500.00");
    g.edtEntrada = QStringLiteral("50,00");
    g.edtParcela = QStringLiteral("3");
    g.btnGerarClick();
    g.btnCancelarClick();
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
}

TEST_F(CPParcela, AFailureHalfWayKeepsTheEarlierInstalments)
{
    TfrmCPParcela &f = abre("100.00");
    f.edtParcela = QStringLiteral("2");
    f.btnGerarClick();
    const QString antes = parcelas();
    // The third of four inserts is refused, so by then the new 1234/1 and 1234/2 have been
    // accepted and must be undone again.
    recusaInsercao(QStringLiteral("CPAGAR"), QStringLiteral("new.DOC = '1234/3'"));
    f.edtParcela = QStringLiteral("4");
    EXPECT_THROW(f.btnGerarClick(), base::Error);
    // The button has to come back even when the generation ends in an exception, or the user could
    // not try again.
    EXPECT_TRUE(f.btnGerarHabilitado);
    // The two instalments of 50.00 are back: removing the old set and inserting the new one
    // succeed or fail together.
    EXPECT_EQ(parcelas(), antes);
}

TEST_F(CPParcela, DeleteRemovesTheListedInstalments)
{
    TfrmCPParcela &f = abre("100.00");
    f.edtParcela = QStringLiteral("3");
    f.btnGerarClick();
    f.btnExcluirClick();
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR"), 0);
    EXPECT_TRUE(f.qryCP.isEmpty());
}

} // namespace
} // namespace financetest
