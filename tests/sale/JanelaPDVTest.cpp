// The sale screen's window offscreen: typing an entry where a cashier would ends in the item,
// each page looked at (screenshots under SCREENSHOTS_DIR), and the back office's command opening
// the screen in the terminal's mode.
#include "JanelaFixture.h"
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "sale/ui/ComandosSale.h"
#include "sale/ui/PDVForm.h"
#include "support/Modal.h"
#include "support/Screenshot.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace sale;
using saleui::PDVForm;

namespace saletest {
namespace {

class JanelaPDV : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        venda();
        produto(1, 40, "4.50", {{"CODBARRA", "7891000315507"}, {"DESCRICAO", "CAFE TORRADO 500G"}});
        produto(2, 12, "7.90", {{"DESCRICAO", "REFRIGERANTE COLA 2L"}});
        executa("insert into MESAS (CODIGO, DESCRICAO, SITUACAO, FK_EMPRESA) values (1, 'MESA 01', 'L', 1)");
        executa("insert into MESAS (CODIGO, DESCRICAO, SITUACAO, FK_EMPRESA) values (2, 'MESA 02', 'O', 1)");
    }
    // The window over a screen created and shown as the command does.
    std::unique_ptr<PDVForm> janela()
    {
        pdv = std::make_unique<TFrmPDV>(*dados, *estoque);
        return mostraJanela(*pdv, [this] {
            pdv->retomaVenda = [this] { pdv->abreVenda(1); };
            pdv->FormMensagem = [this](const QString &m) { mensagens << m; };
        });
    }
};

TEST_F(JanelaPDV, CounterEntryTypedLikeACashierEndsInTheItem)
{
    auto form = janela();
    EXPECT_FALSE(form->PageControl->tabBar()->isVisible()) << "the counter shows no tab strip";
    EXPECT_EQ(form->windowTitle(), " PDV - Venda de Balcão");
    EXPECT_EQ(form->lbl_StatusCaixa->text(), "CAIXA ABERTO");
    // The seller's key is listed with the others: a sale without one cannot be concluded.
    ASSERT_TRUE(form->labels.contains("btnVendedor"));
    EXPECT_EQ(form->labels.value("btnVendedor")->text(), "F3 - Vendedor");
    EXPECT_TRUE(form->labels.value("btnVendedor")->isVisible());
    QLineEdit *produto = form->edtProduto[0];
    produto->setFocus();
    QTest::keyClicks(produto, "2*7891000315507");
    QTest::keyClick(produto, Qt::Key_Return);
    EXPECT_EQ(form->edtQtd[0]->text(), "2");
    EXPECT_EQ(form->lblTotal[0]->text(), "9,00");
    EXPECT_EQ(QApplication::focusWidget(), form->edtQtd[0]);
    QTest::keyClick(form->edtQtd[0], Qt::Key_Return); // to the price field
    EXPECT_EQ(QApplication::focusWidget(), form->edtPreco[0]);
    QTest::keyClick(form->edtPreco[0], Qt::Key_Return); // leaving the price inserts the item
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=1"), 1);
    EXPECT_NEAR(qtdAtual(1), 38, 1e-9);
    EXPECT_EQ(form->DBGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(form->DBText1->text(), "9,00");
    EXPECT_EQ(produto->text(), "");
    // Live search shows the grid while a description is typed.
    produto->setFocus();
    QTest::keyClicks(produto, "REFRI");
    EXPECT_TRUE(form->DBGridBusca[0]->isVisible());
    EXPECT_EQ(form->DBGridBusca[0]->model()->rowCount(), 1);
    // The price column shows the row's price; the fiscal stock only when the company asks.
    ui::GridProxy *proxy = form->DBGridBusca[0]->proxy();
    int vistos = 0;
    for (int c = 0; c < proxy->columnCount(); ++c) {
        const ui::GridColumn *coluna = proxy->columnAt(c);
        if (coluna && coluna->field == "VIRTUAL_PRECO") {
            ++vistos;
            EXPECT_FALSE(form->DBGridBusca[0]->isColumnHidden(c));
            EXPECT_EQ(proxy->index(0, c).data().toString(), "7,90");
        } else if (coluna && coluna->field == "QTD_FISCAL") {
            ++vistos;
            EXPECT_TRUE(form->DBGridBusca[0]->isColumnHidden(c));
        }
    }
    EXPECT_EQ(vistos, 2);
    testsupport::screenshot(form.get(), "sale-pdv-balcao");
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(JanelaPDV, TablesAndDeliveryPagesOfATerminalMarkedForBoth)
{
    terminalFlag("RESTAURANTE", "S");
    terminalFlag("DELIVERY", "S");
    terminalFlag("PDV", "S");
    dados->ChecaPDV();
    auto form = janela();
    EXPECT_EQ(form->PageControl->currentIndex(), 2);
    EXPECT_TRUE(form->PageControl->tabBar()->isVisible());
    EXPECT_TRUE(form->PageControl->isTabVisible(0));
    EXPECT_TRUE(form->PageControl->isTabVisible(1));
    EXPECT_FALSE(form->labels.value("btnImportar")->isVisible());
    EXPECT_TRUE(form->labels.value("btnImprimeItem")->isVisible());
    testsupport::screenshot(form.get(), "sale-pdv-delivery");
    form->PageControl->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(pdv->paginaAtiva, Pagina::Restaurante);
    EXPECT_EQ(dados->FTIpoPDV, "RESTAURANTE");
    EXPECT_EQ(form->DBCtrlGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(form->labels.value("btnAbrirMesa")->isVisible());
    testsupport::screenshot(form.get(), "sale-pdv-mesas");
}

TEST_F(JanelaPDV, KeysReachTheScreenFirst)
{
    auto form = janela();
    int finalizadas = 0;
    pdv->finalizaVenda = [&] { ++finalizadas; };
    QTest::keyClick(form->edtProduto[0], Qt::Key_F7);
    EXPECT_EQ(finalizadas, 1);
    form->edtQtd[0]->setFocus();
    QTest::keyClick(form->edtQtd[0], Qt::Key_F12);
    EXPECT_EQ(QApplication::focusWidget(), form->edtProduto[0]);
    form->edtQtd[0]->setFocus();
    QTest::keyClicks(form->edtQtd[0], "x");
    EXPECT_EQ(form->edtQtd[0]->text(), "1") << "the quantity takes digits and a comma only";
}

// Ctrl+A on the sale screen: the NFC-e receipt printer of the terminal set up (the roll's layout,
// the printer on its port) and its drawer opened (Epson: ESC p 0 25 250 on the printer's port);
// without the NFC-e module the screen says so.
TEST_F(JanelaPDV, CtrlASetsUpTheReceiptPrinterAndOpensItsDrawer)
{
    testsupport::TempDir pasta;
    const QString porta = pasta.file(QStringLiteral("gaveta.prn"));
    terminalFlag("TIPOIMPRESSORA", "0");
    terminalFlag("MODELO", "EPSON");
    terminalFlag("PORTA", porta);
    auto nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    fiscal::TdmNFe *anterior = fiscal::dmNFe;
    fiscal::dmNFe = nfe.get();
    auto form = janela();
    QTest::keyClick(form->edtProduto[0], Qt::Key_A, Qt::ControlModifier);
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "nothing reached the printer's port";
    EXPECT_EQ(f.readAll(), QByteArray("\x1bp\x00\x19\xfa", 5));
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DAZuNFeDANFeESCPOS1) << "the roll's layout is the one set up";
    EXPECT_TRUE(nfe->DAZuPosPrinter1.Ativo());

    fiscal::dmNFe = nullptr;
    dialogos->expectError(QStringLiteral("A impressora de NFC-e não está disponível."));
    QTest::keyClick(form->edtProduto[0], Qt::Key_A, Qt::ControlModifier);
    fiscal::dmNFe = anterior;
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(JanelaPDV, BackOfficeCommandOpensTheScreenInTheTerminalsMode)
{
    ui::TabelaComandos tabela;
    saleui::registraComandos(tabela, *dados);
    core::TDMEstoque *anterior = core::DMEstoque;
    core::DMEstoque = estoque.get();
    for (const char *item : {"MnPDV", "MnDelivery", "MnRestaurante"})
        ASSERT_NE(tabela.busca(QString::fromLatin1(item)), nullptr) << item;
    terminalFlag("DELIVERY", "S");
    Pagina vista = Pagina::PDV;
    QString titulo;
    testsupport::quandoModal<QWidget>([&](QWidget *qw) {
        auto *w = qobject_cast<PDVForm *>(qw);
        ASSERT_NE(w, nullptr) << qw->metaObject()->className() << " " << qw->objectName().toStdString();
        vista = w->logica().paginaAtiva;
        titulo = w->windowTitle();
        w->logica().fechar = true;
        w->close();
    });
    // "PDV" on a terminal marked for delivery opens the delivery page.
    tabela.busca("MnPDV")->abre(ui::telas());
    EXPECT_EQ(vista, Pagina::Delivery);
    EXPECT_TRUE(dados->vRidadaroda);
    // "Restaurante" chooses its page whatever the terminal.
    testsupport::quandoModal<PDVForm>([&](PDVForm *w) {
        vista = w->logica().paginaAtiva;
        w->logica().fechar = true;
        w->close();
    });
    tabela.busca("MnRestaurante")->abre(ui::telas());
    EXPECT_EQ(vista, Pagina::Restaurante);
    core::DMEstoque = anterior;
}

} // namespace
} // namespace saletest

namespace saletest {
namespace {

TEST_F(JanelaPDV, AfterLeavingUnderTheOperatorLoginPdvAsksForTheOperatorFirst)
{
    ui::TabelaComandos tabela;
    saleui::registraComandos(tabela, *dados);
    core::TDMEstoque *anterior = core::DMEstoque;
    core::DMEstoque = estoque.get();
    dados->vPDVFechado = true; // the user's own register is open (fixture)
    QString vista;
    testsupport::quandoModal<QWidget>([&](QWidget *w) {
        vista = QString::fromLatin1(w->metaObject()->className());
        w->close(); // the operator login left: the sale screen does not open
    });
    tabela.busca("MnPDV")->abre(ui::telas());
    EXPECT_EQ(vista, "coreui::SupervisorForm");
    core::DMEstoque = anterior;
}

} // namespace
} // namespace saletest
