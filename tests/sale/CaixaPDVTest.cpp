// The sale screen's cash keys: F2 closes the register through the real closing summary, with the
// open sale's postings undone and the sale kept open; F8, F9, F10 and Ctrl+T open their windows
// only when allowed; the background picture; the inactivity lock on a fake idle source and on
// the suite's clock, never with 0 minutes, and the end of the program when the operator leaves.
#include "support/venda/VendaAbertaFixture.h"

#include "checkout/ResumoCaixa.h"
#include "core/Supervisor.h"

#include "platform/base/Clock.h"
#include "platform/os/InputIdle.h"
#include "platform/report/Report.h"
#include "support/PreviewInterceptado.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace saletest {
namespace {

// Runs the sale screen's key, button and timer handlers directly and reads the outcome from
// database rows, from the shared dados object and from the screen's own fields. SetUp leaves
// register 1 open on batch 7 with sale 1. A test then puts its flags and rows in place and calls
// tela() to show the screen, and tela() runs again whenever a changed flag or register state has
// to reach it. Windows are replaced by lambdas on the screen's hooks, installed after tela(), and
// expected dialogs are queued before the action that raises them.
class CaixaPDV : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the sale and the rows below are added with its
        // helpers.
        VendaAbertaTest::SetUp();
        venda(1);
        // An update that matches nothing raises no error, so row 1 of CONTAS must already be
        // there. The opening date gets a value here so that the closing test can see it turn back
        // to null.
        executa("update CONTAS set DESCRICAO='CAIXA 01', TIPO='S', DATA_ABERTURA=current_date where CODIGO=1");
        executa("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (1, 'DINHEIRO', 'D', 'S')");
        // FKVENDA=0 keeps this opening entry of 50 out of postagens(), which counts only what
        // belongs to sale 1.
        executa("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, ENTRADA, SAIDA, FKVENDA, LOTE) "
                "values (1, 1, 1, 'ABERTURA DE CAIXA ', 50, 0, 0, 7)");
    }
    // A posting of the open sale 1 as a closing that failed half-way leaves it: a cash-book row
    // and the batch movement.
    void postagensDaVenda()
    {
        // Both rows carry FKVENDA=1, which takes postagens() from 0 to 2. Code 2 in
        // CONTAS_MOVIMENTO follows the opening entry's code 1.
        executa("insert into CAIXA (CODIGO, EMPRESA, EMISSAO, FKVENDA, ENTRADA, SAIDA) values (900, 1, current_date, 1, 30, 0)");
        executa("insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, ENTRADA, SAIDA, FKVENDA, LOTE) "
                "values (2, 1, 1, 'REF.VENDA Nº1', 30, 0, 1, 7)");
    }
    // Adds the rows of both tables, so a reversal that reached just one of them would give 1, a
    // value none of the tests accepts.
    int postagens()
    {
        return linhas("select count(*) from CAIXA where FKVENDA=1") + linhas("select count(*) from CONTAS_MOVIMENTO where FKVENDA=1");
    }
};

TEST_F(CaixaPDV, F2ClosesThroughTheSummary_RegisterFreedOpenSaleKeptWithoutPostings)
{
    // The real closing summary, its report going to a PDF nobody looks at.
    terminalFlag("TIPOFECHAMENTO", "3");
    // QFile::copy creates no folders, so Relatorio has to exist before the report is copied into
    // the test's own directory.
    QDir(pasta.path()).mkpath("Relatorio");
    ASSERT_TRUE(QFile::copy(RIDA_RELATORIO_DIR "/RelResumoCaixa80mm.fr3", QDir(pasta.path()).filePath("Relatorio/RelResumoCaixa80mm.fr3")));
    int relatorios = 0;
    // The new factory counts previews in a local variable. The factory it replaces is kept in
    // antes, to be put back after the key press.
    const auto antes = report::setReportFactory(
        [&] { return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &) { ++relatorios; }); });
    postagensDaVenda();
    tela();
    ASSERT_EQ(situacao(1), "X");
    sale::PassagemResumo vista;
    // Copies what the screen hands over, then passes it on to the real summary, whose fields must
    // be filled before FormShow(). The amount typed, 50,00, is the opening entry alone: the open
    // sale's 30 is to be undone and is not counted.
    pdv->resumoCaixa = [&](sale::PassagemResumo &p) {
        vista = p;
        checkout::TfrmResumoCaixa resumo(*dados);
        resumo.FUsuario = p.FUsuario;
        resumo.FLote = p.FLote;
        resumo.Tag = p.Tag;
        resumo.VwResumo = p.VwResumo;
        resumo.FormShow();
        resumo.edtValor = "50,00";
        EXPECT_TRUE(resumo.btnFinalizarClick());
    };
    // Queued first because the question comes up inside FormKeyDown.
    dialogos->expectQuestion(true, "Tem certeza de que deseja Fechar Caixa?");
    ASSERT_TRUE(pdv->FormKeyDown(Qt::Key_F2, Qt::NoModifier, "EdtProdutoP"));
    report::setReportFactory(antes);

    EXPECT_EQ(vista.Caption, "Resumo Caixa - Usuário:CAIXA");
    EXPECT_EQ(vista.FLote, 7);
    EXPECT_EQ(vista.FUsuario, 1);
    EXPECT_EQ(vista.Tag, 1);
    // False marks a closing; the F8 test expects true for a mere view of the same window.
    EXPECT_FALSE(vista.VwResumo);
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(texto("select SITUACAO from CONTAS where CODIGO=1"), "F");
    // linhas() returns the number the query selects, so this reads the batch itself rather than
    // counting rows.
    EXPECT_EQ(linhas("select LOTE from CONTAS where CODIGO=1"), 0);
    EXPECT_EQ(linhas("select count(*) from CONTAS where CODIGO=1 and ID_USUARIO is null and DATA_ABERTURA is null"), 1);
    EXPECT_EQ(situacao(1), "X") << "the open sale waits for the register's next opening";
    EXPECT_EQ(postagens(), 0);
    EXPECT_EQ(linhas("select count(*) from CAIXA where RESUMO_CAIXA='S' and ENTRADA=50"), 1) << "the counted cash";
    EXPECT_TRUE(pdv->fechar) << "closing the register ends the screen";
    // The next opening of the same register takes its open sale up again.
    executa("update CONTAS set SITUACAO='A', ID_USUARIO=1, LOTE=8 where CODIGO=1");
    // Passing 0 leaves the screen to find its own sale, as no sale is named. The register is now
    // on batch 8 instead of 7.
    tela(0);
    EXPECT_EQ(pdv->vendaAtual(), 1);
    // Still one row: sale 1 was resumed and no second sale was created beside it.
    EXPECT_EQ(linhas("select count(*) from VENDAS_MASTER"), 1);
}

// Two presses on one screen. Answered no, the summary is not even opened; answered yes, it opens
// but comes back without a closing, and the register and both postings must stay as they were.
TEST_F(CaixaPDV, F2LeftWithoutFinishingOrAnsweredNo_KeepsTheRegisterAndTheScreen)
{
    postagensDaVenda();
    tela();
    int resumos = 0;
    // This double only counts. It leaves dados->vPodeFecharCaixa alone, the flag that the
    // failing-closing test sets to let the closing go on.
    pdv->resumoCaixa = [&](sale::PassagemResumo &) { ++resumos; };
    dialogos->expectQuestion(false, "Tem certeza de que deseja Fechar Caixa?");
    pdv->FormKeyDown(Qt::Key_F2, Qt::NoModifier, "EdtProdutoP");
    EXPECT_EQ(resumos, 0);
    dialogos->expectQuestion(true, "Tem certeza de que deseja Fechar Caixa?");
    pdv->FormKeyDown(Qt::Key_F2, Qt::NoModifier, "EdtProdutoP");
    EXPECT_EQ(resumos, 1);
    EXPECT_EQ(texto("select SITUACAO from CONTAS where CODIGO=1"), "A");
    EXPECT_EQ(postagens(), 2);
    EXPECT_FALSE(pdv->fechar);
}

// The reversal of the postings and the update of the register must succeed or fail together. If
// the reversal were committed by itself, postagens() would give 0 here while the register stayed
// open.
TEST_F(CaixaPDV, F2ClosingFailsWhole_RegisterOpenAndPostingsKept)
{
    postagensDaVenda();
    // The register's row refuses the closing's update, after the reversal ran.
    executa("create exception E_TRAVA 'CONTAS travada'");
    // The trigger refuses any update of CONTAS, so it can only be created after SetUp has written
    // to that table.
    executa("create trigger T_TRAVA for CONTAS before update as begin exception E_TRAVA; end");
    tela();
    // Setting the flag is enough to make the screen go on with the closing, so the real summary
    // and its report are not needed here.
    pdv->resumoCaixa = [&](sale::PassagemResumo &) { dados->vPodeFecharCaixa = true; };
    dialogos->expectQuestion(true, "Tem certeza de que deseja Fechar Caixa?");
    dialogos->expectError("CONTAS travada");
    pdv->FormKeyDown(Qt::Key_F2, Qt::NoModifier, "EdtProdutoP");
    EXPECT_EQ(postagens(), 2) << "the reversal went back with the failed closing";
    EXPECT_EQ(texto("select SITUACAO from CONTAS where CODIGO=1"), "A");
    EXPECT_FALSE(pdv->fechar);
}

TEST_F(CaixaPDV, F8ViewsTheSummaryOnlyWhileItsLabelShows)
{
    // Declared outside both hooks so that it outlives the change of screen. Each hand-over is
    // appended as a copy, which stays readable after the hook returns.
    QList<sale::PassagemResumo> vistos;
    tela();
    pdv->resumoCaixa = [&](sale::PassagemResumo &p) { vistos << p; };
    ASSERT_TRUE(pdv->FormKeyDown(Qt::Key_F8, Qt::NoModifier, "EdtProdutoP"));
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos[0].VwResumo);
    EXPECT_EQ(vistos[0].Tag, 1);
    EXPECT_EQ(vistos[0].FLote, 7);
    EXPECT_EQ(vistos[0].FUsuario, 1);
    // A closed register hides the sale labels, the summary's among them.
    executa("update CONTAS set SITUACAO='F' where CODIGO=1");
    tela();
    pdv->resumoCaixa = [&](sale::PassagemResumo &p) { vistos << p; };
    // Calls the button's handler directly, so the refusal has to come from the handler and not
    // just from the key. The list must keep its single entry from the first F8.
    pdv->btnResumoClick();
    EXPECT_EQ(vistos.size(), 1);
}

TEST_F(CaixaPDV, F9AndF10AskTheSupervisorWhenTheCompanySaysSo)
{
    // supervisor is the standing of the logged-in user, aprova the answer given by the approval
    // hook. The second has an effect only in cases where the hook is called.
    struct Caso {
        const char *nome;
        const char *exclui;
        bool supervisor, aprova;
        int tecla;
        QString esperado; // the vTipo the dialog got, empty when none opened
    };
    // The last case has aprova false and still expects "2": the window can open there only if
    // nobody was asked.
    const Caso casos[] = {
        {"withdrawal, free", "N", false, false, Qt::Key_F9, "1"},
        {"supply, free", "N", false, false, Qt::Key_F10, "2"},
        {"withdrawal, approved", "S", false, true, Qt::Key_F9, "1"},
        {"withdrawal, refused", "S", false, false, Qt::Key_F9, ""},
        {"supply, refused", "S", false, false, Qt::Key_F10, ""},
        {"supply, by a supervisor", "S", true, false, Qt::Key_F10, "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        empresaFlag("EXCLUI_PDV", c.exclui);
        dados->eSupervisor = c.supervisor;
        tela();
        // Fresh in each pass, so a refused case sees an empty value and not the type left by the
        // case before.
        QString aberto;
        int pedidos = 0;
        pdv->suprimentoSangria = [&](const QString &vTipo) { aberto = vTipo; };
        pdv->pedeSupervisor = [&](const QString &) {
            ++pedidos;
            return c.aprova;
        };
        pdv->FormKeyDown(c.tecla, Qt::NoModifier, "EdtProdutoP");
        EXPECT_EQ(aberto, c.esperado);
        // The && binds tighter than ?:, so this expects one request when the flag is "S" and the
        // user is no supervisor, approved or not. With "S" and a supervisor it expects 0.
        EXPECT_EQ(pedidos, QLatin1String(c.exclui) == "S" && !c.supervisor ? 1 : 0);
    }
    // A closed register hides the labels: neither key opens anything.
    dados->eSupervisor = false;
    // The last case left the approval flag at "S". With it back at "N", only the closed register
    // can keep the windows shut.
    empresaFlag("EXCLUI_PDV", "N");
    executa("update CONTAS set SITUACAO='F' where CODIGO=1");
    tela();
    QString aberto;
    pdv->suprimentoSangria = [&](const QString &vTipo) { aberto = vTipo; };
    pdv->btnSangriaClick();
    pdv->BtnSuprimentoClick();
    EXPECT_TRUE(aberto.isEmpty());
}

// The first press relies on the fixture's terminal having no TEF. After the flag changes, tela()
// runs again, and the counter goes from 0 to 1 through the second press alone.
TEST_F(CaixaPDV, CtrlTRunsTheTefAdministrationOnlyOnATefTerminal)
{
    int administrativos = 0;
    tela();
    pdv->administrativoTEF = [&] { ++administrativos; };
    pdv->FormKeyDown(Qt::Key_T, Qt::ControlModifier, "EdtProdutoP");
    EXPECT_EQ(administrativos, 0);
    terminalFlag("USA_TEF", "S");
    tela();
    pdv->administrativoTEF = [&] { ++administrativos; };
    pdv->FormKeyDown(Qt::Key_T, Qt::ControlModifier, "EdtProdutoP");
    EXPECT_EQ(administrativos, 1);
}

TEST_F(CaixaPDV, InactivityLock_AtTheThresholdOnlyAndNeverWithoutMinutes)
{
    // minutos is a QVariant so that a null can be stored next to numbers; ocioso is in seconds.
    struct Caso {
        const char *nome;
        const char *bloqueio;
        QVariant minutos;
        int ocioso;
        bool trava;
    };
    // The limit is minutes times 60 and is itself included: with 2 minutes, 119 seconds pass and
    // 120 lock. With 0 minutes the limit would be 0 seconds, which any idle time reaches, so
    // values that are not positive must switch the lock off.
    const Caso casos[] = {
        {"below the threshold", "S", 2, 119, false},
        {"at the threshold", "S", 2, 120, true},
        {"lock off", "N", 2, 5000, false},
        {"0 minutes", "S", 0, 5000, false},
        {"no minutes", "S", QVariant(), 5000, false},
        {"negative minutes", "S", -1, 5000, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        empresaFlag("BLOQUEIO_INATIVIDADE", c.bloqueio);
        empresaFlag("MINUTOS_INATIVIDADE_PDV", c.minutos);
        tela();
        ASSERT_TRUE(pdv->timerInatividade) << "the register is open";
        // The label follows the company's flag alone, so it also shows in the "S" cases whose
        // minutes never lock.
        EXPECT_EQ(pdv->lblOciosoVisivel, QLatin1String(c.bloqueio) == "S");
        int logins = 0;
        pdv->tempoOcioso = [&] { return c.ocioso; };
        // The timer is checked from inside the login hook, the one moment it must be off: a tick
        // during the dialog could otherwise open a second one.
        pdv->loginOperador = [&] {
            ++logins;
            EXPECT_FALSE(pdv->timerInatividade) << "stopped while the dialog is open";
            return true;
        };
        if (c.trava)
            dialogos->expectInformation("PDV bloqueado por inatividade. Informe login e senha do operador para liberar");
        pdv->TimerInatividadeTimer();
        EXPECT_EQ(logins, c.trava ? 1 : 0);
        // The label is refreshed on each tick, whether or not it locks; with the lock off it still
        // reads 5000 seconds.
        EXPECT_EQ(pdv->lblOcioso, QStringLiteral("Tempo inativo :  %1 segundos").arg(c.ocioso));
        EXPECT_TRUE(pdv->timerInatividade) << "enabled again after the tick";
        EXPECT_FALSE(pdv->fechar);
    }
}

TEST_F(CaixaPDV, LeavingTheOperatorDialogAtTheLockEndsTheProgram)
{
    empresaFlag("BLOQUEIO_INATIVIDADE", "S");
    empresaFlag("MINUTOS_INATIVIDADE_PDV", 1);
    tela();
    // One second past the limit of 1 minute.
    pdv->tempoOcioso = [] { return 61; };
    // The operator dialog's own "Fechar" while the company's lock is on.
    pdv->loginOperador = [&] {
        // The real operator dialog runs here, and the hook then returns false to say that nobody
        // logged in. Unlike after a login, the timer must stay off.
        core::TfrmLoginOperador operador(*dados);
        operador.FormCreate();
        operador.FormShow();
        EXPECT_TRUE(operador.BitBtn2Click());
        return false;
    };
    dialogos->expectInformation("PDV bloqueado por inatividade");
    pdv->TimerInatividadeTimer();
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_TRUE(pdv->fechar);
    EXPECT_FALSE(pdv->timerInatividade);
}

TEST_F(CaixaPDV, IdleTimeComesFromPlatformInputOnTheSuitesClock)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    tela();
    // Touched after the clock is replaced, so that the last input and the later reading are on the
    // same clock.
    os::InputIdle::instance().touch();
    // advance() takes milliseconds and TempoOcioso() answers in seconds: 125 * 1000 gives 125.
    relogio.advance(125 * 1000);
    EXPECT_EQ(pdv->TempoOcioso(), 125);
    os::InputIdle::instance().touch(); // a key or click in the program
    EXPECT_EQ(pdv->TempoOcioso(), 0);
}

TEST_F(CaixaPDV, BackgroundPictureChosenIsStoredAndShown)
{
    const QString figura = QDir(pasta.path()).filePath("fundo.png");
    // The file has to exist, as a missing picture is not loaded. Its content is no real image,
    // which is enough because fundo is compared as a path.
    QFile f(figura);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.close();
    tela();
    EXPECT_TRUE(pdv->fundo.isEmpty());
    dialogos->expect(Kind::OpenFile, QString());
    pdv->ImgFundoDblClick();
    EXPECT_TRUE(pdv->fundo.isEmpty()) << "nothing chosen";
    dialogos->expect(Kind::OpenFile, figura);
    pdv->ImgFundoDblClick();
    EXPECT_EQ(pdv->fundo, figura);
    EXPECT_EQ(texto("select first 1 TELA_FUNDO from CONFIG"), figura);
    tela();
    EXPECT_EQ(pdv->fundo, figura) << "loaded at the next show";
    // Only the file is removed and the test leaves CONFIG alone, so the empty result has to come
    // from a check on the disk at show time.
    QFile::remove(figura);
    tela();
    EXPECT_TRUE(pdv->fundo.isEmpty()) << "a picture that is gone is not loaded";
}

// The wish to ask again is left in dados, which the next screen can read after this one has
// closed.
TEST_F(CaixaPDV, CloseButtonAsksForTheOperatorNextTimeWhenTheCompanySaysSo)
{
    empresaFlag("PEDIR_LOGIN_OPERADOR", "S");
    tela();
    pdv->btnFecharClick();
    EXPECT_TRUE(dados->vPDVFechado);
}

} // namespace
} // namespace saletest

namespace saletest {
namespace {

// Ctrl+R opens the receivables list in cash-register mode for this session, the sale waiting for
// it, and leaves the mode once the list is closed.
TEST_F(CaixaPDV, CtrlROpensTheReceivablesInCashRegisterModeForThisSession)
{
    tela();
    // The batch is set by hand, and the receivables window must find it in vidLote.
    dados->Lote = 7;
    // The mode is on only while the window is open, so it has to be recorded inside the hook. The
    // defaults differ from the expected values, so a hook that never ran would show.
    struct Visto {
        bool chamado = false, modo = false;
        int lote = 0;
    } visto;
    // janelasDaVenda() is shared beyond this test, and the hook holds a reference to a local. The
    // result is therefore kept in tratada and the old hook restored before the ASSERT, which may
    // leave the test early.
    const auto antes = sale::janelasDaVenda().contasReceber;
    sale::janelasDaVenda().contasReceber = [&visto](core::TDados &d) {
        visto.chamado = true;
        visto.modo = d.vLancamentoCaixa;
        visto.lote = d.vidLote;
    };
    const bool tratada = pdv->FormKeyDown(Qt::Key_R, Qt::ControlModifier, "EdtProdutoP");
    sale::janelasDaVenda().contasReceber = antes;
    ASSERT_TRUE(tratada);
    EXPECT_TRUE(visto.chamado);
    EXPECT_TRUE(visto.modo);
    EXPECT_EQ(visto.lote, 7);
    EXPECT_FALSE(dados->vLancamentoCaixa);
}

} // namespace
} // namespace saletest
