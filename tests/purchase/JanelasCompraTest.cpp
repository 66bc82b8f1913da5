// The purchase windows offscreen: the menu opens the list embedded, its keys reach the handlers,
// the month-close panel, the editor in its modes and "Finalizar" of the import opening the
// editor; a screenshot of each as a user sees it.
#include "CompraFixture.h"
#include "TelasGravadas.h"

#include "purchase/ui/CadCompraForm.h"
#include "purchase/ui/ComandosPurchase.h"
#include "purchase/ui/CompraForm.h"
#include "purchase/ui/XmlForm.h"

#include "support/Modal.h"
#include "support/Screenshot.h"

#include "core/Dados.h"
#include "platform/ui/TabelaComandos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace purchasetest {
namespace {

using Modo = purchase::TfrmCadCompra::Modo;

// Both hooks exist for one global: core::DMEstoque must point at the fixture's estoque while a
// test runs, since the menu commands are registered with dados alone and receive no stock object.
class JanelasCompra : public CompraTest {
protected:
    void SetUp() override
    {
        CompraTest::SetUp();
        // get() only lends the object. The fixture's smart pointer still owns it, so nothing may
        // delete it through the global.
        core::DMEstoque = estoque.get();
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so the global never outlives the object it borrows.
        core::DMEstoque = nullptr;
        CompraTest::TearDown();
    }
};

TEST_F(JanelasCompra, TheMenuOpensTheListEmbeddedAndItsPanel)
{
    // Two purchases on purpose: 3 x 10 + 2 x 7,50 = 45,00 here and 99,90 in the next, which gives
    // the 144,90 expected in the list's total.
    compraDigitada({{1, QStringLiteral("3"), QStringLiteral("10")}, {2, QStringLiteral("2"), QStringLiteral("7.5")}});
    compraDigitada({{3, QStringLiteral("1"), QStringLiteral("99.9")}});
    executa(QStringLiteral("update EMPRESA set EMAIL_CONTADOR = 'contador@escritorio.com.br' where CODIGO = 1"));
    ui::TabelaComandos tabela;
    purchaseui::registraComandos(tabela, *dados);
    TelasGravadas telas;
    ASSERT_NE(tabela.busca(QStringLiteral("MnCompra")), nullptr);
    tabela.busca(QStringLiteral("MnCompra"))->abre(telas);
    // Stops the test unless exactly this one screen was recorded; first() and the unchecked
    // static_cast below rely on it.
    ASSERT_EQ(telas.classes, QStringList({QStringLiteral("purchaseui::CompraForm")}));
    auto *lista = static_cast<purchaseui::CompraForm *>(telas.telas.first());
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Compras"));
    EXPECT_EQ(lista->logica().qryLista.recordCount(), 2);
    EXPECT_EQ(lista->lblTotal->text(), QStringLiteral("144,90"));
    EXPECT_EQ(lista->lblEmpresa->text(), QStringLiteral("MERCADINHO BOA VISTA"));
    testsupport::screenshot(lista, QStringLiteral("purchase-compras-lista"));

    // F7 views the current purchase: finalising is off there, and F3 does nothing.
    bool visto = false;
    // Registered before the key is sent, because F7 opens the editor modally and the test only
    // gets control back once it closes. The callback must therefore end in reject().
    testsupport::quandoModal<purchaseui::CadCompraForm>([&](purchaseui::CadCompraForm *e) {
        EXPECT_FALSE(e->btnFinalizar->isEnabled());
        EXPECT_FALSE(e->pnlCabecalho->isEnabled());
        QTest::keyClick(e, Qt::Key_F3);
        EXPECT_TRUE(e->isVisible());
        // Proves the callback ran; otherwise its expectations would be skipped and the test would
        // still pass.
        visto = true;
        e->reject();
    });
    testsupport::tecla(*lista, Qt::Key_F7);
    EXPECT_TRUE(visto);

    lista->cxFechaMes->click();
    EXPECT_TRUE(lista->pnlFechaMes->isVisible());
    EXPECT_EQ(lista->edtEmailContador->text(), QStringLiteral("contador@escritorio.com.br"));
    // The zip's name is month and year without a leading zero, 9_2026 for September 2026. Only the
    // end is compared, so the folder before it may vary.
    EXPECT_TRUE(lista->edtArquivo->text().endsWith(QStringLiteral("Xml_Compra/9_2026.zip")));
    testsupport::screenshot(lista, QStringLiteral("purchase-compras-fechar-mes"));
    lista->btnSairPainel->click();
    EXPECT_FALSE(lista->pnlFechaMes->isVisible());
}

TEST_F(JanelasCompra, TheEditorTypesALineAndFinalisesWithF3)
{
    purchase::TfrmCadCompra logica(*dados, *estoque);
    // The editor shows the state of its logic, so the new purchase is started before the window is
    // built over it.
    logica.Novo();
    purchaseui::CadCompraForm janela(logica, *dados);
    // An empty handler is enough to make the window exchange its values with the logic, here
    // before it is first shown.
    janela.executaHandler([] {});
    janela.show();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Lançamento de Compras"));
    EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("NOVO"));
    // Chosen by the code kept as item data, not by position or text. findData gives -1 for a code
    // that is absent, which would leave nothing selected.
    janela.cbFornecedor->setCurrentIndex(janela.cbFornecedor->findData(50));
    janela.chkGeraCP->setChecked(false);
    janela.cbProduto->setCurrentIndex(janela.cbProduto->findData(1));
    janela.edtQtd->setText(QStringLiteral("3"));
    janela.edtPreco->setText(QStringLiteral("10,00"));
    janela.edtPrVenda->setText(QStringLiteral("14,90"));
    janela.btnGravarItem->click();
    ASSERT_EQ(logica.qryItens.recordCount(), 1);
    // The stock already reads 3 once the line is saved, well before F3 finalises the purchase.
    EXPECT_EQ(qtdAtual(1), Currency(3));
    EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("ALTERANDO"));
    // The exact value is 0,495, shown rounded to two places.
    EXPECT_EQ(janela.lblPis->text(), QStringLiteral("0,50")); // 1,65 % of 30,00
    janela.edtMargem->setText(QStringLiteral("50"));
    // 10,00 plus 50 % is 15,0000, shown with four places. No key or click comes between, so typing
    // the margin alone must refresh the label.
    EXPECT_EQ(janela.lblValorVenda->text(), QStringLiteral("15,0000"));
    testsupport::screenshot(&janela, QStringLiteral("purchase-compra-editor"));
    // The answer is queued before F3, since the question is asked and answered while the key is
    // being handled.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR COMPRA?"));
    testsupport::tecla(janela, Qt::Key_F3);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(umValor(QStringLiteral("select STATUS from COMPRA where ID = %1;").arg(logica.compra.ID)), QStringLiteral("F"));
}

TEST_F(JanelasCompra, FinalizarOfTheImportOpensTheEditorThenCloses)
{
    NotaFornecedor n;
    n.numero = 777;
    // 12 units at 3,25 make the 39,00 that the editor must show as the total.
    n.itens = {itemNota(QStringLiteral("X1"), QStringLiteral("12.0000"), QStringLiteral("3.2500"), QStringLiteral("39.00"))};
    importa(arquivo(n, QStringLiteral("nota.xml")));
    // Every line of the note goes to product 4, whose stock is read at the end.
    vinculaTodos(4);
    purchaseui::XmlForm janela(*tela);
    janela.executaHandler([] {});
    janela.show();
    bool visto = false;
    testsupport::quandoModal<purchaseui::CadCompraForm>([&](purchaseui::CadCompraForm *e) {
        // A purchase read from a note: its header, totals and lines are the note's.
        EXPECT_FALSE(e->pnlCabecalho->isEnabled());
        EXPECT_FALSE(e->pnlTotais->isEnabled());
        EXPECT_TRUE(e->btnFinalizar->isEnabled());
        EXPECT_EQ(e->lblTotal->text(), QStringLiteral("39,00"));
        EXPECT_EQ(e->lblEmpresa->text(), QStringLiteral("MERCADINHO BOA VISTA"));
        EXPECT_TRUE(e->lblUfCnpj->text().contains(QStringLiteral("34.128.745/0001-52"))) << e->lblUfCnpj->text().toStdString();
        testsupport::screenshot(e, QStringLiteral("purchase-compra-editor-xml"));
        visto = true;
        // The editor is left without finalising, which is why the purchase is still "A" below,
        // although the import window itself ends as accepted.
        e->reject();
    });
    janela.cxFinalizar->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // The note's 12 units are in stock even though the purchase was not finalised.
    EXPECT_EQ(qtdAtual(4), Currency(12));
    EXPECT_EQ(umValor(QStringLiteral("select STATUS || ' ' || NR_NOTA from COMPRA;")), QStringLiteral("A 777"));
}

} // namespace
} // namespace purchasetest
