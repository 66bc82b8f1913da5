// The tab host: one tab per screen class unless asked for more, the middle click, closing all,
// the default screen, the visitor and the pop-up menu.
#include "TelasTeste.h"

#include "platform/ui/TDI.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Fixture with an empty window and a tab host inside it. The window is declared before the host,
// so it is built first and destroyed last, and the pointer given to the host stays valid for the
// host's whole life.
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
        // The window is shown before the tab rectangle is read, so that the bar has been laid out
        // and the centre point falls on the tab.
        janela.show();
        QTabBar *barra = host.PageControl()->tabBar();
        const QPoint centro = barra->tabRect(i).center();
        QTest::mousePress(barra, Qt::MiddleButton, {}, centro);
        QTest::mouseRelease(barra, Qt::MiddleButton, {}, centro);
        // Lets events queued by the click run before the caller counts the tabs.
        QCoreApplication::processEvents();
    }
    QWidget janela;
    ui::TTDI host;
};

TEST_F(Abas, SameClassWithoutMulti_OpensOneTabAndWithMultiAnother)
{
    EXPECT_FALSE(host.PageControl()->isVisibleTo(&janela)) << "hidden until the first tab";
    // Screen A takes tab 0 and B takes tab 1 and becomes active. Asking for A again without multi
    // returns the same pointer, keeps the count at 2 and moves the current index back to 0.
    ui::Form *a = host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), false);
    EXPECT_EQ(host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), false), a);
    EXPECT_EQ(host.PageControl()->count(), 2);
    EXPECT_EQ(host.PageControl()->currentIndex(), 0);
    // The trailing spaces are part of the tab's caption; the window title itself is just "Tela A".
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
    // The new tab is the active one, so tab 0 is inactive when it gets the click.
    ASSERT_EQ(host.PageControl()->currentIndex(), 1);

    cliqueDoMeio(0);

    ASSERT_EQ(host.PageControl()->count(), 1);
    // B was active before the click and is the one left, which shows that the press moved the
    // activation to A before the release closed it.
    EXPECT_EQ(host.Formulario(0)->windowTitle(), "Tela B");
}

TEST_F(Abas, ClosingAll_LeavesNoneUnlessAScreenRefuses)
{
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaA>(), true);
    host.MostrarFormulario(ui::ClasseTela::de<TelaB>(), true);
    // With true every tab is closed; with false, as further down, only the active one.
    host.Fechar(true);
    EXPECT_EQ(host.PageControl()->count(), 0);
    EXPECT_FALSE(host.PageControl()->isVisibleTo(&janela));

    // The cast is sound because the class asked for is TelaA, so the host created that type.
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
    // A QPointer turns null when its object is destroyed. A raw pointer could not prove this,
    // since the new screen may be given the same address.
    QPointer<ui::Form> primeira = host.Formulario(0);
    host.Fechar(false);
    ASSERT_EQ(host.PageControl()->count(), 1);
    EXPECT_TRUE(primeira.isNull()) << "the closed screen is freed and a new default one shown";
    EXPECT_EQ(host.Formulario(0)->windowTitle(), "Tela B");
    // The default screen B now has A beside it. Closing all removes both and, unlike closing the
    // last tab alone, does not bring the default back.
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
    // The exclusion goes by class name, not by instance: of the tabs A, B, A the visitor gets the
    // two A screens.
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
    // The menu entries are actions of the page control itself, so the test can trigger them
    // without opening the menu.
    const QList<QAction *> acoes = host.PageControl()->actions();
    ASSERT_EQ(acoes.size(), 2);
    EXPECT_EQ(acoes[0]->text(), "Fechar janela");
    EXPECT_EQ(acoes[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Closes only the active tab, taking the count from 3 to 2; the second action then closes the
    // remaining two.
    acoes[0]->trigger();
    EXPECT_EQ(host.PageControl()->count(), 2);
    EXPECT_EQ(acoes[1]->text(), "Fechar todas as janelas");
    acoes[1]->trigger();
    EXPECT_EQ(host.PageControl()->count(), 0);
}

} // namespace
