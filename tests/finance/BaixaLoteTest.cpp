// The batch settlement: the payment spread over the flagged instalments as a table of cases
// (full, part and short payments, interest, a discount, a discount with a short payment that
// must not record more than was paid), each batch's cash rows read back with isql-fb, the
// refusal of a batch of one, another company's and a settled instalment left alone, the
// percent/value pair keeping the field last typed, the latest settlement date, the card fee,
// and one unit of work: a failure half-way leaves nothing and says so.
#include "ReceberFixture.h"

#include "finance/BaixaReceberLote.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "support/RecordingReport.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmBaixaReceberLote;

namespace financetest {
namespace {

// Drives the batch settlement form as a user would and compares the database with what was typed.
// A test inserts flagged instalments, opens the form for customer 10 with `abre`, writes fields
// and calls the matching exit method, then saves; the spread, totals and messages are checked
// afterwards. Dialog answers have to be queued before the click that raises them. The fixture owns
// the form, and two parameterised classes reuse it for the tables of payments and refusals.
class Lote : public ReceberTest {
protected:
    // Replaces the form held by the fixture, so a reference from an earlier call is dead after the
    // next one. EXPECT is used because ASSERT can't return from a function that gives back a
    // value. Plan and payment form are filled here since saving without them is refused.
    TfrmBaixaReceberLote &abre(int forma = 1)
    {
        form = std::make_unique<TfrmBaixaReceberLote>(*dados);
        EXPECT_TRUE(form->Abre(10));
        campo(form->qryLote, "FK_PLANO").setAsInteger(5);
        campo(form->qryLote, "FK_FPG").setAsInteger(forma);
        return *form;
    }
    // Writes the field alone. Nothing is recalculated until the caller runs that field's exit
    // method, as leaving the field on screen would.
    void poe(const char *coluna, const char *v) { campo(form->qryLote, coluna).setAsCurrency(dinheiro(v)); }
    void paga(const char *v)
    {
        poe("TOTAL_RECEBIDO", v);
        form->TotalRecebidoExit();
    }
    bool salva()
    {
        // Queued before the click because the question comes up during the save. The answer is no,
        // so the receipt isn't previewed.
        dialogos->expectQuestion(false, QStringLiteral("Baixa de título efetuada com sucesso!"));
        return form->btnSalvarClick();
    }
    Currency moeda(const QString &sql, const QVariantMap &p = {}) { return valor(sql, p).value<Currency>(); }
    std::unique_ptr<TfrmBaixaReceberLote> form;
};

// Amounts stay as text with two decimals because they are pasted into the lines compared with the
// database output.
struct Linha {
    int parcela;
    const char *valorParcela, *juros, *desconto, *recebido;
};
// What is typed, then what must result: one `Linha` for each settlement recorded, and the
// situation and remaining balance of instalments 301 and 302. An instalment the payment doesn't
// reach has no `Linha` but still has its situation and balance.
struct Caso {
    const char *nome;
    const char *juros, *descontoPerc, *pago;
    std::vector<Linha> linhas;
    const char *situacao1, *restante1, *situacao2, *restante2;
};
// GoogleTest finds this by argument type and shows the case name in failures in place of the raw
// bytes of the struct.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// Balances 100.00 (instalment 301) and 50.00 (302), or 100.00 and 100.00 for the interest case.
const Caso kCasos[] = {
    {"PagoInteiro", "0", "0", "150.00", {{301, "100.00", "0.00", "0.00", "100.00"}, {302, "50.00", "0.00", "0.00", "50.00"}}, "T", "0.00", "T", "0.00"},
    {"Pago120", "0", "0", "120.00", {{301, "100.00", "0.00", "0.00", "100.00"}, {302, "20.00", "0.00", "0.00", "20.00"}}, "T", "0.00", "P", "30.00"},
    {"Pago80", "0", "0", "80.00", {{301, "80.00", "0.00", "0.00", "80.00"}}, "P", "20.00", "A", "50.00"},
    {"Juros10EmDuasDeCem", "10.00", "0", "210.00", {{301, "100.00", "5.00", "0.00", "105.00"}, {302, "100.00", "5.00", "0.00", "105.00"}},
     "T", "0.00", "T", "0.00"},
    {"DezPorCentoPago135", "0", "10.00", "135.00", {{301, "100.00", "0.00", "10.00", "90.00"}, {302, "50.00", "0.00", "5.00", "45.00"}},
     "T", "0.00", "T", "0.00"},
    // The discount belongs to a settlement in full: a short payment records what was paid.
    {"DezPorCentoPago80SemDesconto", "0", "10.00", "80.00", {{301, "80.00", "0.00", "0.00", "80.00"}}, "P", "20.00", "A", "50.00"},
};

class Rateio : public Lote, public ::testing::WithParamInterface<Caso> {};

TEST_P(Rateio, PaymentSpreadOverTheFlaggedInstalments)
{
    const Caso &c = GetParam();
    // Selects the second instalment's amount: the interest case needs two equal balances, so that
    // 10.00 splits into 5.00 and 5.00.
    const bool juros = Currency::fromString(QString::fromLatin1(c.juros)) > Currency();
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    // Due three days after the first, which settles the order: 301 is paid before 302, and a short
    // payment runs out on 302.
    parcelaDe(302, 1, kHoje.addDays(3), juros ? QStringLiteral("100.00") : QStringLiteral("50.00"), true);
    TfrmBaixaReceberLote &f = abre();
    ASSERT_EQ(f.parcelas.size(), 2);
    EXPECT_EQ(f.parcelas[0].codigo, 301) << "the oldest due first";
    if (juros) {
        poe("JUROS_VALOR", c.juros);
        f.JurosValorExit();
    }
    // Must come before the payment, because the discount decides what counts as paid in full. With
    // 10 % on 150.00 the final total is 135.00: paying 135.00 records discounts of 10.00 and 5.00,
    // while paying 80.00 falls short, so no discount is recorded and 301 keeps 20.00 open.
    poe("DESCONTO_PERC", c.descontoPerc);
    f.DescontoPercExit();
    paga(c.pago);
    ASSERT_TRUE(salva());

    // Each row starts with a tag, so four results can be searched in one list: B for settlements,
    // CX for their cash rows, NCX for the count and sum of the cash table, P for the instalments.
    // As isql is a separate client, it sees committed data alone.
    const QStringList linhas = isql(QStringLiteral(
        "select 'B=' || FKRECEBER || '/' || VALOR_PARCELA || '/' || JUROS || '/' || DESCONTO || '/' || VALOR_RECEBIDO || '/' || FKLOTE "
        "from CRRECEBIMENTO order by FKRECEBER;\n"
        "select 'CX=' || C.DOC || '/' || C.ENTRADA || '/' || C.TIPO_MOVIMENTO || '/' || C.FKCONTA from CAIXA C "
        "join CRRECEBIMENTO B on B.CODIGO = C.FKRECEBER order by B.FKRECEBER;\n"
        "select 'NCX=' || count(*) || '/' || coalesce(sum(ENTRADA), 0) from CAIXA;\n"
        "select 'P=' || CODIGO || '/' || SITUACAO || '/' || VL_RESTANTE || '/' || FLAG from CRECEBER order by CODIGO;\n"));
    const std::string texto = linhas.join(u'\n').toStdString();
    const int lote = form->codigoLote;
    ASSERT_GT(lote, 0);
    // Has to stop the test on a mismatch, since the loop below uses the same index on both lists.
    ASSERT_EQ(int(form->baixasGravadas.size()), int(c.linhas.size()));
    Currency total;
    for (size_t i = 0; i < c.linhas.size(); ++i) {
        const Linha &l = c.linhas[i];
        const auto d = [](const char *v) { return QString::fromLatin1(v); };
        // For PagoInteiro the first line is B=301/100.00/0.00/0.00/100.00/ followed by the batch
        // code. The chained calls fill the lowest markers left: the number, then the four texts,
        // then the batch.
        const QString esperado = QStringLiteral("B=%1/%2/%3/%4/%5/%6").arg(l.parcela).arg(d(l.valorParcela), d(l.juros), d(l.desconto),
                                                                              d(l.recebido)).arg(lote);
        EXPECT_TRUE(linhas.contains(esperado)) << esperado.toStdString() << "\n" << texto;
        // The document text has a slash of its own: REC., the instalment, a slash and the
        // settlement code. Then come the amount, the movement type RE and account 1.
        const QString caixa = QStringLiteral("CX=REC.%1/%2/%3/RE/1").arg(l.parcela).arg(form->baixasGravadas[int(i)]).arg(d(l.recebido));
        EXPECT_TRUE(linhas.contains(caixa)) << caixa.toStdString() << "\n" << texto;
        total += Currency::fromString(QString::fromLatin1(l.recebido));
    }
    // Guards against a cent lost or gained in the split, for example 105.00 + 105.00 = 210.00 with
    // interest.
    EXPECT_EQ(total, dinheiro(c.pago)) << "the amounts received add up to the payment";
    // Counts the entire cash table, so a stray or doubled cash row fails here even when the
    // expected ones are present.
    EXPECT_TRUE(linhas.contains(QStringLiteral("NCX=%1/%2").arg(c.linhas.size()).arg(QString::fromLatin1(c.pago)))) << texto;
    const auto d = [](const char *v) { return QString::fromLatin1(v); };
    // The N means the flag was cleared. That holds for 302 too when the payment never reached it,
    // as in Pago80, where it stays open with 50.00.
    EXPECT_TRUE(linhas.contains(QStringLiteral("P=301/%1/%2/N").arg(QString::fromLatin1(c.situacao1), d(c.restante1)))) << texto;
    EXPECT_TRUE(linhas.contains(QStringLiteral("P=302/%1/%2/N").arg(QString::fromLatin1(c.situacao2), d(c.restante2)))) << texto;
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO_LOTE where CODIGO=:L and TOTAL_RECEBIDO=:T",
                          {{"L", lote}, {"T", QVariant::fromValue(dinheiro(c.pago))}}),
              1);
}

// The case names become part of the test names, so they must be unique and use letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Casos, Rateio, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_F(Lote, OneFlaggedInstalmentIsRefused)
{
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), false);
    // Built directly, not through `abre`, because that helper expects opening to succeed.
    TfrmBaixaReceberLote f(*dados);
    dialogos->expectInformation(
        QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"));
    EXPECT_FALSE(f.Abre(10));
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO_LOTE"), 0);
}

TEST_F(Lote, AnotherCompanysAndASettledFlaggedInstalmentAreLeftAlone)
{
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    // This one and 304 fell due thirty days ago. If the form took them in, they would come first
    // in the order and absorb the payment.
    parcelaDe(303, 2, kHoje.addDays(-30), QStringLiteral("70.00"), true); // the branch's
    parcelaDe(304, 1, kHoje.addDays(-30), QStringLiteral("40.00"), true);
    // Makes 304 settled while its flag stays on, so it is the situation, not the flag, that must
    // keep it out.
    executa(QStringLiteral("update CRECEBER set SITUACAO='T', VL_RESTANTE=0, VRECEBIDO=40 where CODIGO=304"));
    TfrmBaixaReceberLote &f = abre();
    ASSERT_EQ(f.parcelas.size(), 2);
    // 100.00 + 50.00; the 70.00 of the other company and the 40.00 already settled are not in it.
    EXPECT_EQ(f.TOTAL_S_JUROS, dinheiro("150.00"));
    paga("150.00");
    ASSERT_TRUE(salva());
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO where FKRECEBER in (303, 304)"), 0);
    // Flag S, situation A and balance 70.00 run together: the row is exactly as it was inserted.
    EXPECT_EQ(valor("select FLAG || SITUACAO || VL_RESTANTE from CRECEBER where CODIGO=303").toString(), "SA70.00");
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=304").toString(), "S");
    EXPECT_EQ(contaLinhas("select * from CAIXA where EMPRESA=2"), 0);
}

TEST_F(Lote, OpeningProposesTheInterestOfTheDaysLateAndLocksItsPair)
{
    parcelaDe(301, 1, kHoje.addDays(-10), QStringLiteral("100.00"), true); // 10 days: 1.00
    parcelaDe(302, 1, kHoje, QStringLiteral("100.00"), true);
    TfrmBaixaReceberLote &f = abre();
    EXPECT_EQ(f.parcelas[0].diasAtraso, 10);
    EXPECT_EQ(f.parcelas[0].juros, dinheiro("1.00"));
    // The 200.00 of balances plus 1.00 of interest on 301; the instalment due today adds nothing.
    EXPECT_EQ(f.TOTAL_C_JUROS, dinheiro("201.00"));
    db::Query &l = f.qryLote;
    EXPECT_EQ(campo(l, "SALDO").asCurrency(), dinheiro("200.00"));
    EXPECT_EQ(campo(l, "JUROS_VALOR").asCurrency(), dinheiro("1.00"));
    // 200/201 x 100 is 99.5025, so the result is 0.4975, rounded to 0.50.
    EXPECT_EQ(campo(l, "JUROS_PERC").asCurrency(), dinheiro("0.50")); // 100 - 200/201 x 100
    EXPECT_EQ(campo(l, "TOTAL_FINAL").asCurrency(), dinheiro("201.00"));
    EXPECT_EQ(campo(l, "DATA").asDate(), kHoje);
    EXPECT_EQ(campo(l, "FK_EMPRESA").asInteger(), 1);
    EXPECT_TRUE(f.jurosSomenteLeitura);
    EXPECT_GT(campo(l, "CODIGO").asInteger(), 0);
}

TEST_F(Lote, PairsFollowTheFieldLastTyped)
{
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("100.00"), true);
    TfrmBaixaReceberLote &f = abre();
    db::Query &l = f.qryLote;
    poe("JUROS_PERC", "2.50");
    f.JurosPercExit();
    // 2.5 % of the 200.00 balance.
    EXPECT_EQ(campo(l, "JUROS_VALOR").asCurrency(), dinheiro("5.00"));
    EXPECT_EQ(campo(l, "TOTAL_C_JUROS").asCurrency(), dinheiro("205.00"));
    // A discount typed as a value stays as typed when the amount paid is left.
    poe("DESCONTO_VALOR", "12.35");
    f.DescontoValorExit();
    // 12.35 over 200.00 is 6.175 %, rounded to 6.18. Working back from 6.18 would give 12.36,
    // which is why the typed value has to stay the master.
    EXPECT_EQ(campo(l, "DESCONTO_PERC").asCurrency(), dinheiro("6.18"));
    // 200.00 + 5.00 - 12.35.
    EXPECT_EQ(campo(l, "TOTAL_FINAL").asCurrency(), dinheiro("192.65"));
    paga("150.00");
    // Leaving the paid amount recalculates the form; a figure of 12.36 here would mean the value
    // had been derived again from the rounded percentage.
    EXPECT_EQ(campo(l, "DESCONTO_VALOR").asCurrency(), dinheiro("12.35"));
    // Typing the percentage makes it the master again.
    poe("DESCONTO_PERC", "10");
    f.DescontoPercExit();
    paga("150.00");
    // 10 % is taken on the balance without interest: 20.00 of 200.00, not 20.50 of 205.00.
    EXPECT_EQ(campo(l, "DESCONTO_VALOR").asCurrency(), dinheiro("20.00"));
    EXPECT_EQ(campo(l, "TOTAL_FINAL").asCurrency(), dinheiro("185.00"));
    // A typed interest value with the discount set: balance + interest - discount.
    poe("JUROS_VALOR", "7.00");
    f.JurosValorExit();
    // 200.00 + 7.00 - 20.00, with the discount left from the step before.
    EXPECT_EQ(campo(l, "TOTAL_FINAL").asCurrency(), dinheiro("187.00"));
    // 7.00 over the 200.00 balance.
    EXPECT_EQ(campo(l, "JUROS_PERC").asCurrency(), dinheiro("3.50"));
}

// A zero in `plano`, `conta` or `forma` stands for a field left empty. `foco` is the field the
// form must point to after refusing.
struct Recusa {
    const char *nome;
    int plano, conta, forma;
    const char *juros, *pago, *mensagem, *foco;
};
void PrintTo(const Recusa &r, std::ostream *os) { *os << r.nome; }
// Each row breaks one rule and keeps the other fields valid, so the message can be tied to its
// check. The balance is 150.00: 150.01 is one cent over it, and 10.00 is below the 20.00 of
// interest. The Zero row has no interest, so it gets past that comparison and meets the check for
// a missing amount.
const Recusa kRecusas[] = {
    {"SemPlano", 0, 1, 1, "0", "10.00", "Preencha Plano de Contas", "FK_PLANO"},
    {"SemConta", 5, 0, 1, "0", "10.00", "Preencha Contas", "FK_CONTA"},
    {"SemForma", 5, 1, 0, "0", "10.00", "Preencha Forma de Pagamento", "FK_FPG"},
    {"MaisQueOSaldo", 5, 1, 1, "0", "150.01", "Valor Recebido não pode ser maior que Valor à Receber!", "TOTAL_RECEBIDO"},
    {"MenosQueOJuros", 5, 1, 1, "20.00", "10.00", "Valor Recebido não pode ser menor que o Juros!", "TOTAL_RECEBIDO"},
    {"Zero", 5, 1, 1, "0", "0", "Informe o valor Pago!", "TOTAL_RECEBIDO"},
};
class Checagens : public Lote, public ::testing::WithParamInterface<Recusa> {};

TEST_P(Checagens, EachCheckStopsTheSaveWithItsMessage)
{
    const Recusa &r = GetParam();
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    TfrmBaixaReceberLote &f = abre();
    // Overwrites what `abre` filled in, with the zero of the case where there is one.
    campo(f.qryLote, "FK_PLANO").setAsInteger(r.plano);
    campo(f.qryLote, "FK_CONTA").setAsInteger(r.conta);
    campo(f.qryLote, "FK_FPG").setAsInteger(r.forma);
    poe("JUROS_VALOR", r.juros);
    f.JurosValorExit();
    paga(r.pago);
    // The messages have accents and are read as UTF-8; the field name below is plain ASCII.
    dialogos->expectInformation(QString::fromUtf8(r.mensagem));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_EQ(f.foco, QString::fromLatin1(r.foco));
    // Refusing must come before any write, so not even the batch header may exist.
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO_LOTE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Checagens, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

TEST_F(Lote, ReceivedDateIsTheLatestSettlement)
{
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    TfrmBaixaReceberLote &f = abre();
    campo(f.qryLote, "DATA").setAsDate(kHoje.addDays(-2));
    // Covers part of 301 alone: 60.00 of 100.00, leaving 40.00 open and 302 untouched.
    paga("60.00");
    ASSERT_TRUE(salva());
    // The first save cleared both flags, and without them the second batch would find nothing to
    // open.
    executa(QStringLiteral("update CRECEBER set FLAG='S' where CODIGO in (301, 302)"));
    // This destroys the form behind `f`, which must not be used from here on.
    TfrmBaixaReceberLote &g = abre();
    campo(g.qryLote, "DATA").setAsDate(kHoje);
    // 40.00 finishes 301 and 50.00 settles 302. As 301 now has settlements on two dates, the later
    // one must be its received date.
    paga("90.00");
    ASSERT_TRUE(salva());
    EXPECT_EQ(valor("select DATA_RECEBIMENTO from CRECEBER where CODIGO=301").toDate(), kHoje);
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=301").toString(), "T");
    EXPECT_EQ(valor("select VRECEBIDO from CRECEBER where CODIGO=301").value<Currency>(), dinheiro("100.00"));
    EXPECT_EQ(valor("select VL_RESTANTE from CRECEBER where CODIGO=302").value<Currency>(), dinheiro("0.00"));
}

TEST_F(Lote, CardFeeRowAndCashRegisterSession)
{
    // A name long enough to overflow the history text checked at the end.
    executa(QStringLiteral("update PESSOA set RAZAO='DISTRIBUIDORA DE ALIMENTOS NORDESTE INTEGRADO LTDA ME' where CODIGO=10"));
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    // Turns on the cash register session and gives it number 77, which must then show up on the
    // settlements and on the cash rows.
    dados->vLancamentoCaixa = true;
    dados->vidLote = 77;
    abre(2); // card, 3 % fee
    paga("150.00");
    ASSERT_TRUE(salva());
    dados->vLancamentoCaixa = false;
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO where ID_SUBCAIXA=77"), 2);
    EXPECT_EQ(contaLinhas("select * from CAIXA where TIPO_MOVIMENTO='RE' and ID_SUBCAIXA=77 and ID_USUARIO=1"), 2);
    // 3 % of 150.00. Summing makes the check independent of how many rows the fee is spread over.
    EXPECT_EQ(moeda("select sum(SAIDA) from CAIXA where TIPO_MOVIMENTO='TC' and FKPLANO=9 and ECARTAO='C'"), dinheiro("4.50"));
    const QString historico = valor("select min(HISTORICO) from CAIXA where TIPO_MOVIMENTO='TC'").toString();
    // The prefix has 10 characters and the name 53, so the text must be cut at 50. The size counts
    // characters: the accented letter counts as one, though it takes two bytes in UTF-8.
    EXPECT_EQ(historico.size(), 50);
    EXPECT_TRUE(historico.startsWith(QStringLiteral("TX CARTÃO-DISTRIBUIDORA"))) << historico.toStdString();
}

TEST_F(Lote, FailureHalfWayLeavesNothingAndIsSaid)
{
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    TfrmBaixaReceberLote &f = abre();
    paga("150.00");
    // The engine refuses the second instalment's cash row: header, settlements and the first
    // instalment's totals were already written in the unit.
    insercaoRecusadaQuando(QStringLiteral("CAIXA"), QStringLiteral("new.DOC starting with 'REC.302/'"));
    dialogos->expectError(QStringLiteral("Erro ao Baixar contas em lote!\r\n"));
    EXPECT_FALSE(f.btnSalvarClick());
    // The save button has to be usable again, so that the user can retry after the error.
    EXPECT_TRUE(f.btnSalvarHabilitado);
    const QStringList linhas = isql(QStringLiteral("select 'LOTES=' || count(*) from CRRECEBIMENTO_LOTE;\n"
                                                   "select 'BAIXAS=' || count(*) from CRRECEBIMENTO;\n"
                                                   "select 'CAIXA=' || count(*) from CAIXA;\n"
                                                   "select 'P=' || CODIGO || SITUACAO || VL_RESTANTE || FLAG from CRECEBER "
                                                   "order by CODIGO;\n"));
    const std::string texto = linhas.join(u'\n').toStdString();
    // Zero rows in the three tables, and both instalments back to open, full balance and still
    // flagged, so the same batch can be opened again.
    for (const char *e : {"LOTES=0", "BAIXAS=0", "CAIXA=0", "P=301A100.00S", "P=302A50.00S"})
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(e))) << e << "\n" << texto;
}

TEST_F(Lote, YesToTheReceiptPreviewsTheBatchReceipt)
{
    // Put in place before the save, so that it records the report the click produces.
    testsupport::RecordingReports relatorios;
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    TfrmBaixaReceberLote &f = abre();
    paga("150.00");
    // Answering yes is what leads to the preview; `salva` can't be used here because it answers
    // no.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Imprimir Comprovante?"));
    ASSERT_TRUE(f.btnSalvarClick());
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith("RelReciboBobinaLote.fr3")) << r.templateName.toStdString();
    EXPECT_TRUE(r.actions.contains("preview"));
    const auto &p = r.last();
    // Stops the test if the dataset was not passed, as the next line reads through the pointer.
    ASSERT_NE(p.dataset("frxDBLote"), nullptr);
    EXPECT_EQ(p.dataset("frxDBLote")->value(0, "CODIGO").toInt(), f.codigoLote);
    ASSERT_NE(p.dataset("frxDBRecebimento"), nullptr);
    // One row for each of the two instalments settled in the batch.
    EXPECT_EQ(p.dataset("frxDBRecebimento")->rowCount(), 2);
    EXPECT_EQ(p.dataset("frxDBCliente")->value(0, "RAZAO").toString(), "JOSE DA SILVA COMERCIO");
    EXPECT_EQ(p.variable("USUARIO").toString(), "ADMIN");
}

} // namespace
} // namespace financetest
