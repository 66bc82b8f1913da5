// The MDF-e windows offscreen: the list under MnMDFe with its tabs, rights and keys, the entry
// window opened from "Novo" with its keys following its buttons, and screenshots of both.
#include "MDFeFixture.h"

#include "core/Dados.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "transport/ui/CadMDFeForm.h"
#include "transport/ui/ComandosTransport.h"
#include "transport/ui/ConsMDFeForm.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

// These tests drive the real windows offscreen with key presses and check the widgets and the
// MDFE_MASTER rows together. A test sets the rights first, then builds and shows the list, and
// sends keys through tecla. Dialogs are scripted: the expected answer or modal callback has to be
// registered before the key that triggers it, because that key press does not return until the
// dialog has closed. An unexpected dialog fails the test, which is how keys that must do nothing
// are checked.
class ConsMDFeJanelas : public MDFeTest {
protected:
    // Replaces any existing MnMDFe screen with number 900, deleting the permissions before the
    // screen they point to. Each flag is S or N for one right. The windows are not told which
    // screen they serve, so aMenu has to name it before one is built.
    void direitos(const QString &flags)
    {
        executa(u"delete from PEMISSOES where FKTELA = 900"_s);
        executa(u"delete from TELAS where CODIGO = 900 or TELA = 'MnMDFe'"_s);
        tela(900, u"MnMDFe"_s, u"MnMDFe"_s, 1, 0);
        direito(1, 900, flags);
        dados->aMenu = u"MnMDFe"_s;
    }
    static void tecla(QWidget &janela, Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Sends the key to the focused widget, as a keyboard would, but only when that widget
        // belongs to this window; with no focus, or focus elsewhere, the window itself receives
        // it. Events are then processed so that the effects are in place before the test reads
        // them.
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && janela.isAncestorOf(foco) ? foco : &janela, key, mod);
        QApplication::processEvents();
    }
};

TEST_F(ConsMDFeJanelas, TheMenuItemOpensTheListEmbedded)
{
    ui::TabelaComandos tabela;
    transportui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(u"MnMDFe"_s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
    EXPECT_EQ(c->chave, u"MnMDFe"_s);

    // Created once, kept and shown again on later uses.
    transport::DmMDFe = dm.get();
    // The command is given no data module, so it is reached through this global. The guard clears
    // it even when an ASSERT leaves the test early, so it does not outlive the fixture's module.
    const auto volta = qScopeGuard([] { transport::DmMDFe = nullptr; });
    c->abre(ui::telas());
    // vForm carries no type, so this cast is right only because the command has just stored its
    // list window there.
    auto *lista = static_cast<transportui::TfrmConsMDFe *>(dados->vForm);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(dados->aMenu, u"MnMDFe"_s);
    EXPECT_TRUE(lista->isVisible());
    c->abre(ui::telas());
    // The same pointer after a second opening shows that the window was reused and not created
    // again.
    EXPECT_EQ(dados->vForm, static_cast<void *>(lista));
    lista->close();
    QApplication::processEvents();
}

TEST_F(ConsMDFeJanelas, TheListByStatusWithItsRightsAndTheEntryWindowFromNovo)
{
    direitos(u"SSSS"_s);
    const int a = manifesto();
    manifesto();
    transportui::TfrmConsMDFe f(*dados, *dm);
    f.resize(1100, 600);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), u"Manifesto de Transporte Eletrônico - MDFe"_s);
    EXPECT_EQ(f.btnNovo->text(), u"F2\r\nNovo"_s);
    EXPECT_EQ(f.btnImprimir->text(), u"F8\r\nImprimir"_s);
    EXPECT_EQ(f.btnEncerrar->text(), u"F7\r\nEncerrar"_s);
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 0) << "the Transmitido tab first";
    EXPECT_TRUE(f.btnImprimir->isVisible());
    // Index 1 is the tab of open manifests, where both rows appear, editing is offered and
    // printing is hidden.
    f.abas->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(f.grdMDFe->model()->rowCount(), 2);
    // The ">>" marks the column by which the list is ordered.
    EXPECT_EQ(f.grdMDFe->model()->headerData(0, Qt::Horizontal).toString(), u">>Número"_s);
    EXPECT_FALSE(f.btnImprimir->isVisible());
    EXPECT_TRUE(f.btnAlterar->isVisible());
    testsupport::screenshot(&f, u"transport-mdfe-lista"_s);

    // F2: the entry window on a new manifest; F3 does nothing while "Transmitir" is off; "Gravar"
    // stores and names what is missing; F12 asks before it closes.
    int vistas = 0;
    // Registered before F2 is sent, because the entry window is modal and the callback runs while
    // that key press is still waiting. The counter proves that the callback really ran.
    testsupport::quandoModal<transportui::TfrmCadMDFe>([&](transportui::TfrmCadMDFe *c) {
        ++vistas;
        EXPECT_EQ(c->windowTitle(), u"Emissao de MDFe"_s);
        // Two manifests exist already, so the new one is offered number 3.
        EXPECT_EQ(c->edtNumero->text(), u"3"_s);
        EXPECT_EQ(c->edtEmitente->text(), u"BOA VIAGEM"_s);
        EXPECT_FALSE(c->btnTransmitir->isEnabled());
        EXPECT_EQ(c->btnGravar->text(), u"F2\r\nGravar"_s);
        c->cbTransportadora->setCurrentIndex(0);
        c->cbUFFim->setCurrentText(u"RJ"_s);
        QApplication::processEvents();
        testsupport::screenshot(c, u"transport-mdfe-cadastro"_s);
        // No dialog is expected yet, so if F3 tried to transmit and showed any message, the test
        // would fail here.
        tecla(*c, Qt::Key_F3);
        // The carrier and the final state were chosen above, so the missing items are what the
        // message names. The manifest is stored all the same, as the count of 3 below confirms,
        // but it still cannot be transmitted.
        dialogos->expectInformation(u"Informe os itens da NF-e"_s);
        tecla(*c, Qt::Key_F2);
        EXPECT_FALSE(c->btnTransmitir->isEnabled());
        dialogos->expectQuestion(true, u"Tem Certeza de que deseja sair da tela?"_s);
        tecla(*c, Qt::Key_F12);
    });
    tecla(f, Qt::Key_F2);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER"_s).toInt(), 3) << "stored as keyed";
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 3) << "the list is read again";
    EXPECT_EQ(valor(u"select count(*) from MDFE_MASTER where SITUACAO = 'T'"_s).toInt(), 0);

    // F4 on an open manifest: cancelled here after the Yes.
    f.grdMDFe->setCurrentIndex(f.grdMDFe->model()->index(0, 0));
    // The code is read before F4, because the cancelled row leaves this tab and the list drops
    // from 3 rows to 2.
    const int atual = f.Logica().CodigoAtual();
    dialogos->expectQuestion(true, u"Tem Certeza de que Deseja Cancelar MDFe?"_s);
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(coluna(atual, u"SITUACAO"_s).toString(), u"C"_s);
    EXPECT_EQ(f.grdMDFe->model()->rowCount(), 2);
    (void)a;
}

TEST_F(ConsMDFeJanelas, WithoutTheEditRightTheEditKeysDoNothing)
{
    // With "SSNN" the list and "Novo" remain available, while change, cancel, close and recover
    // are withdrawn.
    direitos(u"SSNN"_s);
    manifesto();
    transportui::TfrmConsMDFe f(*dados, *dm);
    f.show();
    f.abas->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(f.grdMDFe->model()->rowCount(), 1);
    for (QPushButton *b : {f.btnAlterar, f.btnCancelar, f.btnEncerrar, f.btnRecuperar})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    EXPECT_TRUE(f.btnNovo->isVisible());
    // A hidden button does not stop its shortcut by itself, so the key handling has to respect the
    // right too. The status still being "A" shows that nothing was cancelled.
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7})
        tecla(f, k); // no window, no question: the scripted dialogs would fail on any
    EXPECT_EQ(valor(u"select SITUACAO from MDFE_MASTER"_s).toString(), u"A"_s);
}

// The entry form opens inside the screen's free area, whatever the screen: a shop's 1024 × 768
// screen must not cut its right-hand columns and buttons.
TEST_F(ConsMDFeJanelas, TheEntryFormOpensInsideTheScreen)
{
    transportui::TfrmCadMDFe cad(*dados, *dm);
    cad.Novo();
    cad.show();
    QApplication::processEvents();
    ASSERT_NE(cad.screen(), nullptr);
    const QRect area = cad.screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, and availableGeometry leaves out areas
    // such as a task bar, so the whole window must fit and not just its contents.
    EXPECT_TRUE(area.contains(cad.frameGeometry())) << "window " << cad.frameGeometry().width() << "x"
                                                    << cad.frameGeometry().height() << " on " << area.width() << "x"
                                                    << area.height();
    cad.close();
    QApplication::processEvents();
}

} // namespace
} // namespace transporttest
