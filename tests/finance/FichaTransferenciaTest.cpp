// The customer running account (the balance brought forward and the period's entries and exits,
// a receipt's one cash row kept when it is changed and removed with it, the form checks, which
// form an entry opens in, the rights) and the transfer between accounts (the balance on the
// date, the two rows linked by the origin row's code, both or neither, an invalid date refused).
#include "ReceberFixture.h"

#include "finance/CadFichaCliente.h"
#include "finance/FichaCliente.h"
#include "finance/Transferencia.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "support/RecordingReport.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;

namespace financetest {
namespace {

// Drives the finance forms without a screen: tests fill the forms' public fields, call their event
// methods directly and then read the labels and the database rows. Callbacks such as
// mostraRecebimento stand where a form would be shown, and expected dialogs are queued on dialogos
// before the call that raises them. Ficha and Transferencia each own one form and rebuild it in
// abre, so a reference from an earlier abre is dead after the next one. Rows and rights are
// normally put in place before abre, because opening the form is what loads them.
class Ficha : public ReceberTest {
protected:
    // The base SetUp comes first because it prepares dados. The menu name in aMenu has to match
    // the one given to direitoTela, or the rights granted here would belong to another screen.
    void SetUp() override
    {
        ReceberTest::SetUp();
        dados->aMenu = QStringLiteral("MnFichadeCliente");
        direitoTela(QStringLiteral("MnFichadeCliente"), QStringLiteral("SSSS"));
    }
    finance::TfrmFichaCliente &abre()
    {
        lista = std::make_unique<finance::TfrmFichaCliente>(*dados);
        lista->FormCreate();
        lista->FormShow();
        return *lista;
    }
    std::unique_ptr<finance::TfrmFichaCliente> lista;
};

// Worked numbers: before the period 15 - 40 = -25; inside it 120 in and 100 + 50 out give -30; the
// balance is -30 - 25 = -55. The dates only work while kHoje falls late enough in its month for
// five days earlier to be the same month.
TEST_F(Ficha, BalanceIsTheEntriesLessTheExitsPlusTheBalanceBroughtForward)
{
    ficha(1, kHoje.addMonths(-1), QStringLiteral("0"), QStringLiteral("40.00"));  // before the period
    ficha(2, kHoje.addMonths(-1), QStringLiteral("15.00"), QStringLiteral("0"));
    ficha(3, kHoje.addDays(-5), QStringLiteral("0"), QStringLiteral("100.00"));
    ficha(4, kHoje.addDays(-3), QStringLiteral("0"), QStringLiteral("50.00"));
    ficha(5, kHoje, QStringLiteral("120.00"), QStringLiteral("0"));
    finance::TfrmFichaCliente &f = abre();
    f.TitleClick(1); // "Emissão": the period, this month up to today
    EXPECT_EQ(f.qryFicha.recordCount(), 3);
    EXPECT_EQ(f.lblSaldoAnterior, "SALDO ANTERIOR | -25,00");
    EXPECT_EQ(f.lblEntrada, "ENTRADA |120,00");
    EXPECT_EQ(f.lblSaida, "SAÍDA |150,00");
    EXPECT_EQ(f.lblSaldo, "SALDO |-55,00") << "-30.00 plus the balance brought forward";
    // Over every date the earlier entries are listed, and not counted twice.
    f.TitleClick(2);
    // With all five rows listed the sums are 135 in and 190 out, again -55, so the amount brought
    // forward must drop to zero here.
    EXPECT_EQ(f.qryFicha.recordCount(), 5);
    EXPECT_EQ(f.lblSaldo, "SALDO |-55,00");
    f.edtLoc = QStringLiteral("JOSE");
    f.Filtrar();
    EXPECT_EQ(f.qryFicha.recordCount(), 5);
    // The keys accepted depend on the column last chosen with TitleClick: column 2 takes letters,
    // column 0 refuses the comma, and column 4 takes the comma but no letters.
    EXPECT_TRUE(f.aceitaTecla(u'A'));
    f.TitleClick(0);
    EXPECT_FALSE(f.aceitaTecla(u','));
    f.TitleClick(4);
    EXPECT_TRUE(f.aceitaTecla(u','));
    EXPECT_FALSE(f.aceitaTecla(u'x'));
}

TEST_F(Ficha, AReceiptKeepsOneCashRowWhenChangedAndTakesItWhenDeleted)
{
    finance::TfrmFichaCliente &f = abre();
    // One callback serves both Receber and Alterar; inserindo() tells them apart, giving 120.00 on
    // the new row and 130.00 on the change. A failed ASSERT_TRUE leaves only the lambda, so the
    // test itself carries on to its later checks.
    f.mostraRecebimento = [&](finance::TfrmCadFichaClieR &r) {
        r.FormShow();
        campo(r.qryFicha, "FKPESSOA").setAsInteger(10);
        campo(r.qryFicha, "FK_CONTA").setAsInteger(1);
        campo(r.qryFicha, "FK_FPG").setAsInteger(1);
        campo(r.qryFicha, "HISTORICO").setAsString(QStringLiteral("PAGAMENTO DA FICHA"));
        campo(r.qryFicha, "ENTRADA").setAsCurrency(dinheiro(r.inserindo() ? "120.00" : "130.00"));
        ASSERT_TRUE(r.btnSalvarClick());
    };
    f.Receber();
    // The table holds no other entry in this test, so the highest code is the receipt just saved.
    const int codigo = valor("select max(CODIGO) from PESSOA_CONTA").toInt();
    // The callback never sets FKPLANO, so the 5 is the form's own default.
    EXPECT_EQ(valor("select FKPLANO from PESSOA_CONTA where CODIGO=:C", {{"C", codigo}}).toInt(), 5);
    // The cash row does not carry the typed history: its text is built from the entry's code and
    // the customer's name. arg() fills both %1 marks with the same code.
    EXPECT_EQ(valor("select DOC || '|' || HISTORICO || '|' || ENTRADA || '|' || TIPO_MOVIMENTO from CAIXA where FK_FICHA_CLI=:C",
                    {{"C", codigo}})
                  .toString(),
              QStringLiteral("NT.%1|NOTA Nº%1 JOSE DA SILVA COMERCIO|120.00|RE").arg(codigo));
    // Reset first so the old override ends before the new one starts; a plain assignment would
    // construct the new one and only then destroy the old one.
    relogio.reset();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje.addDays(1), QTime(8, 0)));
    ASSERT_TRUE(f.qryFicha.locate("CODIGO", codigo));
    dados->eSupervisor = true;
    f.Alterar();
    // The change a day later must rewrite the existing cash row: still one row, with the new
    // amount and the date of the change.
    EXPECT_EQ(contaLinhas("select * from CAIXA where FK_FICHA_CLI=:C", {{"C", codigo}}), 1);
    EXPECT_EQ(valor("select ENTRADA from CAIXA where FK_FICHA_CLI=:C", {{"C", codigo}}).value<Currency>(), dinheiro("130.00"));
    EXPECT_EQ(valor("select EMISSAO from CAIXA where FK_FICHA_CLI=:C", {{"C", codigo}}).toDate(), kHoje.addDays(1));
    f.Filtrar();
    ASSERT_TRUE(f.qryFicha.locate("CODIGO", codigo));
    // The yes answer is queued before Excluir asks for it. Both counts afterwards have no filter,
    // so a stray row of any kind would fail them.
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente excluir lançamento"));
    f.Excluir();
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTA"), 0);
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 0);
}

// Row 1 has an exit of 80.00 and opens the debit form; row 2 has zero on both sides and falls to
// the receipt form; row 3 carries sale 55 and opens neither.
TEST_F(Ficha, EntriesOpenInTheirFormAndSaleEntriesAreRefused)
{
    ficha(1, kHoje, QStringLiteral("0"), QStringLiteral("80.00"));
    ficha(2, kHoje, QStringLiteral("0"), QStringLiteral("0"));
    ficha(3, kHoje, QStringLiteral("0"), QStringLiteral("60.00"), 10, 55);
    finance::TfrmFichaCliente &f = abre();
    QStringList abertos;
    // These callbacks only note which form was opened and on which code, and save nothing, so the
    // three rows stay as they were inserted.
    f.mostraDebito = [&](finance::TfrmCadFichaCliente &e) { abertos << "D" + campo(e.qryFicha, "CODIGO").asString(); };
    f.mostraRecebimento = [&](finance::TfrmCadFichaClieR &e) { abertos << "R" + campo(e.qryFicha, "CODIGO").asString(); };
    f.aprovaSupervisor = [] { return true; };
    for (int c : {1, 2}) {
        ASSERT_TRUE(f.qryFicha.locate("CODIGO", c));
        f.Alterar();
    }
    EXPECT_EQ(abertos, (QStringList{"D1", "R2"}));
    ASSERT_TRUE(f.qryFicha.locate("CODIGO", 3));
    // Changing a sale's entry is refused with an information box, deleting it with an error box,
    // so each needs its own kind of expectation.
    dialogos->expectInformation(QStringLiteral("Lançamento gerado pela VENDA Nº55\rNão pode ser alterado por esta tela!"));
    f.Alterar();
    dialogos->expectError(QStringLiteral("Lançamento gerado pela VENDA Nº55\rNão pode ser excluida por esta tela!"));
    f.Excluir();
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTA"), 3);
    // Without the rights the commands are hidden and do nothing.
    direitoTela(QStringLiteral("MnFichadeCliente"), QStringLiteral("SNNN"));
    // This destroys the form behind f together with its callbacks, so only g may be used from
    // here. The new rights are stored before the form opens.
    finance::TfrmFichaCliente &g = abre();
    // The flags are joined with or, so a single visible button fails the check.
    EXPECT_FALSE(g.btnNovoVisivel || g.btnAlterarVisivel || g.btnReceberVisivel || g.btnExcluirVisivel);
    g.Excluir();
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTA"), 3);
}

// Each step fills just the field the previous message asked for, so the next check in line is the
// first to fail: customer, plan, account, payment form, history, amount. Moving a check in the
// form breaks this sequence.
TEST_F(Ficha, FormChecksInTheirOrder)
{
    finance::TfrmCadFichaClieR r(*dados);
    r.Novo();
    r.FormShow();
    // Queues one message and requires the save to be refused. fromUtf8 keeps the accented letters
    // of the literal intact.
    const auto tenta = [&](const char *mensagem) {
        dialogos->expectInformation(QString::fromUtf8(mensagem));
        EXPECT_FALSE(r.btnSalvarClick());
    };
    // A new receipt comes with a plan already filled in, so it is cleared here or the plan check
    // could never be reached.
    campo(r.qryFicha, "FKPLANO").clear();
    tenta("Selecione o Cliente!");
    campo(r.qryFicha, "FKPESSOA").setAsInteger(10);
    tenta("Selecione o Plano de Contas!");
    campo(r.qryFicha, "FKPLANO").setAsInteger(5);
    tenta("Selecione a Conta de Destino!");
    campo(r.qryFicha, "FK_CONTA").setAsInteger(1);
    tenta("Selecione a Forma de Pagamento!");
    campo(r.qryFicha, "FK_FPG").setAsInteger(1);
    tenta("Informe o Histórico!");
    campo(r.qryFicha, "HISTORICO").setAsString(QStringLiteral("RECEBIDO"));
    tenta("Digite o Valor!");
    EXPECT_EQ(r.foco, "ENTRADA");
    // The debit form asks for less: with a customer, a history and an amount it saves, with no
    // plan, account or payment form set by the test.
    finance::TfrmCadFichaCliente d(*dados);
    d.Novo();
    campo(d.qryFicha, "FKPESSOA").setAsInteger(10);
    campo(d.qryFicha, "HISTORICO").setAsString(QStringLiteral("COMPRA"));
    dialogos->expectInformation(QStringLiteral("Digite o Valor!"));
    EXPECT_FALSE(d.btnSalvarClick());
    campo(d.qryFicha, "SAIDA").setAsCurrency(dinheiro("35.00"));
    ASSERT_TRUE(d.btnSalvarClick());
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTA where SAIDA=35 and FKEMPRESA=1"), 1);
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 0) << "a debit has no cash row";
    // Answering no keeps the unsaved receipt open, which FormKeyEscape reports as false.
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair da ficha de clientes?"));
    EXPECT_FALSE(r.FormKeyEscape());
}

TEST_F(Ficha, PrintCarriesTheFilterAndTheBalance)
{
    // The recorder has to exist before Imprimir so that the report is captured there.
    testsupport::RecordingReports relatorios;
    ficha(1, kHoje, QStringLiteral("0"), QStringLiteral("80.00"));
    finance::TfrmFichaCliente &f = abre();
    f.TitleClick(2);
    // Filtrar is not called after this, so the report's filter text comes from the search field as
    // it stands at printing.
    f.edtLoc = QStringLiteral("JOSE");
    f.Imprimir();
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith("RelFicha.fr3"));
    EXPECT_EQ(r.last().variable("PARAMETRO").toString(), " FILTRO:JOSE | ORDENADO: Cliente");
    EXPECT_EQ(r.last().variable("SALDO").toString(), "SALDO |-80,00");
    ASSERT_NE(r.last().dataset("frxDBSaldo"), nullptr);
}

class Transferencia : public ReceberTest {
protected:
    // OrigemChange runs before the destination is set because the destination list depends on the
    // origin. The amount is given as typed text with a decimal comma; the date stays as FormShow
    // left it.
    finance::TfrmTransferencia &abre(int origem, int destino, const char *valor)
    {
        form = std::make_unique<finance::TfrmTransferencia>(*dados);
        form->FormShow();
        form->OrigemChange(origem);
        form->cbDestino = destino;
        form->edtValor = QString::fromLatin1(valor);
        return *form;
    }
    std::unique_ptr<finance::TfrmTransferencia> form;
};

// Account 1 holds 500 - 120 = 380 on the date, since the 900 lies two days ahead. One cent more is
// refused and exactly 380,00 passes, so the limit is inclusive.
TEST_F(Transferencia, TheOriginsBalanceOnTheDateBoundsTheAmount)
{
    linhaCaixa(50, 1, kHoje.addDays(-3), QStringLiteral("500.00"), QStringLiteral("0"));
    linhaCaixa(51, 1, kHoje.addDays(-1), QStringLiteral("0"), QStringLiteral("120.00"));
    linhaCaixa(52, 1, kHoje.addDays(2), QStringLiteral("900.00"), QStringLiteral("0")); // after the date
    finance::TfrmTransferencia &t = abre(1, 2, "380,01");
    EXPECT_FALSE(t.qryDestino.locate("CODIGO", 1)) << "the origin is no destination";
    EXPECT_FALSE(t.qryOrigem.locate("CODIGO", 3)) << "no sub-cash account";
    // The confirmation comes before the balance check, so even a refused transfer first needs its
    // yes answer.
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente fazer transferência?"));
    dialogos->expectInformation(QStringLiteral("Saldo da Conta CAIXA GERAL Insuficiente!\rSaldo Atual:380,00"));
    EXPECT_FALSE(t.btnTransferirClick());
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 3);
    t.edtValor = QStringLiteral("380,00");
    dialogos->expectQuestion(true).expectInformation(QStringLiteral("Transferência realizada com sucesso!"));
    EXPECT_TRUE(t.btnTransferirClick());
    // Codes are printed as offsets from the origin row, so the expected text does not depend on
    // the numbers handed out: R=0 is the origin, R=1 the destination. The link column must be 0 on
    // both, as both store the origin's code. The statement goes to isql as plain text, hence the
    // replaced :O.
    const QStringList linhas = isql(QStringLiteral(
        "select 'R=' || (CODIGO - :O) || '/' || DOC || '/' || HISTORICO || '/' || ENTRADA || '/' || SAIDA || '/' || TIPO_MOVIMENTO "
        "|| '/' || FKCONTA || '/' || FKPLANO || '/' || (TRANSFERENCIA - :O) || '/' || (case when DOC = 'TRF.' || CODIGO then 'OK' "
        "else 'X' end) from CAIXA where CODIGO >= :O order by CODIGO;\n")
                                         .replace(QStringLiteral(":O"), QString::number(t.codigoOrigem)));
    const std::string texto = linhas.join(u'\n').toStdString();
    ASSERT_EQ(t.codigoDestino, t.codigoOrigem + 1) << texto;
    EXPECT_TRUE(linhas.contains(QStringLiteral("R=0/TRF.%1/TRANSFERÊNCIA P/ BANCO DO BRASIL/0.00/380.00/TS/1/9/0/OK").arg(t.codigoOrigem)))
        << texto;
    EXPECT_TRUE(linhas.contains(QStringLiteral("R=1/TRF.%1/TRANSFERÊNCIA - CAIXA GERAL/380.00/0.00/TE/2/5/0/OK").arg(t.codigoDestino)))
        << texto;
    // 500 - 120 - 380 leaves nothing on the origin account.
    EXPECT_EQ(t.Saldo(1, kHoje), Currency());
    EXPECT_EQ(contaLinhas("select * from CAIXA where TRANSFERENCIA=1"), 0) << "no mirror row of the shared dataset";
}

// Only the TE row, the destination side, is refused, so the origin row must be undone as well. The
// single row left is the seeded one, and the button is enabled again for another try.
TEST_F(Transferencia, AFailureOnTheSecondRowLeavesNeither)
{
    linhaCaixa(50, 1, kHoje, QStringLiteral("500.00"), QStringLiteral("0"));
    finance::TfrmTransferencia &t = abre(1, 2, "100,50");
    insercaoRecusadaQuando(QStringLiteral("CAIXA"), QStringLiteral("new.TIPO_MOVIMENTO = 'TE'"));
    dialogos->expectQuestion(true).expectError(QStringLiteral("Transferência não foi realizada! "));
    EXPECT_FALSE(t.btnTransferirClick());
    EXPECT_TRUE(t.btnTransferirHabilitado);
    const QStringList linhas = isql(QStringLiteral("select 'CAIXA=' || count(*) from CAIXA;\n"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("CAIXA=1"))) << linhas.join(u'\n').toStdString();
}

// One refused transfer; an empty data leaves the date the form opened with.
struct RecusaTransf {
    const char *nome;
    int origem, destino;
    const char *valor, *data, *mensagem;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show the case name.
void PrintTo(const RecusaTransf &r, std::ostream *os) { *os << r.nome; }
// The name becomes part of the test name, so it must be unique and without spaces or accents.
// MesmaDescricao uses two different codes, 1 and 4, with the same description, so comparing codes
// would let it through. SemMovimento starts from account 2, which has no rows and so a balance of
// 0,00.
const RecusaTransf kRecusasTransf[] = {
    {"SemOrigem", 0, 2, "10,00", "", "Selecione Conta de origem!"},
    {"SemDestino", 1, 0, "10,00", "", "Selecione Conta de Destino!"},
    {"MesmaDescricao", 1, 4, "10,00", "", "Transferência não pode ser feita pra mesma conta!"},
    {"ValorEmBranco", 1, 2, "", "", "Informe o valor!"},
    {"ValorZero", 1, 2, "0,00", "", "Valor não pode ser zero!"},
    {"DataInvalida", 1, 2, "10,00", "31/02/2026", "'31/02/2026' não é uma data válida"},
    {"SemMovimento", 2, 1, "10,00", "", "Saldo da Conta BANCO DO BRASIL Insuficiente!\rSaldo Atual:0,00"},
};
class RecusasTransferencia : public Transferencia, public ::testing::WithParamInterface<RecusaTransf> {};

TEST_P(RecusasTransferencia, EachCheckStopsBeforeAnythingIsWritten)
{
    const RecusaTransf &r = GetParam();
    // Account 4 repeats the description of account 1 and must exist before the form opens.
    executa(QStringLiteral("insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) values (4, 'CAIXA GERAL', 'C', 'S', 1)"));
    // The 500.00 on account 1 keeps the balance check from hiding the refusal a case is after.
    linhaCaixa(50, 1, kHoje, QStringLiteral("500.00"), QStringLiteral("0"));
    finance::TfrmTransferencia &t = abre(r.origem, r.destino, r.valor);
    if (*r.data)
        t.edtData = QString::fromLatin1(r.data);
    dialogos->expectQuestion(true).expectInformation(QString::fromUtf8(r.mensagem));
    EXPECT_FALSE(t.btnTransferirClick());
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, RecusasTransferencia, ::testing::ValuesIn(kRecusasTransf),
                         [](const ::testing::TestParamInfo<RecusaTransf> &i) { return std::string(i.param.nome); });

// Here true means the form may close, not that money moved: the cash table still has only its
// seeded row.
TEST_F(Transferencia, NoToTheQuestionClosesWithoutWriting)
{
    linhaCaixa(50, 1, kHoje, QStringLiteral("500.00"), QStringLiteral("0"));
    finance::TfrmTransferencia &t = abre(1, 2, "10,00");
    dialogos->expectQuestion(false);
    EXPECT_TRUE(t.btnTransferirClick());
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 1);
    EXPECT_TRUE(finance::TfrmTransferencia::aceitaTecla(u','));
    EXPECT_FALSE(finance::TfrmTransferencia::aceitaTecla(u'.'));
}

} // namespace
} // namespace financetest
