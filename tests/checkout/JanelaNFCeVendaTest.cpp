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

#include <functional>

using namespace checkouttest;

namespace {

// A key as the user presses it: to the widget with the focus.
void tecla(QWidget *janela, int key)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), Qt::NoModifier);
}

// Pays the sale with the cash letter and concludes with F10, as the cashier does; true on the
// finish page (F3 and F4). Otherwise the failure is told and the window closed.
bool paginaFinal(checkoutui::FechaVendaForm *j, const QStringList &mensagens)
{
    j->activateWindow();
    if (!QTest::qWaitForWindowActive(j)) {
        ADD_FAILURE() << "the closing never became the active window";
        j->done(0);
        return false;
    }
    j->grade->setFocus();
    QTest::keyClick(j->grade, Qt::Key_D);
    tecla(j, Qt::Key_F10);
    if (j->paginas->currentIndex() == 1)
        return true;
    ADD_FAILURE() << "F10 did not reach the finish page: " << mensagens.join(u'|').toStdString();
    j->done(0);
    return false;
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
    // Opens the sale screen on `venda`, concludes it (F7) and runs `passo` on the closing's finish
    // page; false when the closing never opened.
    bool naPaginaFinal(int venda, const std::function<void(checkoutui::FechaVendaForm *)> &passo)
    {
        sale::TFrmPDV &pdv = tela(venda);
        EXPECT_EQ(pdv.vendaAtual(), venda);
        bool visto = false;
        testsupport::quandoModal<checkoutui::FechaVendaForm>([&](checkoutui::FechaVendaForm *j) {
            visto = true;
            if (paginaFinal(j, dialogos->texts()))
                passo(j);
        });
        pdv.btnFinalizaClick();
        return visto;
    }
    void TearDown() override
    {
        sale::janelasDaVenda().fechamento = nullptr;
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
    EXPECT_TRUE(naPaginaFinal(68, [&](checkoutui::FechaVendaForm *j) {
        EXPECT_TRUE(j->btnF3->isVisible() && j->btnF3->isEnabled());
        EXPECT_TRUE(j->btnF4->isVisible() && j->btnF4->isEnabled());
        testsupport::screenshot(j, QStringLiteral("checkout-FechaVenda-nfce"));
        tecla(j, Qt::Key_F4);
        if (j->isVisible()) {
            ADD_FAILURE() << "F4 left the window open";
            j->done(0);
        }
    }));
    EXPECT_EQ(situacao(68), QStringLiteral("F"));
    EXPECT_EQ(nfce("SITUACAO", 68), QStringLiteral("T"));
    EXPECT_EQ(nfce("CHAVE", 68).size(), 44);
}

// A company that has chosen no receipt kind ("Tipo de Aplicativo" empty, as a new one is): F4
// says which setting to choose instead of doing nothing, and the sale waits on the finish page.
TEST_F(JanelaNFCeVenda, F4OfACompanyWithoutAReceiptKindNamesTheSetting)
{
    executa("update VENDAS_PARAMETROS set TIPO_APLICATIVO = null where EMPRESA = 1");
    terminalFlag("EXIBE_F4", "S");
    vendaConsumidor(70, {{21, "1", "45.00"}});
    dialogos->expectWarning(QStringLiteral("\"Tipo de Aplicativo\""));
    EXPECT_TRUE(naPaginaFinal(70, [&](checkoutui::FechaVendaForm *j) {
        tecla(j, Qt::Key_F4);
        EXPECT_TRUE(j->isVisible()) << "the sale waits for a receipt it can issue";
        j->done(0);
    }));
    EXPECT_TRUE(nfce("CHAVE", 70).isEmpty());
}

// The local authority command turns the NFC-e on for a new company (no receipt kind yet), so
// that the closing's F4 issues against it; a SAT or MF-e company keeps its own kind.
TEST_F(JanelaNFCeVenda, TheLocalAuthorityGivesANewCompanyTheNFCeAndKeepsAChosenKind)
{
    const struct {
        const char *antes;
        const char *depois;
    } casos[] = {{nullptr, "N"}, {"", "N"}, {"S", "S"}, {"M", "M"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.antes ? c.antes : "null");
        executa("update VENDAS_PARAMETROS set TIPO_APLICATIVO = :T where EMPRESA = 1",
                {{"T", c.antes ? QVariant(QString::fromLatin1(c.antes)) : QVariant()}});
        testsupport::apontaParaSefazLocal(*sefaz, dados->Conexao, pasta.path(), 1);
        EXPECT_EQ(valorDe(QStringLiteral("select TIPO_APLICATIVO from VENDAS_PARAMETROS where EMPRESA = 1")).trimmed(),
                  QString::fromLatin1(c.depois));
    }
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
    EXPECT_TRUE(naPaginaFinal(69, [&](checkoutui::FechaVendaForm *j) {
        tecla(j, Qt::Key_F4);
        if (j->isVisible()) {
            ADD_FAILURE() << "F4 left the window open: " << dialogos->texts().join(u'|').toStdString();
            j->done(0);
        }
    }));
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
