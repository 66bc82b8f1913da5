// The sale-closing window offscreen issuing the consumer receipt: F7 of the sale screen opens it,
// the cash letter pays, F10 shows the finish page with F3 and F4, F4 issues the NFC-e against the
// local tax authority and the window closes on the finished sale.
#include "NFCeVendaFixture.h"

#include "checkout/ui/FechaVendaForm.h"
#include "core/DMEstoque.h"
#include "sale/PDV.h"

#include "support/Modal.h"
#include "support/sefazlocal/LojaSefazLocal.h"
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

// The settings `scripts/sefaz-local` writes are all the closing needs: the trusted CA of the
// authority's server comes from "Arquivo CA", the certificate and CSC from the files and
// secrets it wrote; the receipt is authorised and its DANFE printed.
TEST_F(JanelaNFCeVenda, OnTheLocalAuthoritysSettingsF4IssuesTheReceiptAndPrintsItsDanfe)
{
    const testsupport::LojaSefazLocal loja = testsupport::apontaParaSefazLocal(*sefaz, dados->Conexao, pasta.path(), 1);
    nfe->DAZuNFe.SSL().ArquivoCA.clear(); // only the setting names the authority's CA
    terminalFlag("EXIBE_F4", "S");
    terminalFlag("IMPRIME", "S");
    vendaConsumidor(69, {{21, "1", "45.00"}});
    dialogos->expectQuestion(true, QStringLiteral("Deseja Imprimir NFC-e?"));
    sale::TFrmPDV &pdv = tela(69);
    ASSERT_EQ(pdv.vendaAtual(), 69);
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
        tecla(j, Qt::Key_F4);
        if (j->isVisible()) {
            ADD_FAILURE() << "F4 left the window open: " << dialogos->texts().join(u'|').toStdString();
            j->done(0);
        }
    });
    pdv.btnFinalizaClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(situacao(69), QStringLiteral("F"));
    EXPECT_EQ(nfce("SITUACAO", 69), QStringLiteral("T"));
    const QString chave = nfce("CHAVE", 69);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(nfce("PROTOCOLO", 69), sefaz->protocolo(chave));
    EXPECT_TRUE(sefaz->servidor().lastRequest().clientCertificateSubject.contains(loja.cnpj));
    // The DANFE of the receipt on the terminal's receipt printer.
    QStringList grupos;
    for (int i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    EXPECT_TRUE(impresso().contains(grupos.join(u' ').toLatin1())) << impresso().left(2000).toStdString();
    EXPECT_TRUE(impresso().contains("ALIMENTOS SAUDAVEIS"));
}

} // namespace
