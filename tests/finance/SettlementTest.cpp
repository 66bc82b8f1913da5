// The single settlement: interest for the days late past the grace days, the value/percentage
// pairs, the state by the balance left, the cash rows (receipt and card fee) with their document,
// the cash-register session, and one unit of work: a failure after the settlement row leaves no
// row and the instalment as it was, as another program reads the file.
#include "FinanceFixture.h"

#include "finance/BaixaReceber.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "support/Artifacts.h"
#include "support/RecordingReport.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmBaixaReceber;

namespace financetest {
namespace {

// Stands in for the user at the settlement form: abre opens an instalment, recebe types the amount
// and the payment form, salva presses the button. The tests then read the tables to see what the
// save wrote.
class Baixa : public FinanceTest {
protected:
    // The settlement of instalment `codigo` as F8 of the list opens it, on plan 5.
    TfrmBaixaReceber &abre(int codigo)
    {
        // The assignment destroys the form of an earlier call, so a reference kept from before it
        // dangles. A test that settles twice must take the reference of the second call.
        form = std::make_unique<TfrmBaixaReceber>(*dados);
        EXPECT_TRUE(form->Abre(codigo));
        // A plan of 0 stops the save (see ChecksInTheirOrderStopTheSave), so one is chosen here
        // and the tests only vary what they are about.
        campo(form->qryRecebimento, "FKPLANO").setAsInteger(5);
        return *form;
    }
    // Payment form 1 gives a single cash row; form 2 is the card, which adds a fee row to the cash
    // book.
    void recebe(const Currency &v, int forma = 1)
    {
        campo(form->qryRecebimento, "VALOR_RECEBIDO").setAsCurrency(v);
        campo(form->qryRecebimento, "FK_FORMA_PGTO").setAsInteger(forma);
    }
    // The question comes up inside btnSalvarClick, so its answer has to be queued before the
    // click; `imprime` is that answer. A save expected to be refused calls btnSalvarClick
    // directly, because no success question belongs to it.
    bool salva(bool imprime = false)
    {
        dialogos->expectQuestion(imprime, QStringLiteral("Baixa de título efetuada com sucesso!"));
        return form->btnSalvarClick();
    }
    // The statement must name its parameter :C, which receives the code.
    Currency coluna(const char *sql, int codigo)
    {
        return valor(QString::fromLatin1(sql), {{"C", codigo}}).value<Currency>();
    }
    // Kept as a member so that the form outlives abre: the tests read codigoBaixa and the button's
    // state after the save.
    std::unique_ptr<TfrmBaixaReceber> form;
};

// `diasAtras` is how long ago the instalment fell due, negative when it is still to fall due;
// `dias` is what the form must count. The two differ inside the grace days.
struct Atraso {
    const char *nome;
    int diasAtras;
    int dias;
    const char *perc;
    const char *juros; // of a balance of 200.00
};

// GoogleTest finds this by the namespace of the type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Atraso &a, std::ostream *os) { *os << a.nome; }

// The edge lies between five and six days. Five days late still cost nothing, while six count in
// full and not just the one past the grace: 6 x 0.10% = 0.60%, which on 200.00 is 1.20. Ten days
// give 1.00% and 2.00.
const Atraso kAtrasos[] = {
    {"DezDiasPassaDaCarencia", 10, 10, "1.00", "2.00"},
    {"QuatroDiasDentroDaCarencia", 4, 0, "0.00", "0.00"},
    {"CincoDiasAindaNaCarencia", 5, 0, "0.00", "0.00"},
    {"SeisDiasContaTodos", 6, 6, "0.60", "1.20"},
    {"NoVencimento", 0, 0, "0.00", "0.00"},
    {"AVencer", -3, 0, "0.00", "0.00"},
};

class Juros : public Baixa, public ::testing::WithParamInterface<Atraso> {};

TEST_P(Juros, InterestProposedForTheDaysLate)
{
    const Atraso &a = GetParam();
    // A negative `diasAtras` moves the due date forward: -3 makes the instalment fall due in three
    // days.
    parcela(152, kHoje.addDays(-a.diasAtras), QStringLiteral("200.00"));
    TfrmBaixaReceber &f = abre(152);
    EXPECT_EQ(f.DiasAtraso, a.dias);
    EXPECT_EQ(f.lblAtraso, QString::number(a.dias) + " dias de atraso");
    EXPECT_EQ(campo(f.qryRecebimento, "PERC_JUROS").asCurrency(), dinheiro(a.perc));
    EXPECT_EQ(campo(f.qryRecebimento, "JUROS").asCurrency(), dinheiro(a.juros));
    // The balance with interest for ten days late is 200.00 + 2.00 = 202.00.
    EXPECT_EQ(f.SALDO_C_JUROS(), dinheiro("200.00") + dinheiro(a.juros));
    EXPECT_EQ(f.foco, "FKPLANO");
}

// The names become part of the test names, so each `nome` has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Casos, Juros, ::testing::ValuesIn(kAtrasos),
                         [](const ::testing::TestParamInfo<Atraso> &i) { return std::string(i.param.nome); });

TEST_F(Baixa, OpeningProposesTheGeneralCashAndTheBalance)
{
    parcela(152, kHoje, QStringLiteral("200.00"));
    TfrmBaixaReceber &f = abre(152);
    db::Query &b = f.qryRecebimento;
    EXPECT_EQ(campo(b, "FKCONTA").asInteger(), 1);
    EXPECT_EQ(campo(b, "FK_FORMA_PGTO").asInteger(), 1);
    EXPECT_EQ(campo(b, "FKRECEBER").asInteger(), 152);
    EXPECT_EQ(campo(b, "DATA").asDate(), kHoje);
    EXPECT_EQ(campo(b, "VALOR_PARCELA").asCurrency(), dinheiro("200.00"));
    EXPECT_EQ(campo(b, "FKKEMPRESA").asInteger(), 1);
    // The pick lists: credit entries, no sub-cash account, no store credit.
    EXPECT_EQ(f.qryPlano.recordCount(), 1);
    EXPECT_FALSE(f.qryContas.locate("CODIGO", 3));
    EXPECT_FALSE(f.qryFPG.locate("CODIGO", 3));
    // Opened directly and not through abre, whose own check expects success: a code with no
    // instalment makes Abre return false.
    EXPECT_FALSE(TfrmBaixaReceber(*dados).Abre(999));
}

// Interest is figured on the balance in both directions, but a discount uses a different base in
// each. The steps build on each other: the interest left at 2.50 by the second one enters the base
// of the discount in the third.
TEST_F(Baixa, PairsRecomputeTheirPartner)
{
    parcela(152, kHoje, QStringLiteral("200.00"));
    TfrmBaixaReceber &f = abre(152);
    db::Query &b = f.qryRecebimento;
    campo(b, "JUROS").setAsCurrency(dinheiro("5.00"));
    // The partner is recomputed when the field is left, so each typed value is followed by its
    // exit handler. Here 5.00 of 200.00 is 2.50%.
    f.JurosExit();
    EXPECT_EQ(campo(b, "PERC_JUROS").asCurrency(), dinheiro("2.50"));
    campo(b, "PERC_JUROS").setAsCurrency(dinheiro("1.25"));
    f.PercJurosExit();
    // 1.25% of 200.00 is 2.50, which replaces the 5.00 typed before.
    EXPECT_EQ(campo(b, "JUROS").asCurrency(), dinheiro("2.50"));
    // A discount typed as a value is a share of the balance with interest (202.50) ...
    campo(b, "DESCONTO").setAsCurrency(dinheiro("20.25"));
    f.DescontoExit();
    // 20.25 / 202.50 = 10.00%. On the bare balance it would have been 10.13%, so the figure tells
    // the two bases apart.
    EXPECT_EQ(campo(b, "PERC_DESCONTO").asCurrency(), dinheiro("10.00"));
    // ... and a percentage is applied to the balance alone.
    campo(b, "PERC_DESCONTO").setAsCurrency(dinheiro("10.00"));
    f.PercDescontoExit();
    // 10% of 200.00 is 20.00; on the balance with interest it would be 20.25.
    EXPECT_EQ(campo(b, "DESCONTO").asCurrency(), dinheiro("20.00"));
    // 200.00 + 2.50 of interest - 20.00 of discount = 182.50.
    EXPECT_EQ(f.TSALDO(), dinheiro("182.50"));
}

struct Recebido {
    const char *nome;
    const char *valor; // received of 100.00
    const char *situacao;
    const char *resta;
};

void PrintTo(const Recebido &r, std::ostream *os) { *os << r.nome; }

// One cent left still closes the instalment, two cents do not. The closed one keeps its cent in
// VL_RESTANTE, so a state of T does not imply a remaining balance of zero.
const Recebido kRecebidos[] = {
    {"Tudo", "100.00", "T", "0.00"},
    {"UmCentavoAMenosQuita", "99.99", "T", "0.01"},
    {"DoisCentavosAMenosParcial", "99.98", "P", "0.02"},
    {"Metade", "50.00", "P", "50.00"},
};

class Situacao : public Baixa, public ::testing::WithParamInterface<Recebido> {};

TEST_P(Situacao, StateFollowsTheBalanceLeft)
{
    parcela(152, kHoje, QStringLiteral("100.00"));
    abre(152);
    recebe(dinheiro(GetParam().valor));
    ASSERT_TRUE(salva());
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=152").toString(), GetParam().situacao);
    EXPECT_EQ(coluna("select VL_RESTANTE from CRECEBER where CODIGO=:C", 152), dinheiro(GetParam().resta));
    EXPECT_EQ(coluna("select VRECEBIDO from CRECEBER where CODIGO=:C", 152), dinheiro(GetParam().valor));
    // The date is stamped by a partial settlement as well, not only by the one that closes the
    // instalment.
    EXPECT_EQ(valor("select DATA_RECEBIMENTO from CRECEBER where CODIGO=152").toDate(), kHoje);
}

INSTANTIATE_TEST_SUITE_P(Casos, Situacao, ::testing::ValuesIn(kRecebidos),
                         [](const ::testing::TestParamInfo<Recebido> &i) { return std::string(i.param.nome); });

TEST_F(Baixa, SecondSettlementSumsOverEveryRowWithInterestAndDiscount)
{
    parcela(152, kHoje.addDays(-10), QStringLiteral("100.00"));
    abre(152); // 1.00 of interest proposed
    recebe(dinheiro("41.00"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(coluna("select VL_RESTANTE from CRECEBER where CODIGO=:C", 152), dinheiro("60.00"));
    TfrmBaixaReceber &f = abre(152);
    // The second settlement starts from what is left, not from the instalment's original 100.00.
    EXPECT_EQ(campo(f.qryRecebimento, "VALOR_PARCELA").asCurrency(), dinheiro("60.00"));
    // With no interest in this row, 60.00 - 5.00 = 55.00 is exactly what closes the instalment,
    // and the total interest stays at the 1.00 of the first row.
    campo(f.qryRecebimento, "JUROS").setAsCurrency(Currency());
    campo(f.qryRecebimento, "DESCONTO").setAsCurrency(dinheiro("5.00"));
    recebe(dinheiro("55.00"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(coluna("select JUROS from CRECEBER where CODIGO=:C", 152), dinheiro("1.00"));
    EXPECT_EQ(coluna("select DESCONTO from CRECEBER where CODIGO=:C", 152), dinheiro("5.00"));
    EXPECT_EQ(coluna("select VRECEBIDO from CRECEBER where CODIGO=:C", 152), dinheiro("96.00"));
    EXPECT_EQ(coluna("select VL_RESTANTE from CRECEBER where CODIGO=:C", 152), dinheiro("0.00"));
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=152").toString(), "T");
}

TEST_F(Baixa, CardFeeGivesAReceiptRowAndAFeeRow)
{
    parcela(152, kHoje, QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    recebe(dinheiro("100.00"), 2);
    ASSERT_TRUE(salva());
    const int baixa = f.codigoBaixa;
    ASSERT_GT(baixa, 0);
    db::Query q(dados->Conexao);
    // In CAIXA, FKRECEBER holds the code of the settlement, whereas in CRRECEBIMENTO the same name
    // holds that of the instalment. The ordering matters too: the receipt is expected first and
    // the fee second.
    q.setSql(QStringLiteral("select * from CAIXA where FKRECEBER=:B order by CODIGO"));
    q.paramByName("B").setAsInteger(baixa);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // The document joins the instalment and the settlement, so both cash rows can be traced back
    // to the same receipt.
    const QString doc = QStringLiteral("REC.152/%1").arg(baixa);
    EXPECT_EQ(campo(q, "DOC").asString(), doc);
    EXPECT_EQ(campo(q, "ENTRADA").asCurrency(), dinheiro("100.00"));
    EXPECT_EQ(campo(q, "SAIDA").asCurrency(), Currency());
    EXPECT_EQ(campo(q, "HISTORICO").asString(), "JOSE DA SILVA COMERCIO");
    EXPECT_EQ(campo(q, "TIPO_MOVIMENTO").asString(), "RE");
    EXPECT_EQ(campo(q, "ECARTAO").asString(), "C");
    EXPECT_EQ(campo(q, "FKPLANO").asInteger(), 5);
    EXPECT_EQ(campo(q, "FKCONTA").asInteger(), 1);
    EXPECT_EQ(campo(q, "FPG").asInteger(), 2);
    EXPECT_EQ(campo(q, "EMISSAO").asDate(), kHoje);
    EXPECT_EQ(campo(q, "ID_USUARIO").asInteger(), 1);
    // There is no session outside the cash register; CashRegisterModeStampsTheSessionAndTheUser
    // covers the other mode.
    EXPECT_TRUE(campo(q, "ID_SUBCAIXA").isNull());
    q.next();
    EXPECT_EQ(campo(q, "DOC").asString(), doc);
    EXPECT_EQ(campo(q, "ENTRADA").asCurrency(), Currency());
    // The customer's receipt is entered whole and the fee leaves as a separate amount, 3.00 on
    // 100.00, so the net is never written as one figure.
    EXPECT_EQ(campo(q, "SAIDA").asCurrency(), dinheiro("3.00"));
    EXPECT_EQ(campo(q, "HISTORICO").asString(), QString::fromUtf8("JOSE DA SILVA COMERCIO - TAXA CARTÃO"));
    // The fee goes to plan 9 and not to the plan chosen for the receipt.
    EXPECT_EQ(campo(q, "FKPLANO").asInteger(), 9);
    EXPECT_TRUE(valor("select FKUSUARIO from CRRECEBIMENTO where CODIGO=:B", {{"B", baixa}}).isNull())
        << "outside the cash register the settler is not stamped";
}

TEST_F(Baixa, LongCustomerNameIsCutToTheCashBookColumn)
{
    // 66 characters, longer than the 50 the cash book takes.
    const QString nome = QStringLiteral("COMERCIAL DE ALIMENTOS E UTILIDADES DOMESTICAS NOVA ESPERANCA LTDA");
    executa(QStringLiteral("update PESSOA set RAZAO=:R where CODIGO=10"), {{"R", nome}});
    parcela(152, kHoje, QStringLiteral("100.00"));
    abre(152);
    recebe(dinheiro("100.00"), 2);
    ASSERT_TRUE(salva());
    const QStringList historicos = {valor("select min(HISTORICO) from CAIXA where ENTRADA > 0").toString(),
                                    valor("select min(HISTORICO) from CAIXA where SAIDA > 0").toString()};
    // The receipt row keeps the first 50 characters. The fee row must give up more of the name,
    // since its suffix of 14 characters has to survive: 50 - 14 leaves 36 for the customer.
    EXPECT_EQ(historicos.at(0), nome.left(50));
    EXPECT_EQ(historicos.at(1).size(), 50);
    EXPECT_TRUE(historicos.at(1).endsWith(QString::fromUtf8(" - TAXA CARTÃO"))) << historicos.at(1).toStdString();
}

TEST_F(Baixa, CashRegisterModeStampsTheSessionAndTheUser)
{
    // This switch makes the save stamp the session and the user. The 77 is an arbitrary number
    // that must turn up in the settlement row and in both cash rows.
    dados->vLancamentoCaixa = true;
    dados->vidLote = 77;
    parcela(152, kHoje, QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    recebe(dinheiro("100.00"), 2);
    ASSERT_TRUE(salva());
    EXPECT_EQ(valor("select ID_SUBCAIXA from CRRECEBIMENTO where CODIGO=:B", {{"B", f.codigoBaixa}}).toInt(), 77);
    EXPECT_EQ(valor("select FKUSUARIO from CRRECEBIMENTO where CODIGO=:B", {{"B", f.codigoBaixa}}).toInt(), 1);
    EXPECT_EQ(contaLinhas("select * from CAIXA where ID_SUBCAIXA=77"), 2);
}

// No amount is typed here and the save still passes, because nothing is left to receive: 100.00 -
// 100.00 = 0.00. With a balance open, a received value of zero is refused, as the "zero" case of
// the next test shows. The settlement row is stored, but with no money moved the cash book gets
// none.
TEST_F(Baixa, DiscountCoveringTheBalanceSettlesWithoutCashRows)
{
    parcela(152, kHoje, QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    campo(f.qryRecebimento, "DESCONTO").setAsCurrency(dinheiro("100.00"));
    EXPECT_EQ(f.TSALDO(), Currency());
    ASSERT_TRUE(salva());
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 1);
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 0);
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=152").toString(), "T");
}

TEST_F(Baixa, ChecksInTheirOrderStopTheSave)
{
    parcela(152, kHoje, QStringLiteral("100.00"));
    // `muda` spoils one field of a settlement that is otherwise ready to be saved, so the message
    // can only come from that field.
    struct Caso {
        const char *nome;
        std::function<void(db::Query &)> muda;
        const char *mensagem;
        const char *foco;
    };
    const Caso casos[] = {
        {"plano", [](db::Query &b) { campo(b, "FKPLANO").setAsInteger(0); }, "Digite PLANO DE CONTAS!", "FKPLANO"},
        {"conta", [](db::Query &b) { campo(b, "FKCONTA").clear(); }, "Configure a conta caixa no cadastro de empresa!",
         "FK_FORMA_PGTO"},
        {"data", [](db::Query &b) { campo(b, "DATA").clear(); }, "Digite DATA DE  PAGAMENTO!", "DATA"},
        {"maior", [](db::Query &b) { campo(b, "VALOR_RECEBIDO").setAsCurrency(dinheiro("100.01")); },
         "VALOR RECEBIDO não pode ser maior que valor da conta!", "VALOR_RECEBIDO"},
        {"zero", [](db::Query &b) { campo(b, "VALOR_RECEBIDO").setAsCurrency(Currency()); }, "Digite o valor Recebido!",
         "VALOR_RECEBIDO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a newly opened form, so the field spoiled by the case before does
        // not carry over.
        TfrmBaixaReceber &f = abre(152);
        recebe(dinheiro("10.00"));
        c.muda(f.qryRecebimento);
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(f.btnSalvarClick());
        EXPECT_EQ(f.foco, c.foco);
        // After a refusal the button must be usable, or the user could not correct the field and
        // try again.
        EXPECT_TRUE(f.btnSalvarHabilitado);
    }
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 0);
}

// The settlement row is written before the cash row, so a refused cash row shows whether both
// belong to one unit of work. It also has to take back the changes to the instalment.
TEST_F(Baixa, FailureAfterTheSettlementRowLeavesNoRowAndTheInstalmentUnchanged)
{
    parcela(152, kHoje.addDays(-10), QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    recebe(dinheiro("60.00"));
    insercaoRecusada(QStringLiteral("CAIXA")); // the engine refuses the receipt row
    dialogos->expectError(QStringLiteral("Erro ao Baixar parcela!\r\n"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_TRUE(f.btnSalvarHabilitado);
    // The refusal is lifted here so that the second save further down can go through.
    falhaRemovida();
    // Read as another program reads the file.
    dados->Conexao.commit();
    // The commit above would have put into the file whatever the form had left pending, so a
    // missing rollback would show up here. Each result is a tagged line; the date goes through
    // coalesce because one null would turn the whole concatenated line into null.
    const QStringList linhas = testsupport::isql(
        database().path(),
        QStringLiteral("select 'BAIXAS=' || count(*) from CRRECEBIMENTO;\n"
                       "select 'CAIXA=' || count(*) from CAIXA;\n"
                       "select 'PARCELA=' || SITUACAO || '/' || VL_RESTANTE || '/' || VRECEBIDO || '/' || "
                       "coalesce(cast(DATA_RECEBIMENTO as varchar(10)), 'NULA') from CRECEBER where CODIGO = 152;\n"));
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(linhas.contains("BAIXAS=0")) << texto.toStdString();
    EXPECT_TRUE(linhas.contains("CAIXA=0")) << texto.toStdString();
    EXPECT_TRUE(linhas.contains("PARCELA=A/100.00/0.00/NULA")) << texto.toStdString();
    // The typing is kept: once the engine accepts it, the same settlement is stored whole.
    ASSERT_TRUE(salva());
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 1);
    // One row only, as payment form 1 has no fee.
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 1);
    // Ten days late make 101.00 due; with 60.00 received, 41.00 stay open and the state is
    // partial.
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=152").toString(), "P");
}

TEST_F(Baixa, EscAsksAndWritesNothing)
{
    parcela(152, kHoje, QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair do contas a receber?"));
    EXPECT_TRUE(f.FormKeyEscape());
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 0);
}

TEST_F(Baixa, YesToTheReceiptQuestionPreviewsTheRollReceiptOfThisSettlement)
{
    // Created before the save, since the preview happens inside the salva call when the question
    // is answered yes.
    testsupport::RecordingReports relatorios;
    parcela(152, kHoje, QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    recebe(dinheiro("100.00"));
    ASSERT_TRUE(salva(true));
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith("RelReciboBobina.fr3")) << r.templateName.toStdString();
    EXPECT_TRUE(r.actions.contains("preview"));
    const auto &p = r.last();
    const report::Table *baixa = p.dataset("frxDBRecebimento");
    // A data set the report was not given comes back as a null pointer, so each is checked before
    // it is read.
    ASSERT_NE(baixa, nullptr);
    ASSERT_EQ(baixa->rowCount(), 1);
    EXPECT_EQ(baixa->value(0, "CODIGO").toInt(), f.codigoBaixa);
    ASSERT_NE(p.dataset("frxDBCliente"), nullptr);
    EXPECT_EQ(p.dataset("frxDBCliente")->value(0, "RAZAO").toString(), "JOSE DA SILVA COMERCIO");
    ASSERT_NE(p.dataset("frxDBEmpresa"), nullptr);
    EXPECT_EQ(p.dataset("frxDBEmpresa")->value(0, "FANTASIA").toString(), "MERCADINHO BOA VISTA");
    EXPECT_EQ(p.variable("CAIXA").toString(), "CAIXA GERAL");
    EXPECT_EQ(p.variable("USUARIO").toString(), "ADMIN");
}

// The roll receipt of a settlement printed with the repository's template, read back from the PDF.
TEST_F(Baixa, ReceiptPrintedToPdfNamesCompanyCustomerAndAmounts)
{
    // The report engine looks for its template in the Relatorio folder under the test's own
    // folder, so the repository's copy is placed there first.
    QDir(pasta.path()).mkpath("Relatorio");
    ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath("RelReciboBobina.fr3"),
                            QDir(pasta.path()).filePath("Relatorio/RelReciboBobina.fr3")));
    parcela(152, kHoje.addDays(-10), QStringLiteral("100.00"));
    TfrmBaixaReceber &f = abre(152);
    recebe(dinheiro("101.00"));
    // The question is answered no; the receipt is prepared by hand below, which lets the test send
    // it to a PDF instead of a preview.
    ASSERT_TRUE(salva());
    report::Engine relatorio;
    f.preparaRecibo(relatorio);
    ASSERT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath("recibo.pdf");
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato("finance/RelReciboBobina.pdf", pdf);
    // pdftotext has to be installed where the tests run. The final "-" sends the text to standard
    // output, and -layout keeps the figures beside their captions.
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The amounts are looked for as printed, with a decimal comma: 100,00 for the instalment, 1,00
    // of interest for the ten days, 101,00 received.
    for (const QString &esperado : {QStringLiteral("MERCADINHO BOA VISTA"), QStringLiteral("COMPROVANTE DE RECEBIMENTO"),
                                    QStringLiteral("CAIXA: CAIXA GERAL"), QStringLiteral("OPERADOR: ADMIN"),
                                    QStringLiteral("JOSE DA SILVA COMERCIO"), QStringLiteral("PARCELA Nº 152"),
                                    QStringLiteral("NF-77"), QStringLiteral("100,00"), QStringLiteral("1,00"),
                                    QStringLiteral("101,00"), QStringLiteral("10/03/2026")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

} // namespace
} // namespace financetest
