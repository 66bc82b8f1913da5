// The cash register's windows offscreen: the sale screen's F2 opens the opening dialog and shows
// the register open; the supply and withdrawal dialog; the cash book embedded by the back
// office's command with its keys; the entry editor; their screenshots.
#include "CaixaFixture.h"

#include "checkout/CadCaixa.h"
#include "checkout/Caixa.h"
#include "checkout/Suprimento_Sangria.h"
#include "checkout/ui/AbreCaixaForm.h"
#include "checkout/ui/CadCaixaForm.h"
#include "checkout/ui/CaixaForm.h"
#include "checkout/ui/ComandosCheckout.h"
#include "checkout/ui/Suprimento_SangriaForm.h"

#include "core/CamposDataset.h"
#include "core/DMEstoque.h"
#include "sale/PDV.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

void tecla(QWidget *janela, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), mods);
}

class CaixaJanelas : public CaixaTest {
protected:
    void TearDown() override
    {
        sale::TFrmPDV::janelaAbreCaixa = nullptr;
        CaixaTest::TearDown();
    }
};

TEST_F(CaixaJanelas, SaleScreenF2_OpensTheRegisterThroughTheDialog)
{
    ui::TabelaComandos tabela;
    checkoutui::registraComandos(tabela, *dados);
    ASSERT_TRUE(tabela.contem(QStringLiteral("MnLivroCaixa")));
    ASSERT_TRUE(sale::TFrmPDV::janelaAbreCaixa);
    core::TDMEstoque estoque(*dados);
    dados->TerminalCaixa = true;
    sale::TFrmPDV pdv(*dados, estoque);
    pdv.btnCaixaTag = 1;
    bool visto = false;
    testsupport::quandoModal<checkoutui::AbreCaixaForm>([&](checkoutui::AbreCaixaForm *j) {
        visto = true;
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Abertura do Caixa"));
        EXPECT_EQ(j->edtValor->text(), QStringLiteral("0,00"));
        EXPECT_EQ(j->btnAbrir->text(), QStringLiteral("F10 | Abrir"));
        EXPECT_EQ(j->btnSair->text(), QStringLiteral("Esc | Sair"));
        EXPECT_EQ(j->cbCaixa->count(), 2);
        j->cbCaixa->setFieldValue(3);
        j->edtValor->clear();
        j->edtValor->setFocus();
        QTest::keyClicks(j->edtValor, QStringLiteral("1a5x0,5"));
        EXPECT_EQ(j->edtValor->text(), QStringLiteral("150,5")) << "letters are refused";
        testsupport::screenshot(j, QStringLiteral("checkout-AbreCaixa"));
        tecla(j, Qt::Key_F10);
    });
    pdv.AbrirCaixa();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(pdv.CaixaAberto);
    EXPECT_EQ(pdv.btnCaixaTag, 2);
    EXPECT_EQ(pdv.btnCaixaCaption, QStringLiteral("F2 | Fechar Caixa").leftJustified(24, QLatin1Char(' ')));
    EXPECT_EQ(pdv.lbl_StatusCaixa, QStringLiteral("CAIXA ABERTO"));
    EXPECT_EQ(dados->idCaixa, 3);
    EXPECT_EQ(dados->vConta, QStringLiteral("CAIXA 01"));
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO")), dinheiro("150,5"));

    // Leaving the dialog asks, and the register stays closed.
    sale::TFrmPDV outra(*dados, estoque);
    testsupport::quandoModal<checkoutui::AbreCaixaForm>([&](checkoutui::AbreCaixaForm *j) {
        dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
        tecla(j, Qt::Key_Escape);
    });
    outra.AbrirCaixa();
    EXPECT_FALSE(outra.CaixaAberto);
}

TEST_F(CaixaJanelas, Sangria_WindowStoresTheWithdrawal)
{
    movimento(1, 42, "300", "0");
    testsupport::quandoModal<checkoutui::Suprimento_SangriaForm>([&](checkoutui::Suprimento_SangriaForm *j) {
        EXPECT_EQ(j->windowTitle(), QStringLiteral("SANGRIA"));
        EXPECT_TRUE(j->cbTipo->isVisible());
        EXPECT_EQ(j->cbTipo->currentText(), QStringLiteral("SANGRIA P/ CAIXA GERAL"));
        j->DBEditEh2->setFocus();
        QTest::keyClicks(j->DBEditEh2, QStringLiteral("pagamento do gas"));
        j->DBEditEh1->setText(QStringLiteral("120,00"));
        j->DBLookupCombobox1->setFieldValue(20);
        j->cbTipo->setCurrentIndex(1);
        testsupport::screenshot(j, QStringLiteral("checkout-Sangria"));
        dialogos->expectQuestion(false, QStringLiteral("Deseja imprimir comprovante?"));
        tecla(j, Qt::Key_F10);
    });
    checkoutui::Suprimento_SangriaForm::executa(*dados, QStringLiteral("1"));
    EXPECT_EQ(dinheiroDe(QStringLiteral("select SAIDA from CONTAS_MOVIMENTO where HISTORICO = 'PAGAMENTO DO GAS'")), dinheiro("120"));
    EXPECT_EQ(dinheiroDe(QStringLiteral("select SAIDA from CAIXA where HISTORICO = 'PAGAMENTO DO GAS'")), dinheiro("120"));

    testsupport::quandoModal<checkoutui::Suprimento_SangriaForm>([&](checkoutui::Suprimento_SangriaForm *j) {
        EXPECT_EQ(j->windowTitle(), QStringLiteral("SUPRIMENTO"));
        EXPECT_FALSE(j->cbTipo->isVisible());
        EXPECT_EQ(j->DBEditEh2->text(), QStringLiteral("SUPRIMENTO DE CAIXA"));
        testsupport::screenshot(j, QStringLiteral("checkout-Suprimento"));
        tecla(j, Qt::Key_Escape);
    });
    checkoutui::Suprimento_SangriaForm::executa(*dados, QStringLiteral("2"));
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 2);
}

TEST_F(CaixaJanelas, LivroCaixa_EmbeddedWithItsTotalsKeysAndEditor)
{
    linhaCaixa(101, QDate(2026, 12, 1), 1, "12,50", "0", {{"DOC", "NF123"}, {"HISTORICO", "VENDA BALCAO"}});
    linhaCaixa(102, QDate(2026, 12, 9), 2, "200", "0", {{"HISTORICO", "DEPOSITO CLIENTE"}});
    linhaCaixa(103, QDate(2026, 12, 9), 1, "0", "50", {{"FKPLANO", 20}});
    linhaCaixa(1, QDate(2026, 11, 9), 1, "70", "0");
    tela(60, QStringLiteral("MnLivroCaixa"), QStringLiteral("Livro Caixa"), 1, 1);
    direito(1, 60, QStringLiteral("SSSS"));
    checkoutui::CaixaForm *f = checkoutui::CaixaForm::executa(*dados);
    ASSERT_NE(f, nullptr);
    f->resize(1200, 600);
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(dados->aMenu, QStringLiteral("MnLivroCaixa"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Livro Caixa"));
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(f->lblSaldoAnterior->text(), QStringLiteral("SALDO ANTERIOR | 70,00"));
    EXPECT_EQ(f->lblEntrada->text(), QStringLiteral("212,50"));
    EXPECT_EQ(f->lblSaida->text(), QStringLiteral("50,00"));
    EXPECT_EQ(f->LblSaldo->text(), QStringLiteral("232,50"));
    EXPECT_TRUE(f->btnNovo->isVisible());
    EXPECT_EQ(f->btnImprimir->text(), QStringLiteral("F6 | Imprimir"));
    testsupport::screenshot(f, QStringLiteral("checkout-LivroCaixa"));

    // Typing in the search field filters by the sorted column (Entrada here).
    f->DBGrid1->sortByTitle(6);
    EXPECT_EQ(f->lblLocalizar->text(), QStringLiteral("Localizar <<Entrada>>"));
    f->edtLoc->setFocus();
    QTest::keyClicks(f->edtLoc, QStringLiteral("100"));
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 1);
    f->edtLoc->clear();
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 3);

    // The entry editor on a new row, shown as the book shows it.
    checkout::TfrmCadCaixa editor(*dados);
    ASSERT_TRUE(editor.Abre(-1));
    editor.pnlEdicaoHabilitado = true;
    {
        checkoutui::CadCaixaForm e(editor, f);
        e.show();
        QApplication::processEvents();
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Lançamento Financeiro"));
        EXPECT_EQ(e.lblEmpresa->text(), QStringLiteral("MERCADINHO BOA VISTA"));
        EXPECT_TRUE(e.pnlEdicao->isEnabled());
        EXPECT_EQ(e.btnSalvar->text(), QStringLiteral("F5 | Salvar"));
        testsupport::screenshot(&e, QStringLiteral("checkout-CadCaixa"));
        e.btnSair->click();
    }
    EXPECT_FALSE(core::editando(dados->qryCaixa));
    f->close();
}

} // namespace
