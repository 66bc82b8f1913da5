// The sign-in windows offscreen: key maps and bindings, and screenshots of the login and users
// screens.
#include "support/dados/SigninFixture.h"

#include "core/Acesso.h"
#include "core/Usuarios.h"
#include "core/Permissoes.h"
#include "core/SenhaUsuario.h"
#include "core/ui/AcessoForm.h"
#include "core/ui/PermissoesForm.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "core/ui/SupervisorForm.h"
#include "core/ui/UsuariosForm.h"
#include "platform/ui/Visual.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace core;
using namespace coreui;

namespace signintest {
namespace {

class TelasTest : public SigninTest {
protected:
    void SetUp() override
    {
        SigninTest::SetUp();
        empresa(1, "MERCADINHO BOA VISTA");
        empresa(2, "BOA VISTA ATACADO");
        usuario(1, "ADMIN", "SEGREDO", true, true);
        usuario(2, "MARIA CAIXA", "123", true, false);
        usuario(3, "JOSE ESTOQUE", "456", true, false);
        usuario(4, "PEDRO", "789", false, false);
        tela(1, "MnCadastros", "Cadastros", 0, 0);
        tela(2, "MnUsuarios", "Usuarios", 1, 0);
        tela(3, "MnPDV", "PDV", 1, 1);
        for (int t : {1, 2, 3})
            direito(1, t, "SSSS");
        terminal();
        dados->vRidadaroda = true;
    }
};

TEST_F(TelasTest, LoginWindowStaysUntilLoginAndTakesUpperCasePassword)
{
    TfrmAcesso logica(*dados);
    AcessoForm form(logica);
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Bem Vindo De Volta");
    EXPECT_EQ(form.CbUsuario->currentText(), "ADMIN");
    EXPECT_EQ(form.CbUsuario->count(), 3) << "the inactive user is not offered";
    form.close();
    EXPECT_TRUE(form.isVisible()) << "a close request before the login is refused";

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.CbUsuario->setFocus();
    QTest::keyClick(form.CbUsuario, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edtsenha) << "Enter moves on as Tab does";
    QTest::keyClicks(form.edtsenha, "segredo");
    EXPECT_EQ(form.edtsenha->text(), "SEGREDO");
    EXPECT_EQ(form.edtsenha->echoMode(), QLineEdit::Password);
    testsupport::screenshot(&form, "login");

    form.cxButtonConfirma->setFocus();
    QTest::keyClick(form.cxButtonConfirma, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted) << "Enter on the confirm button confirms";
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dados->idUsuario, 1);
    EXPECT_EQ(dados->idEmpresa, 2) << "the first company by trade name";
}

// Enter in the company box, the last field, confirms as "Confirma (Enter)" says: a right
// password signs in and closes the window, a wrong one is refused there as the button refuses it.
struct EnterNaEmpresa {
    const char *nome;
    const char *senha;
    bool entra;
};

void PrintTo(const EnterNaEmpresa &caso, std::ostream *os) { *os << caso.nome; }

class LoginEnterNaEmpresa : public TelasTest, public ::testing::WithParamInterface<EnterNaEmpresa> {};

TEST_P(LoginEnterNaEmpresa, Confirms)
{
    const EnterNaEmpresa caso = GetParam();
    TfrmAcesso logica(*dados);
    AcessoForm form(logica);
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtsenha->setText(QString::fromLatin1(caso.senha));
    form.CbEmpresa->setFieldValue(1);
    form.CbEmpresa->setFocus();
    if (!caso.entra)
        dialogos->expectInformation("Senha incorreta!");
    testsupport::tecla(form, Qt::Key_Return);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(form.isVisible(), !caso.entra);
    EXPECT_EQ(form.result(), caso.entra ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dados->idUsuario, caso.entra ? 1 : 0);
    if (caso.entra) {
        EXPECT_EQ(dados->idEmpresa, 1) << "the company chosen in the box";
    }
}

const EnterNaEmpresa kEnterNaEmpresa[] = {
    {"RightPasswordSignsIn", "SEGREDO", true},
    {"WrongPasswordIsRefused", "ERRADA", false},
};

INSTANTIATE_TEST_SUITE_P(Login, LoginEnterNaEmpresa, ::testing::ValuesIn(kEnterNaEmpresa),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(TelasTest, LoginWindowEmptiesThePasswordAfterAWrongOne)
{
    TfrmAcesso logica(*dados);
    AcessoForm form(logica);
    form.show();
    form.edtsenha->setText("ERRADA");
    dialogos->expectInformation("Senha incorreta!");
    QTest::mouseClick(form.cxButtonConfirma, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.edtsenha->text().isEmpty());
}

// The login window the program shows before it reaches the database: on screen, filling it, with
// nothing read; its lists open when the sign-in runs it, and a confirm before that does nothing.
TEST_F(TelasTest, LoginShownBeforeTheDatabaseFillsItsListsWhenTheSignInRunsIt)
{
    {
        TDados semBanco; // never connected: the early window reads nothing
        LoginAntecipado antes(semBanco);
        EXPECT_TRUE(antes.naTela());
    }
    LoginAntecipado login(*dados);
    ASSERT_TRUE(login.naTela());
    auto *form = qobject_cast<AcessoForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr) << "modal from its first showing";
    EXPECT_EQ(form->geometry(), QApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(form->CbUsuario->count(), 0);
    // It takes input before its left strip is filled (the logo's large letter is its dearest
    // drawing); the start fills the strip right after, on the same window.
    EXPECT_EQ(form->focusWidget(), form->edtsenha);
    EXPECT_EQ(form->findChild<QLabel *>("boasVindas"), nullptr);
    const QRect senha = form->edtsenha->geometry();
    // The user and company boxes, empty, get their lists and letters with the strip, after the
    // window takes input: they keep their places and draw the same.
    const QRect usuario = form->CbUsuario->geometry();
    const QRect empresa = form->CbEmpresa->geometry();
    const QImage empresaVazia = form->CbEmpresa->grab().toImage();
    login.completa();
    EXPECT_EQ(form->CbUsuario->geometry(), usuario);
    EXPECT_EQ(form->CbEmpresa->geometry(), empresa);
    EXPECT_EQ(form->CbEmpresa->font().pixelSize(), 14);
    EXPECT_EQ(form->CbEmpresa->grab().toImage(), empresaVazia);
    auto *boasVindas = form->findChild<QLabel *>("boasVindas");
    ASSERT_NE(boasVindas, nullptr);
    EXPECT_EQ(boasVindas->text(), "Bem-vindo ao Sistema");
    EXPECT_TRUE(boasVindas->isVisible());
    EXPECT_EQ(form->edtsenha->geometry(), senha) << "the fields do not move when the strip is filled";
    testsupport::screenshot(form, "login_antes_do_banco");
    form->edtsenha->setText("SEGREDO");
    QTest::mouseClick(form->cxButtonConfirma, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible()) << "nothing to check against before the lists are open";
    EXPECT_EQ(dados->idUsuario, 0);

    testsupport::quandoModal<AcessoForm>([form](AcessoForm *w) {
        EXPECT_EQ(w, form) << "the same window, not a new one";
        EXPECT_EQ(w->CbUsuario->count(), 3);
        EXPECT_EQ(w->CbUsuario->currentText(), "ADMIN");
        EXPECT_EQ(w->CbEmpresa->currentText(), "BOA VISTA ATACADO");
        testsupport::screenshot(w, "login_preenchido");
        w->edtsenha->setText("SEGREDO");
        QTest::mouseClick(w->cxButtonConfirma, Qt::LeftButton);
    });
    EXPECT_TRUE(login.executa(*dados));
    EXPECT_FALSE(login.naTela());
    EXPECT_EQ(dados->idUsuario, 1);
    EXPECT_EQ(dados->idEmpresa, 2);
}

// The early login takes input from the moment it shows: the keys typed while the start reaches
// the database go to the password box (the default user comes with the lists) and are still there
// when the sign-in runs it, so Enter alone signs in.
TEST_F(TelasTest, LoginShownBeforeTheDatabaseKeepsThePasswordTypedMeanwhile)
{
    LoginAntecipado login(*dados);
    auto *form = qobject_cast<AcessoForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QWidget *foco = form->focusWidget();
    ASSERT_NE(foco, nullptr);
    // Typed as the window system delivers keys: queued until the start lets them through.
    for (const QChar c : QStringLiteral("segredo")) {
        QCoreApplication::postEvent(foco, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(foco, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - u'a'), Qt::NoModifier, QString(c)));
    }
    login.recebeEntrada();
    EXPECT_EQ(form->edtsenha->text(), "SEGREDO");

    testsupport::quandoModal<AcessoForm>([](AcessoForm *w) {
        EXPECT_EQ(w->CbUsuario->currentText(), "ADMIN");
        EXPECT_EQ(w->edtsenha->text(), "SEGREDO");
        EXPECT_EQ(w->focusWidget(), w->edtsenha) << "the box being typed in keeps the focus";
        QTest::mouseClick(w->cxButtonConfirma, Qt::LeftButton);
    });
    EXPECT_TRUE(login.executa(*dados));
    EXPECT_EQ(dados->idUsuario, 1);
}

// Cancel pressed while the start goes on ends the program: the sign-in does not show the window again.
TEST_F(TelasTest, LoginCancelledDuringTheStartIsNotShownAgain)
{
    LoginAntecipado login(*dados);
    auto *form = qobject_cast<AcessoForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->cxButtonCancelar, Qt::LeftButton);
    login.recebeEntrada();
    QTimer vigia; // a window shown again would wait for a user
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the login showed again";
            w->close();
        }
    });
    vigia.start(10);
    EXPECT_FALSE(login.executa(*dados));
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_FALSE(login.naTela());
}

// A window shown in its place (the company form, the first user) takes it down; the sign-in then
// shows a login window of its own.
TEST_F(TelasTest, LoginTakenDownBeforeTheSignInComesBackAsANewWindow)
{
    LoginAntecipado login(*dados);
    login.recolhe();
    EXPECT_FALSE(login.naTela());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    testsupport::quandoModal<AcessoForm>([](AcessoForm *w) {
        EXPECT_EQ(w->CbUsuario->count(), 3);
        QTest::mouseClick(w->cxButtonCancelar, Qt::LeftButton);
    });
    EXPECT_FALSE(login.executa(*dados));
    EXPECT_TRUE(dados->vFechaPrograma) << "cancel ends the program";
}

TEST_F(TelasTest, UsersWindowListsWithSimNaoAndF2OpensTheDataPage)
{
    dados->idUsuario = 1;
    dados->eSupervisor = true;
    dados->aMenu = "MnUsuarios";
    dados->aUsuario = "Principal";
    TFrmUsuarios logica(*dados);
    UsuariosForm form(logica);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.paginas->currentIndex(), 0);
    EXPECT_EQ(form.cxNovo->text(), "F2 | Novo");
    EXPECT_TRUE(form.cxNovo->isVisible());
    // "Ativo" and "Supervisor" read SIM/NÃO.
    const int colunaAtivo = ui::colunaDaGrade(form.grade, "ATIVO");
    const QModelIndex ativo = form.grade->model()->index(0, colunaAtivo);
    auto *delegado = qobject_cast<QStyledItemDelegate *>(form.grade->itemDelegateForColumn(colunaAtivo));
    ASSERT_NE(delegado, nullptr);
    EXPECT_EQ(delegado->displayText(ativo.data(), QLocale()), "SIM") << ativo.data().toString().toStdString();
    EXPECT_EQ(delegado->displayText(QStringLiteral("N"), QLocale()), "NÃO");
    testsupport::screenshot(&form, "usuarios-lista");

    form.grade->setFocus();
    QTest::keyClick(form.grade, Qt::Key_F2);
    ASSERT_EQ(form.paginas->currentIndex(), 1);
    EXPECT_EQ(dados->qryUsuarios.state(), db::DatasetState::Insert);
    EXPECT_EQ(form.edtSenha->maxLength(), core::kTamanhoMaximoSenha);
    QTest::keyClicks(form.edtLogin, "caixa2");
    QTest::keyClicks(form.edtSenha, "abc");
    QTest::keyClicks(form.edtConfirma, "abc");
    EXPECT_EQ(form.edtLogin->text(), "CAIXA2");
    testsupport::screenshot(&form, "usuarios-dados");

    dialogos->expectInformation("Feche o sistema");
    form.edtConfirma->setFocus();
    QTest::keyClick(form.edtConfirma, Qt::Key_F10);
    EXPECT_EQ(form.paginas->currentIndex(), 0);
    EXPECT_EQ(valor("select LOGIN from USUARIOS where CODIGO=5").toString(), "CAIXA2");
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 5, "ABC"));

    form.grade->setFocus();
    QTest::keyClick(form.grade, Qt::Key_F2);
    form.edtLogin->setFocus();
    QTest::keyClick(form.edtLogin, Qt::Key_Escape);
    EXPECT_EQ(form.paginas->currentIndex(), 0) << "Esc leaves the data page";
    EXPECT_EQ(dados->qryUsuarios.state(), db::DatasetState::Browse);
}

TEST_F(TelasTest, RightsWindowClickOnACellTogglesIt)
{
    TfrmPermissoes logica(*dados);
    PermissoesForm form(logica);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.abas->count(), 2);
    EXPECT_EQ(form.abas->tabText(1), "Cadastros");
    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 1));
    const QModelIndex celula = form.gradeDireitos->model()->index(0, ui::colunaDaGrade(form.gradeDireitos, "INCLUIR"));
    QTest::mouseClick(form.gradeDireitos->viewport(), Qt::LeftButton, {}, form.gradeDireitos->visualRect(celula).center());
    const QString nome = dados->qryPermissoes.fieldByName("NOME").asString();
    const int telaClicada = dados->qryPermissoes.fieldByName("FKTELA").asInteger();
    EXPECT_EQ(direitos(1, telaClicada), "SNSS") << nome.toStdString();
    testsupport::screenshot(&form, "permissoes");
}

} // namespace
} // namespace signintest

namespace signintest {
namespace {

TEST_F(TelasTest, SupervisorApprovalSparesALoggedInSupervisorAndOtherwiseAsks)
{
    dados->eSupervisor = true;
    EXPECT_TRUE(SupervisorForm::pedeSupervisor(*dados, "Desconto"));
    EXPECT_EQ(contaLinhas("select 1 from LOG_MASTER"), 0) << "no dialog, nothing to log";

    dados->eSupervisor = false;
    dados->vUsuario = "MARIA CAIXA";
    testsupport::quandoModal<SupervisorForm>([](SupervisorForm *form) {
        EXPECT_EQ(form->windowTitle(), "Supervisor");
        EXPECT_EQ(form->cbUsuario->count(), 1) << "only the active supervisor";
        form->cbUsuario->setFieldValue(1);
        QTest::keyClicks(form->Edit2, "segredo");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(SupervisorForm::pedeSupervisor(*dados, "Desconto de 10%"));
    EXPECT_TRUE(dados->vAutorizar);
    EXPECT_EQ(valor("select DESCRICAO from LOG_MASTER where OPERACAO='LIBERACAO'").toString(), "Desconto de 10%");
}

} // namespace
} // namespace signintest
