// The receivables list: the search bound as parameters (a name with an apostrophe), the
// prefix/anywhere switch, the overdue tab leaving out what falls due today, the totals, the
// latest filtering winning over an older one, the flags, the reversal of a settlement with its
// cash rows (and only this session's in cash-register mode), and the delete rules.
#include "ReceberFixture.h"

#include "finance/BaixaReceber.h"
#include "finance/ConsReceber.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "support/Cadastros.h"
#include "support/RecordingReport.h"

#include <gtest/gtest.h>

using base::Currency;
using core::campo;
using finance::TfrmConsReceber;

namespace financetest {
namespace {

// A fixture for the receivables form. Nothing is seeded or opened in advance: each test stores its
// instalments and settings first and then calls abre(), because the form filters as it opens and
// takes its mode at that moment. Results are read from the form's labels and from the tables.
class Lista : public ReceberTest {
protected:
    // The reference is good until the next abre() or the end of the test, since `lista` owns the
    // form.
    TfrmConsReceber &abre()
    {
        lista = std::make_unique<TfrmConsReceber>(*dados);
        lista->FormCreate();
        lista->FormShow();
        return *lista;
    }
    QList<int> codigos()
    {
        QList<int> c;
        // This walk moves the cursor to the end, so a test must locate a row again before calling
        // a command that works on the current one.
        for (lista->qryCR.first(); !lista->qryCR.eof(); lista->qryCR.next())
            c << int(campo(lista->qryCR, "CODIGO").asInteger());
        return c;
    }
    void busca(int coluna, const QString &texto)
    {
        lista->TitleClick(coluna);
        lista->edtLoc = texto;
        lista->Filtrar();
    }
    // A settlement of `valor` on instalment `codigo`, as F8 stores it.
    int recebe(int codigo, const char *valor)
    {
        finance::TfrmBaixaReceber b(*dados);
        EXPECT_TRUE(b.Abre(codigo));
        campo(b.qryRecebimento, "FKPLANO").setAsInteger(5);
        campo(b.qryRecebimento, "VALOR_RECEBIDO").setAsCurrency(dinheiro(valor));
        // The success message comes as a question here, and it is answered no.
        dialogos->expectQuestion(false, QStringLiteral("Baixa de título efetuada com sucesso!"));
        EXPECT_TRUE(b.btnSalvarClick());
        return b.codigoBaixa;
    }
    std::unique_ptr<TfrmConsReceber> lista;
};

TEST_F(Lista, ANameWithAnApostropheIsFoundAndTheSearchSwitchesPrefixAndAnywhere)
{
    // An apostrophe would close the text literal if the name were pasted into the SQL, so this
    // name shows that the search passes it as a parameter.
    testsupport::makePessoa(dados->Conexao, {.codigo = 11, .razao = QStringLiteral("O'BRIEN MATERIAIS")});
    parcela(401, kHoje, QStringLiteral("10.00"));
    parcela(402, kHoje, QStringLiteral("20.00"));
    // The two documents tell the search modes apart: 12-A begins with 12, while X12 merely
    // contains it.
    executa(QStringLiteral("update CRECEBER set FKCLIENTE=11, DOC='X12' where CODIGO=402"));
    executa(QStringLiteral("update CRECEBER set DOC='12-A' where CODIGO=401"));
    TfrmConsReceber &l = abre();
    EXPECT_EQ(codigos(), (QList<int>{401, 402}));
    busca(5, QStringLiteral("O'BRIEN"));
    EXPECT_EQ(codigos(), QList<int>{402});
    busca(4, QStringLiteral("12"));
    EXPECT_EQ(codigos(), QList<int>{401}) << "PESQUISA_POR_PARTE 'N': documents starting with 12";
    pesquisaPorParte(true);
    core::reabre(dados->qryEmpresa);
    // Column and text are still set, so Filtrar alone repeats the search; another TitleClick on
    // the same column would be a new click on it.
    l.Filtrar();
    EXPECT_EQ(codigos(), (QList<int>{401, 402})) << "'S': documents holding 12";
    busca(1, QStringLiteral("402"));
    EXPECT_EQ(codigos(), QList<int>{402});
    // The amount is a lower bound: 15,00 drops 10.00 and keeps 20.00.
    busca(7, QStringLiteral("15,00"));
    EXPECT_EQ(codigos(), QList<int>{402});
    EXPECT_EQ(l.lblLocalizar, "Localizar <<Valor>>");
    EXPECT_EQ(l.titulos[7], ">>Valor");
}

TEST_F(Lista, OverdueLeavesOutWhatFallsDueTodayAndTheTotalsFollowTheList)
{
    // Each row tests one boundary: due today, due yesterday, past due but received, and past due
    // in company 2. The list opens on what is to be received, so the first total is 10.00 + 20.00
    // = 30,00.
    parcela(401, kHoje, QStringLiteral("10.00"));
    parcela(402, kHoje.addDays(-1), QStringLiteral("20.00"));
    parcela(403, kHoje.addDays(-5), QStringLiteral("30.00"));
    executa(QStringLiteral("update CRECEBER set SITUACAO='T', VRECEBIDO=30, VL_RESTANTE=0 where CODIGO=403"));
    parcelaDe(404, 2, kHoje.addDays(-3), QStringLiteral("40.00"), false); // the branch's
    TfrmConsReceber &l = abre();
    EXPECT_EQ(codigos(), (QList<int>{401, 402}));
    EXPECT_EQ(l.lblTotalReceber, "TOTAL À RECEBER | 30,00");
    // The tab change filters by itself, so no Filtrar follows. 403 is past due as well, but being
    // received it is not overdue.
    l.AbaSituacaoChange(TfrmConsReceber::Atrasadas);
    EXPECT_EQ(codigos(), QList<int>{402});
    EXPECT_TRUE(l.flagVisivel);
    EXPECT_TRUE(l.cobrancaVisivel) << "the collection goes with the overdue tab";
    EXPECT_FALSE(l.carneVisivel);
    l.AbaSituacaoChange(TfrmConsReceber::Recebidas);
    EXPECT_EQ(codigos(), QList<int>{403});
    // The same figure as the first total, but from another source: the 30 received on 403.
    EXPECT_EQ(l.lblTotalRecebido, "TOTAL RECEBIDO | 30,00");
    EXPECT_FALSE(l.flagVisivel);
    l.AbaSituacaoChange(TfrmConsReceber::TodasSituacoes);
    EXPECT_EQ(codigos(), (QList<int>{401, 402, 403}));
    // The type tab narrows the situation tab, which still shows all; none of the seeded rows is a
    // cheque.
    l.AbaTipoChange(2); // cheques
    EXPECT_TRUE(codigos().isEmpty());
}

TEST_F(Lista, TheLatestFilteringWinsOverAnOlderOneFinishingLater)
{
    parcela(401, kHoje, QStringLiteral("10.00"));
    parcela(402, kHoje, QStringLiteral("20.00"));
    TfrmConsReceber &l = abre();
    l.edtLoc = QStringLiteral("401");
    // Each request gets a number, and a result is applied only while its number is the latest.
    const int velho = l.pedeFiltragem();
    // The older query is composed before the search text changes, so it still asks for 401 when it
    // arrives late.
    const TfrmConsReceber::Composicao antes = TfrmConsReceber::compoe(l.filtroAtual());
    l.edtLoc = QStringLiteral("402");
    const int novo = l.pedeFiltragem();
    // The newer result is applied first and the older one after it. The second call returns false
    // and leaves 402 in the list.
    EXPECT_TRUE(l.aplicaFiltragem(novo, TfrmConsReceber::compoe(l.filtroAtual())));
    EXPECT_FALSE(l.aplicaFiltragem(velho, antes)) << "a stale result is dropped";
    EXPECT_EQ(codigos(), QList<int>{402});
}

TEST_F(Lista, FlagsFlipForTheUserAndTheCustomerChoiceClearsThisCompanysOnly)
{
    parcela(401, kHoje, QStringLiteral("10.00"));
    // This one belongs to company 2 and is stored already flagged, to show that clearing stops at
    // the current company.
    parcelaDe(404, 2, kHoje, QStringLiteral("40.00"), true);
    TfrmConsReceber &l = abre();
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    l.FlagClick();
    EXPECT_EQ(valor("select FLAG || FK_USUARIO from CRECEBER where CODIGO=401").toString(), "S1");
    l.FlagClick();
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=401").toString(), "N");
    EXPECT_TRUE(valor("select FK_USUARIO from CRECEBER where CODIGO=401").isNull());
    // Now the flag belongs to user 2, while the session's user is 1.
    executa(QStringLiteral("update CRECEBER set FLAG='S', FK_USUARIO=2 where CODIGO=401"));
    // The form decides from the row it has loaded, so the list is read again after the direct
    // update.
    l.Filtrar();
    l.FlagClick();
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=401").toString(), "S") << "another user's flag stays";
    // Choosing a customer clears the company's flags whoever set them: user 2's flag, which
    // FlagClick left alone, goes here.
    l.ClienteEscolhido(10);
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=401").toString(), "N");
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=404").toString(), "S");
    l.SelecionaTodosClick(true);
    EXPECT_EQ(valor("select FLAG from CRECEBER where CODIGO=401").toString(), "S");
}

TEST_F(Lista, ReversingTheOnlySettlementReopensTheInstalmentAndRemovesItsCashRows)
{
    parcela(401, kHoje, QStringLiteral("100.00"));
    const int baixa = recebe(401, "100.00");
    // The cash row is tied to the settlement by its code, so the test first makes sure that there
    // is one to remove.
    ASSERT_EQ(contaLinhas("select * from CAIXA where FKRECEBER=:B", {{"B", baixa}}), 1);
    TfrmConsReceber &l = abre();
    // A fully received instalment is not on the opening tab, so the tab with all situations is
    // needed to locate it.
    l.AbaSituacaoChange(TfrmConsReceber::TodasSituacoes);
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    EXPECT_FALSE(l.btnBaixarHabilitado) << "F8 is off on a paid instalment";
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja ESTORNAR parcela recebida?"));
    dialogos->expectInformation(QStringLiteral("Estorno de título efetuado com sucesso!"));
    l.Estornar();
    // Each result line gets a label so that it can be picked out of the output. The date goes
    // through coalesce because one null would make the whole joined text null.
    const QStringList linhas = isql(QStringLiteral(
        "select 'P=' || SITUACAO || '/' || VL_RESTANTE || '/' || VRECEBIDO || '/' || coalesce(cast(DATA_RECEBIMENTO as "
        "varchar(10)), 'NULA') from CRECEBER where CODIGO=401;\n"
        "select 'BAIXAS=' || count(*) from CRRECEBIMENTO;\nselect 'CAIXA=' || count(*) from CAIXA;\n"));
    const std::string texto = linhas.join(u'\n').toStdString();
    for (const char *e : {"P=A/100.00/0.00/NULA", "BAIXAS=0", "CAIXA=0"})
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(e))) << e << "\n" << texto;
}

TEST_F(Lista, ReversingOneOfTwoSettlementsLeavesItPartlyPaid)
{
    parcela(401, kHoje, QStringLiteral("100.00"));
    recebe(401, "30.00");
    // The old override is ended before the new one is built. Assigning directly would construct
    // the second while the first is still alive and destroy the first afterwards.
    relogio.reset();
    relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje.addDays(1), QTime(9, 0)));
    recebe(401, "70.00");
    TfrmConsReceber &l = abre();
    l.AbaSituacaoChange(TfrmConsReceber::TodasSituacoes);
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    ASSERT_EQ(l.qryCRRecebimento.recordCount(), 2);
    // Estornar works on the settlement under the cursor, here the 70.00 of the second day. The
    // 30.00 stays, so 100.00 - 30.00 leaves 70.00 open, and the receipt date returns to the first
    // day.
    l.qryCRRecebimento.last();
    dialogos->expectQuestion(true).expectInformation();
    l.Estornar();
    EXPECT_EQ(valor("select SITUACAO || VL_RESTANTE from CRECEBER where CODIGO=401").toString(), "P70.00");
    EXPECT_EQ(valor("select DATA_RECEBIMENTO from CRECEBER where CODIGO=401").toDate(), kHoje);
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 1);
}

TEST_F(Lista, CashRegisterModeReversesOnlyThisSessionsSettlementsAndHidesEntryAndDelete)
{
    parcela(401, kHoje, QStringLiteral("100.00"));
    // Settled before the register mode is switched on, so the settlement carries no session
    // number.
    recebe(401, "40.00"); // the back office's, no session
    // Mode and session must be set before abre(), because the list takes them when it opens and
    // keeps them after the flag is cleared.
    dados->vLancamentoCaixa = true;
    dados->vidLote = 77;
    TfrmConsReceber &l = abre();
    dados->vLancamentoCaixa = false; // the sale screen clears it after its call; the list keeps its mode
    EXPECT_TRUE(l.modoCaixa());
    EXPECT_FALSE(l.novoVisivel);
    EXPECT_FALSE(l.alterarVisivel);
    EXPECT_FALSE(l.imprimirVisivel);
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    dialogos->expectInformation(QStringLiteral("Recebimento não foi feita por este caixa!"));
    l.Estornar();
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 1);
    l.Excluir(); // nothing in this mode
    EXPECT_EQ(contaLinhas("select * from CRECEBER"), 1);
    // The settlement is handed to session 77, the one the list was opened with, so the same
    // reversal is now allowed. The list must reload to see the change.
    executa(QStringLiteral("update CRRECEBIMENTO set ID_SUBCAIXA=77"));
    l.Filtrar();
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    dialogos->expectQuestion(true).expectInformation(QStringLiteral("Estorno de título efetuado com sucesso!"));
    l.Estornar();
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 0);
}

TEST_F(Lista, ReversalFailingHalfWayLeavesTheSettlementAndItsCashRow)
{
    parcela(401, kHoje, QStringLiteral("100.00"));
    recebe(401, "100.00");
    // The engine refuses the instalment's update once the settlement row is gone.
    executa(QStringLiteral("create or alter exception EXC_TESTE_RECUSA 'recusado pelo teste'"));
    // The trigger fires on the change back to 'A' and on no other situation, so it stops the
    // reversal at its step on CRECEBER. It is created after the settlement, which is already
    // stored.
    executa(QStringLiteral("create trigger TRG_TESTE_ESTORNO for CRECEBER active before update position 0 as "
                           "begin if (new.SITUACAO = 'A') then exception EXC_TESTE_RECUSA; end"));
    TfrmConsReceber &l = abre();
    l.AbaSituacaoChange(TfrmConsReceber::TodasSituacoes);
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    // Just the question is queued: a failed reversal must not reach the success message.
    dialogos->expectQuestion(true);
    EXPECT_THROW(l.Estornar(), base::Error); // the screen shows it
    // Dropped so that it refuses no later update. The exception itself stays, which "create or
    // alter" accepts on another run.
    executa(QStringLiteral("drop trigger TRG_TESTE_ESTORNO"));
    // Settlement, cash row and situation are all as before, so the reversal is one transaction
    // that is undone as a whole.
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO"), 1);
    EXPECT_EQ(contaLinhas("select * from CAIXA"), 1);
    EXPECT_EQ(valor("select SITUACAO from CRECEBER where CODIGO=401").toString(), "T");
}

// One delete case: how instalment 401 is prepared and what the user must be told. The message also
// decides the outcome, because an empty one means that the row goes.
struct Exclusao {
    const char *nome;
    const char *ajuste; // SQL run on instalment 401 first
    bool comBaixa;
    // It may be just a part of the dialog's text, as in the shorter entries of the table.
    const char *mensagem; // empty: deleted
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Exclusao &e, std::ostream *os) { *os << e.nome; }
// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
const Exclusao kExclusoes[] = {
    {"Aberta", "", false, ""},
    {"ComRecebimento", "", true, "Não é possivel excluir conta baixada!"},
    {"DaVendaUm", "update CRECEBER set FK_VENDA=1 where CODIGO=401", false,
     "Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!"},
    {"DaVendaDois", "update CRECEBER set FK_VENDA=2 where CODIGO=401", false, "foi feito pela Venda!"},
    {"DaNFe", "update CRECEBER set FK_NFE=7 where CODIGO=401", false, "foi feito pela NF-e!"},
    {"DaOS", "update CRECEBER set FK_OS=3 where CODIGO=401", false, "foi feito pela Ordem de Serviço!"},
};
class Exclui : public Lista, public ::testing::WithParamInterface<Exclusao> {};

TEST_P(Exclui, DeleteRules)
{
    const Exclusao &e = GetParam();
    parcela(401, kHoje, QStringLiteral("100.00"));
    if (*e.ajuste)
        executa(QString::fromUtf8(e.ajuste));
    if (e.comBaixa)
        recebe(401, "10.00");
    TfrmConsReceber &l = abre();
    l.aprovaSupervisor = [](bool todos) { return todos; }; // asked of every user
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    if (*e.mensagem) {
        dialogos->expectError(QString::fromUtf8(e.mensagem));
    } else {
        dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja excluir Lançamento?"));
    }
    l.Excluir();
    EXPECT_EQ(contaLinhas("select * from CRECEBER where CODIGO=401"), *e.mensagem ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Exclui, ::testing::ValuesIn(kExclusoes),
                         [](const ::testing::TestParamInfo<Exclusao> &i) { return std::string(i.param.nome); });

TEST_F(Lista, SettleAndBatchAndChangeAskBeforeOpening)
{
    parcela(401, kHoje, QStringLiteral("100.00"));
    TfrmConsReceber &l = abre();
    QList<int> abertas;
    // The three callbacks write to one list with different marks: the plain code for a settlement,
    // the customer's code negated for a batch, 1000 added for a change. {401, -10, 1401} therefore
    // proves both which screens opened and in what order.
    l.baixaParcela = [&](int c) { abertas << c; return true; };
    l.baixaLote = [&](int c) { abertas << -c; return true; };
    l.editaParcela = [&](int c) { abertas << 1000 + c; return true; };
    ASSERT_TRUE(l.qryCR.locate("CODIGO", 401));
    l.Baixar();
    dialogos->expectInformation(QStringLiteral("Selecione o Cliente!"));
    l.BaixaLote();
    EXPECT_EQ(l.foco, "cbCliente");
    l.ClienteEscolhido(10);
    l.BaixaLote();
    l.aprovaSupervisor = [](bool) { return false; };
    l.Alterar(); // a user who is not a supervisor, not approved: nothing
    // The approval callback still says no, so the change that follows opens on the supervisor's
    // own right.
    dados->eSupervisor = true;
    l.Alterar();
    EXPECT_EQ(abertas, (QList<int>{401, -10, 1401}));
    // A partly paid instalment is refused even to a supervisor.
    executa(QStringLiteral("update CRECEBER set SITUACAO='P' where CODIGO=401"));
    l.Filtrar();
    dialogos->expectInformation(QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"));
    l.Alterar();
}

TEST_F(Lista, PrintShowsTheListWithItsSituationAndOrder)
{
    // Must exist before Imprimir runs, as it captures the report in place of real output.
    testsupport::RecordingReports relatorios;
    parcela(401, kHoje, QStringLiteral("100.00"));
    TfrmConsReceber &l = abre();
    l.TitleClick(6);
    l.Imprimir();
    const testsupport::ReportRecord &r = relatorios.last();
    EXPECT_TRUE(r.templateName.endsWith("RelReceber.fr3"));
    EXPECT_EQ(r.last().variable("PARAMETRO").toString(), QString::fromUtf8(" SITUAÇÃO:À Receber | ORDENADO: Vencimento"));
    // ASSERT, because the next line dereferences the dataset.
    ASSERT_NE(r.last().dataset("frxDBReceber"), nullptr);
    EXPECT_EQ(r.last().dataset("frxDBReceber")->rowCount(), 1);
}

} // namespace
} // namespace financetest
