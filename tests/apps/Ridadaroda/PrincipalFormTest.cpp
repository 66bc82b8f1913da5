// The main window offscreen: signed in through the real login window, its menus, buttons, title
// and status bar follow the logic; the close box asks first; the real program on a database
// without a company ends with its message.
#include "support/principal/PrincipalFixture.h"

#include "core/Dados.h"
#include "core/ui/AcessoForm.h"
#include "core/ui/CorrecoesForm.h"
#include "core/ui/SupervisorForm.h"
#include "apps/Ridadaroda/ui/PrincipalForm.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "core/ui/UsuariosForm.h"
#include "fiscal/DmNFe.h"
#include "fiscal/ui/ConsNFeForm.h"
#include "core/DMEstoque.h"
#include "purchase/ui/CompraForm.h"
#include "purchase/ui/ManifestoForm.h"
#include "registry/ui/EmpresaForm.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/LookupCombo.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/base/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace backoffice;

using namespace core;
using namespace coreui;
using namespace backofficeui;

namespace principaltest {
namespace {

// A database with one company, as the first start leaves it.
class JanelaBase : public PrincipalTest {
protected:
    // The company is added but no user, so tests directly on this class meet the first-user
    // screen, while those on Janela meet the login.
    void SetUp() override
    {
        PrincipalTest::SetUp();
        empresa(1, "EMPRESA DEMONSTRAÇÃO LTDA", "EMPRESA DEMONSTRAÇÃO", {{"USA_PDV", "S"}});
    }
    // Answers the next login window with this user and password.
    void respondeLogin(int codigo, const QString &senha)
    {
        // The answer is armed before the login opens, because a modal window holds up the code
        // that opened it. The code and password are captured by value: the lambda runs after this
        // method has returned, when references to its parameters would be dangling.
        testsupport::quandoModal<AcessoForm>([codigo, senha](AcessoForm *login) {
            login->CbUsuario->setFieldValue(codigo);
            login->edtsenha->setText(senha);
            login->cxButtonConfirma->click();
        });
    }
    // The window after its first showing, signed in as user 1.
    PrincipalForm &abre()
    {
        form = std::make_unique<PrincipalForm>(principal());
        form->resize(1366, 768);
        // This has to come before show(), which sets off the sign-in. Without an answer waiting,
        // the login would stay open and the sign-in would not finish.
        respondeLogin(1, "123");
        form->show();
        // The login runs from the event loop after show() returns, so the test keeps events going
        // for up to 10 seconds until the logic reports the sign-in. It is an EXPECT because the
        // fatal ASSERT macros can be used only in functions returning void, and this one returns
        // the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return principal().assinado; }, 10000));
        return *form;
    }
    void TearDown() override
    {
        // The window was built over the logic object that principal() hands out, so it is
        // destroyed before the base class takes its own state down.
        form.reset();
        PrincipalTest::TearDown();
    }
    std::unique_ptr<PrincipalForm> form;
};

// User 1 is the one abre() signs in; user 2 is there for the switch of users. The codes and
// passwords must match those given to respondeLogin.
class Janela : public JanelaBase {
protected:
    void SetUp() override
    {
        JanelaBase::SetUp();
        usuario(1, "ADMIN", "123");
        usuario(2, "CAIXA", "456");
    }
};

// The first start on a database without users, as the program runs it: the main window shows,
// its sign-in sequence opens the users screen in its first-user mode, and every way of leaving
// that screen ends the program's message loop with the terminal row updated.
struct SaidaPrimeiroUsuario {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores
    // and must differ from the other cases.
    const char *nome;
    bool salva; // types a user and saves it before leaving (the message comes then)
    // Called from inside the modal screen, with the screen still open; it has to make the screen
    // close, or the program's loop would go on waiting.
    std::function<void(UsuariosForm &)> sai;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// a failing case would be shown as the raw bytes of the struct.
void PrintTo(const SaidaPrimeiroUsuario &caso, std::ostream *os) { *os << caso.nome; }

// Based on JanelaBase and not on Janela, whose two users would bring up the login instead of the
// first-user screen.
class PrimeiroUsuario : public JanelaBase, public ::testing::WithParamInterface<SaidaPrimeiroUsuario> {};

TEST_P(PrimeiroUsuario, EndsTheProgram)
{
    const SaidaPrimeiroUsuario caso = GetParam();
    ui::Tform_esmaecer_fundo::acompanhaDialogos(); // as the program runs: the backdrop behind the screen
    form = std::make_unique<PrincipalForm>(principal());
    bool mostrou = false;
    // Capturing by reference is fine here, unlike in respondeLogin: the lambda runs inside
    // rodaLacoPrincipal below, while the test's locals are still alive.
    testsupport::quandoModal<UsuariosForm>([&](UsuariosForm *usuarios) {
        mostrou = true;
        EXPECT_EQ(usuarios->paginas->currentIndex(), 1) << "a new user at once";
        // Cleared here, so that only the leaving can set it again.
        dados->Conexao.execSQL("update VENDAS_TERMINAIS set EMPRESA_ATIVA=null");
        // Committed before leaving, so that a rollback on the way out could not bring the old
        // value back and pass for the update checked below.
        dados->Conexao.commit();
        // The message is expected only in the saving case, and before sai() runs, because the save
        // and its message both happen inside that call. The other three cases expect no dialog at
        // all.
        if (caso.salva) {
            QTest::keyClicks(usuarios->edtLogin, "GERENTE");
            QTest::keyClicks(usuarios->edtSenha, "789");
            QTest::keyClicks(usuarios->edtConfirma, "789");
            dialogos->expectInformation("Feche o sistema, abra novamente e faça login com o novo usuário!");
        }
        caso.sai(*usuarios);
    });
    form->show();
    // The screen opens, is answered and closes within this call. The loop must then end by itself
    // with code 0; if leaving the screen did not end the program, the call would not return that
    // way.
    EXPECT_EQ(testsupport::rodaLacoPrincipal(), 0) << "the program's loop ends";
    // Without this the checks below could pass or fail for a reason that has nothing to do with
    // the users screen, such as the loop ending before it opened.
    ASSERT_TRUE(mostrou);
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_FALSE(principal().assinado);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window left waiting";
    EXPECT_EQ(valor("select EMPRESA_ATIVA from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}).toInt(), dados->idEmpresa)
        << "the terminal row is updated";
    // A null reads as 0 through toInt(), so the comparison above would also pass on a row nobody
    // wrote if idEmpresa were 0. This check rules that out.
    EXPECT_FALSE(valor("select EMPRESA_ATIVA from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}).isNull());
    EXPECT_EQ(contaLinhas("select 1 from USUARIOS"), caso.salva ? 1 : 0);
}

// The two key cases send the key to a field and not to the window, so they also show that the key
// gets from the focused field to the screen. Only the first row saves; the other three must leave
// USUARIOS empty.
const SaidaPrimeiroUsuario kSaidasPrimeiroUsuario[] = {
    {"SavingTheFirstUser", true, [](UsuariosForm &u) { QTest::keyClick(u.edtConfirma, Qt::Key_F10); }},
    {"EscOnTheDataPage", false, [](UsuariosForm &u) { QTest::keyClick(u.edtLogin, Qt::Key_Escape); }},
    {"ClosingTheWindow", false, [](UsuariosForm &u) { u.close(); }},
    {"SairButton", false, [](UsuariosForm &u) { u.cxSair->click(); }},
};

// The generator turns each case into a readable test name, for example
// Saidas/PrimeiroUsuario.EndsTheProgram/SairButton, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Saidas, PrimeiroUsuario, ::testing::ValuesIn(kSaidasPrimeiroUsuario),
                         [](const auto &info) { return std::string(info.param.nome); });

// The login and the operator login end the program as the users screen does: the program's loop
// ends at once, whatever the other windows would answer to a close, with the terminal row updated.
class Encerramento : public Janela {
protected:
    // Cleared while the window is showing, so that only the ending can set it again.
    void limpaTerminal()
    {
        // Called from inside the modal window's answer, just before the button that ends the
        // program, so that a value written while the window was opening does not count.
        dados->Conexao.execSQL("update VENDAS_TERMINAIS set EMPRESA_ATIVA=null");
        dados->Conexao.commit();
    }
    // Runs the program's loop itself, so the modal answer and whatever opens the window must be
    // set up before the call. Afterwards the caller still checks that its window was really shown.
    void confereEncerrou()
    {
        EXPECT_EQ(testsupport::rodaLacoPrincipal(), 0) << "the program's loop ends";
        EXPECT_TRUE(dados->vFechaPrograma);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window left waiting";
        const QVariant empresa = valor("select EMPRESA_ATIVA from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}});
        // Checked apart from the value, because a null would read as 0 in the comparison that
        // follows.
        EXPECT_FALSE(empresa.isNull()) << "the terminal row is updated";
        EXPECT_EQ(empresa.toInt(), dados->idEmpresa);
    }
};

TEST_F(Encerramento, LoginCancelled_EndsTheProgram)
{
    form = std::make_unique<PrincipalForm>(principal());
    bool mostrou = false;
    testsupport::quandoModal<AcessoForm>([&](AcessoForm *login) {
        mostrou = true;
        limpaTerminal();
        // The cancel is clicked inside the login's own modal loop; confereEncerrou then sees
        // whether that alone was enough to end the outer one.
        login->cxButtonCancelar->click();
    });
    form->show();
    confereEncerrou();
    ASSERT_TRUE(mostrou);
    EXPECT_FALSE(principal().assinado);
}

TEST_F(Encerramento, OperatorLoginLeftUnderTheInactivityLock_EndsTheProgram)
{
    // This test makes no main window, so it sets up by hand what the operator login needs: the
    // company's inactivity setting, the company in use and the terminal row that the ending has to
    // update.
    dados->Conexao.execSQL("update EMPRESA set BLOQUEIO_INATIVIDADE='S' where CODIGO=1");
    dados->Conexao.commit();
    dados->idEmpresa = 1;
    dados->CriaTerminal(); // this computer's row, as the start makes it
    bool mostrou = false;
    testsupport::quandoModal<SupervisorForm>([&](SupervisorForm *operador) {
        mostrou = true;
        limpaTerminal();
        operador->BitBtn2->click();
    });
    // Starts as true so that the final check proves loginOperador ran and returned false; with
    // false as the start value, a call that never returned would look the same.
    bool entrou = true;
    // Queued and not called directly, so that the operator login opens inside the loop
    // confereEncerrou runs. Called here, it would open and be left before that loop had started,
    // and there would be no running loop for it to end.
    QTimer::singleShot(0, [&] { entrou = SupervisorForm::loginOperador(*dados); });
    confereEncerrou();
    ASSERT_TRUE(mostrou);
    EXPECT_FALSE(entrou);
}

TEST_F(JanelaBase, NewcomerPath_TheStartAfterTheFirstUserSignsIn)
{
    // Both starts are played in one test over the same database: the first saves a user and ends,
    // the second signs in with what the first one stored.
    form = std::make_unique<PrincipalForm>(principal());
    testsupport::quandoModal<UsuariosForm>([](UsuariosForm *usuarios) {
        QTest::keyClicks(usuarios->edtLogin, "GERENTE");
        QTest::keyClicks(usuarios->edtSenha, "789");
        QTest::keyClicks(usuarios->edtConfirma, "789");
        usuarios->cxSalvar->click();
    });
    dialogos->expectInformation("Feche o sistema, abra novamente e faça login com o novo usuário!");
    form->show();
    // An ASSERT, because the second half builds on a first run that ended properly.
    ASSERT_EQ(testsupport::rodaLacoPrincipal(), 0);
    // No TELAS row exists at this point, so what the next start shows the new user cannot come
    // from rows left by the first one.
    EXPECT_EQ(contaLinhas("select CODIGO from TELAS"), 0);
    // The code is read back because the program gave it, and the login answer needs it to pick the
    // user in the combo.
    const int gerente = valor("select CODIGO from USUARIOS where LOGIN='GERENTE'").toInt();
    ASSERT_GT(gerente, 0);

    // The next start.
    form.reset();
    // The old window went first, as it was built over this logic object. Dropping the logic makes
    // principal() below supply a new one, so assinado starts again from false, as in a newly
    // started program.
    logica.reset();
    form = std::make_unique<PrincipalForm>(principal());
    form->resize(1366, 768);
    respondeLogin(gerente, "789");
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return principal().assinado; }, 10000));
    EXPECT_EQ(form->paineis[2]->text().toStdString(), "Usuário: GERENTE");
    EXPECT_TRUE(form->acao("MnAcesso")->isVisible());
    EXPECT_TRUE(form->acao("MnUsuarios")->isEnabled());
    testsupport::screenshot(form.get(), "principal_primeiro_acesso");
}

TEST_F(Janela, AfterSignIn_MenusButtonsTitleAndStatusFollowTheLogic)
{
    PrincipalForm &f = abre();

    // The title takes the trade name given to empresa(), while the status bar further down takes
    // the legal name, the one ending in LTDA. The two texts differ so that a mix-up would show.
    EXPECT_EQ(f.windowTitle().toStdString(), "Velantra | EMPRESA DEMONSTRAÇÃO");
    // QWidget::actions() also returns hidden entries, so hiding a top-level menu from a user does
    // not change this count; adding or removing one does.
    EXPECT_EQ(f.menuBar()->actions().size(), 12);
    EXPECT_TRUE(f.acao("MnFinanceiro")->isVisible());
    EXPECT_FALSE(f.acao("MnSoftHouse")->isVisible());
    EXPECT_TRUE(f.acao("MnUsuarios")->isEnabled());
    EXPECT_TRUE(f.acao("MnAjustaMenu")->isEnabled());
    EXPECT_TRUE(f.acao("Comandos1")->isEnabled()) << "a sub-menu with a command of this release";
    EXPECT_TRUE(f.acao("MnProdutos")->isEnabled()) << "the product list";
    for (const char *item : {"MnConfigFiscais", "MnImpressaoEtiquetas", "MnEtiquetaFast"})
        EXPECT_TRUE(f.acao(item)->isEnabled()) << item;
    EXPECT_TRUE(f.acao("MnBoleto")->isEnabled()) << "a sub-menu with the slip settings";
    EXPECT_TRUE(f.botao("Sair")->isEnabled());
    EXPECT_TRUE(f.botao("Produtos")->isEnabled()) << "the product list, as its menu item";
    EXPECT_TRUE(f.botao("Vendas")->isEnabled()) << "the sales list, as its menu item";
    for (const char *item : {"MnCFOP", "MnIBPT"})
        EXPECT_TRUE(f.acao(item)->isEnabled()) << item;
    for (const char *item : {"MnListaSPCCCF", "MnEstoqueNegativo", "MnEstoqueMinimo", "MnListaConfEstoque", "MnRelatoriodeEstoqueGrade",
                             "MnRelatoriodeEstoqueComposicao"})
        EXPECT_TRUE(f.acao(item)->isEnabled()) << "the main window's listings: " << item;
    EXPECT_EQ(f.paineis[1]->text().toStdString(), "Empresa: EMPRESA DEMONSTRAÇÃO LTDA");
    EXPECT_EQ(f.paineis[2]->text().toStdString(), "Usuário: ADMIN");
    // Only the start of the text is compared, so the test does not have to change with the version
    // number.
    EXPECT_TRUE(f.paineis[5]->text().startsWith("Versão: "));
    EXPECT_EQ(f.statusBar()->height(), 18);
    EXPECT_EQ(f.lbl_usuario->text(), "ADMIN");
    testsupport::screenshot(&f, "principal_apos_login");
    auto *configuracoes = f.findChild<QMenu *>("MnConfigurações");
    ASSERT_NE(configuracoes, nullptr);
    // popup() returns at once, where exec() would wait for a choice, so the open menu can be
    // photographed and then hidden from here.
    configuracoes->popup(f.mapToGlobal(QPoint(650, 20)));
    testsupport::screenshot(configuracoes, "principal_menu_configuracoes");
    configuracoes->hide();
}

TEST_F(Janela, UserSwitch_AppliesTheNewUsersRightsToMenusAndButtons)
{
    PrincipalForm &f = abre();
    // The rights are written while user 1 is signed in. The changes checked below must therefore
    // come from the switch, which has to read the rights again for user 2. The values cover both
    // effects: a top-level menu such as MnFinanceiro disappears, while an item such as
    // MnAjustaMenu stays in place but is disabled.
    visualizar(2, "MnAcesso", "N");
    visualizar(2, "MnConfigurações", "S");
    visualizar(2, "MnAjustaMenu", "N");
    visualizar(2, "MnFinanceiro", "N");

    // Armed before the command, which returns only when the login has closed; that is why the new
    // user can be checked straight after it.
    respondeLogin(2, "456");
    f.executaComando("MnTroca");

    EXPECT_EQ(f.paineis[2]->text().toStdString(), "Usuário: CAIXA");
    EXPECT_FALSE(f.acao("MnAcesso")->isVisible());
    EXPECT_FALSE(f.acao("MnFinanceiro")->isVisible());
    EXPECT_TRUE(f.acao("MnConfigurações")->isVisible());
    EXPECT_FALSE(f.acao("MnAjustaMenu")->isEnabled());
    // No right was written for this item in this test, and it stays enabled beside MnAjustaMenu,
    // whose right is N: the refusal touches just the item it names.
    EXPECT_TRUE(f.acao("MnTabelasCampos")->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(), "Velantra | EMPRESA DEMONSTRAÇÃO");
    testsupport::screenshot(&f, "principal_usuario_caixa");
}

// The command table is gathered from the data core's registration and the shell's own: each
// entry opens as the menu says and records its key only where the screen reads its rights.
TEST_F(Janela, CommandTable_GathersTheLibrariesEntriesWithHowTheyOpenAndTheirKeys)
{
    PrincipalForm &f = abre();
    // One expected command: its menu item, how it opens, and the key it records in dados->aMenu.
    // An empty key means that opening it leaves the recorded key as it was.
    struct Entrada {
        const char *item;
        ui::Abertura abertura;
        const char *chave;
    };
    // The order of the rows does not matter, as each is looked up by its item. A command added to
    // the program needs a row here, or the size check below fails.
    const Entrada esperadas[] = {
        {"MnUsuarios", ui::Abertura::Modal, "MnUsuarios"},     {"MnPermissoes", ui::Abertura::Modal, ""},
        {"MnAlterarSenha", ui::Abertura::Modal, ""},           {"MnBackup", ui::Abertura::Modal, ""},
        {"MnExecuteScript", ui::Abertura::Modal, "MnExecuteScript"}, {"MnAtualiza", ui::Abertura::Modal, "MnAtualiza"},
        {"MnListaCorrecoes", ui::Abertura::Modal, ""},         {"MnAjustaCampos", ui::Abertura::Comando, "MnAjustaCampos"},
        {"MnTabelasCampos", ui::Abertura::Comando, ""},        {"MnTroca", ui::Abertura::Comando, ""},
        {"MnWhatsApp", ui::Abertura::Comando, ""},             {"MnAjustaMenu", ui::Abertura::Comando, ""},
        {"MnTeinamentos", ui::Abertura::Comando, ""},          {"MnEnviarSped", ui::Abertura::Modal, "MnEnviarSped"},
        {"MnGrupo", ui::Abertura::Modal, "MnGrupo"},           {"MnUnidades", ui::Abertura::Modal, "MnUnidades"},
        {"MnMarca", ui::Abertura::Modal, "MnMarca"},           {"MnTabelaPreco", ui::Abertura::Modal, "MnTabelaPreco"},
        {"MnVendedores", ui::Abertura::Modal, "MnVendedores"}, {"MnEntregador", ui::Abertura::Modal, "MnEntregador"},
        {"MnContador", ui::Abertura::Modal, "MnContador"},     {"MnTabelaICMS", ui::Abertura::Modal, "MnTabelaICMS"},
        {"MnConfigFiscais", ui::Abertura::Modal, "MnConfigFiscais"},
        {"MnImpressaoEtiquetas", ui::Abertura::Modal, "MnImpressaoEtiquetas"},
        {"MnEtiquetaFast", ui::Abertura::Modal, "MnEtiquetaFast"},
        {"MnAjustaPreco", ui::Abertura::Modal, "MnAjustaPreco"},
        {"MnContatos", ui::Abertura::Embutida, "MnPessoas"},   {"MnListaAniver", ui::Abertura::Modal, "MnListaAniver"},
        {"MnBalanca", ui::Abertura::Modal, ""},                {"MnFabricarProduto", ui::Abertura::Modal, "MnFabricarProduto"},
        {"MnTribNCM", ui::Abertura::Modal, "MnTribNCM"},
        {"MnCFOP", ui::Abertura::Modal, "MnCFOP"},             {"MnIBPT", ui::Abertura::Modal, "MnIBPT"},
        {"MnProdutos", ui::Abertura::Embutida, "MnProdutos"},
        {"MnTerminais", ui::Abertura::Modal, "MnTerminais"},   {"MnSoftHouse", ui::Abertura::Modal, "MnSoftHouse"},
        {"MnEmpresa", ui::Abertura::Embutida, "MnEmpresa"},
        {"MnSpedFiscal", ui::Abertura::Modal, ""},             {"MnSpedContribuicoes", ui::Abertura::Modal, ""},
        {"MnPDV", ui::Abertura::Modal, ""},                    {"MnDelivery", ui::Abertura::Modal, ""},
        {"MnRestaurante", ui::Abertura::Modal, ""},
        {"MnMesas", ui::Abertura::Modal, "MnMesas"},
        {"MnMotorista", ui::Abertura::Embutida, "MnMotorista"},
        {"MnSintegra", ui::Abertura::Modal, ""},               {"MnInventario", ui::Abertura::Modal, "MnInventario"},
        {"MnListaSPCCCF", ui::Abertura::Comando, "MnListaSPCCCF"}, {"MnEstoqueNegativo", ui::Abertura::Comando, ""},
        {"MnEstoqueMinimo", ui::Abertura::Comando, ""},          {"MnListaConfEstoque", ui::Abertura::Comando, ""},
        {"MnRelatoriodeEstoqueGrade", ui::Abertura::Comando, ""}, {"MnRelatoriodeEstoqueComposicao", ui::Abertura::Comando, ""},
        {"MnLivroCaixa", ui::Abertura::Embutida, "MnLivroCaixa"},
        {"MnContas", ui::Abertura::Modal, "MnContas"},         {"MnPlanoContas", ui::Abertura::Modal, "MnPlanoContas"},
        {"MnFormadePagamento", ui::Abertura::Modal, "MnFormadePagamento"},
        {"MnBoletoConfig", ui::Abertura::Modal, ""},
        {"MnContasReceber", ui::Abertura::Embutida, "MnContasReceber"},
        {"MnFichadeCliente", ui::Abertura::Embutida, "MnFichadeCliente"},
        {"MnTransfConta", ui::Abertura::Modal, ""},
        {"MnBoletoRemessa", ui::Abertura::Embutida, "MnBoletoRemessa"},
        {"MnBoletoRetorno", ui::Abertura::Embutida, "MnBoletoRetorno"},
        {"MnContasPagar", ui::Abertura::Embutida, "MnContasPagar"},
        {"MnNFCe", ui::Abertura::Embutida, "MnNFCe"},
        {"MnNFe", ui::Abertura::Embutida, "MnNFe"},
        {"MnServicos", ui::Abertura::Embutida, "MnServicos"},
        // The report-parameter forms.
        {"MnRelatoriodeContasPagar", ui::Abertura::Modal, ""},
        {"MnRelatoriodeContasReceber", ui::Abertura::Modal, ""},
        {"MnHistoricodeVendas", ui::Abertura::Modal, ""},
        {"MnHistoricodeVendas2", ui::Abertura::Modal, ""},
        {"MnListagemdeCompras", ui::Abertura::Modal, ""},
        {"MnHistoricodeCompras", ui::Abertura::Modal, ""},
        {"MnListagemdeVendas", ui::Abertura::Modal, ""},
        {"MnProdutosMaisVendidos", ui::Abertura::Modal, ""},
        {"MnProdutosmenosvendidos", ui::Abertura::Modal, ""},
        {"MnProdutosmaislucrativos", ui::Abertura::Modal, ""},
        {"MnProdutosmenoslucrativos", ui::Abertura::Modal, ""},
        {"ProdutosLucratividades1", ui::Abertura::Modal, ""},
        {"MnCurvaABC", ui::Abertura::Modal, ""},
        {"MnRelvendaProd", ui::Abertura::Modal, ""},
        {"MnRelVendasProdClie", ui::Abertura::Modal, ""},
        {"MnRelVendasProdVdd", ui::Abertura::Modal, ""},
        {"MnRelatoriodeLivroCaixa", ui::Abertura::Modal, ""},
        {"MnMapadeAnaliseFinanceira", ui::Abertura::Modal, ""},
        {"MnBalancoFinanceiro", ui::Abertura::Modal, ""},
        {"MnRelatoriodeCartao", ui::Abertura::Modal, ""},
        {"MnRelatorioporPlanodeContas", ui::Abertura::Modal, ""},
        {"MnResumoCaixa", ui::Abertura::Modal, ""},
        {"MnListadeOrcamento", ui::Abertura::Modal, ""},
        {"MnComissaodeVendedores", ui::Abertura::Modal, ""},
        {"MnRelProdPrecoAlterados", ui::Abertura::Modal, ""},
        {"MnRelEstoqueFiscal", ui::Abertura::Modal, ""},
        {"MnRelVendasCFOPCSOSN1", ui::Abertura::Modal, ""},
        {"MnRelaVdProdMono", ui::Abertura::Modal, ""},
        {"MnDiariodeCaixa", ui::Abertura::Modal, "MnDiariodeCaixa"},
        {"MnFluxodeCaixa", ui::Abertura::Modal, "MnFluxodeCaixa"},
        {"MnInventarioporCSOSN", ui::Abertura::Modal, "MnInventarioporCSOSN"},
        {"MnListadeVendas", ui::Abertura::Embutida, "MnListadeVendas"},
        {"MnDevolucaodeVenda", ui::Abertura::Embutida, "MnDevolucaodeVenda"},
        {"MnRecibo", ui::Abertura::Embutida, ""},
        {"MnOrcamento", ui::Abertura::Embutida, "MnOrcamento"},
        {"MnPedidosWeb", ui::Abertura::Modal, ""},
        {"MnSincronizar", ui::Abertura::Modal, ""},
        {"MnAcerta", ui::Abertura::Modal, "MnAcerta"},         {"MnAjustaEstoqueFiscal", ui::Abertura::Modal, "MnAjustaEstoqueFiscal"},
        {"MnAjustaEstGrupo", ui::Abertura::Modal, "MnAjustaEstGrupo"}, {"MnSaldo", ui::Abertura::Modal, ""},
        {"MnAjustaSaldodeEstoqueFiscal", ui::Abertura::Modal, "MnAjustaSaldodeEstoqueFiscal"},
        {"MnZeraEstoqueNegativo", ui::Abertura::Modal, ""},    {"MnHistoricoProdutos", ui::Abertura::Modal, ""},
        {"MnDevolucaodeCompra", ui::Abertura::Embutida, "MnDevolucaodeCompra"},
        {"MnCompra", ui::Abertura::Embutida, "MnCompra"},      {"MnNotasFornecedorLerXML", ui::Abertura::Embutida, "MnNotasFornecedorLerXML"},
        {"MnImportarNFCe", ui::Abertura::Modal, "MnImportarNFCe"},
        {"MnImportaXMLCo", ui::Abertura::Modal, "MnImportaXMLCo"},
        {"MnImportarNFeVenda", ui::Abertura::Modal, "MnImportarNFeVenda"},
        {"MnVeiculos", ui::Abertura::Modal, "MnVeiculos"},     {"MnTomador", ui::Abertura::Modal, "MnTomador"},
        {"MnDestinatario", ui::Abertura::Modal, "MnDestinatario"}, {"MnRemetente", ui::Abertura::Modal, "MnRemetente"},
        {"MnMDFe", ui::Abertura::Embutida, "MnMDFe"},
        {"MnCTE", ui::Abertura::Embutida, "MnCTE"},
        {"MnCTEOS", ui::Abertura::Embutida, "MnCTEOS"},
    };
    // The size and the lookups together prove that both sets are equal: the lookups find each
    // expected item, and the equal size leaves no room for an unexpected one. An item listed twice
    // above would also fail here, since a table refuses to register the same item again.
    EXPECT_EQ(f.comandos().tamanho(), std::size(esperadas));
    for (const Entrada &e : esperadas) {
        SCOPED_TRACE(e.item);
        const ui::Comando *c = f.comandos().busca(QString::fromLatin1(e.item));
        // busca gives a null pointer for an unknown item, so the test stops here before reading
        // through it; the trace above names the item.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, e.abertura);
        // The key need not be the item's own name: MnContatos records MnPessoas.
        EXPECT_EQ(c->chave, QString::fromLatin1(e.chave));
    }
    // A separate table, so that the deliberate duplicate does not touch the window's own commands.
    ui::TabelaComandos outra;
    outra.registra("MnBackup", ui::Abertura::Modal, {}, [](ui::Telas &) {});
    EXPECT_THROW(outra.registra("MnBackup", ui::Abertura::Modal, {}, [](ui::Telas &) {}), std::logic_error)
        << "two libraries claiming one item";
}

// The master-data entries of the menu are enabled and each opens its screen modally, its key
// stored first so that the screen reads its rights under it.
TEST_F(Janela, MasterDataEntries_AreEnabledAndOpenTheirScreens)
{
    PrincipalForm &f = abre();
    // Each menu item with the exact title of its screen. The title is what proves that the right
    // screen opened, because the answer below takes whichever ui::Form comes up.
    const std::pair<const char *, const char *> itens[] = {
        {"MnGrupo", "Grupos"},          {"MnUnidades", "Unidade"},        {"MnMarca", "Marcas"},
        {"MnTabelaPreco", "Tabela de Preço"}, {"MnVendedores", "Velantra - Vendedores"}, {"MnEntregador", "Entregador"},
        {"MnContador", "Contadores"},   {"MnTabelaICMS", "Tabela de ICMS"}, {"MnAjustaPreco", "Ajusta Preço"},
        {"MnFabricarProduto", "Fabricar Produto"}, {"MnTribNCM", "Tributação Por NCM - Descontinuado"},
        {"MnMesas", "Mesas"}};
    for (const auto &[item, titulo] : itens) {
        SCOPED_TRACE(item);
        QAction *a = f.acao(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // Made anew for each item, so an entry that opens nothing leaves it empty and fails the
        // title check instead of passing on the previous title.
        QString visto;
        testsupport::quandoModal<ui::Form>([&visto](ui::Form *tela) {
            visto = tela->windowTitle();
            tela->close();
        });
        // Returns only after the modal screen has closed, so visto is already filled in on the
        // next line.
        a->trigger();
        EXPECT_EQ(visto, QString::fromUtf8(titulo));
        // The key is still there after the screen has closed. These items all record their own
        // name, so the previous item's key cannot pass for this one.
        EXPECT_EQ(dados->aMenu, QString::fromLatin1(item));
    }
}

// Fiscal › "Sped Fiscal" and "Sped Contribuições" open their generation dialogs modally, under no
// rights key of their own.
TEST_F(Janela, SpedEntries_OpenTheirGenerationDialogs)
{
    PrincipalForm &f = abre();
    const std::pair<const char *, const char *> itens[] = {
        {"MnSpedFiscal", "SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital"},
        {"MnSpedContribuicoes", "SPED Contribuições"}};
    for (const auto &[item, titulo] : itens) {
        SCOPED_TRACE(item);
        QAction *a = f.acao(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // Taken just before the trigger, so the comparison afterwards shows that opening the
        // dialog left the key alone. In the command table both entries have an empty key.
        const QString antes = dados->aMenu;
        QString visto;
        testsupport::quandoModal<ui::Form>([&visto, item](ui::Form *tela) {
            visto = tela->windowTitle();
            testsupport::screenshot(tela, QStringLiteral("principal_") + QString::fromLatin1(item));
            tela->close();
        });
        a->trigger();
        EXPECT_EQ(visto, QString::fromUtf8(titulo));
        EXPECT_EQ(dados->aMenu, antes);
    }
}

// Fiscal › Sintegra and Estoque › Inventário de Produtos Fiscal are enabled and open their screens
// modally; the inventory's key is stored first, the Sintegra keeps the one recorded before.
TEST_F(Janela, FiscalFileEntries_AreEnabledAndOpenTheirScreens)
{
    PrincipalForm &f = abre();
    const std::pair<const char *, const char *> itens[] = {
        {"MnSintegra", "Sintegra (Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e "
                       "Serviços)"},
        {"MnInventario", "Inventário"}};
    for (const auto &[item, titulo] : itens) {
        SCOPED_TRACE(item);
        QAction *a = f.acao(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // A made-up key that no screen records. It tells the two outcomes apart: still MnAnterior
        // after the Sintegra, which has an empty key, and replaced by MnInventario after the
        // inventory.
        dados->aMenu = QStringLiteral("MnAnterior");
        QString visto;
        testsupport::quandoModal<ui::Form>([&visto](ui::Form *tela) {
            visto = tela->windowTitle();
            testsupport::screenshot(tela, QStringLiteral("menu-") + tela->objectName());
            tela->close();
        });
        a->trigger();
        EXPECT_EQ(visto, QString::fromUtf8(titulo));
        EXPECT_EQ(dados->aMenu, QString::fromLatin1(item) == u"MnInventario" ? QStringLiteral("MnInventario")
                                                                               : QStringLiteral("MnAnterior"));
    }
}

// "Enviar Sped" opens the e-mail dialog filled for the company's accountant, its key stored first.
TEST_F(Janela, EnviarSped_OpensTheMailDialogFilledForTheAccountant)
{
    PrincipalForm &f = abre();
    QAction *a = f.acao(QStringLiteral("MnEnviarSped"));
    ASSERT_NE(a, nullptr);
    QString titulo, assunto;
    testsupport::quandoModal<ui::Form>([&](ui::Form *tela) {
        titulo = tela->windowTitle();
        // The subject field is found by how its text begins, so the test does not depend on the
        // field's name. If no field matches, assunto stays empty and the comparison below fails.
        for (QLineEdit *e : tela->findChildren<QLineEdit *>())
            if (e->text().startsWith(QStringLiteral("SPED GERADO EM ")))
                assunto = e->text();
        tela->close();
    });
    a->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Enviar Email"));
    // The month comes first, in two digits, then the year: in March 2025 the subject ends in
    // 032025. The date is taken from base::Clock and not from the system directly.
    EXPECT_EQ(assunto, QStringLiteral("SPED GERADO EM ") + base::Clock::today().toString(QStringLiteral("MMyyyy")));
    EXPECT_EQ(dados->aMenu, QStringLiteral("MnEnviarSped"));
}

// People: the menu item "Contatos" and the "Pessoas" button embed the same list under the key
// MnPessoas; "Lista Aniversariantes" opens the birthday list modally.
TEST_F(Janela, PeopleEntries_MenuAndButtonEmbedOneListAndTheBirthdayListOpens)
{
    PrincipalForm &f = abre();
    QAction *contatos = f.acao("MnContatos");
    ASSERT_NE(contatos, nullptr);
    ASSERT_TRUE(contatos->isEnabled());
    contatos->trigger();
    EXPECT_EQ(dados->aMenu, "MnPessoas");
    // Only direct children of the host are counted, so a form nested inside the embedded screen
    // would not be taken for a second one.
    const QList<ui::Form *> abertas = f.pnl_formularios->findChildren<ui::Form *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(abertas.size(), 1);
    ui::Form *lista = abertas.first();
    EXPECT_EQ(lista->objectName(), "frmPessoas");
    EXPECT_EQ(lista->windowTitle(), "Contatos");
    QToolButton *pessoas = f.botao("Pessoas");
    ASSERT_NE(pessoas, nullptr);
    pessoas->click();
    // The lists hold pointers, so being equal means that the very same object is still the only
    // screen there, and not merely that there is again one of its kind.
    EXPECT_EQ(f.pnl_formularios->findChildren<ui::Form *>(QString(), Qt::FindDirectChildrenOnly), abertas) << "the same list";
    EXPECT_TRUE(lista->isVisible());
    testsupport::screenshot(&f, "principal_pessoas");
    QAction *aniversarios = f.acao("MnListaAniver");
    ASSERT_NE(aniversarios, nullptr);
    QString visto;
    testsupport::quandoModal<ui::Form>([&visto](ui::Form *tela) {
        visto = tela->windowTitle();
        testsupport::screenshot(tela, "principal_aniversariantes");
        tela->close();
    });
    aniversarios->trigger();
    EXPECT_EQ(visto, QStringLiteral("Relação Aniversariantes"));
}

// Fiscal › "NF-e" and the "NFe" button embed one NF-e list, its caption in the status bar.
TEST_F(Janela, NFeEntryAndButtonEmbedOneNFeList)
{
    fiscal::TdmNFe nfe(*dados);
    // The list reaches the NF-e module through this global pointer, so it is set before the window
    // is made.
    fiscal::dmNFe = &nfe;
    PrincipalForm &f = abre();
    QAction *item = f.acao("MnNFe");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(dados->aMenu, "MnNFe");
    const QList<fiscalui::ConsNFeForm *> abertas =
        f.pnl_formularios->findChildren<fiscalui::ConsNFeForm *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_TRUE(abertas.first()->isEmbedded());
    EXPECT_EQ(f.paineis[0]->text().toStdString(), "Você está na tela de Nota Fiscal Eletrônica");
    QToolButton *botao = f.botao("NFe");
    ASSERT_NE(botao, nullptr);
    botao->click();
    EXPECT_EQ(f.pnl_formularios->findChildren<fiscalui::ConsNFeForm *>(QString(), Qt::FindDirectChildrenOnly), abertas)
        << "the same list";
    EXPECT_TRUE(abertas.first()->isVisible());
    testsupport::screenshot(&f, "principal_nfe");
    // The embedded list dies with the window. That has to happen here and not in TearDown, because
    // nfe is a local that is gone by then; the global pointer is cleared only once no screen is
    // left to use it.
    form.reset();
    fiscal::dmNFe = nullptr;
}

// Compras › "Lista Compras" and the "Compras" button embed one purchases list; "Notas de
// Fornecedores" embeds the manifestation screen.
TEST_F(Janela, PurchaseEntriesAndButtonEmbedTheirScreens)
{
    core::TDMEstoque estoque(*dados);
    // These screens work over two global services, stock and NF-e, both locals of this test and
    // both set before the window exists.
    core::DMEstoque = &estoque;
    fiscal::TdmNFe nfe(*dados);
    fiscal::dmNFe = &nfe;
    PrincipalForm &f = abre();
    QAction *item = f.acao("MnCompra");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    const QList<purchaseui::CompraForm *> abertas =
        f.pnl_formularios->findChildren<purchaseui::CompraForm *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_TRUE(abertas.first()->isEmbedded());
    QToolButton *botao = f.botao("Compras");
    ASSERT_NE(botao, nullptr);
    botao->click();
    EXPECT_EQ(f.pnl_formularios->findChildren<purchaseui::CompraForm *>(QString(), Qt::FindDirectChildrenOnly), abertas) << "the same list";
    EXPECT_TRUE(abertas.first()->isVisible());
    testsupport::screenshot(&f, "principal_compras");
    QAction *notas = f.acao("MnNotasFornecedorLerXML");
    ASSERT_NE(notas, nullptr);
    ASSERT_TRUE(notas->isEnabled());
    notas->trigger();
    const QList<purchaseui::ManifestoForm *> manifesto =
        f.pnl_formularios->findChildren<purchaseui::ManifestoForm *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(manifesto.size(), 1);
    EXPECT_TRUE(manifesto.first()->isVisible());
    // The order matters: first the window with its embedded screens, then the global pointers, and
    // last the two services as the test's scope ends.
    form.reset();
    fiscal::dmNFe = nullptr;
    core::DMEstoque = nullptr;
}

// Shops run 1024 and 1280 pixel screens: the window fits them, every status panel shows its whole
// text inside the bar, and where there is room the panels keep their own widths. An embedded
// screen that needs more room than the host has scrolls inside it; one that fits fills it.
TEST_F(Janela, SmallScreens_TheWindowFitsAndTheStatusPanelsShowTheirWholeText)
{
    fiscal::TdmNFe nfe(*dados);
    fiscal::dmNFe = &nfe;
    PrincipalForm &f = abre();
    f.acao("MnNFe")->trigger(); // an embedded screen as wide as any
    auto *tela = f.pnl_formularios->findChild<fiscalui::ConsNFeForm *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tela, nullptr);
    auto *rolagem = f.findChild<QScrollArea *>("rolagemFormularios");
    ASSERT_NE(rolagem, nullptr);
    // One window is resized in turn and not made again, so each width also checks that the layout
    // adjusts after the previous one.
    for (const int largura : {1024, 1280, 1366}) {
        f.resize(largura, 768);
        // Resizing only queues the layout work; events are processed so that the widths read below
        // are the settled ones.
        QApplication::processEvents();
        EXPECT_LE(f.minimumSizeHint().width(), 1024) << largura;
        // A window cannot be made narrower than its minimum, so a width other than the one asked
        // for means that something in it refused to shrink.
        EXPECT_EQ(f.width(), largura);
        // Worked out from the real sizes and not fixed per width, because the screen's minimum
        // depends on fonts and style. A screen needing 1100 pixels in a viewport of 1000 must show
        // the scroll bar; in a viewport of 1100 or more it must not, and has to fill it.
        const bool cabe = tela->minimumSizeHint().width() <= rolagem->viewport()->width();
        EXPECT_EQ(rolagem->horizontalScrollBar()->isVisible(), !cabe) << largura;
        if (cabe) {
            EXPECT_EQ(tela->width(), rolagem->viewport()->width()) << largura;
        } else {
            EXPECT_GE(tela->width(), tela->minimumSizeHint().width()) << largura << ": the whole screen, reached by scrolling";
        }
        const QRect barra = f.statusBar()->rect();
        for (QLabel *painel : f.paineis) {
            const QString texto = painel->text();
            // The panel must be at least as wide as its text in its own font, and the next check
            // keeps its right edge inside the bar. Together they rule out both a cut text and a
            // panel pushed off the window.
            EXPECT_GE(painel->width(), painel->fontMetrics().horizontalAdvance(texto)) << largura << ": " << texto.toStdString();
            EXPECT_LE(painel->geometry().right(), barra.right()) << largura << ": " << texto.toStdString();
        }
        // Only the widest size has the room for this check. It covers four of the panels, given as
        // index and minimum width: the first two need at least 300 pixels each.
        if (largura == 1366) {
            for (const auto &[painel, propria] : {std::pair{0, 300}, {1, 300}, {2, 150}, {4, 150}})
                EXPECT_GE(f.paineis[size_t(painel)]->width(), propria) << painel;
        }
    }
    f.resize(1024, 768);
    QApplication::processEvents();
    testsupport::screenshot(&f, "principal_tela_1024");
    form.reset();
    fiscal::dmNFe = nullptr;
}

// Embedded screens fill the host, one per class: a second opening brings back the first.
TEST_F(Janela, EmbeddedScreens_OnePerClassInTheHostNamedInTheStatusBar)
{
    PrincipalForm &f = abre();
    int criadas = 0;
    // Stands in for a screen's constructor and counts its calls. The form is given the host as its
    // parent, so Qt's parent ownership deletes it and the test does not.
    const auto cria = [&](QWidget *host) {
        ++criadas;
        auto *tela = new ui::Form(host);
        tela->setWindowTitle("Cadastro de Teste");
        return tela;
    };
    ui::Form *primeira = f.embute("TelaDeTeste", cria);
    // The same name finds the screen that is still open, so the factory is not called again and
    // criadas stays at 1.
    ui::Form *segunda = f.embute("TelaDeTeste", cria);
    EXPECT_EQ(primeira, segunda);
    EXPECT_EQ(criadas, 1);
    EXPECT_TRUE(primeira->isEmbedded());
    EXPECT_EQ(primeira->parentWidget(), f.pnl_formularios);
    // The sentence is built from the screen's window title, so an embedded screen needs a title
    // for the status bar to name it.
    EXPECT_EQ(f.paineis[0]->text().toStdString(), "Você está na tela de Cadastro de Teste");
    primeira->close();
    // Qt carries out a deferred delete when control goes back to an event loop, which does not
    // happen between these lines. Sending the event by hand removes the closed form now, so that
    // the next opening cannot find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed screen is released
    f.embute("TelaDeTeste", cria);
    EXPECT_EQ(criadas, 2) << "a closed screen is made again";
}

TEST_F(Janela, CloseBox_AsksAndStaysOpenWhenRefused)
{
    PrincipalForm &f = abre();
    // The false is the user's refusal. close() then returns false, as it does for a window that
    // ignores its close event, and vFechaPrograma must not have been set along the way.
    dialogos->expect(signintest::Kind::Confirmacao, false, "O sistema será fechado");
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(dados->vFechaPrograma);
}

TEST_F(Janela, PictureDoubleClick_StoresTheChosenFileAndShowsItAndACancelKeepsIt)
{
    PrincipalForm &f = abre();
    const QString arquivo = pasta.file("fundo.png");
    QImage vermelha(16, 16, QImage::Format_RGB32);
    // A single flat colour, so that one pixel is enough to recognise the picture however it is
    // scaled.
    vermelha.fill(Qt::red);
    ASSERT_TRUE(vermelha.save(arquivo));
    // Reads the middle of what the label really shows, away from edges that scaling or a border
    // could change.
    const auto corNoMeio = [&f] {
        const QImage mostrada = f.Image1->pixmap().toImage();
        return mostrada.pixelColor(mostrada.width() / 2, mostrada.height() / 2);
    };
    // The starting point must not be red already, or the check after the choice would prove
    // nothing.
    ASSERT_NE(corNoMeio(), QColor(Qt::red)) << "the built-in picture first";

    dialogos->expect(signintest::Kind::OpenFile, arquivo);
    QTest::mouseDClick(f.Image1, Qt::LeftButton);
    // Nothing pending means that the scripted file dialog was really asked for, and used up, by
    // the double click.
    EXPECT_EQ(dialogos->pending(), 0) << "the double click asks for a picture";
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), arquivo);
    EXPECT_EQ(corNoMeio(), QColor(Qt::red)) << "and shows the chosen one";

    // Two spaces and not an empty text: a name made only of blanks has to count as no choice. Both
    // the stored path and the picture must stay those of the first choice.
    dialogos->expect(signintest::Kind::OpenFile, QStringLiteral("  "));
    QTest::mouseDClick(f.Image1, Qt::LeftButton);
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), arquivo) << "a blank choice changes nothing";
    EXPECT_EQ(corNoMeio(), QColor(Qt::red));
}

TEST_F(Janela, UpdatesList_ShowsTheNotesThenRecordsTheCompanyInUseOnThisTerminal)
{
    PrincipalForm &f = abre();
    // Signing in comes first and the clearing after it, so the 1 read at the end can only have
    // been written by the command. Only this computer's row is touched.
    dados->Conexao.execSQL("update VENDAS_TERMINAIS set EMPRESA_ATIVA=null where NOME=:N", {{"N", TDados::Getcomputer()}});
    dados->Conexao.commit();
    bool mostrou = false;
    testsupport::quandoModal<CorrecoesForm>([&mostrou](CorrecoesForm *notas) {
        mostrou = true;
        notas->close();
    });
    // Returns after the notes window has closed, so the terminal row can be read at once.
    f.executaComando("MnListaCorrecoes");
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(valor("select EMPRESA_ATIVA from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}).toInt(), 1);
    EXPECT_EQ(dados->idEmpresa, 1);
}

// The first start on a database without any company: the company form opens on a new company
// with the first code. Leaving it ends the program with its message; saving a company goes on to
// the first user.
TEST_F(PrincipalTest, WithoutCompany_TheCompanyFormOpens_LeavingEndsSavingGoesOn)
{
    // Leaving has to come first: it stores no company, so the second pass still finds an empty
    // EMPRESA. The other way round, the saved company would keep the company form from opening
    // again.
    for (const bool salva : {false, true}) {
        SCOPED_TRACE(salva ? "salva" : "sai");
        // A local window, because this test sits directly on PrincipalTest, which lacks the form
        // member of JanelaBase.
        auto form = std::make_unique<PrincipalForm>(principal());
        bool mostrou = false;
        testsupport::quandoModal<registryui::EmpresaForm>([&](registryui::EmpresaForm *empresa) {
            mostrou = true;
            EXPECT_EQ(empresa->windowTitle(), QStringLiteral("Dados da Empresa"));
            EXPECT_EQ(qobject_cast<QLineEdit *>(empresa->controle("CODIGO"))->text(), "1");
            testsupport::screenshot(empresa, QStringLiteral("empresa_primeira"));
            if (!salva) {
                // As the user types it: to the field with focus, which the picture above may have set.
                testsupport::tecla(*empresa, Qt::Key_Escape);
                return;
            }
            // Focus moves as the user's does only in the active window.
            QApplication::setActiveWindow(empresa);
            auto *tipo = qobject_cast<QComboBox *>(empresa->controle("TIPO"));
            tipo->setCurrentText(QStringLiteral("JURÍDICA"));
            const std::pair<const char *, const char *> campos[] = {
                {"RAZAO", "COMERCIAL SOUZA LTDA"}, {"ENDERECO", "RUA DAS ACACIAS"}, {"NUMERO", "15"}, {"BAIRRO", "CENTRO"},
                {"CNPJ", "11444777000161"},         {"FONE", "4833224455"},         {"CNAE", "4711302"}};
            for (const auto &[coluna, texto] : campos) {
                QWidget *w = empresa->controle(QLatin1String(coluna));
                // Each field gets the focus and then real key strokes, so that whatever a field
                // does on entry, on typing and on leaving takes place as it would for a user.
                // Setting the text directly would pass over that.
                w->setFocus();
                QTest::keyClicks(w, QString::fromUtf8(texto));
            }
            // Leaving the trade name blank copies the legal name.
            empresa->controle("FANTASIA")->setFocus();
            empresa->controle("CNPJ")->setFocus();
            auto *cidade = qobject_cast<QComboBox *>(empresa->findChild<QWidget *>("cbCidade"));
            // Choosing the value from code does not make a QComboBox emit activated, which it
            // sends only for a user's choice. The test therefore emits it below, as a click on the
            // city would. City 4205407 must then bring its state with it, which the check for SC
            // at the end confirms.
            static_cast<ui::LookupCombo *>(cidade)->setFieldValue(4205407);
            const int florianopolis = cidade->currentIndex();
            // An index of -1 would mean that the city is not in the list; the answer stops there
            // instead of signalling a row that does not exist.
            ASSERT_GE(florianopolis, 0);
            emit cidade->activated(florianopolis);
            testsupport::tecla(*empresa, Qt::Key_F5);
        });
        // What comes after the company form is set up before the window shows. Saving leads on to
        // the users screen, closed here at once because leaving it ends the program. Leaving asks
        // for confirmation, then tells that the program ends.
        if (salva)
            testsupport::quandoModal<UsuariosForm>([](UsuariosForm *usuarios) { usuarios->close(); });
        else
            dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"))
                .expectInformation(QStringLiteral("Não existe empresa cadastrada, sistema será finalizado!"));
        form->show();
        EXPECT_EQ(testsupport::rodaLacoPrincipal(), 0);
        ASSERT_TRUE(mostrou);
        // Both messages of the leaving pass must have been shown; the saving pass expected none,
        // so it starts and ends at 0.
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(contaLinhas("select 1 from EMPRESA"), salva ? 1 : 0);
        if (salva) {
            // Nothing was typed in the trade name, so this value can only be the copy of RAZAO
            // made when the focus left the field.
            EXPECT_EQ(valor("select FANTASIA from EMPRESA where CODIGO = 1").toString(), "COMERCIAL SOUZA LTDA");
            EXPECT_EQ(valor("select UF from EMPRESA where CODIGO = 1").toString(), "SC");
            EXPECT_EQ(valor("select ID_CIDADE from EMPRESA where CODIGO = 1").toInt(), 4205407);
        }
        // The window goes before the logic it was built over, and the next pass starts with a new
        // pair, as a new start of the program would.
        form.reset();
        logica.reset();
    }
}

TEST_F(PrincipalTest, RealProgramWithoutCompany_UpgradesSaysItEndsAndEnds)
{
    // A runtime folder of its own keeps whatever the program puts under XDG_RUNTIME_DIR apart from
    // other copies running on the same computer, which could otherwise affect this start.
    testsupport::TempDir trava;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XDG_RUNTIME_DIR", trava.path());
    ambiente.insert("RIDA_PROGRAM_FOLDER", pasta.path());
    // Lets the program open its windows on a machine without a display.
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(ambiente);
    p.start(RIDA_RIDADARODA, {});
    // The program has to end by itself within 30 seconds. If it is still waiting on some window,
    // the test stops here, and QProcess kills the child when it is destroyed.
    ASSERT_TRUE(p.waitForFinished(30000));
    // Both streams are joined, so the checks do not depend on which of them carries a message; the
    // whole text is printed if one is not found.
    const QString saida = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    // Having no company is an ordinary ending and not a failure, so the exit code is 0.
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(saida.contains("Banco de Dados atualizado com sucesso!")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("Não existe empresa cadastrada, sistema será finalizado!")) << saida.toStdString();
    // The program ended before it registered this computer, so no terminal row may be left behind.
    EXPECT_EQ(contaLinhas("select NOME from VENDAS_TERMINAIS"), 0);
}

} // namespace
} // namespace principaltest
