// The pre-sale windows offscreen: the main window's keys and close question, the ticket entry
// typed into as a user does, the discount dialog, the list with its colours; screenshots of each.
#include "PreVendaFixture.h"

#include "presale/ListaPreVenda.h"
#include "presale/PrincipalPreVenda.h"
#include "presale/ui/CadPreVendaForm.h"
#include "presale/ui/JanelasPreVenda.h"
#include "presale/ui/ListaPreVendaForm.h"
#include "presale/ui/PrincipalPreVendaForm.h"
#include "registry/ui/ConsultasPessoasForm.h"

#include "core/Dados.h"

#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Visual.h"
#include "platform/base/IniFile.h"
#include "presale/ConfigPreVenda.h"
#include "support/Modal.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace presaletest {
namespace {

using testsupport::quandoModal;
using testsupport::screenshot;
using testsupport::tecla;

// Drives the real windows with key presses and clicks. A modal window blocks the call that opens
// it, so the tests register with quandoModal beforehand what is to be done inside it, and queue
// the dialog answers before the key that needs them.
class JanelasPreVenda : public PreVendaTest {
protected:
    void SetUp() override
    {
        PreVendaTest::SetUp();
        // The names are chosen for the searches below: "CA" finds CAMISETA and CALÇA but not BONÉ,
        // while "CAMISETA" finds one product.
        produto(10, QStringLiteral("CAMISETA BRANCA"), QStringLiteral("10.00"), QStringLiteral("7891000100101"));
        produto(11, QStringLiteral("CALÇA JEANS SKINNY"), QStringLiteral("89.90"), QStringLiteral("7891000100118"));
        produto(12, QStringLiteral("BONÉ AJUSTÁVEL"), QStringLiteral("35.00"), QStringLiteral("7891000100125"));
    }
    static void ativa(QWidget &w)
    {
        w.show();
        w.activateWindow();
        // Keys and focus need an active window. A failing ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A modal window about to be typed into: its keys and focus changes act only once it is
    // the active window, which the platform makes it a moment after it shows.
    static void ativo(QWidget *w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types into whichever widget has the focus, as a keyboard does, so the caller must have put
    // the focus in place first; janela itself is not used.
    static void digita(QWidget &janela, const QString &texto)
    {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        Q_UNUSED(janela);
    }
};

TEST_F(JanelasPreVenda, MainWindowShowsItsButtonsAndEscAsksBeforeClosing)
{
    presale::TFrmPrincipalPreVenda logica(*dados);
    presaleui::PrincipalPreVendaForm janela(logica, *dados);
    ativa(janela);
    EXPECT_EQ(janela.windowTitle(), "Sistema de Pré-Vendas");
    EXPECT_EQ(janela.btnNova->text(), "F2 | Nova Pré-Venda");
    EXPECT_EQ(janela.btnConsultar->text(), "F3 | Consultar Pré-Venda");
    EXPECT_EQ(janela.btnConfiguracoes->text(), "F4 | Configurações");
    EXPECT_TRUE(janela.lblIP->text().startsWith("IP Local: "));
    EXPECT_EQ(janela.lblServidor->text(), "Servidor: ");
    EXPECT_FALSE(janela.lblRelogio->text().isEmpty());
    screenshot(&janela, "prevenda-principal");
    dialogos->expectQuestion(false, "Deseja Fechar a Pré Venda?");
    tecla(janela, Qt::Key_Escape);
    // The answer No must leave the window showing; the same key with Yes at the end of the test
    // closes it.
    EXPECT_TRUE(janela.isVisible());
    // F2 opens the ticket entry on a new ticket.
    quandoModal<presaleui::CadPreVendaForm>([](presaleui::CadPreVendaForm *w) { w->reject(); });
    tecla(janela, Qt::Key_F2);
    // The ticket is stored as soon as the entry opens: the window was rejected at once, and one
    // open ticket exists all the same.
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_MASTER where SITUACAO='X'"), 1);
    dialogos->expectQuestion(true, "Deseja Fechar a Pré Venda?");
    tecla(janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
}

// Esc hides the search result first, as the ticket's own key map says; with no result showing
// it leaves the ticket as Esc leaves the other screens.
TEST_F(JanelasPreVenda, TicketEntry_EscHidesTheSearchThenLeaves)
{
    // The logic object is declared before its window and is therefore destroyed after it, so the
    // window does not outlive what it works on.
    presale::TFrmCadPreVenda logica(*dados);
    presaleui::CadPreVendaForm janela(logica);
    presaleui::CadPreVendaForm::instalaJanelas(logica, &janela);
    ativa(janela);
    // No field is clicked first: the search box has the focus when the window opens, and typing
    // there brings up the results.
    digita(janela, "CA");
    ASSERT_TRUE(janela.gridPesquisa->isVisible());
    tecla(janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.gridPesquisa->isVisible());
    EXPECT_TRUE(janela.isVisible());
    // The same key now finds no result list to hide and closes the window, without a question.
    tecla(janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(JanelasPreVenda, TicketEntryTypedAsAUserDoes)
{
    presale::TFrmCadPreVenda logica(*dados);
    presaleui::CadPreVendaForm janela(logica);
    presaleui::CadPreVendaForm::instalaJanelas(logica, &janela);
    ativa(janela);
    // Showing the window is enough to save the header. The test stops here if that failed, because
    // the lines below belong to a stored ticket.
    ASSERT_TRUE(logica.cabecalhoGravado);
    EXPECT_EQ(janela.lblFantasia->text(), "LOJA PRÉ-VENDA");
    EXPECT_EQ(janela.cbVendedor->currentText(), "BRUNO");
    EXPECT_EQ(janela.lblCliente->text(), "CONSUMIDOR FINAL");
    EXPECT_TRUE(janela.edtBusca->hasFocus());
    // A search with several results shows the result grid; Down and Enter take the first.
    digita(janela, "CA");
    EXPECT_TRUE(janela.gridPesquisa->isVisible());
    EXPECT_EQ(logica.qryPesqProd.recordCount(), 2);
    tecla(janela, Qt::Key_Down);
    EXPECT_TRUE(janela.gridPesquisa->hasFocus());
    // Enter takes the highlighted first row, which is CALÇA at 89,90 although CAMISETA was created
    // first. The search box is emptied, the results are hidden, and the focus moves on to the
    // price.
    tecla(janela, Qt::Key_Return);
    EXPECT_TRUE(janela.edtPreco->hasFocus());
    EXPECT_EQ(janela.edtPreco->text(), "89,90");
    EXPECT_TRUE(janela.edtBusca->text().isEmpty());
    EXPECT_FALSE(janela.gridPesquisa->isVisible());
    // Quantity 2, then F12 saves the line.
    janela.edtQtd->setFocus();
    janela.edtQtd->selectAll();
    digita(janela, "2");
    tecla(janela, Qt::Key_Return);
    // 2 × 89,90 = 179,80, worked out when Enter leaves the quantity.
    EXPECT_EQ(janela.edtSubTotal->text(), "179,80");
    tecla(janela, Qt::Key_F12);
    EXPECT_TRUE(janela.edtBusca->hasFocus());
    // One result: Enter takes it; leaving the line total saves it.
    digita(janela, "CAMISETA");
    tecla(janela, Qt::Key_Return);
    EXPECT_TRUE(janela.edtPreco->hasFocus());
    janela.edtTotal->setFocus();
    // Enter on the line total saves the line and returns the focus to the search box, which is why
    // the barcode can be typed straight away.
    tecla(janela, Qt::Key_Return);
    digita(janela, "7891000100125");
    tecla(janela, Qt::Key_Return);
    tecla(janela, Qt::Key_F12);
    EXPECT_EQ(logica.qryPreVendaD.recordCount(), 3);
    // 179,80 + 10,00 + 35,00 = 224,80; without a discount the subtotal and the total are equal.
    EXPECT_EQ(janela.lblSubTotal->text(), "SUBTOTAL  |  224,80");
    EXPECT_EQ(janela.lblTotal->text(), "TOTAL  |  224,80");
    // The columns keep their shares of the lines area after the lines were read again.
    EXPECT_EQ(janela.gridItens->columnWidth(2), janela.gridItens->viewport()->width() * 37 / 100);
    screenshot(&janela, "prevenda-lancamento");
    // Ctrl+Del in the lines grid after the confirmation: the first line (2 × 89,90) goes.
    janela.gridItens->setFocus();
    // Ctrl+Del works on the current row, so the row is chosen explicitly; after a reload it could
    // be another line.
    janela.gridItens->setCurrentIndex(janela.gridItens->model()->index(0, 0));
    dialogos->expectQuestion(true, "Excluir registro?");
    tecla(janela, Qt::Key_Delete, Qt::ControlModifier);
    // Without the 179,80 line, 10,00 + 35,00 = 45,00 remain, the amount the discount dialog has to
    // show next.
    EXPECT_EQ(logica.qryPreVendaD.recordCount(), 2);
    // Ctrl+D opens the discount dialog; 10 % over the ticket, confirmed.
    quandoModal<presaleui::DescontoPreVendaForm>([](presaleui::DescontoPreVendaForm *d) {
        ativo(d);
        d->edtDescontoPerc->selectAll();
        QTest::keyClicks(d->edtDescontoPerc, "10");
        // Enter leaves the percentage box, and that triggers the calculation: 10 % of 45,00 is
        // 4,50, which leaves 40,50.
        QTest::keyClick(d->edtDescontoPerc, Qt::Key_Return);
        EXPECT_EQ(d->lblValor->text(), "45,00");
        EXPECT_EQ(d->edtDescontoValor->text(), "4,50");
        EXPECT_EQ(d->lblValorComDesconto->text(), "R$ 40,50");
        screenshot(d, "prevenda-desconto");
        d->btnConfirmar->click();
    });
    tecla(janela, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(janela.lblDesconto->text(), "TOTAL DESC. |  4,50");
    EXPECT_EQ(janela.lblTotal->text(), "TOTAL  |  40,50");
    // The subtotal stays at the sum of the lines; the discount lowers only the total.
    EXPECT_EQ(janela.lblSubTotal->text(), "SUBTOTAL  |  45,00");
    screenshot(&janela, "prevenda-lancamento-desconto");
}

TEST_F(JanelasPreVenda, ClientPickerChoosesWithEnterAndEscKeepsTheTicketsClient)
{
    // The real picker, as the program installs it behind the data module's ConsultaCliente.
    dados->SeletorCliente = [this](int &codigo, QString &razao, QString &fantasia) {
        registryui::ConsClienteForm::executa(*dados, codigo, razao, fantasia);
    };
    presale::TFrmCadPreVenda logica(*dados);
    presaleui::CadPreVendaForm janela(logica);
    presaleui::CadPreVendaForm::instalaJanelas(logica, &janela);
    ativa(janela);
    const QVariantMap p{{"C", logica.cab.CODIGO}};
    // The starting client has to differ from the one picked below, or the later checks would pass
    // without any change.
    ASSERT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", p), 1);
    // The picker lists the current company's clients; a code typed, then Enter takes it.
    quandoModal<registryui::ConsClienteForm>([](registryui::ConsClienteForm *w) {
        ativo(w);
        EXPECT_GE(w->DBGrid1->model()->rowCount(), 3);
        QTest::keyClicks(w->edtLoc, "5");
        tecla(*w, Qt::Key_Return);
        // Enter should already have closed the picker. If it did not, rejecting it here ends the
        // modal loop, so the test reports a failure instead of hanging.
        if (w->isVisible()) {
            ADD_FAILURE() << "Enter did not take the client";
            w->reject();
        }
    });
    tecla(janela, Qt::Key_F8);
    // The choice is in the database at once, without finishing or saving the ticket.
    EXPECT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", p), 5);
    EXPECT_EQ(janela.lblCliente->text(), "MARIA APARECIDA");
    // Esc with another client highlighted chooses nothing: the ticket keeps MARIA.
    quandoModal<registryui::ConsClienteForm>([](registryui::ConsClienteForm *w) {
        ativo(w);
        // Emptying the search lists the other clients again, so Esc is pressed while there is
        // something else that could wrongly be taken.
        w->edtLoc->clear();
        EXPECT_GT(w->DBGrid1->model()->rowCount(), 1);
        tecla(*w, Qt::Key_Escape);
        if (w->isVisible()) {
            ADD_FAILURE() << "Esc did not close the picker";
            w->reject();
        }
    });
    tecla(janela, Qt::Key_F8);
    EXPECT_EQ(inteiro("select ID_CLIENTE from PRE_VENDA_MASTER where CODIGO=:C", p), 5);
    EXPECT_EQ(janela.lblCliente->text(), "MARIA APARECIDA");
}

TEST_F(JanelasPreVenda, DiscountDialogEscAppliesNothingAndOnlyNumbersAreTyped)
{
    quandoModal<presaleui::DescontoPreVendaForm>([](presaleui::DescontoPreVendaForm *d) {
        ativo(d);
        EXPECT_EQ(d->windowTitle(), "Desconto Pré Venda");
        EXPECT_EQ(d->lblValor->text(), "50,00");
        EXPECT_EQ(d->edtDescontoPerc->text(), "0,00");
        EXPECT_EQ(d->focusWidget(), d->edtDescontoPerc);
        d->edtDescontoPerc->clear();
        // The letter and the dot are dropped as they are typed, leaving "25"; the dot does not act
        // as a decimal separator.
        QTest::keyClicks(d->edtDescontoPerc, "2a.5");
        EXPECT_EQ(d->edtDescontoPerc->text(), "25");
        QTest::keyClick(d->edtDescontoPerc, Qt::Key_Return);
        // Enter moves on to the value box instead of confirming, so Esc is pressed when a
        // percentage has already been entered.
        EXPECT_EQ(d->focusWidget(), d->edtDescontoValor);
        QTest::keyClick(d->edtDescontoValor, Qt::Key_Escape);
        if (d->isVisible()) {
            ADD_FAILURE() << "Esc did not close the dialog";
            d->reject();
        }
    });
    // Esc yields an empty optional, which a caller can tell apart from a confirmed discount of
    // zero.
    EXPECT_FALSE(presaleui::DescontoPreVendaForm::executa(Currency(50)).has_value());
}

TEST_F(JanelasPreVenda, ListShowsStatusColoursAndTheChosenColumn)
{
    const QDate hoje = base::Clock::today();
    ticket(1, "X", 5, 1, "10.00", hoje);
    ticket(2, "F", 6, 2, "25.50", hoje);
    ticket(3, "C", 7, 2, "10.00", hoje);
    ticket(4, "I", 5, 1, "99.90", hoje);
    linhaTicket(1, 1, 10, "10.00");
    presale::TFrmListaPreVenda logica(*dados);
    presaleui::ListaPreVendaForm janela(logica);
    ativa(janela);
    EXPECT_EQ(janela.windowTitle(), "Lista de Pré-Vendas");
    QAbstractItemModel *m = janela.DBGrid1->model();
    // Looks a column up by its field name, so the checks do not depend on the order of the
    // columns.
    const auto coluna = [&](const char *campo) { return ui::colunaDaGrade(janela.DBGrid1, QString::fromLatin1(campo)); };
    // The ">>" marks the column that the search works on, which is the code when the list opens.
    EXPECT_EQ(m->headerData(coluna("CODIGO"), Qt::Horizontal).toString(), ">>Código");
    EXPECT_EQ(m->headerData(coluna("RAZAO"), Qt::Horizontal).toString(), "Cliente");
    EXPECT_TRUE(janela.edtLoc->hasFocus());
    // The expected colour by ticket code: open black, finished dark green, cancelled red, imported
    // dark red.
    const QMap<int, QColor> cores{{1, Qt::black}, {2, Qt::darkGreen}, {3, Qt::red}, {4, Qt::darkRed}};
    ASSERT_EQ(m->rowCount(), 4);
    for (int linha = 0; linha < m->rowCount(); ++linha) {
        // The code is read from the row itself, so the colour check holds in whatever order the
        // list shows the tickets.
        const int codigo = m->index(linha, coluna("CODIGO")).data().toInt();
        EXPECT_EQ(m->index(linha, coluna("RAZAO")).data(Qt::ForegroundRole).value<QColor>(), cores.value(codigo)) << codigo;
    }
    screenshot(&janela, "prevenda-lista");
    // A click on "Cliente" names it in the search frame; on "Dt. Emissão" the period shows.
    janela.DBGrid1->sortByTitle(coluna("RAZAO"));
    EXPECT_EQ(logica.idx, 1);
    EXPECT_EQ(m->headerData(coluna("RAZAO"), Qt::Horizontal).toString(), ">>Cliente");
    EXPECT_EQ(m->headerData(coluna("CODIGO"), Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(janela.frmLocalizar->title(), "Localizar Cliente");
    digita(janela, "MA");
    // The count is of tickets and not of clients: three of the four belong to clients that match
    // "MA".
    EXPECT_EQ(logica.qryPreVenda.recordCount(), 3);
    // The share is taken from the width of the window here, not from the grid's viewport as in the
    // ticket entry.
    EXPECT_EQ(janela.DBGrid1->columnWidth(coluna("RAZAO")), janela.width() * 22 / 100);
    janela.DBGrid1->sortByTitle(coluna("DATA_EMISSAO"));
    // A date is searched by period, so the period frame takes the place of the text search.
    EXPECT_TRUE(janela.frmPeriodo->isVisible());
    EXPECT_FALSE(janela.frmLocalizar->isVisible());
    // F3 on a finished ticket is refused.
    janela.edtLoc->clear();
    janela.DBGrid1->sortByTitle(coluna("CODIGO"));
    // Makes the finished ticket the current one; F3 acts on the current record and must answer
    // with the warning.
    ASSERT_TRUE(logica.qryPreVenda.locate("CODIGO", 2));
    janela.DBGrid1->setFocus();
    dialogos->expectWarning("Não é possivel Alterar.");
    tecla(janela, Qt::Key_F3);
}

TEST_F(JanelasPreVenda, PrintChooserPrintsTheTypeOfItsButtonAndSettingsWindowSaves)
{
    ticket(1, "F");
    presale::sImpressora = QStringLiteral("TERMICA BALCAO");
    {
        testsupport::RecordingReports relatorios;
        quandoModal<presaleui::ImpressaoPreVendaForm>([](presaleui::ImpressaoPreVendaForm *w) {
            ativo(w);
            EXPECT_EQ(w->windowTitle(), "Impressão Pré Venda");
            // Both buttons are clicked in one showing: printing does not close the chooser, only
            // Esc does.
            w->btnTermica->click();
            w->btnA4->click();
            tecla(*w, Qt::Key_Escape);
            if (w->isVisible()) {
                ADD_FAILURE() << "Esc did not close the chooser";
                w->reject();
            }
        });
        presaleui::ImpressaoPreVendaForm::executa(*dados, 1);
        // Stops here unless there are exactly two reports, as both are accessed by position below,
        // in the order of the clicks.
        ASSERT_EQ(relatorios.records().size(), 2u);
        EXPECT_EQ(relatorios.records().at(0)->templateName, "\\Relatorio\\RelPreVendaCupom2.fr3");
        EXPECT_EQ(relatorios.records().at(1)->templateName, "\\Relatorio\\RelPreVendaA4.fr3");
    }
    // The settings window: what the file says on show, and "Salvar" writes what is ticked.
    base::IniFile(presale::arquivoConfig()).writeInteger("Impressao", "Tipo", 1);
    // The window reads the file when it opens, so the type was written before; a checked id of 1
    // is that stored value.
    quandoModal<presaleui::ConfigImpPreVendaForm>([](presaleui::ConfigImpPreVendaForm *w) {
        EXPECT_EQ(w->windowTitle(), "Configuração de Impressão");
        EXPECT_EQ(w->rgTipo->checkedId(), 1);
        EXPECT_FALSE(w->ckPreview->isChecked());
        screenshot(w, "prevenda-configuracao");
        // Only two boxes are changed, so the test can also see that saving leaves the other
        // settings as they were.
        w->ckPreview->setChecked(true);
        w->ckPerguntaTipo->setChecked(true);
        w->btnSalvar->click();
        if (w->isVisible()) {
            ADD_FAILURE() << "Salvar did not close the window";
            w->reject();
        }
    });
    // Queued before executa, because the message appears while the handler registered above clicks
    // the save button.
    dialogos->expectInformation("Salvo com Sucesso!");
    presaleui::ConfigImpPreVendaForm::executa();
    // Reloads the globals from the file just saved. Both ticked options are on, the type is still
    // 1, and bImprimir stays off because its box was not touched.
    presale::LerIni();
    EXPECT_TRUE(presale::bPreview);
    EXPECT_TRUE(presale::bPerguntaTipoImp);
    EXPECT_EQ(presale::iTipoImp, 1);
    EXPECT_FALSE(presale::bImprimir);
}

} // namespace
} // namespace presaletest
