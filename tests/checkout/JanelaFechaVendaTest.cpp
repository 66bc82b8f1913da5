// The sale-closing window offscreen, opened by the sale screen's F7 as the program opens it:
// the payment page (grid, letters, totals), F10 to the finish page, F6 finishing the sale and
// the sale screen starting the next; the shortage dialog's window; screenshots of each.
#include "FechaVendaFixture.h"

#include "checkout/Estoque_FI_Insuficiente.h"
#include "checkout/ui/Estoque_FI_InsuficienteForm.h"
#include "checkout/ui/FechaVendaForm.h"
#include "core/Dados.h"
#include "sale/PDV.h"

#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

// Sends a key by way of the focus, so the widget being typed in gets it first, as with a real
// keyboard. Tests that care which field has the focus must set it before calling this.
void tecla(QWidget *janela, int key, const QString &texto = {})
{
    // The focus widget can be null or belong to another window; the key then goes to the window
    // itself, so it neither dereferences null nor lands in a different form.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), Qt::NoModifier);
    Q_UNUSED(texto);
}

// Adds to the base fixture what a real window needs: the global data module and the closing hooked
// into the sale screen, so that btnFinalizaClick opens the form.
class JanelaFechaVenda : public FechaVendaTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the next line publishes the data module that the fixture
        // holds.
        FechaVendaTest::SetUp();
        // The global borrows a raw pointer; the fixture's smart pointer keeps the ownership, so
        // TearDown must clear the global.
        core::Dados = dados.get();
        checkoutui::FechaVendaForm::instala();
    }
    void TearDown() override
    {
        // The hook and the global are reset before the base tears down, so nothing global still
        // points at this fixture when the next test starts.
        sale::janelasDaVenda().fechamento = nullptr;
        core::Dados = nullptr;
        FechaVendaTest::TearDown();
    }
};

TEST_F(JanelaFechaVenda, F7OpensTheClosing_LetterPays_F10FinishPage_F6Finishes)
{
    empresaFlag("HABILITA_DESCONTO_PDV", "S");
    empresaFlag("MOSTRA_RATEIO", "S");
    terminalFlag("EXIBE_F5", "S");
    terminalFlag("EXIBE_F6", "S");
    sale::TFrmPDV &pdv = tela(kVenda);
    ASSERT_EQ(pdv.vendaAtual(), kVenda);
    bool visto = false;
    // The callback is registered before the click that opens the window, since that click returns
    // only after the window closes. An ASSERT inside leaves the lambda alone; the checks after the
    // click still run.
    testsupport::quandoModal<checkoutui::FechaVendaForm>([&](checkoutui::FechaVendaForm *j) {
        visto = true;
        j->activateWindow();
        // Keys are routed by focus, so the window must be active before the first one is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(j));
        EXPECT_EQ(j->windowTitle(), "Forma de Pagamento");
        EXPECT_EQ(j->paginas->currentIndex(), 0);
        ASSERT_EQ(j->grade->model()->rowCount(), 5);
        // The column is hidden from view, but the model still supplies its letters, so the test
        // reads the first one from the model.
        EXPECT_TRUE(j->grade->isColumnHidden(checkoutui::PagamentosModel::Tecla));
        EXPECT_EQ(j->grade->model()->headerData(1, Qt::Horizontal).toString(), "F8 Forma de Pagamento");
        EXPECT_EQ(j->grade->model()->index(0, checkoutui::PagamentosModel::Tecla).data().toString(), "A");
        EXPECT_EQ(j->edtNome->text(), QString::fromUtf8("JOSÉ DOS SANTOS"));
        EXPECT_EQ(j->lblTotal->text(), "93,50");
        EXPECT_EQ(j->lblRestante->text(), "93,50");
        EXPECT_TRUE(j->pnlDesconto->isVisible());
        EXPECT_FALSE(j->pnlAcrescimo->isVisible());
        EXPECT_TRUE(j->pnlRateio->isVisible());
        tecla(j, Qt::Key_F4);
        EXPECT_EQ(QApplication::focusWidget(), j->edtPercentual);
        // A value typed on the card row, then the cash letter pays what is left in cash.
        tecla(j, Qt::Key_F8);
        EXPECT_EQ(QApplication::focusWidget(), j->grade);
        // Row 1 is the card. Opening the editor moves the focus to a line edit inside the grid,
        // which is how the test gets hold of it.
        j->grade->setCurrentIndex(j->grade->model()->index(1, checkoutui::PagamentosModel::Valor));
        j->grade->edit(j->grade->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the typed digits replace the old value instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, "40");
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits from the event loop, and the window shows the saved row after it.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(j->grade->model()->index(1, checkoutui::PagamentosModel::Valor).data().toString(), "40,00");
        // 93,50 less the 40,00 on the card leaves 53,50, the amount the cash letter must then fill
        // in.
        EXPECT_EQ(j->lblRestante->text(), "53,50");
        // The payment letter is a key of the grid, so the focus returns there once the cell editor
        // is done.
        j->grade->setFocus();
        QTest::keyClick(j->grade, Qt::Key_D);
        EXPECT_EQ(j->lblRestante->text(), "0,00");
        EXPECT_EQ(j->grade->model()->index(0, checkoutui::PagamentosModel::Valor).data().toString(), "53,50");
        testsupport::screenshot(j, QStringLiteral("checkout-FechaVenda-pagamento"));
        tecla(j, Qt::Key_F10);
        EXPECT_EQ(j->paginas->currentIndex(), 1);
        EXPECT_EQ(j->windowTitle(), "Tipo de Impressão");
        EXPECT_TRUE(j->btnF5->isVisible());
        EXPECT_TRUE(j->btnF6->isVisible());
        // This test switches on the flags for F5 and F6 but not the one for F3.
        EXPECT_FALSE(j->btnF3->isVisible());
        testsupport::screenshot(j, QStringLiteral("checkout-FechaVenda-finaliza"));
        tecla(j, Qt::Key_F6);
        // If the window stayed open, the click that opened it would never return; closing it turns
        // a hang into a failure.
        if (j->isVisible()) {
            ADD_FAILURE() << "F6 left the window open";
            j->done(0);
        }
    });
    pdv.btnFinalizaClick();
    // Without this check, a window that never opened would skip every expectation in the lambda
    // unnoticed.
    EXPECT_TRUE(visto);
    EXPECT_EQ(situacao(kVenda), "F");
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=1"), "53.5");
    EXPECT_EQ(valorDe("select count(*) from CAIXA where FKVENDA=10 and TIPO_MOVIMENTO='CC'"), "1") << "the card was posted";
    EXPECT_EQ(valorDe("select CPF_NOTA from VENDAS_MASTER where CODIGO=10"), "52998224725") << "the customer's document";
    EXPECT_NE(pdv.vendaAtual(), kVenda) << "the sale screen goes on to the next sale";
}

// F10 pressed while a value is still being typed takes that value first, as leaving its field
// would: the discount typed in its edit, then the cash typed in the grid's cell.
TEST_F(JanelaFechaVenda, F10TakesTheValueStillBeingTyped)
{
    empresaFlag("HABILITA_DESCONTO_PDV", "S");
    sale::TFrmPDV &pdv = tela(kVenda);
    testsupport::quandoModal<checkoutui::FechaVendaForm>([&](checkoutui::FechaVendaForm *j) {
        j->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(j));
        // 10 % typed, and F10 at once: the discount applies and the total follows before the checks.
        tecla(j, Qt::Key_F4);
        ASSERT_EQ(QApplication::focusWidget(), j->edtPercentual);
        j->edtPercentual->selectAll();
        QTest::keyClicks(j->edtPercentual, "10");
        // The answer is queued before the key, because the warning appears while F10 is being
        // handled. Nothing has been paid yet, so the closing must stay on the payment page.
        dialogos->expectWarning("Total do pagamento menor que Total da Venda!");
        tecla(j, Qt::Key_F10);
        // 10 % of 93.50 is 9.35, which brings the total down to 84.15.
        EXPECT_EQ(valorDe("select DESCONTO from VENDAS_MASTER where CODIGO=10"), "9.35");
        EXPECT_EQ(j->lblTotal->text(), "84,15");
        EXPECT_EQ(j->paginas->currentIndex(), 0);
        // 100 typed in the cash cell, and F10 with the editor still open.
        tecla(j, Qt::Key_F8);
        j->grade->setCurrentIndex(j->grade->model()->index(0, checkoutui::PagamentosModel::Valor));
        j->grade->edit(j->grade->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "100");
        // The cell editor has the focus and belongs to this window, so F10 reaches the editor
        // first.
        tecla(j, Qt::Key_F10);
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(j->paginas->currentIndex(), 1) << "the finish page";
        j->done(0);
    });
    pdv.btnFinalizaClick();
    EXPECT_EQ(valorDe("select VALOR from VENDAS_FPG where VENDAS_MASTER=10 and ID_FORMA=1"), "100");
    // The payment is stored as the full 100 and the change separately: 100 less 84.15 is 15.85.
    EXPECT_EQ(valorDe("select TROCO from VENDAS_MASTER where CODIGO=10"), "15.85");
}

TEST_F(JanelaFechaVenda, EscAsksBeforeLeaving_NoStays)
{
    sale::TFrmPDV &pdv = tela(kVenda);
    testsupport::quandoModal<checkoutui::FechaVendaForm>([&](checkoutui::FechaVendaForm *j) {
        // False answers No and true answers Yes; each answer is queued just before the Escape that
        // uses it.
        dialogos->expectQuestion(false, "Tem certeza de que deseja sair da tela de forma de pagamento?");
        tecla(j, Qt::Key_Escape);
        EXPECT_TRUE(j->isVisible());
        dialogos->expectQuestion(true, "Tem certeza de que deseja sair da tela de forma de pagamento?");
        tecla(j, Qt::Key_Escape);
        if (j->isVisible()) {
            ADD_FAILURE() << "Yes left the window open";
            j->done(0);
        }
    });
    pdv.btnFinalizaClick();
    // Leaving does not finish the sale: its situation is not the F of a finished one, and the sale
    // screen still holds it.
    EXPECT_EQ(situacao(kVenda), "X");
    EXPECT_EQ(pdv.vendaAtual(), kVenda);
}

TEST_F(JanelaFechaVenda, ShortageDialog_ListsTheShortItemAndLinksTheChosenProduct)
{
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
    // Both products drop to a fiscal stock of 1, yet one item alone is expected in the list.
    executa("update PRODUTO set QTD_FISCAL=1 where CODIGO in (21, 22)");
    // Products 41 and 43 are the two substitutes the combo offers; the test picks the second, 43.
    produto(41, 10, "50.00", {{"DESCRICAO", "CAMISA LISA BRANCA"}, {"QTD_FISCAL", "2"}});
    produto(43, 10, "50.00", {{"DESCRICAO", "CAMISETA ESTAMPADA"}, {"QTD_FISCAL", "30"}});
    bool visto = false;
    testsupport::quandoModal<checkoutui::Estoque_FI_InsuficienteForm>([&](checkoutui::Estoque_FI_InsuficienteForm *j) {
        visto = true;
        EXPECT_EQ(j->windowTitle(), "Lista de Produtos com Estoque Fiscal Insuficiente");
        EXPECT_EQ(j->btnCorrigir->text(), "F5  Corrigir Produtos");
        ASSERT_EQ(j->grade->model()->rowCount(), 1);
        EXPECT_EQ(j->grade->model()->index(0, checkoutui::ItensCurtosModel::Descricao).data().toString(), "CAMISA POLO AZUL");
        ASSERT_EQ(j->cbSubstituto->count(), 2);
        j->cbSubstituto->setCurrentIndex(1);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it by hand.
        emit j->cbSubstituto->activated(1);
        EXPECT_TRUE(j->grade->model()->index(0, checkoutui::ItensCurtosModel::Substituto).data().toString().startsWith("43 - "));
        testsupport::screenshot(j, QStringLiteral("checkout-Estoque_FI_Insuficiente"));
        dialogos->expectInformation("Produtos alterados com sucesso!");
        tecla(j, Qt::Key_F5);
        if (j->isVisible()) {
            ADD_FAILURE() << "F5 left the dialog open";
            j->done(0);
        }
    });
    // The check is called directly, without the sale screen; the form's mostra() supplies the
    // dialog, and the call lasts until the dialog closes.
    checkout::TfrmEstoque_FI_Insuficiente::ChecaEstoqueFiscal(*dados, kVenda, checkoutui::Estoque_FI_InsuficienteForm::mostra());
    EXPECT_TRUE(visto);
    EXPECT_EQ(valorDe("select ID_PRODUTO_SIMILAR from VENDAS_DETALHE where FKVENDA=10 and ITEM=1"), "43");
}

} // namespace
