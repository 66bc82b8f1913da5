// The small windows offscreen: the backdrop's nesting rule, the splash's timed close and picture
// choice, the notice's keys, the release notes, the tab host and the focus-coloured lookup list.
#include "PrincipalFixture.h"
#include "TelasTeste.h"
#include "support/Modal.h"

#include "core/Dados.h"
#include "core/Splash.h"
#include "core/ui/CorrecoesForm.h"
#include "platform/ui/EsmaecerFundo.h"
#include "platform/ui/FormMensagem.h"
#include "platform/ui/SWHDBLookupComboBox.h"
#include "platform/ui/TDI.h"

#include "platform/base/Clock.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace backoffice;

using namespace core;
using namespace coreui;

namespace principaltest {
namespace {

using Kind = testsupport::ScriptedDialogs::Kind;

using testsupport::quandoModal;

TEST(Fundo, NestedModals_ShowTheBackdropOnceAndHideItOnlyWhenTheOuterCloses)
{
    ui::Tform_esmaecer_fundo::acompanhaDialogos();
    ui::Form externo, interno;
    bool visivelNoInterno = false, visivelAposInterno = false;
    int exibicoesNoInterno = 0;
    quandoModal<ui::Form>([&](ui::Form *w) {
        ASSERT_EQ(w, &externo);
        quandoModal<ui::Form>([&](ui::Form *w2) {
            if (w2 != &interno)
                return;
            visivelNoInterno = ui::Tform_esmaecer_fundo::instancia()->isVisible();
            exibicoesNoInterno = ui::Tform_esmaecer_fundo::instancia()->exibicoes();
            interno.accept();
            QTimer::singleShot(0, [&] {
                visivelAposInterno = ui::Tform_esmaecer_fundo::instancia()->isVisible();
                externo.accept();
            });
        });
        interno.showModal();
    });
    externo.showModal();

    ASSERT_NE(ui::Tform_esmaecer_fundo::instancia(), nullptr);
    EXPECT_TRUE(visivelNoInterno);
    EXPECT_EQ(exibicoesNoInterno, 1);
    EXPECT_TRUE(visivelAposInterno);
    EXPECT_FALSE(ui::Tform_esmaecer_fundo::instancia()->isVisible());
    EXPECT_EQ(ui::Tform_esmaecer_fundo::instancia()->exibicoes(), 1);
    EXPECT_DOUBLE_EQ(ui::Tform_esmaecer_fundo::instancia()->windowOpacity(), 210.0 / 255.0);
}

class Splash : public PrincipalComRelogio {
protected:
    // Still open 2999 ms from now, closed at 3000.
    void fechaEmTresSegundos(TfrmSplash &s)
    {
        relogio->advance(2999);
        s.Timer1Timer();
        EXPECT_FALSE(s.fechar);
        relogio->advance(1);
        s.Timer1Timer();
        EXPECT_TRUE(s.fechar);
    }
};

TEST_F(Splash, ClosesThreeSecondsAfterShowing)
{
    TfrmSplash s(*dados);
    s.FormShow();
    fechaEmTresSegundos(s);
}

TEST_F(Splash, DoubleClickWithPersonalisationBlocked_NeitherStopsTheTimerNorAsks)
{
    config("BLOQUEAR_PERSONALIZACAO", "S");
    TfrmSplash s(*dados);
    s.FormShow();
    relogio->advance(2000);
    EXPECT_FALSE(s.Image1DblClick()); // a picture dialog would fail the test: none is expected
    relogio->advance(1000);
    s.Timer1Timer();
    EXPECT_TRUE(s.fechar);
}

TEST_F(Splash, CancelledChoice_KeepsThePictureAndRunsAFullIntervalAgain)
{
    config("TELA_ABERTURA", "/nao/existe.png");
    TfrmSplash s(*dados);
    s.FormShow();
    EXPECT_EQ(s.imagem, "") << "a missing file leaves the built-in picture";
    relogio->advance(2500);
    dialogos->expect(Kind::OpenFile, QString());
    EXPECT_TRUE(s.Image1DblClick());
    fechaEmTresSegundos(s);
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), "/nao/existe.png");
}

TEST_F(Splash, ChosenPicture_IsStoredAndShown)
{
    const QString arquivo = pasta.file("abertura.png");
    QImage(8, 8, QImage::Format_RGB32).save(arquivo);
    TfrmSplash s(*dados);
    s.FormShow();
    dialogos->expect(Kind::OpenFile, arquivo);
    EXPECT_TRUE(s.Image1DblClick());
    EXPECT_EQ(valor("select TELA_ABERTURA from CONFIG").toString(), arquivo);
    EXPECT_EQ(s.imagem, arquivo);
}

TEST(Aviso, EscClosesTheNoticeAndEnterDoesNot)
{
    ui::TFormMensagem aviso("PRODUTO NÃO ENCONTRADO");
    aviso.show();
    EXPECT_EQ(aviso.windowTitle(), "Aviso Importante");
    EXPECT_EQ(aviso.titulo->text().toStdString(), "PRODUTO NÃO ENCONTRADO");
    EXPECT_EQ(aviso.explicacao->text(), "O código do produto informado não está cadastrado no sistema.");
    EXPECT_EQ(aviso.dica->text(), "Pressione ESC para fechar esta mensagem.");
    EXPECT_EQ(aviso.size(), QSize(450, 220));
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(&aviso, Qt::Key(tecla));
        EXPECT_TRUE(aviso.isVisible()) << tecla;
    }
    QTest::keyClick(&aviso, Qt::Key_Escape);
    EXPECT_FALSE(aviso.isVisible());
}

TEST(Correcoes, ShowsThisReleasesNotesReadOnly)
{
    CorrecoesForm f;
    EXPECT_EQ(f.windowTitle(), "Lista de Correções");
    EXPECT_TRUE(f.MemoCorrecoes->isReadOnly());
    EXPECT_EQ(f.MemoCorrecoes->toPlainText(), "========================\n6.0 (Lançado em 01/01/2025)\n");
}

class Abas : public ::testing::Test {
protected:
    Abas() : host(&janela)
    {
        new QVBoxLayout(&janela);
        janela.resize(800, 600);
    }
    void SetUp() override { ASSERT_EQ(host.PageControl()->count(), 0); }
    // A middle click on tab `i`: the press makes it active, the release closes the active tab.
    void cliqueDoMeio(int i)
    {
        janela.show();
        QTabBar *barra = host.PageControl()->tabBar();
        const QPoint centro = barra->tabRect(i).center();
        QTest::mousePress(barra, Qt::MiddleButton, {}, centro);
        QTest::mouseRelease(barra, Qt::MiddleButton, {}, centro);
        QCoreApplication::processEvents();
    }
    QWidget janela;
    ui::TTDI host;
};

TEST_F(Abas, SameClassWithoutMulti_OpensOneTabAndWithMultiAnother)
{
    EXPECT_FALSE(host.PageControl()->isVisibleTo(&janela)) << "hidden until the first tab";
    ui::Form *a = host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), false);
    EXPECT_EQ(host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false), a);
    EXPECT_EQ(host.PageControl()->count(), 2);
    EXPECT_EQ(host.PageControl()->currentIndex(), 0);
    EXPECT_EQ(host.PageControl()->tabText(0), "Tela A       ");
    EXPECT_TRUE(host.PageControl()->isVisibleTo(&janela));

    ui::Form *outra = host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    EXPECT_NE(outra, a);
    EXPECT_EQ(host.PageControl()->count(), 3);
    // With the active tab holding the class, the other tab of the class is the one activated.
    EXPECT_EQ(host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false), a);
}

TEST_F(Abas, MiddleClickOnAnInactiveTab_ClosesThatTab)
{
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), false);
    ASSERT_EQ(host.PageControl()->currentIndex(), 1);

    cliqueDoMeio(0);

    ASSERT_EQ(host.PageControl()->count(), 1);
    EXPECT_EQ(host.Formulario(0)->windowTitle(), "Tela B");
}

TEST_F(Abas, ClosingAll_LeavesNoneUnlessAScreenRefuses)
{
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), true);
    host.Fechar(true);
    EXPECT_EQ(host.PageControl()->count(), 0);
    EXPECT_FALSE(host.PageControl()->isVisibleTo(&janela));

    auto *teimosa = static_cast<TelaA *>(host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false));
    teimosa->recusa = true;
    host.Fechar(false);
    EXPECT_EQ(host.PageControl()->count(), 1) << "a screen that refuses to close keeps its tab";
    teimosa->recusa = false;
    host.Fechar(false);
    EXPECT_EQ(host.PageControl()->count(), 0);
}

TEST_F(Abas, DefaultScreen_ComesBackWhenTheLastTabCloses)
{
    host.setFormPadrao(ui::ClasseTela::de<TelaB>());
    ASSERT_EQ(host.PageControl()->count(), 1);
    QPointer<ui::Form> primeira = host.Formulario(0);
    host.Fechar(false);
    ASSERT_EQ(host.PageControl()->count(), 1);
    EXPECT_TRUE(primeira.isNull()) << "the closed screen is freed and a new default one shown";
    EXPECT_EQ(host.Formulario(0)->windowTitle(), "Tela B");
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false);
    host.Fechar(true);
    EXPECT_EQ(host.PageControl()->count(), 0) << "closing all leaves none";
}

TEST_F(Abas, Visitor_SeesEveryScreenButTheExcludedClass)
{
    struct Titulos : ui::IVisualizador {
        QStringList vistos;
        void ListarFormulario(ui::Form *f) override { vistos << f->windowTitle(); }
    } titulos;
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.VisualizarAbas(titulos, ui::ClasseTela::de<TelaB>().nome);
    EXPECT_EQ(titulos.vistos, (QStringList{"Tela A", "Tela A"}));
}

TEST_F(Abas, PopupMenu_ClosesTheActiveTabOrAll)
{
    host.setMostrarMenuPopup(true);
    ASSERT_TRUE(host.MostrarMenuPopup());
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), true);
    const QList<QAction *> acoes = host.PageControl()->actions();
    ASSERT_EQ(acoes.size(), 2);
    EXPECT_EQ(acoes[0]->text(), "Fechar janela");
    EXPECT_EQ(acoes[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    acoes[0]->trigger();
    EXPECT_EQ(host.PageControl()->count(), 2);
    EXPECT_EQ(acoes[1]->text(), "Fechar todas as janelas");
    acoes[1]->trigger();
    EXPECT_EQ(host.PageControl()->count(), 0);
}

TEST(ListaDestacada, FocusPaintsItCreamAndLeavingPaintsItBack)
{
    ui::TSWHDBLookupComboBox lista;
    const QColor normal = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(lista.MudarColor, QColor(254, 243, 214)) << "the light cream 14087422";
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&lista, &entra);
    EXPECT_EQ(lista.corAtual(), QColor(254, 243, 214));
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&lista, &sai);
    EXPECT_EQ(lista.corAtual(), normal);
}

} // namespace
} // namespace principaltest
