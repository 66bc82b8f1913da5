// The sale screen's small dialogs and the import screen as windows offscreen, reached by the keys
// a cashier presses (F11, Ctrl+D, Ctrl+I, F5), typed into and looked at (screenshots under
// SCREENSHOTS_DIR).
#include "JanelaFixture.h"
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Importar.h"
#include "sale/ui/DialogosPDVForm.h"
#include "sale/ui/PDVForm.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace sale;
using namespace saleui;

namespace saletest {
namespace {

// A key pressed in `janela` where its focus is, the window made the active one first (a modal
// window that has just shown may not be yet).
void tecla(QWidget *janela, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QApplication::setActiveWindow(janela);
    // A window without a focused child receives the key itself. The target is given the focus
    // before the key is sent, so the press lands where a cashier's would.
    QWidget *alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    alvo->setFocus();
    QTest::keyClick(alvo, Qt::Key(key), mods);
}

// Each test starts with sale 1, customer 5 and two products, 40 of product 1 and 12 of product 2
// in stock; the stock figures expected further down are counted from these numbers.
class JanelaDialogos : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        venda();
        cliente(5, "MARIA DA SILVA", "11999990000");
        produto(1, 40, "4.50", {{"CODBARRA", "7891000315507"}, {"DESCRICAO", "CAFE TORRADO 500G"}});
        produto(2, 12, "7.90", {{"CODBARRA", "7894900011517"}, {"DESCRICAO", "REFRIGERANTE COLA 2L"}});
    }
    // The handler goes in through mostraJanela, after the window has installed its own and before
    // FormShow, so the screen resumes sale 1. The window is built over pdv, which therefore stays
    // in the fixture while the test holds the window.
    std::unique_ptr<PDVForm> janela()
    {
        pdv = std::make_unique<TFrmPDV>(*dados, *estoque);
        return mostraJanela(*pdv, [this] { pdv->retomaVenda = [this] { pdv->abreVenda(1); }; });
    }
    int itens() { return linhas("select count(*) from VENDAS_DETALHE where FKVENDA=1"); }
};

TEST_F(JanelaDialogos, F11RemovesByBarcodeTwiceAndEscCloses)
{
    // Product 1 stands on two rows, with quantities 1 and 2, and product 2 lies between them, so
    // removing by barcode has to find the second row past another product.
    item(1, 1, 1, "1", "4.50", {{"COD_BARRA", "7891000315507"}});
    item(1, 2, 2, "1", "7.90", {{"COD_BARRA", "7894900011517"}});
    item(1, 3, 1, "2", "4.50", {{"COD_BARRA", "7891000315507"}});
    auto form = janela();
    bool visto = false;
    // The handler is registered before F11 is pressed, because the dialog is modal: the key press
    // returns once the dialog has closed, and everything done inside it has to be arranged
    // beforehand.
    testsupport::quandoModal<RemoveProdutoForm>([&](RemoveProdutoForm *d) {
        EXPECT_EQ(d->windowTitle(), "Remover item da venda");
        QApplication::setActiveWindow(d);
        d->edtCodBarra->setFocus();
        for (int vez = 0; vez < 2; ++vez) {
            QTest::keyClicks(d->edtCodBarra, "7891000315507");
            if (vez == 0)
                testsupport::screenshot(d, "sale-dialogo-remover");
            QTest::keyClick(d->edtCodBarra, Qt::Key_Return);
            // Each Enter takes out one row and empties the field, which is what lets the second
            // round type the same barcode without clearing it first.
            EXPECT_EQ(d->edtCodBarra->text(), "");
        }
        EXPECT_TRUE(d->isVisible()) << "the dialog stays for the next code";
        visto = true;
        // Esc comes last because it closes the dialog; visto is set before it to prove that the
        // handler ran to its end.
        QTest::keyClick(d->edtCodBarra, Qt::Key_Escape);
    });
    tecla(form.get(), Qt::Key_F11);
    EXPECT_TRUE(visto);
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(texto("select ID_PRODUTO from VENDAS_DETALHE where FKVENDA=1"), "2");
    // The rows were inserted without touching the stock, so the removal adds 1 and 2 to the
    // initial 40 and gives 43.
    EXPECT_NEAR(qtdAtual(1), 43, 1e-9) << "both rows' stock came back";
}

TEST_F(JanelaDialogos, CtrlDPriceEntryEscChangesNothingAndF10Applies)
{
    empresaFlag("DESCONTO_ITEM_PDV", "S");
    dados->eSupervisor = true;
    item(1, 1, 1, "2", "4.50", {{"COD_BARRA", "7891000315507"}});
    auto form = janela();
    // The same row goes through both rounds, Esc first. If Esc had stored the new price, the check
    // here would fail, and so would the second round, which expects the dialog to open with 4,50
    // again.
    for (const bool concluir : {false, true}) {
        SCOPED_TRACE(concluir);
        testsupport::quandoModal<DesconhecidoForm>([&](DesconhecidoForm *d) {
            EXPECT_EQ(d->windowTitle(), "Alterar Preço do Produto");
            QApplication::setActiveWindow(d);
            EXPECT_EQ(d->lblProduto->text(), "CAFE TORRADO 500G");
            EXPECT_EQ(d->edtPreco->text(), "4,50");
            EXPECT_TRUE(d->edtPreco->hasFocus());
            // With the old text selected, the typed 4,00 replaces 4,50 instead of being added to
            // it.
            d->edtPreco->selectAll();
            QTest::keyClicks(d->edtPreco, "4,00");
            QTest::keyClick(d->edtPreco, Qt::Key_Return);
            EXPECT_TRUE(d->btnConcluir->hasFocus()) << "Enter in the price moves to Concluir";
            if (!concluir)
                testsupport::screenshot(d, "sale-dialogo-preco");
            tecla(d, concluir ? Qt::Key_F10 : Qt::Key_Escape);
        });
        tecla(form.get(), Qt::Key_D, Qt::ControlModifier);
        // The price is typed with a decimal comma but read back from the database as text with a
        // point and no trailing zeros, hence 4 and 4.5.
        EXPECT_EQ(texto("select PRECO from VENDAS_DETALHE where FKVENDA=1"), concluir ? "4" : "4.5");
    }
    // The row total follows the new price: 2 units at 4.00 make 8.
    EXPECT_EQ(texto("select VALOR_ITEM from VENDAS_DETALHE where FKVENDA=1"), "8");
}

TEST_F(JanelaDialogos, CtrlIListsTheReceiptsOfThePeriod)
{
    // The three receipts carry today's date because the dialog opens with today as its initial
    // date. They differ in SITUACAO, and the one with C is the one the list must leave out.
    const QString hoje = QDate::currentDate().toString("yyyy-MM-dd");
    executa("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, DATA_EMISSAO, FKEMPRESA, ID_CLIENTE, TOTAL) values "
            "(1, 120, '1', 'T', :D, 1, 5, 45.90)", {{"D", hoje}});
    executa("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, DATA_EMISSAO, FKEMPRESA, ID_CLIENTE, TOTAL) values "
            "(2, 121, '1', 'O', :D, 1, 1, 12.00)", {{"D", hoje}});
    executa("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, DATA_EMISSAO, FKEMPRESA, TOTAL) values "
            "(3, 122, '1', 'C', :D, 1, 9.00)", {{"D", hoje}});
    auto form = janela();
    bool visto = false;
    testsupport::quandoModal<ReimprimirForm>([&](ReimprimirForm *d) {
        EXPECT_EQ(d->windowTitle(), "Reimprimir NFCe");
        EXPECT_EQ(d->edtDataInicial->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        // F2 runs the search with the dates the dialog opened with, as the test types no period of
        // its own.
        tecla(d, Qt::Key_F2);
        EXPECT_EQ(d->DBGrid1->model()->rowCount(), 2) << "transmitted and contingency only";
        testsupport::screenshot(d, "sale-dialogo-reimprimir");
        visto = true;
        tecla(d, Qt::Key_Escape);
    });
    tecla(form.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(visto);
}

TEST_F(JanelaDialogos, F5MenuThenQuotePageImportsTheChosenQuote)
{
    // Quote 7 has one item, 2 of product 1 at 4.50, which makes its total of 9. Quote 8 has no
    // items and is there so that the list holds a second row that must not be imported.
    executa("insert into ORCAMENTO (CODIGO, DATA, FKVENDEDOR, FK_CLIENTE, CLIENTE, SITUACAO, FKEMPRESA, DESCONTO, TOTAL) values "
            "(7, current_date, 2, 5, 'MARIA DA SILVA', 'F', 1, 0, 9)");
    executa("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) values (1, 7, 1, 1, 2, 4.50)");
    executa("insert into ORCAMENTO (CODIGO, DATA, CLIENTE, SITUACAO, FKEMPRESA, TOTAL) values "
            "(8, current_date, 'JOAO PEREIRA', 'F', 1, 15.80)");
    auto form = janela();
    bool menu = false, importacao = false;
    testsupport::quandoModal<ImportarPDVForm>([&](ImportarPDVForm *m) {
        EXPECT_EQ(m->windowTitle(), "Escolha o que importar:");
        EXPECT_EQ(m->botoes[3]->text(), "F5 - Pré-Venda");
        testsupport::screenshot(m, "sale-dialogo-menu-importar");
        menu = true;
        // This handler is registered inside the menu's handler, before F3 is pressed there,
        // because the import screen opens while the menu is still running; the two modal windows
        // are nested.
        testsupport::quandoModal<ImportarForm>([&](ImportarForm *d) {
            EXPECT_EQ(d->windowTitle(), "Menu Importação");
            // Index 1 is the quotes page, and the same index picks its grid and its import button
            // in the arrays below.
            EXPECT_EQ(d->PageControl1->currentIndex(), 1);
            EXPECT_EQ(d->grades[1]->model()->rowCount(), 2);
            EXPECT_EQ(d->botoesImportar[1]->text(), "F3 | Importar Orçamento");
            testsupport::screenshot(d, "sale-importar-orcamento");
            importacao = true;
            dialogos->expectInformation("Importação realizada com sucesso!");
            tecla(d, Qt::Key_F3); // the first row: quote 7
        });
        tecla(m, Qt::Key_F3);
    });
    tecla(form.get(), Qt::Key_F5);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(importacao);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the import screen and the menu closed";
    EXPECT_EQ(itens(), 1);
    // The quote goes from F to I, and its 2 units leave the stock: 40 less 2 is 38.
    EXPECT_EQ(texto("select SITUACAO from ORCAMENTO where CODIGO=7"), "I");
    EXPECT_NEAR(qtdAtual(1), 38, 1e-9);
    // The window is brought up to date with its logic before its grid is counted.
    form->aplica();
    EXPECT_EQ(form->DBGrid[0]->model()->rowCount(), 1) << "the sale screen shows the copied row";
    testsupport::screenshot(form.get(), "sale-pdv-apos-importar");
}

TEST_F(JanelaDialogos, SalesPageDrawsCancelledSalesInRed)
{
    // The two sales differ in status, C against F, and share the customer, so the name drawn on
    // both rows is the same and the colour is what tells them apart. Sale 1 from SetUp is not
    // among the two rows expected.
    venda(21, {{"SITUACAO", "C"}, {"TOTAL", "18.50"}, {"ID_CLIENTE", 5}});
    venda(22, {{"SITUACAO", "F"}, {"TOTAL", "32.00"}, {"ID_CLIENTE", 5}});
    auto form = janela();
    // The import screen is built directly and shown without a modal loop, so the test can go on to
    // grab its pixels. The page is chosen before the window is built and shown.
    TfrmImportar logica(*pdv);
    logica.pagina = TfrmImportar::Pedido;
    ImportarForm d(logica, form.get());
    logica.FormShow();
    d.mostra();
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.grades[0]->model()->rowCount(), 2);
    // Newest first: 22, then the cancelled 21.
    const QModelIndex cancelada = d.grades[0]->model()->index(1, 1);
    const QModelIndex finalizada = d.grades[0]->model()->index(0, 1);
    EXPECT_EQ(d.grades[0]->model()->data(cancelada).toString(), "MARIA DA SILVA");
    // Red text is drawn only on the cancelled sale's row.
    const QImage imagem = d.grades[0]->viewport()->grab().toImage();
    // Counts the reddish pixels in one row, over the rectangle from the given cell to column 3.
    const auto vermelhos = [&](const QModelIndex &i) {
        const QRect linha = d.grades[0]->visualRect(i).united(d.grades[0]->visualRect(i.siblingAtColumn(3)));
        int n = 0;
        for (int y = linha.top(); y <= linha.bottom(); ++y)
            for (int x = linha.left(); x <= linha.right(); ++x) {
                // The rectangle is in widget coordinates while the grabbed image may have more
                // pixels on a scaled display. At a ratio of 2, x 10 is read from image column 20.
                const QColor c = imagem.pixelColor(x * imagem.width() / d.grades[0]->viewport()->width(),
                                                   y * imagem.height() / d.grades[0]->viewport()->height());
                // The comparison adds 1 or 0. Its limits are loose because the smoothed edges of
                // letters are not pure red.
                n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    // A minimum of 20 leaves room for differences between fonts, while a single red pixel on the
    // other row is a failure.
    EXPECT_GT(vermelhos(cancelada), 20);
    EXPECT_EQ(vermelhos(finalizada), 0);
    testsupport::screenshot(&d, "sale-importar-pedidos");
}

} // namespace
} // namespace saletest
