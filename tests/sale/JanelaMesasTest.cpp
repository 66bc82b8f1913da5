// The tables page, the transfer dialog, the table register and the delivery page offscreen, used
// as a waiter and a delivery clerk would, each looked at (screenshots under SCREENSHOTS_DIR).
#include "JanelaFixture.h"
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Mesas.h"
#include "sale/TransfComanda.h"
#include "sale/ui/GradeMesas.h"
#include "sale/ui/MesasForm.h"
#include "sale/ui/PDVForm.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/base/Paths.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace sale;
using saleui::PDVForm;

namespace saletest {
namespace {

// Each test starts with tables 1 to 12, all free with status L and no sale, and two products with
// 50 in stock. The test then picks the page it works on through janela.
class JanelaMesas : public VendaAbertaTest {
protected:
    void SetUp() override
    {
        VendaAbertaTest::SetUp();
        for (int m = 1; m <= 12; ++m)
            executa("insert into MESAS (CODIGO, DESCRICAO, SITUACAO, TOTAL, FK_EMPRESA, FK_VENDA) values (:C, :D, 'L', 0, 1, 0)",
                    {{"C", m}, {"D", QStringLiteral("MESA %1").arg(m)}});
        produto(1, 50, "9.50", {{"DESCRICAO", "CERVEJA PILSEN LONG NECK"}});
        produto(2, 50, "64.90", {{"DESCRICAO", "FILE A PARMEGIANA"}});
    }
    // The mode is both the name of the terminal flag set to S and the value of FTIpoPDV, so the
    // two agree. Both are set before the screen's logic is created.
    std::unique_ptr<PDVForm> janela(const char *modo)
    {
        terminalFlag(modo, "S");
        dados->FTIpoPDV = QString::fromLatin1(modo);
        pdv = std::make_unique<TFrmPDV>(*dados, *estoque);
        return mostraJanela(*pdv);
    }
    // An item entered on the active page (the entry itself is the counter's, tested there).
    void lanca(PDVForm &form, const char *codigo, const char *qtd)
    {
        digita(QString::fromLatin1(codigo));
        pdv->pagina().qtd = QString::fromLatin1(qtd);
        // Leaving the price field is the step that enters the item, so the code and the quantity
        // are set before it. These calls go to the logic and not through the window's fields,
        // which is why aplica follows.
        pdv->edtPrecoPExit();
        form.aplica();
    }
    // Rows count from 0 and tables from 1, so table 5 is row 4. This holds as long as a test keeps
    // the table numbers consecutive from 1.
    QModelIndex celula(PDVForm &form, int mesa) { return form.DBCtrlGrid1->model()->index(mesa - 1, 0); }
    // Where a waiter's finger lands on a table: the middle of its picture.
    QPoint figura(PDVForm &form, int mesa) { return form.DBCtrlGrid1->areaDaFigura(celula(form, mesa)).center(); }
    // The click goes to the viewport, since that is the widget whose coordinates the tile
    // positions use. Pending events are then processed so that the checks see the finished result.
    void clica(PDVForm &form, int mesa)
    {
        QTest::mouseClick(form.DBCtrlGrid1->viewport(), Qt::LeftButton, {}, figura(form, mesa));
        QApplication::processEvents();
    }
    // A real double click: press and release, then the second press as a double click.
    void clicaDuasVezes(PDVForm &form, int mesa)
    {
        // The effect of the first click is complete before the double click arrives, so both
        // handlers run in the order they do under a real mouse.
        clica(form, mesa);
        QTest::mouseDClick(form.DBCtrlGrid1->viewport(), Qt::LeftButton, {}, figura(form, mesa));
        QTest::mouseRelease(form.DBCtrlGrid1->viewport(), Qt::LeftButton, {}, figura(form, mesa));
        QApplication::processEvents();
    }
    // Here linhas reads a number from a column rather than a count: the table that the sale
    // belongs to.
    int mesaDaVenda(int venda) { return linhas("select FK_MESA from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}); }
};

// The panel's height split in eight rows leaves less than one pixel per row.
constexpr int kLinhasDeSobra = saleui::GradeMesas::kLinhasVisiveis;

TEST_F(JanelaMesas, TablesPanel_FourTablesARow_EightRowsInView_PicturePerStatus)
{
    // SetUp made 12 tables, and these bring them to 40, or ten rows of four. Eight rows in view
    // hold 32 tables, so table 33 begins the ninth.
    for (int m = 13; m <= 40; ++m)
        mesa(m);
    // Tables 2 and 7 are in view from the start and 33 is not, which lets the test check the taken
    // picture before and after scrolling. The statuses are set before the window loads the tables.
    executa("update MESAS set SITUACAO='O' where CODIGO in (2, 7, 33)");
    auto form = janela("RESTAURANTE");
    saleui::GradeMesas &grade = *form->DBCtrlGrid1;
    ASSERT_EQ(grade.model()->rowCount(), 40);
    const QRect primeira = grade.visualRect(celula(*form, 1));
    for (int m = 2; m <= 4; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(grade.visualRect(celula(*form, m)).top(), primeira.top());
        EXPECT_GT(grade.visualRect(celula(*form, m)).left(), grade.visualRect(celula(*form, m - 1)).left());
    }
    EXPECT_EQ(grade.visualRect(celula(*form, 5)).left(), primeira.left()) << "the fifth table starts the second row";
    // The bottom of a QRect is its last pixel inside, so a row that follows without a gap starts
    // one pixel further down.
    EXPECT_EQ(grade.visualRect(celula(*form, 5)).top(), primeira.bottom() + 1);
    const QRect vista = grade.viewport()->rect();
    EXPECT_TRUE(vista.contains(grade.visualRect(celula(*form, 32)))) << "eight rows in view";
    EXPECT_FALSE(vista.contains(grade.visualRect(celula(*form, 33)))) << "the ninth row is scrolled to";
    // Dividing the height into eight whole rows leaves a remainder of 0 to 7 pixels. A height of
    // 803 gives rows of 100: table 33 would start at 800, the last pixel is 802, and the
    // difference of 2 is below the limit of 8.
    EXPECT_LT(vista.bottom() - grade.visualRect(celula(*form, 33)).top(), kLinhasDeSobra) << "at most a sliver of it shows";

    // Each tile: its number and the picture of its status, as painted.
    const QImage tela = grade.viewport()->grab().toImage();
    for (int m = 1; m <= 32; ++m) {
        SCOPED_TRACE(m);
        const bool ocupada = m == 2 || m == 7;
        // The number is shown with at least three digits, so table 7 reads 007.
        EXPECT_EQ(grade.codigo(m - 1), QStringLiteral("%1").arg(m, 3, 10, QLatin1Char('0')));
        const auto esperada = ocupada ? saleui::GradeMesas::Figura::Ocupada : saleui::GradeMesas::Figura::Livre;
        EXPECT_EQ(grade.figura(m - 1), esperada);
        EXPECT_EQ(tela.pixelColor(figura(*form, m)), saleui::GradeMesas::corDaFigura(esperada));
    }
    grade.scrollTo(celula(*form, 33));
    QApplication::processEvents();
    // A new grab is needed because the first image holds the unscrolled rows. The position is also
    // asked for after scrolling, as it is relative to the viewport.
    EXPECT_EQ(grade.viewport()->grab().toImage().pixelColor(figura(*form, 33)),
              saleui::GradeMesas::corDaFigura(saleui::GradeMesas::Figura::Ocupada));
    // Back to the top, so that the screenshot shows the first eight rows.
    grade.scrollToTop();
    testsupport::screenshot(form.get(), "sale-mesas-grade");
}

TEST_F(JanelaMesas, TablesPanel_DoubleClickOpensAFreeTable_ClickLoadsATakenTablesSale)
{
    auto form = janela("RESTAURANTE");
    // This test sends real mouse events, so it also covers how the grid turns presses on a picture
    // into clicks on a table.
    clicaDuasVezes(*form, 5);
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=5"), "O");
    const int vendaDa5 = pdv->vendaAtual();
    ASSERT_GT(vendaDa5, 0);
    EXPECT_EQ(mesaDaVenda(vendaDa5), 5);
    // Index 1 is the tables page in each of the window's arrays: its entry panel, its product
    // field and its grid.
    EXPECT_TRUE(form->paineis[1]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->edtProduto[1]);
    lanca(*form, "1", "3");
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 1);
    EXPECT_EQ(form->DBCtrlGrid1->figura(4), saleui::GradeMesas::Figura::Ocupada);

    // Opening table 6 starts a sale of its own, and the empty grid shows that the item of table 5
    // was not carried over.
    clicaDuasVezes(*form, 6);
    EXPECT_EQ(mesaDaVenda(pdv->vendaAtual()), 6);
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 0);

    // A click on the taken table 5 brings its sale back; a double click there opens nothing new.
    clica(*form, 5);
    EXPECT_EQ(pdv->vendaAtual(), vendaDa5);
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 1);
    EXPECT_TRUE(form->paineis[1]->isEnabled());
    // The number of sales is taken before the double click, because a second sale opened for table
    // 5 could go unnoticed if its grid alone were checked.
    const int antes = vendas();
    clicaDuasVezes(*form, 5);
    EXPECT_EQ(vendas(), antes);
    EXPECT_EQ(pdv->vendaAtual(), vendaDa5);

    // A click on a free table empties the items and closes the entry.
    clica(*form, 8);
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 0);
    EXPECT_FALSE(form->paineis[1]->isEnabled());
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=8"), "L") << "a single click opens no table";
    // A single click moves the table dataset and the grid's current row together; row 7 is table
    // 8.
    EXPECT_EQ(dados->qryMesas.fieldByName("CODIGO").asInteger(), 8);
    EXPECT_EQ(form->DBCtrlGrid1->currentIndex().row(), 7);
}

TEST_F(JanelaMesas, TablesPage_OpenATableByDoubleClick_EnterItems_TransferIt)
{
    auto form = janela("RESTAURANTE");
    EXPECT_EQ(form->DBCtrlGrid1->model()->rowCount(), 12);
    EXPECT_FALSE(form->paineis[1]->isEnabled()) << "no table chosen: no entry";
    // A double click on free table 4 opens it.
    emit form->DBCtrlGrid1->doubleClicked(celula(*form, 4));
    QApplication::processEvents();
    EXPECT_TRUE(form->paineis[1]->isEnabled());
    lanca(*form, "1", "2");
    lanca(*form, "2", "1");
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 2);
    // Two of product 1 at 9.50 and one of product 2 at 64.90 make 83.90.
    EXPECT_EQ(form->lblGeral->text(), "83,90");
    // Table 7 gets a single row, so that the return to table 4 can be told from a grid left
    // unchanged: two rows against one.
    emit form->DBCtrlGrid1->doubleClicked(celula(*form, 7));
    lanca(*form, "1", "4");
    // A click on table 4 shows its sale again.
    emit form->DBCtrlGrid1->clicked(celula(*form, 4));
    QApplication::processEvents();
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 2);
    EXPECT_TRUE(form->labels.value("btnTransferirMesa")->isVisible());
    testsupport::screenshot(form.get(), "sale-mesas-pagina");

    // Ctrl+B: the transfer dialog, typed like a waiter, digits only.
    TfrmTransfComanda logica(*pdv);
    // The dialog shares pdv with the window behind it, so the transfer acts on the same screen
    // state. It is shown without a modal loop, which lets the test type into it line by line.
    saleui::TransfComandaForm dialogo(logica, form.get());
    dialogo.show();
    QTest::keyClicks(dialogo.edtOrigem, "4a");
    // The leading zero does not matter: 09 names table 9, as the statuses below confirm.
    QTest::keyClicks(dialogo.edtDestino, "09");
    EXPECT_EQ(dialogo.edtOrigem->text(), "4");
    testsupport::screenshot(&dialogo, "sale-mesas-transferir");
    dialogos->expectInformation("Transferência de MESA/COMANDA realizada com sucesso!");
    dialogo.btnTransferir->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=4"), "L");
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=9"), "O");
    // The transfer ran in the logic, so the window is refreshed before its grid is counted.
    form->aplica();
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 2) << "the screen shows table 9's sale";
}

TEST_F(JanelaMesas, Register_ListGenerateAndEdit)
{
    // Tables 1 to 8 stay, so the two generated below bring the register to 10.
    executa("delete from MESAS where CODIGO>8");
    // The register's screen and the rights on it are stored before its logic is created.
    SigninTest::tela(900, "MnMesas", "Mesas", 1, 0);
    direito(1, 900, "SSSS");
    TfrmMesas logica(*dados);
    logica.FormCreate();
    saleui::MesasForm form(logica);
    form.resize(700, 500);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), "Mesas");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 8);
    EXPECT_EQ(form.bbNovo->text(), "F2 | Gerar");
    // The answers are queued in the order the dialogs appear, first the confirmation and then the
    // number of tables to generate. They must be in place before the click that opens them.
    dialogos->expectQuestion(true, "Tem Certeza de que Deseja Gerar Mesas?").expect(Kind::Input, "2");
    form.bbNovo->click();
    EXPECT_EQ(linhas("select count(*) from MESAS"), 10);
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 10);
    testsupport::screenshot(&form, "sale-mesas-cadastro");
}

TEST_F(JanelaMesas, DeliveryPage_NumberTyped_CustomerFound_OrderStarted)
{
    // The two phones share their first five digits, so 98765 lists both customers and the 4321
    // typed later leaves customer 5.
    cliente(5, "JOAO DA SILVA", "987654321");
    cliente(6, "JOANA PEREIRA", "987650000");
    auto form = janela("DELIVERY");
    EXPECT_EQ(form->PageControl->currentIndex(), 2);
    EXPECT_FALSE(form->DBGridClie->isVisible());
    form->edtFone->setFocus();
    QTest::keyClicks(form->edtFone, "98765");
    EXPECT_TRUE(form->DBGridClie->isVisible());
    EXPECT_EQ(form->DBGridClie->model()->rowCount(), 2);
    testsupport::screenshot(form.get(), "sale-delivery-busca");
    QTest::keyClicks(form->edtFone, "4321");
    QTest::keyClick(form->edtFone, Qt::Key_Return); // on to the product field: the phone is left
    QApplication::processEvents();
    EXPECT_FALSE(form->DBGridClie->isVisible());
    EXPECT_EQ(form->lblCliente->text(), "JOAO DA SILVA | 987654321");
    // Leaving the phone with a customer found is enough to start the order; no item has been
    // entered yet.
    EXPECT_GT(pdv->vendaAtual(), 0);
    lanca(*form, "1", "1");
    EXPECT_EQ(form->DBGrid[2]->model()->rowCount(), 1);
    testsupport::screenshot(form.get(), "sale-delivery-pedido");
}

TEST_F(JanelaMesas, DeliveryPage_TheOrdersNotesTypedOnTheirPage_AreStoredAndPrinted)
{
    cliente(5, "JOAO DA SILVA", "987654321");
    auto form = janela("DELIVERY");
    EXPECT_FALSE(form->DBMemoObs->isEnabled()) << "no order yet: nothing to write the notes on";
    form->edtFone->setFocus();
    QTest::keyClicks(form->edtFone, "987654321");
    QTest::keyClick(form->edtFone, Qt::Key_Return);
    QApplication::processEvents();
    const int venda = pdv->vendaAtual();
    ASSERT_GT(venda, 0);
    lanca(*form, "2", "1");
    EXPECT_EQ(form->pgcDelivery->tabText(1), "Observações");
    // The notes page is brought to the front first, since a field on a hidden tab cannot take the
    // keyboard.
    form->pgcDelivery->setCurrentIndex(1);
    ASSERT_TRUE(form->DBMemoObs->isEnabled());
    form->DBMemoObs->setFocus();
    QTest::keyClicks(form->DBMemoObs, "Troco para 100. Portao azul");
    testsupport::screenshot(form.get(), "sale-delivery-observacoes");
    // Ctrl+S saves the order before it asks; the slip carries the notes.
    dialogos->expectQuestion(true, "Deseja Imprimir Pedido?").expectError("Erro ao imprimir!");
    // The shortcut is pressed while the focus is still in the notes, so the text has to reach the
    // order without the field being left first.
    QTest::keyClick(form->DBMemoObs, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(texto("select OBSERVACOES from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "Troco para 100. Portao azul");
    // The print fails in the test, as the expected error says, but the slip's text file has been
    // written by then and can be read from the program folder.
    QFile slip(base::pathJoin(base::programFolder(), "delivery.txt"));
    ASSERT_TRUE(slip.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(slip.readAll()).contains("Observações:Troco para 100. Portao azul"));
    // At most 580 characters, as the column holds.
    form->DBMemoObs->selectAll();
    // The selection makes the first x replace the old notes. Of the 600 typed, the last 20 are
    // refused.
    QTest::keyClicks(form->DBMemoObs, QString(600, 'x'));
    EXPECT_EQ(form->DBMemoObs->toPlainText().size(), 580);
}

TEST_F(JanelaMesas, DeliveryPage_PhoneField_MaskedNineDigits_StoresDigitsOnly)
{
    cliente(5, "JOAO DA SILVA", "987654321");
    auto form = janela("DELIVERY");
    // The caption is looked up by its text among all the labels of the delivery page.
    const auto titulos = form->abas[2]->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(titulos.begin(), titulos.end(), [](QLabel *l) { return l->text() == "Celular sem DDD"; }));
    form->edtFone->setFocus();
    // Of the keys 9, a, 8, hyphen, 7, blank and 6, the four digits are kept. The mask puts a blank
    // after the first digit and a hyphen after the fifth, and shows underscores for the places
    // still empty.
    QTest::keyClicks(form->edtFone, "9a8-7 6");
    EXPECT_EQ(form->edtFone->displayText(), "9 876_-____") << "letters and signs past the first place are refused";
    EXPECT_EQ(pdv->paginas[size_t(Pagina::Delivery)].fone, "9876");
    // Five more digits fill the mask: 9876 followed by 54321 makes the nine of customer 5's
    // number.
    QTest::keyClicks(form->edtFone, "54321");
    EXPECT_EQ(form->edtFone->displayText(), "9 8765-4321");
    EXPECT_EQ(pdv->paginas[size_t(Pagina::Delivery)].fone, "987654321") << "the hyphen and the blank are not kept";
    QTest::keyClicks(form->edtFone, "9");
    EXPECT_EQ(pdv->paginas[size_t(Pagina::Delivery)].fone, "987654321") << "no tenth digit";
    EXPECT_EQ(form->DBGridClie->model()->rowCount(), 1);
    testsupport::screenshot(form.get(), "sale-delivery-celular");
    QTest::keyClick(form->edtFone, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->lblCliente->text(), "JOAO DA SILVA | 987654321");
    EXPECT_EQ(form->edtFone->displayText(), "9 8765-4321") << "the number stays shown once its order is open";
}

TEST_F(JanelaMesas, NewProductButton_OpensTheProductFormOnANewProduct)
{
    auto form = janela("PDV");
    // Counted before the form opens, so that a product stored merely by opening or leaving it
    // would show up at the end.
    const int produtos = linhas("select count(*) from PRODUTO");
    QString visto;
    bool novo = false;
    // The product form is caught through its base class ui::Form, so the test needs no header of
    // its own for it.
    testsupport::quandoModal<ui::Form>([&](ui::Form *tela) {
        visto = tela->objectName();
        novo = tela->isVisible();
        // Closing the form with Rejected ends its modal loop and lets the click that opened it
        // return.
        tela->done(QDialog::Rejected);
    });
    form->btnCadProduto->click();
    EXPECT_TRUE(novo);
    EXPECT_FALSE(visto.isEmpty());
    EXPECT_EQ(linhas("select count(*) from PRODUTO"), produtos) << "leaving the form stores nothing";
}

} // namespace
} // namespace saletest
