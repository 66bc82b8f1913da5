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

#include "platform/base/Paths.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"
#include "support/Modal.h"
#include "support/PreviewInterceptado.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace checkouttest;

namespace {

// Sends a key the way a user's press arrives: to the widget holding the focus when it belongs to
// `janela`, otherwise to the window itself. Shortcuts are thus tried through the focused editor or
// grid, where that widget could swallow them.
void tecla(QWidget *janela, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The focus widget belongs to the whole application: it is null when nothing has the focus,
    // and it may sit in another window, whose widget must not get the key.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key(key), mods);
}

// Adds to the database fixture what the windows need: cleaning up the sale screen's callback, and
// a cash book filled with known rows so that totals can be checked as exact texts.
class CaixaJanelas : public CaixaTest {
protected:
    void TearDown() override
    {
        // `registraComandos` leaves its callback in an object shared by the whole process. It is
        // cleared before the base fixture tears down, so no later test finds a callback installed
        // for this one.
        sale::janelasDaVenda().abreCaixa = nullptr;
        CaixaTest::TearDown();
    }
    // The book as the menu embeds it for a user with every right: December's sale, deposit of
    // `deposito` and expense of 50, November's 70 brought forward.
    checkoutui::CaixaForm *livroNaJanela(const char *deposito)
    {
        // With a deposit of 200 the book must show 12,50 + 200 = 212,50 in, 50 out, and a balance
        // of 70 + 212,50 - 50 = 232,50. The row of November has to stay out of the list and count
        // only in the balance brought forward.
        linhaCaixa(101, QDate(2026, 12, 1), 1, "12,50", "0", {{"DOC", "NF123"}, {"HISTORICO", "VENDA BALCAO"}});
        linhaCaixa(102, QDate(2026, 12, 9), 2, deposito, "0", {{"HISTORICO", "DEPOSITO CLIENTE"}});
        linhaCaixa(103, QDate(2026, 12, 9), 1, "0", "50", {{"FKPLANO", 20}});
        linhaCaixa(1, QDate(2026, 11, 9), 1, "70", "0");
        // The screen's record and the user's right to it are written before the window is
        // requested, since `executa` can return null; callers therefore assert the pointer before
        // using it.
        tela(60, QStringLiteral("MnLivroCaixa"), QStringLiteral("Livro Caixa"), 1, 1);
        direito(1, 60, QStringLiteral("SSSS"));
        checkoutui::CaixaForm *f = checkoutui::CaixaForm::executa(*dados);
        if (f) {
            f->resize(1200, 600);
            f->show();
            QApplication::processEvents();
        }
        return f;
    }
};

// Follows the opening from the command table to the sale screen: `registraComandos` installs the
// callback, `AbrirCaixa` shows the dialog through it, and the sale screen then takes over the
// result. A second sale screen covers leaving without opening.
TEST_F(CaixaJanelas, SaleScreenF2_OpensTheRegisterThroughTheDialog)
{
    ui::TabelaComandos tabela;
    checkoutui::registraComandos(tabela, *dados);
    ASSERT_TRUE(tabela.contem(QStringLiteral("MnLivroCaixa")));
    // One registration serves both sides: the back office finds its menu command in the table, and
    // the sale screen finds the dialog's callback.
    ASSERT_TRUE(sale::janelasDaVenda().abreCaixa);
    core::TDMEstoque estoque(*dados);
    dados->TerminalCaixa = true;
    sale::TFrmPDV pdv(*dados, estoque);
    pdv.btnCaixaTag = 1;
    bool visto = false;
    // The handler is set up before `AbrirCaixa`, because the modal dialog holds that call until it
    // is closed; the checks and key presses have to run from inside it.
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
        // Typed key by key so the field's filter sees each character: "a" and "x" are dropped from
        // "1a5x0,5", leaving "150,5". Setting the text directly would not exercise the key
        // handling.
        QTest::keyClicks(j->edtValor, QStringLiteral("1a5x0,5"));
        EXPECT_EQ(j->edtValor->text(), QStringLiteral("150,5")) << "letters are refused";
        testsupport::screenshot(j, QStringLiteral("checkout-AbreCaixa"));
        tecla(j, Qt::Key_F10);
    });
    pdv.AbrirCaixa();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(pdv.CaixaAberto);
    EXPECT_EQ(pdv.btnCaixaTag, 2);
    // The caption is padded to 24 characters: the 17 of "F2 | Fechar Caixa" are followed by 7
    // spaces, so a comparison with the bare text would fail.
    EXPECT_EQ(pdv.btnCaixaCaption, QStringLiteral("F2 | Fechar Caixa").leftJustified(24, QLatin1Char(' ')));
    EXPECT_EQ(pdv.lbl_StatusCaixa, QStringLiteral("CAIXA ABERTO"));
    EXPECT_EQ(dados->idCaixa, 3);
    EXPECT_EQ(dados->vConta, QStringLiteral("CAIXA 01"));
    EXPECT_EQ(dinheiroDe(QStringLiteral("select ENTRADA from CONTAS_MOVIMENTO")), dinheiro("150,5"));

    // Leaving the dialog asks, and the register stays closed.
    sale::TFrmPDV outra(*dados, estoque);
    testsupport::quandoModal<checkoutui::AbreCaixaForm>([&](checkoutui::AbreCaixaForm *j) {
        // The answer is queued before Esc is sent, because the question appears while that key
        // press is still being handled.
        dialogos->expectQuestion(true, QStringLiteral("Deseja Sair da Tela?"));
        tecla(j, Qt::Key_Escape);
    });
    outra.AbrirCaixa();
    EXPECT_FALSE(outra.CaixaAberto);
}

// The same window serves both operations, chosen by the text given to `executa`: "1" is the
// withdrawal and "2" the supply. The first is saved with F10, the second is left with Esc and must
// store nothing.
TEST_F(CaixaJanelas, Sangria_WindowStoresTheWithdrawal)
{
    // Gives the register 300 in its batch, enough for the withdrawal of 120; without it the
    // balance check would refuse.
    movimento(1, 42, "300", "0");
    testsupport::quandoModal<checkoutui::Suprimento_SangriaForm>([&](checkoutui::Suprimento_SangriaForm *j) {
        EXPECT_EQ(j->windowTitle(), QStringLiteral("SANGRIA"));
        EXPECT_TRUE(j->cbTipo->isVisible());
        EXPECT_EQ(j->cbTipo->currentText(), QStringLiteral("SANGRIA P/ CAIXA GERAL"));
        j->DBEditEh2->setFocus();
        QTest::keyClicks(j->DBEditEh2, QStringLiteral("pagamento do gas"));
        j->DBEditEh1->setText(QStringLiteral("120,00"));
        j->DBLookupCombobox1->setFieldValue(20);
        // The second destination takes the money out of the business, so the cash book gets 120 in
        // SAIDA. The first one, preselected, would enter it in the general cash as ENTRADA.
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
    // The two rows are the initial 300 and the withdrawal of 120; the supply left with Esc added
    // none.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CONTAS_MOVIMENTO")), 2);
}

TEST_F(CaixaJanelas, LivroCaixa_EmbeddedWithItsTotalsKeysAndEditor)
{
    checkoutui::CaixaForm *f = livroNaJanela("200");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dados->aMenu, QStringLiteral("MnLivroCaixa"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Livro Caixa"));
    // Four rows were written but three are listed: the one of November lies before the period
    // shown and appears only in the 70,00 brought forward.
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
    // The amounts in are 12,50, 200 and 0. None equals 100, and 200 is the only one that is not
    // below it, so a single row stays.
    QTest::keyClicks(f->edtLoc, QStringLiteral("100"));
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 1);
    f->edtLoc->clear();
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 3);

    // The entry editor on a new row, shown as the book shows it.
    checkout::TfrmCadCaixa editor(*dados);
    // The code -1 asks for a new row instead of loading an existing one, which leaves `qryCaixa`
    // in editing state until the editor saves or cancels.
    ASSERT_TRUE(editor.Abre(-1));
    editor.pnlEdicaoHabilitado = true;
    {
        // The inner block destroys this window while the editor logic and the book it was built on
        // are still alive.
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
    // Leaving by the button must cancel the new row. `qryCaixa` is shared through `dados`, so a
    // pending insert would reach whatever uses the dataset next.
    EXPECT_FALSE(core::editando(dados->qryCaixa));
    f->close();
}

// The book's keys as a user presses them in the window: F4 renders RelCaixa.fr3 (its preview
// taken as a PDF here), F6 and F12 move the focus, Del typed in the search field starts the
// deletion with its confirmation, Ctrl+Del does nothing; dates and amounts are never cut short.
TEST_F(CaixaJanelas, LivroCaixa_KeysPrintTheReportAndDeleteFromTheSearchField)
{
    dados->eSupervisor = true;
    QDir(base::programFolder()).mkpath(QStringLiteral("Relatorio"));
    // The report is loaded from the program folder, so the template is copied there first.
    // `QFile::copy` does not overwrite, so a file already at the destination would make this
    // assertion fail.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelCaixa.fr3"),
                            base::pathJoin(base::programFolder(), QStringLiteral("Relatorio/RelCaixa.fr3"))));
    // The large deposit serves two checks: amounts as wide as "12.345,67" must fit their columns,
    // and the totals need a thousands separator.
    checkoutui::CaixaForm *f = livroNaJanela("12345,67");
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    for (int coluna : {1, 6, 7}) {
        SCOPED_TRACE(coluna);
        const QFontMetrics medida(f->DBGrid1->font());
        EXPECT_GE(f->DBGrid1->columnWidth(coluna), medida.horizontalAdvance(coluna == 1 ? QStringLiteral("09/12/2026") : QStringLiteral("12.345,67")));
    }

    const QString pdf = base::pathJoin(base::programFolder(), QStringLiteral("livro-caixa-f4.pdf"));
    // The factory is replaced only around F4, so the preview exports a PDF instead of opening. The
    // former factory is put back before the first assertion, because a failed ASSERT leaves the
    // test at once and would keep the replacement for later tests.
    const report::ReportFactory antes = report::setReportFactory(
        [pdf] { return std::make_unique<testsupport::PreviewInterceptado>([pdf](report::Engine &r) { r.exportPdf(pdf); }); });
    tecla(f, Qt::Key_F4);
    report::setReportFactory(antes);
    ASSERT_TRUE(QFile::exists(pdf));
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/livro-caixa-f4.pdf"), pdf);
    const QString texto = textoPdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    // Entries are 12,50 + 12.345,67 = 12.358,17, and the balance is 70 + 12.358,17 - 50 =
    // 12.378,17. The report has to agree with the rows, the brought-forward amount included.
    for (const char *esperado : {"LIVRO CAIXA - <todas as contas>", "ORDENADO: Código", "SALDO ANTERIOR>>>", "70,00", "TOTAL ENTRADAS>>>",
                                 "12.358,17", "TOTAL SAÍDAS>>>", "50,00", "SALDO ATUAL>>>", "12.378,17"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(f->btnImprimir->isEnabled());

    f->DBGrid1->selectRow(1);
    testsupport::screenshot(f, QStringLiteral("checkout-LivroCaixa-linha"));
    tecla(f, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), f->maskInicio);
    tecla(f, Qt::Key_F12);
    EXPECT_EQ(QApplication::focusWidget(), f->cbConta);

    // Del typed in the search field deletes the current row, after its confirmation.
    f->edtLoc->setFocus();
    // The book is sorted by code here, and 101, 102 and 103 all remain for "10". The search text
    // is thus not empty when Del arrives, yet the key must act on the row and not on the text.
    QTest::keyClicks(f->edtLoc, QStringLiteral("10"));
    ASSERT_EQ(f->DBGrid1->model()->rowCount(), 3);
    // The code is read before the deletion, since the current row changes once it is gone.
    const int atual = f->logica().codigoAtual();
    ASSERT_GT(atual, 0);
    QTest::keyClick(f->edtLoc, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = :C"), {{"C", atual}}), 1) << "Ctrl+Del does nothing";
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente excluir conta?"));
    QTest::keyClick(f->edtLoc, Qt::Key_Delete);
    // Nothing pending means the confirmation was really asked; the missing row alone would not
    // show that.
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from CAIXA where CODIGO = :C"), {{"C", atual}}), 0);
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 2);
    f->close();
}

// F5 pressed while the chart-of-accounts choice still has the focus leaves it first, as the date
// taking the focus does: a debit entry clears the amount typed in "Entrada" before the row is saved.
TEST_F(CaixaJanelas, CadCaixa_F5FromThePlanChoiceLocksTheAmountFirst)
{
    checkout::TfrmCadCaixa editor(*dados);
    ASSERT_TRUE(editor.Abre(-1));
    editor.pnlEdicaoHabilitado = true;
    checkoutui::CadCaixaForm e(editor);
    e.show();
    e.activateWindow();
    QApplication::processEvents();
    const auto escolhe = [](ui::LookupCombo *c, int codigo) {
        c->setFocus();
        c->setFieldValue(codigo);
        // Qt emits `activated` only for a choice made by the user, not when code changes the
        // index, so it is emitted by hand to run the window's handlers.
        emit c->activated(c->currentIndex()); // as the user's pick
    };
    e.DBEdit3->setFocus();
    QTest::keyClicks(e.DBEdit3, QStringLiteral("CONTA DE LUZ"));
    e.DBEdit4->setFocus();
    e.DBEdit4->selectAll();
    QTest::keyClicks(e.DBEdit4, QStringLiteral("50,00"));
    escolhe(e.DBLookupComboBox2, 2);
    escolhe(e.DBLookupComboBox3, 1);
    // Chosen last so that the focus is still on this combo when F5 arrives. The 50,00 typed
    // earlier is in "Entrada", which a debit plan does not allow, and no other field takes the
    // focus in between to trigger the clearing.
    escolhe(e.DBLookupComboBox1, 20); // a debit entry, chosen last
    QTest::keyClick(e.DBLookupComboBox1, Qt::Key_F5);
    const auto linha = testsupport::linhas(dados->Conexao, QStringLiteral("select ENTRADA, SAIDA, TIPO_MOVIMENTO, FKPLANO from CAIXA"));
    ASSERT_EQ(linha.size(), 1);
    // ENTRADA is zero although 50,00 was typed, which shows that the combo's leaving code ran
    // before the row was written.
    EXPECT_EQ(linha[0][0].value<base::Currency>(), base::Currency());
    EXPECT_EQ(linha[0][2].toString(), QStringLiteral("DD"));
    EXPECT_EQ(linha[0][3].toInt(), 20);
}

} // namespace
