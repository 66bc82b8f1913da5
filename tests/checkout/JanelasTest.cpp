// The posting dialogs' windows offscreen: opened by the postings as the sale closing opens them,
// their keys, the grid's edits and total, the account lookup, and their screenshots.
#include "CheckoutFixture.h"

#include "checkout/CRParcela.h"
#include "checkout/ContaDeposito.h"
#include "checkout/FinanceiroVenda.h"
#include "checkout/ui/CRParcelaForm.h"
#include "checkout/ui/ContaDepositoForm.h"

#include "core/CamposDataset.h"

#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;

namespace {

// A key as the user presses it: on the control that has the focus, else on the window.
void tecla(QWidget *janela, int key)
{
    // The focus can be null or belong to another window; in both cases the key goes to the window
    // itself, so a shortcut still reaches it.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key));
}

// A window the test expected closed is closed anyway, so a failure never leaves the test waiting.
void garanteFechada(QDialog *janela)
{
    if (janela->isVisible()) {
        // A non-fatal failure is used on purpose: execution goes on to the reject, which ends the
        // modal loop.
        ADD_FAILURE() << "a janela continuou aberta";
        janela->reject();
    }
}

// Runs the postings with the real windows in place of callbacks that act on the dialog objects
// directly.
class Janelas : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // One set of hooks serves both dialogs: the instalment tests and the deposit tests pass
        // the same object to the postings.
        janelas = checkoutui::CRParcelaForm::janelas();
    }
    checkout::JanelasFinanceiro janelas;
};

TEST_F(Janelas, Parcelas_ProposedOnShowAndConcludedWithF7)
{
    forma({7, QStringLiteral("CREDIÁRIO"), QStringLiteral("F"), QStringLiteral("R"), 3, 30});
    pagamento(1, 7, QStringLiteral("F"), QStringLiteral("100"));
    // The yes answer makes the window propose the rows: 100,00 over 3 instalments gives the three
    // rows and the total checked below.
    dialogos->expectQuestion(true, QStringLiteral("Deseja Gerar Parcelas?"));
    bool visto = false;
    testsupport::quandoModal<checkoutui::CRParcelaForm>([&](checkoutui::CRParcelaForm *j) {
        visto = true;
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Contas Receber | Parcelas"));
        EXPECT_EQ(j->edtTotal->text(), QStringLiteral("100,00"));
        EXPECT_EQ(j->edtParcela->text(), QStringLiteral("3"));
        EXPECT_EQ(j->edtIntervalo->text(), QStringLiteral("30"));
        EXPECT_EQ(j->grdParcelas->model()->rowCount(), 3);
        EXPECT_EQ(j->lblTotalParcelas->text(), QStringLiteral("Total Parcelas: 100,00"));
        EXPECT_EQ(j->btnGerar->text(), QStringLiteral("F2 | Gerar"));
        EXPECT_EQ(j->btnConcluir->text(), QStringLiteral("F7 | Concluir"));
        EXPECT_FALSE(j->pnlCarne->isVisible());
        testsupport::screenshot(j, QStringLiteral("checkout-CRParcela"));
        // F6 opens the panel inside the same window, and its exit button hides only the panel; the
        // window must still be there to take F7.
        tecla(j, Qt::Key_F6);
        EXPECT_TRUE(j->pnlCarne->isVisible());
        j->btnSair->click();
        EXPECT_FALSE(j->pnlCarne->isVisible());
        tecla(j, Qt::Key_F7);
        garanteFechada(j);
    });
    // The call returns only after the window has closed, so the callback's results and the posted
    // rows can be checked right after it.
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(dados->vChamaImpressao);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CRECEBER where FK_VENDA = 1234")), 3);
}

TEST_F(Janelas, Parcelas_EditedValueBlocksF7UntilTheSumIsRight)
{
    forma({7, QStringLiteral("CREDIÁRIO"), QStringLiteral("F"), QStringLiteral("R"), 2, 30});
    pagamento(1, 7, QStringLiteral("F"), QStringLiteral("100"));
    dialogos->expectQuestion(true);
    testsupport::quandoModal<checkoutui::CRParcelaForm>([&](checkoutui::CRParcelaForm *j) {
        QAbstractItemModel *m = j->grdParcelas->model();
        const int coluna = 2; // Valor
        // The edit goes through the grid's model, as a typed cell would. The proposal is 50 and
        // 50, so changing the first row to 40 makes the total 40 + 50 = 90.
        ASSERT_TRUE(m->setData(m->index(0, coluna), QVariant::fromValue(Currency(40)), Qt::EditRole));
        EXPECT_EQ(j->lblTotalParcelas->text(), QStringLiteral("Total Parcelas: 90,00"));
        // Queued just before F7: 90 differs from the payment's 100, so the key must warn and leave
        // the window open.
        dialogos->expectWarning(QStringLiteral("Total das parcelas difere do Valor total da venda!"));
        tecla(j, Qt::Key_F7);
        EXPECT_TRUE(j->isVisible());
        // 40 + 60 is 100 again, and the same key now concludes. The rows may be uneven as long as
        // their sum matches.
        ASSERT_TRUE(m->setData(m->index(1, coluna), QVariant::fromValue(Currency(60)), Qt::EditRole));
        tecla(j, Qt::Key_F7);
        garanteFechada(j);
    });
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_TRUE(dados->vChamaImpressao);
    // The stored balances add up to the whole payment, so the edited values lose nothing on the
    // way to the table.
    EXPECT_EQ(valor(QStringLiteral("select sum(VL_RESTANTE) from CRECEBER where FK_VENDA = 1234")).value<Currency>(), Currency(100));
}

TEST_F(Janelas, Parcelas_F4CancelsAndTheFlagStaysCleared)
{
    forma({7, QStringLiteral("CREDIÁRIO"), QStringLiteral("F"), QStringLiteral("R"), 2, 30});
    pagamento(1, 7, QStringLiteral("F"), QStringLiteral("100"));
    // Answering no leaves the window without a proposal, and F4 then leaves it without concluding.
    dialogos->expectQuestion(false);
    testsupport::quandoModal<checkoutui::CRParcelaForm>([&](checkoutui::CRParcelaForm *j) {
        tecla(j, Qt::Key_F4);
        garanteFechada(j);
    });
    // Set to true first, so that false afterwards proves the posting cleared it and not that it
    // was never set.
    dados->vChamaImpressao = true;
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_FALSE(dados->vChamaImpressao);
}

TEST_F(Janelas, Deposito_ListsTheBankAccountsAndClosesOnlyThroughItsButtons)
{
    contaBanco(20, QStringLiteral("BANCO DO BRASIL"));
    contaBanco(21, QStringLiteral("ITAÚ"));
    forma({41, QStringLiteral("DEPÓSITO"), QStringLiteral("O"), QStringLiteral("D")});
    pagamento(2, 41, QStringLiteral("O"), QStringLiteral("40"));
    testsupport::quandoModal<checkoutui::ContaDepositoForm>([&](checkoutui::ContaDepositoForm *j) {
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Conta do Depósito"));
        EXPECT_EQ(j->btnConcluir->text(), QStringLiteral("F4|Concluir"));
        EXPECT_EQ(j->btnCancelar->text(), QStringLiteral("F5|Cancelar"));
        EXPECT_EQ(j->cbConta->count(), 2);
        testsupport::screenshot(j, QStringLiteral("checkout-ContaDeposito"));
        // Closing the window in the ordinary way is refused while neither button has been used.
        j->close();
        EXPECT_TRUE(j->isVisible());
        // F4 with no account chosen only informs; the dialog stays open for another try.
        dialogos->expectInformation(QStringLiteral("Informe a conta de destino!"));
        tecla(j, Qt::Key_F4);
        EXPECT_TRUE(j->isVisible());
        // The account is chosen by its code, 21, not by its position in the list, and the same
        // code must reach the cash book row.
        j->cbConta->setFieldValue(21);
        tecla(j, Qt::Key_F4);
        garanteFechada(j);
    });
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_TRUE(dados->vChamaImpressao);
    EXPECT_EQ(valor(QStringLiteral("select FKCONTA from CAIXA where FKVENDA = 1234 and TIPO_MOVIMENTO = 'DP'")).toInt(), 21);
}

TEST_F(Janelas, Deposito_F5PostsNothing)
{
    contaBanco(20, QStringLiteral("BANCO DO BRASIL"));
    forma({41, QStringLiteral("DEPÓSITO"), QStringLiteral("O"), QStringLiteral("D")});
    pagamento(2, 41, QStringLiteral("O"), QStringLiteral("40"));
    testsupport::quandoModal<checkoutui::ContaDepositoForm>([&](checkoutui::ContaDepositoForm *j) {
        // An account is chosen before F5, so the missing row comes from the cancel and not from an
        // empty choice.
        j->cbConta->setFieldValue(20);
        tecla(j, Qt::Key_F5);
        garanteFechada(j);
    });
    checkout::FinanceiroVenda(*dados, kVenda, janelas).LancaFinanceiro();
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from CAIXA")), 0);
}

} // namespace
