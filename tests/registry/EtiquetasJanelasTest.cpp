// The two label windows offscreen: titles, pages and keys, the panel, the template window's
// settings and its question on closing; screenshots.
#include "EtiquetasFixture.h"

#include "registry/Etiquetas.h"
#include "registry/EtiquetasFast.h"
#include "registry/ui/EtiquetasFastForm.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/EtiquetasForm.h"

#include "core/CamposDataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace registrytest {

// Both products belong to company 1 and one of them is already queued, so the windows open on
// known data. The counts in the tests start from here: one queue row, two products and one
// two-column layout.
class JanelasEtiquetas : public EtiquetasBase {
protected:
    void SetUp() override
    {
        EtiquetasBase::SetUp();
        produto(10, 1, "BATATA INGLESA KG", "7891234567895", "10");
        produto(11, 1, "MELANCIA", "7891234567895", "10");
        // This row is the 1 that the first test reads on page 0 and adds its new labels to.
        executa(QStringLiteral("insert into ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) values (1, 10, 1, 1)"));
        // The description is the text the layout combo must show later. The port is stored but not
        // printed to, since the test leaves the panel through btnSair.
        executa(QStringLiteral("insert into ETIQUETAS (CODIGO, DESCRICAO, COLUNAS, LARGURA, MODELO, PORTA) values (1, 'GONDOLA', 2, 40, 'etqZPLII', 'LPT1')"));
    }
};

TEST_F(JanelasEtiquetas, LabelPrinterWindow_PagesKeysAndPanel)
{
    // The form is built on the logic object, so logica is declared first and destroyed last.
    registry::TfrmEtiquetas logica(*dados);
    registryui::EtiquetasForm f(logica);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Impressão de Etiquetas"));
    EXPECT_EQ(f.paginas->currentIndex(), 0);
    EXPECT_EQ(f.gradeImpressao->model()->rowCount(), 1);
    testsupport::screenshot(&f, QStringLiteral("registry-etiquetas-impressao"));
    testsupport::tecla(f, Qt::Key_F2);
    EXPECT_EQ(f.paginas->currentIndex(), 1);
    EXPECT_EQ(f.gradeProdutos->model()->rowCount(), 2);
    f.ChckSeleciona->click();
    // Nothing was marked at set-up, so an S in the current row comes from the click on the check
    // box.
    EXPECT_EQ(logica.qryProdutos.fieldByName(QStringLiteral("ETQ")).asString(), QStringLiteral("S"));
    testsupport::screenshot(&f, QStringLiteral("registry-etiquetas-produtos"));
    f.edtQuantidade->setText(QStringLiteral("2"));
    testsupport::tecla(f, Qt::Key_F6);
    EXPECT_EQ(f.paginas->currentIndex(), 0);
    // One row was queued at set-up and two marked products times 2 add four, which makes 5.
    EXPECT_EQ(f.gradeImpressao->model()->rowCount(), 5);
    testsupport::tecla(f, Qt::Key_F4);
    EXPECT_TRUE(f.pnImpressao->isVisible());
    // F4 opens the panel with the layout already chosen, because GONDOLA is the one row in
    // ETIQUETAS.
    EXPECT_EQ(f.cbEtiqueta->currentText(), QStringLiteral("GONDOLA"));
    testsupport::screenshot(&f, QStringLiteral("registry-etiquetas-painel"));
    f.btnSair->click();
    EXPECT_FALSE(f.pnImpressao->isVisible());
}

TEST_F(JanelasEtiquetas, TemplateWindow_ControlsFollowPositionIni_EscAsks)
{
    {
        // The inner block destroys this window and its logic before the second pair is built. What
        // the second pair shows must therefore come from stored settings and not from objects
        // still in memory.
        registry::TfrmEtiquetasFast logica(*dados);
        registryui::EtiquetasFastForm f(logica);
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Etiquetas"));
        EXPECT_EQ(f.cbModeloEtq->count(), 15);
        EXPECT_EQ(f.edtQtdeEtq->value(), 1);
        testsupport::tecla(f, Qt::Key_F2);
        // Id 1 is the search by code, which decides what the search box accepts further down.
        EXPECT_EQ(f.rgTipoBusca->checkedId(), 1);
        // Index 13 is valid because the combo holds 15 entries. The quantity 4 differs from the 1
        // the window opened with, so a lost setting would show.
        f.cbModeloEtq->setCurrentIndex(13);
        f.edtQtdeEtq->setValue(4);
        f.edtBusca->setFocus();
        // The X is dropped as it is typed and the box keeps 10, which matches one product.
        QTest::keyClicks(f.edtBusca, QStringLiteral("1X0"));
        EXPECT_EQ(f.edtBusca->text(), QStringLiteral("10")); // digits only while searching by code
        EXPECT_EQ(f.gridBusca->model()->rowCount(), 1);
        testsupport::screenshot(&f, QStringLiteral("registry-etiquetas-fast"));
        // The answer is registered before the key is sent, because the question comes up while the
        // key is being handled. A no leaves the window open and a yes closes it.
        dialogos->expectQuestion(false, QStringLiteral("Deseja Sair?"));
        testsupport::tecla(f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        dialogos->expectQuestion(true, QStringLiteral("Deseja Sair?"));
        testsupport::tecla(f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    registry::TfrmEtiquetasFast logica(*dados);
    registryui::EtiquetasFastForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.cbModeloEtq->currentIndex(), 13);
    EXPECT_EQ(f.edtQtdeEtq->value(), 4);
    EXPECT_EQ(f.rgTipoBusca->checkedId(), 1);
    // Closing the window directly asks the same question as Escape, so an answer has to be waiting
    // here too.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Sair?"));
    f.close();
}

TEST_F(JanelasEtiquetas, MenuCommands_OpenBothScreensModally)
{
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    for (const char *item : {"MnImpressaoEtiquetas", "MnEtiquetaFast"}) {
        SCOPED_TRACE(item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(item));
        // A missing command ends the test here, before the pointer is dereferenced.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, ui::Abertura::Modal);
        EXPECT_EQ(c->chave, QString::fromLatin1(item));
    }
    bool aberta = false;
    // The callback is registered before abre(), since a modal window holds the caller until it
    // closes. Escape inside the callback is what lets abre() return, and the flag proves that the
    // expected window type appeared.
    testsupport::quandoModal<registryui::EtiquetasForm>([&](registryui::EtiquetasForm *f) {
        aberta = true;
        testsupport::tecla(*f, Qt::Key_Escape);
    });
    tabela.busca(QStringLiteral("MnImpressaoEtiquetas"))->abre(ui::telas());
    EXPECT_TRUE(aberta);
    // Reset, so that the second check can't pass on the value left by the first window.
    aberta = false;
    testsupport::quandoModal<registryui::EtiquetasFastForm>([&](registryui::EtiquetasFastForm *f) {
        aberta = true;
        // Unlike the label window above, this one asks before it closes, so the answer is
        // registered before Escape.
        dialogos->expectQuestion(true, QStringLiteral("Deseja Sair?"));
        testsupport::tecla(*f, Qt::Key_Escape);
    });
    tabela.busca(QStringLiteral("MnEtiquetaFast"))->abre(ui::telas());
    EXPECT_TRUE(aberta);
}

} // namespace registrytest
