// The order-entry form's window offscreen, typed into as a desk clerk would: a product by its
// barcode, the quantity and price, the item in the list, the notes tab, and F2 saving the order
// (screenshot under SCREENSHOTS_DIR).
#include "support/venda/VendaAbertaFixture.h"

#include "sale/Cadvenda.h"
#include "sale/ui/CadvendaForm.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace sale;
using saleui::CadvendaForm;

namespace saletest {
namespace {

class JanelaCadvenda : public VendaAbertaTest {};

TEST_F(JanelaCadvenda, AnOrderTypedAndSavedAsAClerkDoes)
{
    cliente(5, "MARIA DA SILVA", "11999990000");
    produto(3, 10, "9.90", {{"CODBARRA", "7890000000003"}, {"DESCRICAO", "ACUCAR CRISTAL 5KG"}});
    produto(4, 10, "4.50", {{"DESCRICAO", "CAFE TORRADO 500G"}, {"REFERENCIA", "CF-500"}});
    TfrmCadvenda logica(*dados, *estoque);
    logica.FormCreate();
    CadvendaForm form(logica);
    logica.FormShow();
    form.aplica();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), "Lançamento de Pedido de Venda");
    const int venda = logica.vendaAtual();
    ASSERT_GT(venda, 0);

    // The customer typed, picked from the list under the name.
    form.edtNome->setFocus();
    form.edtNome->clear();
    QTest::keyClicks(form.edtNome, "MARIA");
    EXPECT_TRUE(form.DBGridClie->isVisible());
    EXPECT_EQ(form.DBGridClie->model()->rowCount(), 1);
    testsupport::screenshot(&form, "sale-pedido-cliente");
    QTest::keyClick(form.edtNome, Qt::Key_Return);
    EXPECT_TRUE(form.edtProduto->hasFocus());
    EXPECT_EQ(texto("select ID_CLIENTE from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}), "5");
    EXPECT_FALSE(form.DBGridClie->isVisible());

    QTest::keyClicks(form.edtProduto, "7890000000003");
    QTest::keyClick(form.edtProduto, Qt::Key_Return);
    EXPECT_TRUE(form.edtQtd->hasFocus());
    EXPECT_EQ(form.edtPreco->text(), "9,90");
    form.edtQtd->selectAll();
    QTest::keyClicks(form.edtQtd, "x2"); // letters are dropped
    QTest::keyClick(form.edtQtd, Qt::Key_Return);
    EXPECT_TRUE(form.edtPreco->hasFocus());
    EXPECT_EQ(form.edtTotalItem->text(), "19,80");
    QTest::keyClick(form.edtPreco, Qt::Key_Return); // back to the product: the item goes in
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}), 1);
    EXPECT_NEAR(qtdAtual(3), 8, 1e-9);
    EXPECT_EQ(form.DBGridItens->model()->rowCount(), 1);
    EXPECT_EQ(form.lblTotal->text(), "19,80");
    EXPECT_EQ(form.edtProduto->text(), "");

    // A description typed lists the products; the reference matches too.
    QTest::keyClicks(form.edtProduto, "CF-5");
    EXPECT_TRUE(form.DBGridBusca->isVisible());
    EXPECT_EQ(form.DBGridBusca->model()->rowCount(), 1);
    testsupport::screenshot(&form, "sale-pedido-busca");
    QTest::keyClick(form.edtProduto, Qt::Key_Return);
    EXPECT_EQ(form.edtProduto->text(), "CAFE TORRADO 500G");
    QTest::keyClick(form.edtQtd, Qt::Key_Return);
    QTest::keyClick(form.edtPreco, Qt::Key_Return);
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where FKVENDA=:V", {{"V", venda}}), 2);
    // The items alternate menu-bar and cream rows; the chosen one is money green.
    form.DBGridItens->setCurrentIndex(form.DBGridItens->model()->index(0, 0));
    const QImage itens = form.DBGridItens->viewport()->grab().toImage();
    const auto corItem = [&](int linha) {
        const QRect r = form.DBGridItens->visualRect(form.DBGridItens->model()->index(linha, 1));
        return itens.pixelColor(r.left() + 2, r.center().y());
    };
    EXPECT_EQ(corItem(0), QColor(192, 220, 192));
    EXPECT_EQ(corItem(1), QColor(255, 251, 240));
    form.memoObs->setPlainText("ENTREGAR NA PORTARIA");
    form.aplica();
    testsupport::screenshot(&form, "sale-pedido");

    dialogos->expectQuestion(true, "Deseja Gravar a Venda?");
    dialogos->expectInformation("Venda Gravada com Sucesso!!");
    QTest::keyClick(form.edtProduto, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(texto("select SITUACAO || '/' || OBSERVACOES || '/' || TOTAL from VENDAS_MASTER where CODIGO=:V", {{"V", venda}}),
              "G/ENTREGAR NA PORTARIA/24.30");
    EXPECT_FALSE(form.isVisible()) << "the form closed";
}

TEST_F(JanelaCadvenda, KeysOfTheFormAsAClerkPressesThem)
{
    empresaFlag("CAIXA_RAPIDO", "S");
    empresaFlag("BLOQUEAR_PRECO", "S");
    empresaFlag("CHECA_ESTOQUE_FISCAL", "S"); // every active product is offered, also one out of stock
    produto(3, 10, "9.90", {{"DESCRICAO", "ACUCAR CRISTAL 5KG"}});
    produto(4, 0, "4.50", {{"DESCRICAO", "ACUCAR MASCAVO"}});
    TfrmCadvenda logica(*dados, *estoque);
    QStringList avisos, cadastros;
    logica.FormMensagem = [&](const QString &m) { avisos << m; };
    logica.FormCreate();
    CadvendaForm form(logica);
    logica.cadastraProduto = [&] { cadastros << "produto"; };
    logica.cadastroPessoa = [&] { cadastros << (form.btnPessoas->isEnabled() ? "pessoa ativa" : "pessoa"); };
    logica.FormShow();
    form.aplica();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.edtPreco->isReadOnly()) << "quick cashier with the price locked";
    EXPECT_FALSE(form.edtQtd->isReadOnly());

    // The seller box: Enter moves on, leaving it makes the seller the order's and focuses the product.
    ASSERT_EQ(form.cbVendedor->count(), 2);
    form.cbVendedor->setFocus();
    form.cbVendedor->setCurrentIndex(form.cbVendedor->findText("ANA"));
    QTest::keyClick(form.cbVendedor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(texto("select FK_VENDEDOR from VENDAS_MASTER where CODIGO=:V", {{"V", logica.vendaAtual()}}), "2");
    EXPECT_TRUE(form.edtProduto->hasFocus());

    // A field that begins with "*" takes only the digits 1 to 9 and the editing keys.
    QTest::keyClicks(form.edtProduto, "*a0b5");
    EXPECT_EQ(form.edtProduto->text(), "*5");
    QTest::keyClick(form.edtProduto, Qt::Key_Backspace);
    QTest::keyClick(form.edtProduto, Qt::Key_Backspace);

    // A code that finds nothing: the big notice, the field cleared.
    QTest::keyClicks(form.edtProduto, "99999");
    QTest::keyClick(form.edtProduto, Qt::Key_Return);
    EXPECT_EQ(avisos, QStringList{"PRODUTO NÃO ENCONTRADO"});
    EXPECT_EQ(form.edtProduto->text(), "");
    EXPECT_TRUE(form.edtProduto->hasFocus());

    // The search list painted by stock: the product out of stock in grey.
    QTest::keyClicks(form.edtProduto, "ACUCAR");
    ASSERT_EQ(form.DBGridBusca->model()->rowCount(), 2);
    EXPECT_EQ(form.DBGridBusca->model()->columnCount(), 6) << "no fiscal stock column";
    const QImage busca = form.DBGridBusca->viewport()->grab().toImage();
    const auto cor = [](const QImage &img, const QRect &r) { return img.pixelColor(r.left() + 2, r.center().y()); };
    EXPECT_EQ(cor(busca, form.DBGridBusca->visualRect(form.DBGridBusca->model()->index(1, 0))), QColor(128, 128, 128));
    EXPECT_NE(cor(busca, form.DBGridBusca->visualRect(form.DBGridBusca->model()->index(0, 0))), QColor(128, 128, 128));
    EXPECT_EQ(cor(busca, form.DBGridBusca->visualRect(form.DBGridBusca->model()->index(0, 0))), QColor(166, 202, 240))
        << "the chosen row in sky blue";
    testsupport::screenshot(&form, "sale-pedido-cores");
    QTest::keyClick(form.edtProduto, Qt::Key_Down); // the second row, priced
    EXPECT_EQ(form.edtPreco->text(), "4,50");
    form.DBGridBusca->setFocus();
    QTest::keyClick(form.DBGridBusca, Qt::Key_Return);
    EXPECT_EQ(form.edtProduto->text(), "ACUCAR MASCAVO");
    EXPECT_TRUE(form.edtProduto->hasFocus());
    logica.estoqueFiscalVisivel = true;
    form.aplica();
    EXPECT_EQ(form.DBGridBusca->model()->columnCount(), 7);

    // F6 and F7 run the registrations (the people button disabled meanwhile).
    QTest::keyClick(form.edtProduto, Qt::Key_F6);
    QTest::keyClick(form.edtProduto, Qt::Key_F7);
    EXPECT_EQ(cadastros, (QStringList{"produto", "pessoa"}));
    EXPECT_TRUE(form.btnPessoas->isEnabled());
}

} // namespace
} // namespace saletest
