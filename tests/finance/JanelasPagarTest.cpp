// The payables windows offscreen, each screenshotted: the list the menu command embeds (tabs,
// selection column, F7 opening the settlement, F2 the entry, F8 the batch), the settlement typed
// and saved from its keys, and the purchase instalments dialog generated and concluded.
#include "PagarFixture.h"

#include "finance/ConsPagar.h"
#include "finance/ui/CPParcelaForm.h"
#include "finance/ui/ComandosFinance.h"
#include "finance/ui/ConsPagarForm.h"
#include "finance/ui/PagarForms.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using core::campo;

namespace financetest {
namespace {

// Drives the payables windows with real key presses and then checks both the widgets and the rows
// left in the database. Each test starts with two open instalments, 80 and 81; the list tests
// reach the window through the menu command, while the purchase tests call the dialog's static
// entry point. Work inside a modal window is written as a handler given to quandoModal before the
// key or call that opens it, because that call returns only after the window closes. The list is
// held by a guarded pointer and closed before the base fixture is torn down.
class JanelasPagar : public PagarTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the lines below already use `dados` and the database.
        PagarTest::SetUp();
        direitoTela(QStringLiteral("MnContasPagar"), QStringLiteral("SSSS"));
        dados->eSupervisor = true;
        // One instalment three days overdue and one due in twenty days, 100.00 + 50.00, which is
        // the 150,00 the list test reads as its total.
        aPagar(80, kHoje.addDays(-3), QStringLiteral("100.00"));
        aPagar(81, kHoje.addDays(20), QStringLiteral("50.00"));
    }
    void TearDown() override
    {
        // The list was opened on `dados`, so it is closed, and the events this posts are run,
        // before the base class takes the data module down. The pointer is null in the tests that
        // open no list.
        if (lista)
            lista->close();
        QApplication::processEvents();
        PagarTest::TearDown();
    }
    // The list as "Contas à Pagar" of the menu opens it.
    financeui::ConsPagarForm &abreLista()
    {
        ui::TabelaComandos tabela;
        financeui::registraComandos(tabela, *dados);
        const ui::Comando *c = tabela.busca(QStringLiteral("MnContasPagar"));
        // The ASSERT_ macros need a function returning void; this one returns a reference, hence
        // EXPECT_ here and below.
        EXPECT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
        EXPECT_EQ(c->chave, "MnContasPagar");
        c->abre(ui::telas());
        QApplication::processEvents();
        // The command hands back no window, so the list is looked up among the visible top-level
        // widgets by its type.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<financeui::ConsPagarForm *>(w); f && f->isVisible())
                lista = f;
        EXPECT_NE(lista.data(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(lista));
        return *lista;
    }
    // Replaces the whole content of a line edit by typing. Focus stays in the field afterwards, so
    // its exit code runs only when a later call moves the focus elsewhere. A widget that is no
    // line edit fails the assertion, which leaves this helper but not the calling test.
    static void digita(QWidget *w, const QString &texto)
    {
        auto *e = qobject_cast<QLineEdit *>(w);
        ASSERT_NE(e, nullptr);
        // Focus moves (and the fields' exits run) only in the active window.
        e->window()->activateWindow();
        QApplication::processEvents();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    QPointer<financeui::ConsPagarForm> lista;
};

TEST_F(JanelasPagar, MenuEmbedsTheListWhoseF7SettlesTheCurrentInstalment)
{
    financeui::ConsPagarForm &f = abreLista();
    EXPECT_EQ(f.windowTitle(), "Contas Pagar");
    EXPECT_EQ(dados->aMenu, "MnContasPagar");
    EXPECT_EQ(f.cbFornecedor->itemText(0), "<todas os fornecedores>");
    EXPECT_EQ(f.lblLocalizar->text(), "Localizar <<Número>>");
    EXPECT_EQ(f.lblTotalPagar->text(), "150,00");
    EXPECT_EQ(f.DBGrid1->proxy()->columns().first().field, "CODIGO") << "no selection on Todos";
    testsupport::screenshot(&f, QStringLiteral("finance-conspagar-lista"));
    // F7 settles the current row, so instalment 80 is made current first.
    ASSERT_TRUE(f.logica().qryCP.locate("CODIGO", 80));
    // Registered before F7 is pressed: the key press does not return until the settlement window
    // closes, so nothing written after it could act on that window.
    testsupport::quandoModal<financeui::BaixaPagarForm>([&](financeui::BaixaPagarForm *b) {
        EXPECT_EQ(b->windowTitle(), "Baixar - Contas à Pagar");
        EXPECT_EQ(b->lblSaldo->text(), "100,00");
        auto *plano = qobject_cast<QComboBox *>(b->controle("FKPLANO"));
        plano->setCurrentIndex(plano->findText("COMPRAS DE MERCADORIAS"));
        // Qt emits activated only for a choice made by the user; setting the index from code does
        // not, so the signal is sent by hand to run the form's reaction.
        emit plano->activated(plano->currentIndex());
        auto *juros = b->controle("PERC_JUROS");
        digita(juros, "2,00");
        // Typing here takes the focus from the percentage, whose exit recomputes the balance: 2%
        // of 100.00 is 2.00, so 102,00 is due and 102,00 is paid.
        digita(b->controle("VALOR_RECEBIDO"), "102,00"); // leaving the percentage
        EXPECT_EQ(b->lblSaldo->text(), "102,00");
        testsupport::screenshot(b, QStringLiteral("finance-baixapagar"));
        // The message must be scripted before F5, since it appears while that key is being
        // handled.
        dialogos->expectInformation(QStringLiteral("Baixa de título efetuada com sucesso!"));
        testsupport::tecla(*b, Qt::Key_F5);
    });
    testsupport::tecla(f, Qt::Key_F7);
    EXPECT_EQ(valor("select SITUACAO from CPAGAR where CODIGO = 80").toString(), "T");
    EXPECT_EQ(valor("select JUROS from CPAGAR where CODIGO = 80").value<base::Currency>(), dinheiro("2.00"));
    EXPECT_EQ(f.logica().codigoAtual(), 80) << "back on the instalment settled";
    // Nothing is left to settle on this instalment, so its button must be off.
    EXPECT_FALSE(f.btnBaixar->isEnabled());
    f.PageControl1->setCurrentIndex(1);
    // The second page lists the payments of the current instalment: the single one just made.
    EXPECT_EQ(f.grdPagamentos->model()->rowCount(), 1);
    testsupport::screenshot(&f, QStringLiteral("finance-conspagar-desdobramentos"));
}

TEST_F(JanelasPagar, F2OpensTheEntryAndItsRepeatsAreSaved)
{
    financeui::ConsPagarForm &f = abreLista();
    testsupport::quandoModal<financeui::CadPagarForm>([&](financeui::CadPagarForm *c) {
        EXPECT_EQ(c->windowTitle(), "Cadastro de Contas à Pagar");
        EXPECT_EQ(c->lblEmpresa->text(), "MERCADINHO BOA VISTA");
        auto *forn = qobject_cast<QComboBox *>(c->controle("FKFORNECE"));
        forn->setCurrentIndex(forn->findText("CIA DE LUZ DO PIAUI | 33444555000163"));
        // As for any choice set from code, the signal has to be sent for the form to take the
        // supplier.
        emit forn->activated(forn->currentIndex());
        digita(c->controle("DOC"), "luz-03");
        // Only digits are typed, day, month and year: 31 January 2026.
        digita(c->controle("DTVENCIMENTO"), "31012026");
        digita(c->controle("HISTORICO"), "energia");
        digita(c->controle("VALOR"), "230,10");
        c->edtParcelas->setValue(3);
        testsupport::screenshot(c, QStringLiteral("finance-cadpagar"));
        testsupport::tecla(*c, Qt::Key_F5);
    });
    testsupport::tecla(f, Qt::Key_F2);
    // Each of the three repeats carries the full 230.10, not a third of it, and the document typed
    // in lower case is stored in capitals.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where DOC = 'LUZ-03' and VALOR = 230.10 and FKFORNECE = 21"), 3);
    // Three monthly due dates starting on 31 January end on 31 March: the short month in between
    // must not pull the later ones down to its last day.
    EXPECT_EQ(valor("select max(DTVENCIMENTO) from CPAGAR where DOC = 'LUZ-03'").toDate(), QDate(2026, 3, 31));
}

TEST_F(JanelasPagar, SelectionThenF8OpensTheBatch)
{
    financeui::ConsPagarForm &f = abreLista();
    // The selection column and the batch button are checked on this tab; the first test shows that
    // the list opens without that column.
    f.abas->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(f.DBGrid1->proxy()->columns().first().field, "FLAG");
    EXPECT_TRUE(f.btnLote->isVisible());
    f.cbFornecedor->setCurrentIndex(f.cbFornecedor->findData(20));
    emit f.cbFornecedor->activated(f.cbFornecedor->currentIndex());
    // One click flags both rows of supplier 20 in the table itself, which is where the count on
    // the next line looks.
    f.chkTodos->click();
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S'"), 2);
    testsupport::screenshot(&f, QStringLiteral("finance-conspagar-selecao"));
    testsupport::quandoModal<financeui::BaixaPagarLoteForm>([&](financeui::BaixaPagarLoteForm *b) {
        EXPECT_EQ(b->windowTitle(), "Baixar - Contas à Pagar em Lote");
        // The three choices share one loop: find the item by its text, select it, then send the
        // signal the user's choice would send.
        for (const auto &[campo_, texto] : {std::pair{"FK_PLANO", "COMPRAS DE MERCADORIAS"}, {"FK_CONTA", "BANCO DO BRASIL"},
                                            {"FK_FPG", "PIX"}}) {
            auto *c = qobject_cast<QComboBox *>(b->controle(QString::fromLatin1(campo_)));
            c->setCurrentIndex(c->findText(QString::fromLatin1(texto)));
            emit c->activated(c->currentIndex());
        }
        digita(b->controle("TOTAL_PAGO"), "120,00");
        // Moves the focus off the total, so that its exit code runs before the picture is taken
        // and F5 saves.
        b->controle("DATA")->setFocus();
        testsupport::screenshot(b, QStringLiteral("finance-baixapagarlote"));
        testsupport::tecla(*b, Qt::Key_F5);
    });
    f.PageControl1->setCurrentIndex(0);
    testsupport::tecla(f, Qt::Key_F8);
    // 120.00 against 150.00 settles instalment 80 in full (100.00) and leaves 20.00 for instalment
    // 81, which stays partial with 30.00 open. The inner query orders the rows, so the first
    // letter belongs to 80.
    EXPECT_EQ(valor("select list(SITUACAO) from (select SITUACAO from CPAGAR order by CODIGO)").toString(), "T,P");
    // A saved batch also clears the flags, so the same rows are not still selected for the next
    // one.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FLAG = 'S'"), 0);
}

TEST_F(JanelasPagar, PurchaseDialogThroughTheEditorsCall)
{
    compra(1234, QStringLiteral("300.00"));
    testsupport::quandoModal<financeui::CPParcelaForm>([&](financeui::CPParcelaForm *c) {
        EXPECT_EQ(c->windowTitle(), "Contas à Pagar - Parcelas");
        EXPECT_EQ(c->edtSubTotal->text(), "300,00");
        digita(c->edtEntrada, "60,00");
        // Going to the number of instalments leaves the down payment, and its exit updates the
        // total: 300,00 - 60,00 = 240,00.
        digita(c->edtParcela, "3"); // leaving the down payment
        EXPECT_EQ(c->edtTotal->text(), "240,00");
        digita(c->edtIntervalo, "30");
        // F2 generates the instalments into the grid; F5 below is what concludes the dialog.
        testsupport::tecla(*c, Qt::Key_F2);
        EXPECT_EQ(c->grdParcelas->model()->rowCount(), 3);
        EXPECT_EQ(c->lblTotalParcelas->text(), "Total Parcelas: 240,00");
        testsupport::screenshot(c, QStringLiteral("finance-cpparcela"));
        testsupport::tecla(*c, Qt::Key_F5);
    });
    // Blocks until the handler above has closed the dialog, then reports the outcome through the
    // two flags on `dados`.
    financeui::CPParcelaForm::executa(*dados, 1234, base::Currency(300));
    EXPECT_TRUE(dados->vPodeFecharCompra);
    EXPECT_TRUE(dados->vChamaImpressao);
    // 240.00 split in three gives 80.00 each; the down payment is no instalment and shows up as
    // cash going out.
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FK_COMPRA = 1234 and VALOR = 80"), 3);
    EXPECT_EQ(valor("select SAIDA from CAIXA where FKCOMPRA = 1234").value<base::Currency>(), dinheiro("60.00"));
}

TEST_F(JanelasPagar, PurchaseDialogCancelledLeavesNothing)
{
    compra(1234, QStringLiteral("300.00"));
    testsupport::quandoModal<financeui::CPParcelaForm>([&](financeui::CPParcelaForm *c) {
        digita(c->edtParcela, "2");
        testsupport::tecla(*c, Qt::Key_F2);
        // The instalments do exist in the grid at this point, so the empty table at the end proves
        // that cancelling discards them and not that none were made.
        EXPECT_EQ(c->grdParcelas->model()->rowCount(), 2);
        testsupport::tecla(*c, Qt::Key_F4);
    });
    // Set to true beforehand so that the false expected afterwards can come only from the
    // cancelled dialog.
    dados->vPodeFecharCompra = true;
    financeui::CPParcelaForm::executa(*dados, 1234, base::Currency(300));
    EXPECT_FALSE(dados->vPodeFecharCompra);
    EXPECT_FALSE(dados->vChamaImpressao);
    EXPECT_EQ(contaLinhas("select 1 from CPAGAR where FK_COMPRA = 1234"), 0);
}

} // namespace
} // namespace financetest
