// The single payment of a payable: the state by the balance left, interest and discount pairs on
// the balance before interest, the refusals, the cash row with its document and method, and one
// unit of work: a cash row the engine refuses leaves no payment and the instalment as it was.
#include "PagarFixture.h"

#include "finance/BaixaPagar.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmBaixaPagar;

namespace financetest {
namespace {

// Each test inserts its payable first and then opens the form on its code. Amounts are typed
// through set(), and the matching Exit method is called where the other half of a pair must
// follow.
class BaixaPagar : public PagarTest {
protected:
    // The plan is filled in here because a save without one is refused. Calling this again, as for
    // a second payment, replaces the form and ends the earlier reference.
    TfrmBaixaPagar &abre(int codigo)
    {
        form = std::make_unique<TfrmBaixaPagar>(*dados);
        EXPECT_TRUE(form->Abre(codigo));
        campo(form->qryPagamento, "FKPLANO").setAsInteger(7);
        return *form;
    }
    void set(const char *c, const char *v) { campo(form->qryPagamento, c).setAsCurrency(dinheiro(v)); }
    // Only for saves that must succeed, since it announces the success message first. Tests of a
    // refusal announce their own message and call btnSalvarClick directly.
    bool salva()
    {
        dialogos->expectInformation(QStringLiteral("Baixa de título efetuada com sucesso!"));
        return form->btnSalvarClick();
    }
    std::unique_ptr<TfrmBaixaPagar> form;
};

// Each row is applied to a fresh payable of 100.00. The last three texts are the state, the
// balance left and the amount paid as stored in CPAGAR.
struct Pagamento {
    const char *nome;
    const char *percJuros;     // typed, "" for none
    const char *descontoValor; // typed, "" for none
    const char *pago;
    const char *situacao;
    const char *restante;
    const char *vlpago;
};
void PrintTo(const Pagamento &p, std::ostream *os) { *os << p.nome; }

// 2 % on 100.00 makes 102.00 due, and a discount of 10.00 makes 90.00 due; paying exactly that
// settles the payable. With 99.99 paid, one cent is left: the state is T all the same, but the
// 0.01 remains in the balance and is not written off.
const Pagamento kPagamentos[] = {
    {"Tudo", "", "", "100.00", "T", "0.00", "100.00"},
    {"Parte", "", "", "60.00", "P", "40.00", "60.00"},
    {"UmCentavoFicaPago", "", "", "99.99", "T", "0.01", "99.99"},
    {"DoisPorCentoDeJuros", "2.00", "", "102.00", "T", "0.00", "102.00"},
    {"DescontoQuita", "", "10.00", "90.00", "T", "0.00", "90.00"},
};

class Pagamentos : public BaixaPagar, public ::testing::WithParamInterface<Pagamento> {};

TEST_P(Pagamentos, StateAndCashRowFollowThePayment)
{
    const Pagamento &p = GetParam();
    // The payable has to exist before the opening, which reads its balance.
    aPagar(50, kHoje, QStringLiteral("100.00"));
    TfrmBaixaPagar &f = abre(50);
    // An empty text means the field is neither written nor left, so the plain cases run on the
    // values proposed at the opening.
    if (*p.percJuros) {
        set("PERC_JUROS", p.percJuros);
        f.PercJurosExit();
    }
    if (*p.descontoValor) {
        set("DESCONTO", p.descontoValor);
        f.DescontoExit();
    }
    set("VALOR_RECEBIDO", p.pago);
    // A failed save ends the test here, as everything below reads what it wrote.
    ASSERT_TRUE(salva());
    EXPECT_EQ(textoDe("select SITUACAO from CPAGAR where CODIGO = 50"), p.situacao);
    EXPECT_EQ(dinheiroDe("select VL_RESTANTE from CPAGAR where CODIGO = 50"), dinheiro(p.restante));
    EXPECT_EQ(dinheiroDe("select VLPAGO from CPAGAR where CODIGO = 50"), dinheiro(p.vlpago));
    // The test never types a date, so this also shows that the opening proposes today.
    EXPECT_EQ(valor("select DATA_PAGAMENTO from CPAGAR where CODIGO = 50").toDate(), kHoje);
    // The payment's code is read after the save and ties the cash row to its payment;
    // CAIXA.FKPAGAR holds this code, not the 50 of the instalment.
    const int pagamento = f.codigoPagamento;
    // Exactly one row, which also lets the last query below read CAIXA without a condition.
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 1);
    EXPECT_EQ(textoDe("select DOC from CAIXA where FKPAGAR = :P", {{"P", pagamento}}), QStringLiteral("PAG.50/%1").arg(pagamento));
    EXPECT_EQ(dinheiroDe("select SAIDA from CAIXA where FKPAGAR = :P", {{"P", pagamento}}), dinheiro(p.pago));
    // Joined in one text, seven columns are compared at once. ENTRADA must be 0.00 and not null,
    // since a null in any part would make the whole text null.
    EXPECT_EQ(textoDe("select TIPO_MOVIMENTO || '|' || FKCONTA || '|' || FKPLANO || '|' || FPG || '|' || HISTORICO || '|' || "
                      "ENTRADA || '|' || EMPRESA from CAIXA"),
              "PA|1|7|1|DISTRIBUIDORA NORTE ALIMENTOS|0.00|1");
}

INSTANTIATE_TEST_SUITE_P(Casos, Pagamentos, ::testing::ValuesIn(kPagamentos),
                         [](const ::testing::TestParamInfo<Pagamento> &i) { return std::string(i.param.nome); });

TEST_F(BaixaPagar, OpeningProposesTheBalanceAndTheGeneralCash)
{
    // Twenty days overdue, so that interest for lateness would show if the opening proposed it.
    aPagar(50, kHoje.addDays(-20), QStringLiteral("100.00"));
    TfrmBaixaPagar &f = abre(50);
    db::Query &b = f.qryPagamento;
    EXPECT_EQ(campo(b, "FKCONTA").asInteger(), 1);
    EXPECT_EQ(campo(b, "FK_FORMA_PGTO").asInteger(), 1);
    EXPECT_EQ(campo(b, "VALOR_PARCELA").asCurrency(), dinheiro("100.00"));
    // No interest proposed, however late.
    EXPECT_EQ(campo(b, "JUROS").asCurrency(), Currency());
    EXPECT_EQ(f.TSALDO(), dinheiro("100.00"));
    // The field to be focused is kept as a name, so the test can check it without any window.
    EXPECT_EQ(f.foco, "FKPLANO");
    // Debit entries only; no sub-cash account.
    EXPECT_EQ(f.qryPlano.recordCount(), 2);
    // A locate that finds nothing proves that the entry is not offered at all.
    EXPECT_FALSE(f.qryPlano.locate("CODIGO", 5));
    EXPECT_FALSE(f.qryContas.locate("CODIGO", 3));
}

TEST_F(BaixaPagar, PairsRelateToTheBalanceBeforeInterest)
{
    aPagar(50, kHoje, QStringLiteral("200.00"));
    TfrmBaixaPagar &f = abre(50);
    set("JUROS", "5.00");
    f.JurosExit();
    // 5.00 on 200.00 is 2.50 %.
    EXPECT_EQ(campo(f.qryPagamento, "PERC_JUROS").asCurrency(), dinheiro("2.50"));
    set("PERC_DESCONTO", "10.00");
    f.PercDescontoExit();
    // 10 % of 200.00 is 20.00; taken on the 205.00 with interest it would be 20.50.
    EXPECT_EQ(campo(f.qryPagamento, "DESCONTO").asCurrency(), dinheiro("20.00"));
    // 200.00 + 5.00 = 205.00 before the discount, and less the 20.00 it is 185.00.
    EXPECT_EQ(f.SALDO_C_JUROS(), dinheiro("205.00"));
    EXPECT_EQ(f.TSALDO(), dinheiro("185.00"));
}

TEST_F(BaixaPagar, RefusalsInTheirOrder)
{
    aPagar(50, kHoje, QStringLiteral("100.00"));
    TfrmBaixaPagar &f = abre(50);
    set("DESCONTO", "10.00");
    f.DescontoExit();
    EXPECT_EQ(campo(f.qryPagamento, "PERC_DESCONTO").asCurrency(), dinheiro("10.00"));
    EXPECT_EQ(f.TSALDO(), dinheiro("90.00"));
    set("VALOR_RECEBIDO", "95.00");
    // 95.00 is below the original 100.00 but above the 90.00 due after the discount, so the limit
    // must be the reduced balance.
    dialogos->expectInformation(QStringLiteral("VALOR PAGO não pode ser maior que valor da conta!"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(f.foco, "VALOR_RECEBIDO");
    set("VALOR_RECEBIDO", "0");
    set("DESCONTO", "0");
    // The amount is zero as well from here on. Since the messages for account, plan and date still
    // appear, each of these is checked before the amount.
    campo(f.qryPagamento, "FKCONTA").clear();
    dialogos->expectInformation(QStringLiteral("Configure a conta caixa no cadastro de empresa!"));
    EXPECT_FALSE(f.btnSalvarClick());
    campo(f.qryPagamento, "FKCONTA").setAsInteger(2);
    dialogos->expectInformation(QStringLiteral("Digite o valor Pago!"));
    EXPECT_FALSE(f.btnSalvarClick());
    // Zero counts as no plan, just as an empty field counts as no account above.
    campo(f.qryPagamento, "FKPLANO").setAsInteger(0);
    dialogos->expectInformation(QStringLiteral("Digite o TIPO DE CONTA!"));
    EXPECT_FALSE(f.btnSalvarClick());
    // The plan is restored so that the empty date is the reason for the next refusal.
    campo(f.qryPagamento, "FKPLANO").setAsInteger(7);
    campo(f.qryPagamento, "DATA").clear();
    dialogos->expectInformation(QStringLiteral("Digite DATA DE  PAGAMENTO!"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 0);
}

TEST_F(BaixaPagar, DiscountCoveringTheBalanceNothingPaidNoCashRow)
{
    aPagar(50, kHoje, QStringLiteral("100.00"));
    TfrmBaixaPagar &f = abre(50);
    set("DESCONTO", "100.00");
    // The discount brings the amount due to 100.00 − 100.00 = 0.00. That lets a save without a
    // payment through, where a zero amount against an open balance is refused.
    f.DescontoExit();
    ASSERT_TRUE(salva());
    EXPECT_EQ(textoDe("select SITUACAO from CPAGAR where CODIGO = 50"), "T");
    // No money moved, so the cash must show nothing although the payable is settled.
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
}

TEST_F(BaixaPagar, SecondPaymentOpensOnWhatIsLeftAndCarriesItsOwnMethod)
{
    aPagar(50, kHoje, QStringLiteral("100.00"));
    // The returned reference is not kept, because the next abre() destroys this form.
    abre(50);
    set("VALOR_RECEBIDO", "60.00");
    ASSERT_TRUE(salva());
    TfrmBaixaPagar &f = abre(50);
    // 100.00 − 60.00 = 40.00: the opening starts from the balance left, not from the original
    // value.
    EXPECT_EQ(campo(f.qryPagamento, "VALOR_PARCELA").asCurrency(), dinheiro("40.00"));
    campo(f.qryPagamento, "FK_FORMA_PGTO").setAsInteger(4);
    set("VALOR_RECEBIDO", "40.00");
    ASSERT_TRUE(salva());
    EXPECT_EQ(textoDe("select SITUACAO from CPAGAR where CODIGO = 50"), "T");
    // Two cash rows exist by now, so the query picks the second payment's by its code. Method 4
    // differs from the proposed 1, which shows that the typed one is stored.
    EXPECT_EQ(valor("select FPG from CAIXA where FKPAGAR = :P", {{"P", f.codigoPagamento}}).toInt(), 4);
}

TEST_F(BaixaPagar, RefusedCashRowLeavesNoPaymentAndTheInstalmentAsItWas)
{
    aPagar(50, kHoje, QStringLiteral("100.00"));
    // The condition matches the cash row of a payment, so the save fails after its other work has
    // begun.
    recusaInsercao(QStringLiteral("CAIXA"), QStringLiteral("new.TIPO_MOVIMENTO = 'PA'"));
    TfrmBaixaPagar &f = abre(50);
    set("VALOR_RECEBIDO", "60.00");
    dialogos->expectError(QStringLiteral("Erro ao Baixar parcela!"));
    EXPECT_FALSE(f.btnSalvarClick());
    // The button must be usable again after the failure, or the user could not retry.
    EXPECT_TRUE(f.btnSalvarHabilitado);
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 0);
    EXPECT_EQ(textoDe("select SITUACAO from CPAGAR where CODIGO = 50"), "A");
    EXPECT_EQ(dinheiroDe("select VL_RESTANTE from CPAGAR where CODIGO = 50"), dinheiro("100.00"));
}

TEST_F(BaixaPagar, EscapeAsksAndWritesNothing)
{
    aPagar(50, kHoje, QStringLiteral("100.00"));
    TfrmBaixaPagar &f = abre(50);
    // With the question answered true, FormKeyEscape returns true, and the opened but unsaved
    // payment must not reach the table.
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da baixa de contas a pagar?"));
    EXPECT_TRUE(f.FormKeyEscape());
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 0);
}

} // namespace
} // namespace financetest
