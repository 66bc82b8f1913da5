// The batch payment: the spreading table (in full, partly, interest shared, a discount only on the
// instalments settled in full), the last-typed half of the discount pair kept, only this company's
// unpaid selected instalments, cash rows on the batch date with the batch's method, the selection
// cleared, and one unit of work: a refused cash row leaves no header, payment or cleared flag.
#include "PagarFixture.h"

#include "finance/BaixaPagarLote.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmBaixaPagarLote;

namespace financetest {
namespace {

// Two open instalments, 100.00 and 50.00, are selected before each test. The outcome is read back
// as one line of text per table, so a single comparison covers every row and also shows a row too
// many or too few.
class LotePagar : public PagarTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the rows below are written through it.
        PagarTest::SetUp();
        // 60 falls due before 61 and also has the lower code, so the expected order, 60 paid
        // first, is the same by date and by code.
        aPagar(60, kHoje.addDays(-5), QStringLiteral("100.00"));
        aPagar(61, kHoje.addDays(5), QStringLiteral("50.00"));
        // With no where clause this marks every payable present now. A row that a test adds later
        // is not selected until the test flags it itself.
        executa(QStringLiteral("update CPAGAR set FLAG = 'S', FK_USUARIO = 1"));
    }
    // The payables must be in their final state before this call, as the opened form already shows
    // their balance. The three fields filled here are ones whose absence refuses the save. The
    // opening is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TfrmBaixaPagarLote &abre()
    {
        form = std::make_unique<TfrmBaixaPagarLote>(*dados);
        form->idfornecedor = 20;
        EXPECT_TRUE(form->Abre());
        campo(form->qryLote, "FK_PLANO").setAsInteger(7);
        campo(form->qryLote, "FK_CONTA").setAsInteger(2);
        campo(form->qryLote, "FK_FPG").setAsInteger(4);
        return *form;
    }
    // Writing the field stands for the typing only. Where dependent fields must follow, the test
    // then calls the matching Exit method, as leaving the field would.
    void set(const char *c, const char *v) { campo(form->qryLote, c).setAsCurrency(dinheiro(v)); }
    Currency cabecalho(const char *c) { return campo(form->qryLote, c).asCurrency(); }
    // "VALOR_PARCELA/DESCONTO/JUROS/VALOR_RECEBIDO" of each payment, by instalment.
    QString pagamentos()
    {
        // The inner select sorts because list() joins rows in the order it reads them. A 100.00
        // instalment settled with a discount of 10.00 reads "60:100.00/10.00/0.00/90.00". A null
        // in any column makes the joined text null, and list() skips that row.
        return textoDe("select list(FKPAGAR || ':' || VALOR_PARCELA || '/' || DESCONTO || '/' || JUROS || '/' || VALOR_RECEBIDO, ' ') "
                       "from (select * from CPPAGAMENTO order by FKPAGAR)");
    }
    QString parcelas()
    {
        // SITUACAO reads A for an untouched instalment, P for one paid in part and T for a settled
        // one; the balance left follows the slash.
        return textoDe("select list(CODIGO || ':' || SITUACAO || '/' || VL_RESTANTE, ' ') from (select * from CPAGAR order by CODIGO)");
    }
    // A second abre() replaces this form, so a reference kept from the first call is no longer
    // valid.
    std::unique_ptr<TfrmBaixaPagarLote> form;
};

// Amounts stay as text so that they compare exactly with what pagamentos() and parcelas() return.
// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Caso {
    const char *nome;
    const char *descontoPerc; // "" for none
    const char *pago;
    const char *pagamentos;
    const char *parcelas;
};
// GoogleTest finds this by the type's namespace and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// Money goes to 60 first and the rest to 61. With 120.00, 60 takes 100.00 and 61 takes 20.00,
// leaving 30.00. With 10 % discount and 100.00 paid, 60 is settled by 90.00; the 10.00 left is
// below the 45.00 that would settle 61, so it counts without discount and 40.00 stays open. For a
// part payment VALOR_PARCELA is the part paid, not the instalment's value.
const Caso kCasos[] = {
    {"TudoPago", "", "150.00", "60:100.00/0.00/0.00/100.00 61:50.00/0.00/0.00/50.00", "60:T/0.00 61:T/0.00"},
    {"SegundaEmParte", "", "120.00", "60:100.00/0.00/0.00/100.00 61:20.00/0.00/0.00/20.00", "60:T/0.00 61:P/30.00"},
    {"SoAPrimeira", "", "80.00", "60:80.00/0.00/0.00/80.00", "60:P/20.00 61:A/50.00"},
    {"DezPorCentoQuitaTudo", "10.00", "135.00", "60:100.00/10.00/0.00/90.00 61:50.00/5.00/0.00/45.00", "60:T/0.00 61:T/0.00"},
    // Not enough to settle the first in full: what was paid, without discount.
    {"DescontoSoNoQueQuita", "10.00", "80.00", "60:80.00/0.00/0.00/80.00", "60:P/20.00 61:A/50.00"},
    {"DescontoNaPrimeiraRestoNaSegunda", "10.00", "100.00", "60:100.00/10.00/0.00/90.00 61:10.00/0.00/0.00/10.00",
     "60:T/0.00 61:P/40.00"},
};

// WithParamInterface adds the parameter to a fixture that already derives from the test class;
// TestWithParam would bring in a second test base.
class Casos : public LotePagar, public ::testing::WithParamInterface<Caso> {};

TEST_P(Casos, TheAmountSpreadsOverTheSelection)
{
    const Caso &c = GetParam();
    TfrmBaixaPagarLote &f = abre();
    // An empty text has the terminator as its first character, so the discount fields then stay
    // exactly as the opening left them.
    if (*c.descontoPerc) {
        set("DESCONTO_PERC", c.descontoPerc);
        // The discount has to be worked out before the payment is entered: 10 % of 150.00 is
        // 15.00, which is why 135.00 settles both.
        f.DescontoPercExit();
    }
    set("TOTAL_PAGO", c.pago);
    f.TotalPagoExit();
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(pagamentos(), c.pagamentos);
    EXPECT_EQ(parcelas(), c.parcelas);
    // Never more out of the cash than was paid.
    EXPECT_EQ(dinheiroDe("select sum(SAIDA) from CAIXA"), dinheiro(c.pago));
    // The parts must add up to the amount typed, so no cent is lost or gained in the spreading.
    EXPECT_EQ(dinheiroDe("select sum(VALOR_RECEBIDO) from CPPAGAMENTO"), dinheiro(c.pago));
    // Both columns of the mark must be cleared, also on an instalment that got no money, such as
    // 61 when only 80.00 is paid.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S' or FK_USUARIO is not null"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO_LOTE"), 1);
    // Matching rows are compared with all rows, not with a fixed number, because a case may write
    // one payment or two. A payment without its header drops out of the join and makes the counts
    // differ.
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO P join CPPAGAMENTO_LOTE L on L.CODIGO = P.FK_LOTE "
                          "where P.FKFORNECEDOR = 20 and P.FKUSUARIO = 1 and P.FK_FORMA_PGTO = 4"),
              contaLinhas("select 1 from CPPAGAMENTO"));
}

INSTANTIATE_TEST_SUITE_P(Tabela, Casos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_F(LotePagar, InterestSharedByTheBalancePaid)
{
    // With equal balances of 100.00 the interest of 10.00 splits into 5.00 and 5.00, without
    // rounding. The change comes before the opening, which reads the balance.
    executa(QStringLiteral("update CPAGAR set VALOR = 100, VL_RESTANTE = 100 where CODIGO = 61"));
    TfrmBaixaPagarLote &f = abre();
    EXPECT_EQ(cabecalho("SALDO"), dinheiro("200.00"));
    set("JUROS_VALOR", "10.00");
    f.JurosValorExit();
    // 10.00 on a balance of 200.00 is 5 %.
    EXPECT_EQ(cabecalho("JUROS_PERC"), dinheiro("5.00"));
    EXPECT_EQ(cabecalho("TOTAL_FINAL"), dinheiro("210.00"));
    set("TOTAL_PAGO", "210.00");
    f.TotalPagoExit();
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(pagamentos(), "60:100.00/0.00/5.00/105.00 61:100.00/0.00/5.00/105.00");
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO where PERC_JUROS = 5"), 2);
}

TEST_F(LotePagar, TheDiscountKeepsTheHalfTypedLast)
{
    TfrmBaixaPagarLote &f = abre();
    set("DESCONTO_VALOR", "7.77");
    f.DescontoValorExit();
    // 7.77 / 150.00 = 5.18 %.
    EXPECT_EQ(cabecalho("DESCONTO_PERC"), dinheiro("5.18"));
    set("TOTAL_PAGO", "100.00");
    f.TotalPagoExit();
    // The value typed stays; its rounded percentage does not replace it.
    EXPECT_EQ(cabecalho("DESCONTO_VALOR"), dinheiro("7.77"));
    // 150.00 − 7.77 = 142.23; the 100.00 paid does not enter into the total due.
    EXPECT_EQ(cabecalho("TOTAL_FINAL"), dinheiro("142.23"));
    set("DESCONTO_PERC", "10.00");
    // Now the percentage is the half typed last, so 10 % of 150.00 replaces the 7.77, and leaving
    // the paid amount afterwards must not bring the old value back.
    f.DescontoPercExit();
    f.TotalPagoExit();
    EXPECT_EQ(cabecalho("DESCONTO_VALOR"), dinheiro("15.00"));
    // Interest typed after a discount: balance + interest − discount value.
    set("JUROS_PERC", "2.00");
    f.JurosPercExit();
    // The 2 % is taken on the full balance of 150.00; on the 135.00 left after the discount it
    // would be 2.70. The total is then 150.00 + 3.00 − 15.00.
    EXPECT_EQ(cabecalho("JUROS_VALOR"), dinheiro("3.00"));
    EXPECT_EQ(cabecalho("TOTAL_FINAL"), dinheiro("138.00"));
}

TEST_F(LotePagar, OnlyThisCompanysUnpaidSelectedInstalments)
{
    // 62 belongs to company 2 and 63 is made settled below. Both need their own flag, since the
    // set-up marked only the rows that existed then.
    aPagar(62, kHoje, QStringLiteral("70.00"), 2);
    aPagar(63, kHoje, QStringLiteral("30.00"));
    executa(QStringLiteral("update CPAGAR set FLAG = 'S' where CODIGO in (62, 63)"));
    executa(QStringLiteral("update CPAGAR set SITUACAO = 'T' where CODIGO = 63"));
    TfrmBaixaPagarLote &f = abre();
    EXPECT_EQ(f.qryParcelas.recordCount(), 2);
    EXPECT_EQ(cabecalho("SALDO"), dinheiro("150.00"));
    set("TOTAL_PAGO", "150.00");
    // TotalPagoExit is not called here, so the save has to work from the amount in the field
    // itself.
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO where FKPAGAR in (62, 63)"), 0);
    // The other company's selection stays.
    EXPECT_EQ(textoDe("select FLAG from CPAGAR where CODIGO = 62"), "S");
}

TEST_F(LotePagar, CashRowsCarryTheBatchDateAndMethod)
{
    TfrmBaixaPagarLote &f = abre();
    // A date other than today shows whether the rows take the batch's date or the current one.
    campo(f.qryLote, "DATA").setAsDate(kHoje.addDays(-2));
    set("TOTAL_PAGO", "150.00");
    ASSERT_TRUE(f.btnSalvarClick());
    // FKPAGAR means two things here: in CAIXA it holds the payment's code, in CPPAGAMENTO the
    // instalment's. The document is therefore "PAG.", the instalment, a slash and the payment.
    EXPECT_EQ(contaLinhas("select 1 from CAIXA where EMISSAO = :D and FPG = 4 and FKCONTA = 2 and FKPLANO = 7 and "
                          "TIPO_MOVIMENTO = 'PA' and DOC = 'PAG.' || (select FKPAGAR from CPPAGAMENTO P where P.CODIGO = "
                          "CAIXA.FKPAGAR) || '/' || FKPAGAR",
                          {{"D", kHoje.addDays(-2)}}),
              2);
    EXPECT_EQ(valor("select DATA_PAGAMENTO from CPAGAR where CODIGO = 61").toDate(), kHoje.addDays(-2));
}

TEST_F(LotePagar, RefusalsAtOpeningAndSaving)
{
    // Only 60 stays selected, one short of the two that a batch needs. The form is built by hand
    // below because abre() expects the opening to succeed.
    executa(QStringLiteral("update CPAGAR set FLAG = 'N' where CODIGO = 61"));
    TfrmBaixaPagarLote um(*dados);
    um.idfornecedor = 20;
    dialogos->expectInformation(QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!"));
    EXPECT_FALSE(um.Abre());
    executa(QStringLiteral("update CPAGAR set FLAG = 'S'"));
    TfrmBaixaPagarLote &f = abre();
    set("TOTAL_PAGO", "151.00");
    dialogos->expectInformation(QStringLiteral("Valor Pago não pode ser maior que Valor à Pagar!"));
    EXPECT_FALSE(f.btnSalvarClick());
    set("JUROS_VALOR", "10.00");
    // Interest of 10.00 makes the next amount, 5.00, too small to cover it.
    f.JurosValorExit();
    set("TOTAL_PAGO", "5.00");
    dialogos->expectInformation(QStringLiteral("Valor Pago não pode ser menor que o Juros!"));
    EXPECT_FALSE(f.btnSalvarClick());
    set("JUROS_VALOR", "0");
    // Without interest an amount of zero is no longer below it, which leaves the missing amount as
    // the reason to refuse.
    f.JurosValorExit();
    set("TOTAL_PAGO", "0");
    dialogos->expectInformation(QStringLiteral("Informe o Valor Pago!"));
    EXPECT_FALSE(f.btnSalvarClick());
    // The fields are emptied one after another and not filled again, while the amount stays zero.
    // Each new message thus proves that its field is checked before the ones emptied earlier:
    // plan, account, method, then amount.
    campo(f.qryLote, "FK_FPG").clear();
    dialogos->expectInformation(QStringLiteral("Preencha Forma de Pagamento"));
    EXPECT_FALSE(f.btnSalvarClick());
    campo(f.qryLote, "FK_CONTA").clear();
    dialogos->expectInformation(QStringLiteral("Preencha Contas"));
    EXPECT_FALSE(f.btnSalvarClick());
    campo(f.qryLote, "FK_PLANO").clear();
    dialogos->expectInformation(QStringLiteral("Preencha Plano de Contas"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO_LOTE"), 0);
}

TEST_F(LotePagar, ARefusedCashRowHalfWayLeavesNothing)
{
    TfrmBaixaPagarLote &f = abre();
    // Only the cash row of 61 is 50.00, so the 100.00 row of 60 is not refused itself and must be
    // undone with the rest.
    recusaInsercao(QStringLiteral("CAIXA"), QStringLiteral("new.SAIDA = 50"));
    set("TOTAL_PAGO", "150.00");
    dialogos->expectError(QStringLiteral("recusado pelo teste"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO_LOTE"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CPPAGAMENTO"), 0);
    EXPECT_EQ(contaLinhas("select 1 from CAIXA"), 0);
    EXPECT_EQ(parcelas(), "60:A/100.00 61:A/50.00");
    // Both instalments stay selected, so the batch can be tried again.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S'"), 2);
}

} // namespace
} // namespace financetest
