// The tables page, the transfer dialog, the table register and the delivery page offscreen, used
// as a waiter and a delivery clerk would, each looked at (screenshots under SCREENSHOTS_DIR).
#include "VendaAbertaFixture.h"

#include "sale/Mesas.h"
#include "sale/TransfComanda.h"
#include "sale/ui/MesasForm.h"
#include "sale/ui/PDVForm.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include "platform/ui/Grid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sale;
using saleui::PDVForm;

namespace saletest {
namespace {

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
    std::unique_ptr<PDVForm> janela(const char *modo)
    {
        terminalFlag(modo, "S");
        dados->FTIpoPDV = QString::fromLatin1(modo);
        pdv = std::make_unique<TFrmPDV>(*dados, *estoque);
        auto form = std::make_unique<PDVForm>(*pdv);
        pdv->FormCreate();
        pdv->FormShow();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
        return form;
    }
    // An item entered on the active page (the entry itself is the counter's, tested there).
    void lanca(PDVForm &form, const char *codigo, const char *qtd)
    {
        digita(QString::fromLatin1(codigo));
        pdv->pagina().qtd = QString::fromLatin1(qtd);
        pdv->edtPrecoPExit();
        form.aplica();
    }
    QModelIndex celula(PDVForm &form, int mesa) { return form.DBCtrlGrid1->model()->index(mesa - 1, 0); }
};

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
    EXPECT_EQ(form->lblGeral->text(), "83,90");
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
    saleui::TransfComandaForm dialogo(logica, form.get());
    dialogo.show();
    QTest::keyClicks(dialogo.edtOrigem, "4a");
    QTest::keyClicks(dialogo.edtDestino, "09");
    EXPECT_EQ(dialogo.edtOrigem->text(), "4");
    testsupport::screenshot(&dialogo, "sale-mesas-transferir");
    dialogos->expectInformation("Transferência de MESA/COMANDA realizada com sucesso!");
    dialogo.btnTransferir->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=4"), "L");
    EXPECT_EQ(texto("select SITUACAO from MESAS where CODIGO=9"), "O");
    form->aplica();
    EXPECT_EQ(form->DBGrid[1]->model()->rowCount(), 2) << "the screen shows table 9's sale";
}

TEST_F(JanelaMesas, Register_ListGenerateAndEdit)
{
    executa("delete from MESAS where CODIGO>8");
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
    dialogos->expectQuestion(true, "Tem Certeza de que Deseja Gerar Mesas?").expect(Kind::Input, "2");
    form.bbNovo->click();
    EXPECT_EQ(linhas("select count(*) from MESAS"), 10);
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 10);
    testsupport::screenshot(&form, "sale-mesas-cadastro");
}

TEST_F(JanelaMesas, DeliveryPage_NumberTyped_CustomerFound_OrderStarted)
{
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
    EXPECT_GT(pdv->vendaAtual(), 0);
    lanca(*form, "1", "1");
    EXPECT_EQ(form->DBGrid[2]->model()->rowCount(), 1);
    testsupport::screenshot(form.get(), "sale-delivery-pedido");
}

TEST_F(JanelaMesas, NewProductButton_OpensTheProductFormOnANewProduct)
{
    auto form = janela("PDV");
    const int produtos = linhas("select count(*) from PRODUTO");
    QString visto;
    bool novo = false;
    testsupport::quandoModal<ui::Form>([&](ui::Form *tela) {
        visto = tela->objectName();
        novo = tela->isVisible();
        tela->done(QDialog::Rejected);
    });
    form->btnCadProduto->click();
    EXPECT_TRUE(novo);
    EXPECT_FALSE(visto.isEmpty());
    EXPECT_EQ(linhas("select count(*) from PRODUTO"), produtos) << "leaving the form stores nothing";
}

} // namespace
} // namespace saletest
