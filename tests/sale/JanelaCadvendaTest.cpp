// The order-entry form's window offscreen, typed into as a desk clerk would: a product by its
// barcode, the quantity and price, the item in the list, the notes tab, and F2 saving the order
// (screenshot under SCREENSHOTS_DIR).
#include "VendaAbertaFixture.h"

#include "sale/Cadvenda.h"
#include "sale/ui/CadvendaForm.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"

#include <QApplication>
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

} // namespace
} // namespace saletest
