// The sale-closing window offscreen issuing the consumer receipt: F7 of the sale screen opens it,
// the cash letter pays, F10 shows the finish page with F3 and F4, F4 issues the NFC-e against the
// local tax authority and the window closes on the finished sale.
#include "NFCeVendaFixture.h"

#include "checkout/ui/FechaVendaForm.h"
#include "core/DMEstoque.h"
#include "sale/PDV.h"

#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

// A key as the user presses it: to the widget with the focus.
void tecla(QWidget *janela, int key)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), Qt::NoModifier);
}

class JanelaNFCeVenda : public NFCeVendaTest {
protected:
    void SetUp() override
    {
        NFCeVendaTest::SetUp();
        core::Dados = dados.get();
        core::DMEstoque = estoque.get();
        fiscal::dmNFe = nfe.get();
        checkoutui::FechaVendaForm::instala();
    }
    void TearDown() override
    {
        sale::telaFechamento() = nullptr;
        fiscal::dmNFe = nullptr;
        core::DMEstoque = nullptr;
        core::Dados = nullptr;
        NFCeVendaTest::TearDown();
    }
};

TEST_F(JanelaNFCeVenda, F4OnTheFinishPageIssuesTheReceiptAndCloses)
{
    terminalFlag("EXIBE_F3", "S");
    terminalFlag("EXIBE_F4", "S");
    terminalFlag("EXIBE_F6", "S");
    vendaConsumidor(68, {{21, "2", "45.00"}, {22, "1", "3.50"}});
    sale::TFrmPDV &pdv = tela(68);
    ASSERT_EQ(pdv.vendaAtual(), 68);
    bool visto = false;
    testsupport::quandoModal<checkoutui::FechaVendaForm>([&](checkoutui::FechaVendaForm *j) {
        visto = true;
        j->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(j));
        j->grade->setFocus();
        QTest::keyClick(j->grade, Qt::Key_D);
        tecla(j, Qt::Key_F10);
        if (j->paginas->currentIndex() != 1) {
            ADD_FAILURE() << "F10 did not reach the finish page: " << dialogos->texts().join(u'|').toStdString();
            j->done(0);
            return;
        }
        EXPECT_TRUE(j->btnF3->isVisible() && j->btnF3->isEnabled());
        EXPECT_TRUE(j->btnF4->isVisible() && j->btnF4->isEnabled());
        testsupport::screenshot(j, QStringLiteral("checkout-FechaVenda-nfce"));
        tecla(j, Qt::Key_F4);
        if (j->isVisible()) {
            ADD_FAILURE() << "F4 left the window open";
            j->done(0);
        }
    });
    pdv.btnFinalizaClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(situacao(68), QStringLiteral("F"));
    EXPECT_EQ(nfce("SITUACAO", 68), QStringLiteral("T"));
    EXPECT_EQ(nfce("CHAVE", 68).size(), 44);
}

} // namespace
