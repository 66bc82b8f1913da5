// The receivables windows offscreen, each screenshotted: the list (its keys, the hidden
// bank-slip commands, the batch opened from F9, the cash-register mode the sale screen opens it
// in, and the list closed before the sale screen opens), the running account with its receipt
// form, the transfer dialog; the menu commands; and the three templates printed to PDF.
#include "ReceberFixture.h"

#include "finance/BaixaReceberLote.h"
#include "finance/ConsReceber.h"
#include "finance/FichaCliente.h"
#include "finance/Transferencia.h"
#include "finance/ui/BaixaReceberLoteForm.h"
#include "finance/ui/ComandosFinance.h"
#include "finance/ui/ConsReceberForm.h"
#include "finance/ui/FichaClienteForm.h"
#include "finance/ui/TransferenciaForm.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TabelaComandos.h"
#include "sale/PDV.h"
#include "support/Artifacts.h"
#include "support/Modal.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using core::campo;

namespace financetest {
namespace {

// Covers the receivables windows in three ways: opened directly and driven by keys, opened through
// the hooks the sale screen uses, and opened through the menu commands. The last test shows no
// window at all; it runs the logic classes, exports their reports to PDF and searches the
// extracted text. Handlers for modal windows and answers for message boxes are queued before the
// key that triggers them. Where a handler holds expectations, a flag it sets is checked
// afterwards, because a window that never opened would otherwise leave those expectations unrun
// without a failure.
class JanelasReceber : public ReceberTest {
protected:
    // Returns once the window is exposed; the focus checks and screenshots that follow depend on
    // that.
    static void mostra(QWidget &w)
    {
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Runs the external pdftotext, which must be installed, and reads its standard output (the
    // final "-"). UTF-8 is requested so that the accented words searched for compare equal. A wait
    // of more than 60 seconds fails the test.
    QString textoPdf(const QString &pdf)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Puts a report template in the test's own folder, under Relatorio. Calling it once per
    // template is fine, since mkpath succeeds on a folder that already exists. The result of the
    // copy is not looked at; a template that did not arrive shows up when templateFound is
    // asserted.
    void copiaModelo(const char *nome)
    {
        QDir(pasta.path()).mkpath("Relatorio");
        QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(QString::fromLatin1(nome)),
                    QDir(pasta.path()).filePath(QStringLiteral("Relatorio/") + QString::fromLatin1(nome)));
    }
};

TEST_F(JanelasReceber, ListShowsTheInstalmentsWithTotalsAndOpensTheBatchFromF9)
{
    parcelaDe(301, 1, kHoje.addDays(-2), QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje.addDays(5), QStringLiteral("50.00"), true);
    financeui::ConsReceberForm f(*dados);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Contas à Receber");
    // The overdue 100.00 and the 50.00 not yet due both count as receivable.
    EXPECT_EQ(f.lblTotalReceber->text(), "TOTAL À RECEBER | 150,00");
    EXPECT_TRUE(f.btnCarne->isVisible()) << "the booklet and the slips go with the tab \"À Receber\"";
    EXPECT_TRUE(f.btnBoleto->isVisible());
    EXPECT_FALSE(f.btnCobranca->isVisible());
    EXPECT_TRUE(f.btnLote->isVisible());
    EXPECT_TRUE(f.btnNovo->isVisible());
    EXPECT_EQ(f.btnBaixar->text(), "F8\r\nBaixar");
    testsupport::screenshot(&f, QStringLiteral("finance-consreceber"));
    // F9 without a customer chosen.
    dialogos->expectInformation(QStringLiteral("Selecione o Cliente!"));
    testsupport::tecla(f, Qt::Key_F9);
    // After the message the focus lands on the field that has to be filled.
    EXPECT_EQ(QApplication::focusWidget(), f.cbCliente);
    f.logica().ClienteEscolhido(10); // clears the customer's flags: flag both again
    executa(QStringLiteral("update CRECEBER set FLAG='S' where CODIGO in (301, 302)"));
    // The flags were changed behind the list's back with SQL, so it is read again before F9 uses
    // them.
    f.logica().Filtrar();
    // Turns true only inside the handler; without it a batch window that failed to open would go
    // unnoticed.
    bool viu = false;
    testsupport::quandoModal<financeui::BaixaReceberLoteForm>([&](financeui::BaixaReceberLoteForm *lote) {
        viu = true;
        EXPECT_EQ(lote->windowTitle(), "Baixar - Contas à Receber em Lote");
        EXPECT_EQ(lote->gradeParcelas->rowCount(), 2);
        EXPECT_EQ(qobject_cast<QLineEdit *>(lote->controle("SALDO"))->text(), "150,00");
        testsupport::screenshot(lote, QStringLiteral("finance-baixareceberlote"));
        testsupport::tecla(*lote, Qt::Key_Escape);
    });
    testsupport::tecla(f, Qt::Key_F9);
    EXPECT_TRUE(viu);
    // Leaving with Escape must not keep the batch record the window was working on.
    EXPECT_EQ(contaLinhas("select * from CRRECEBIMENTO_LOTE"), 0);
    // The search typed is composed on its thread; the latest text wins.
    f.logica().TitleClick(1);
    QTest::keyClicks(f.findChild<ui::Edit *>("edtLoc"), "302");
    // Composing runs on another thread, so the count is meaningful only after the wait; read
    // earlier, it could still be that of the unfiltered list.
    f.aguardaFiltragem();
    EXPECT_EQ(f.logica().qryCR.recordCount(), 1);
    EXPECT_EQ(campo(f.logica().qryCR, "CODIGO").asInteger(), 302);
}

TEST_F(JanelasReceber, CashRegisterModeFromTheSaleScreenAndClosedBeforeTheSaleOpens)
{
    parcela(301, kHoje, QStringLiteral("100.00"));
    // Has to run before the calls through sale::janelasDaVenda() below, which reach this window by
    // that route.
    financeui::ConsReceberForm::instala();
    // The list looks at this flag when it opens: set, it comes up in cash-register mode, with the
    // new, edit and print buttons hidden and the reversal button kept.
    dados->vLancamentoCaixa = true;
    dados->vidLote = 77;
    bool viu = false;
    testsupport::quandoModal<financeui::ConsReceberForm>([&](financeui::ConsReceberForm *l) {
        viu = true;
        EXPECT_TRUE(l->logica().modoCaixa());
        EXPECT_FALSE(l->btnNovo->isVisible());
        EXPECT_FALSE(l->btnAlterar->isVisible());
        EXPECT_FALSE(l->btnImprimir->isVisible());
        EXPECT_TRUE(l->btnEstornar->isVisible());
        testsupport::screenshot(l, QStringLiteral("finance-consreceber-caixa"));
        // Closing the window is what lets the contasReceber call below return.
        l->btnFechar->click();
    });
    sale::janelasDaVenda().contasReceber(*dados);
    // Reset so that the list opened from the menu next is the ordinary one.
    dados->vLancamentoCaixa = false;
    EXPECT_TRUE(viu);

    // "Contas à Receber" from the menu, then "PDV": the list goes first.
    ui::TabelaComandos tabela;
    financeui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnContasReceber"));
    ASSERT_NE(c, nullptr);
    c->abre(ui::telas());
    // A guarded pointer becomes null when the window is destroyed, which lets the end of the test
    // tell a freed window from a merely hidden one.
    QPointer<financeui::ConsReceberForm> aberta = financeui::ConsReceberForm::aberta();
    ASSERT_FALSE(aberta.isNull());
    EXPECT_TRUE(aberta->isVisible());
    EXPECT_EQ(dados->aMenu, "MnContasReceber");
    sale::janelasDaVenda().fechaContasReceber(); // what the back office's AbrePDV runs first
    // Qt holds a deferred deletion until control returns to the event loop; a test body never gets
    // there, so those events are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull()) << "freed when closed";
}

TEST_F(JanelasReceber, MenuCommandsOfTheReceivablesScreens)
{
    ui::TabelaComandos tabela;
    financeui::registraComandos(tabela, *dados);
    // The two embedded windows carry their menu item as key, while the modal transfer has an empty
    // one.
    const struct {
        const char *item;
        ui::Abertura abertura;
        const char *chave;
    } casos[] = {{"MnContasReceber", ui::Abertura::Embutida, "MnContasReceber"},
                 {"MnFichadeCliente", ui::Abertura::Embutida, "MnFichadeCliente"},
                 {"MnTransfConta", ui::Abertura::Modal, ""}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.item);
        const ui::Comando *c = tabela.busca(QString::fromLatin1(caso.item));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->abertura, caso.abertura);
        EXPECT_EQ(c->chave, QString::fromLatin1(caso.chave));
    }
}

TEST_F(JanelasReceber, RunningAccountListAndItsReceiptForm)
{
    dados->aMenu = QStringLiteral("MnFichadeCliente");
    direitoTela(QStringLiteral("MnFichadeCliente"), QStringLiteral("SSSS"));
    // The last two arguments are the amounts in and out. Out adds up to 150,00 and in to 120,00,
    // hence the balance of -30,00 checked below.
    ficha(1, kHoje.addDays(-2), QStringLiteral("0"), QStringLiteral("100.00"));
    ficha(2, kHoje.addDays(-1), QStringLiteral("0"), QStringLiteral("50.00"));
    ficha(3, kHoje, QStringLiteral("120.00"), QStringLiteral("0"));
    financeui::FichaClienteForm f(*dados);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Ficha de Clientes");
    f.logica().TitleClick(1);
    f.logica().Filtrar();
    // The filter was called on the logic and not from a window event, so an empty handler is
    // passed through the window before its labels are read.
    f.executaHandler([] {});
    EXPECT_EQ(f.lblSaldo->text(), "SALDO |-30,00");
    EXPECT_EQ(f.lblSaida->text(), "SAÍDA |150,00");
    testsupport::screenshot(&f, QStringLiteral("finance-fichacliente"));
    bool viu = false;
    testsupport::quandoModal<financeui::CadFichaClienteForm>([&](financeui::CadFichaClienteForm *r) {
        viu = true;
        EXPECT_EQ(r->windowTitle(), "Receber Ficha de Clientes");
        testsupport::screenshot(r, QStringLiteral("finance-cadfichaclier"));
        // F5 without a customer gives only the message and the form stays open, so Escape still
        // has a form to leave and brings up the question.
        dialogos->expectInformation(QStringLiteral("Selecione o Cliente!"));
        testsupport::tecla(*r, Qt::Key_F5);
        dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair da ficha de clientes?"));
        testsupport::tecla(*r, Qt::Key_Escape);
    });
    testsupport::tecla(f, Qt::Key_F6);
    EXPECT_TRUE(viu);
    // Still the three entries inserted above: neither the refused F5 nor the exit added one.
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTA"), 3);
}

TEST_F(JanelasReceber, TransferDialogMovesTheAmountOnF2)
{
    linhaCaixa(50, 1, kHoje, QStringLiteral("500.00"), QStringLiteral("0"));
    finance::TfrmTransferencia logica(*dados);
    financeui::TransferenciaForm f(logica);
    mostra(f);
    EXPECT_EQ(f.windowTitle(), "Transferência entre contas");
    EXPECT_EQ(f.edtValor->text(), "0,00");
    f.cbOrigem->setFieldValue(1);
    // Sent by hand because setting the value from code is not a user's choice; the destinations
    // depend on it.
    emit f.cbOrigem->activated(f.cbOrigem->currentIndex());
    // An account cannot receive from itself, so the chosen origin is missing from the
    // destinations.
    EXPECT_FALSE(logica.qryDestino.locate("CODIGO", 1));
    f.cbDestino->setFieldValue(2);
    f.edtValor->setFocus();
    f.edtValor->selectAll();
    // The "x" and the point are dropped as they are typed, leaving 120,50.
    QTest::keyClicks(f.edtValor, "12x0,5.0"); // only digits and the comma are typed
    EXPECT_EQ(f.edtValor->text(), "120,50");
    testsupport::screenshot(&f, QStringLiteral("finance-transferencia"));
    // Both boxes open during F2, the question first and the confirmation after it, so they are
    // scripted in that order.
    dialogos->expectQuestion(true, QStringLiteral("Deseja realmente fazer transferência?"))
        .expectInformation(QStringLiteral("Transferência realizada com sucesso!"));
    testsupport::tecla(f, Qt::Key_F2);
    EXPECT_FALSE(f.isVisible());
    // A transfer is two cash rows tied together by the same TRANSFERENCIA code.
    EXPECT_EQ(contaLinhas("select * from CAIXA where TRANSFERENCIA=:T", {{"T", logica.codigoOrigem}}), 2);
}

TEST_F(JanelasReceber, TemplatesPrintTheListsAndTheBatchReceipt)
{
    for (const char *m : {"RelReceber.fr3", "RelFicha.fr3", "RelReciboBobinaLote.fr3"})
        copiaModelo(m);
    // The doubled quote is SQL's way to write one apostrophe. The name is there to show that such
    // a character gets through the report's data and comes out intact in print.
    executa(QStringLiteral("update PESSOA set RAZAO='O''BRIEN MATERIAIS' where CODIGO=10"));
    parcelaDe(301, 1, kHoje, QStringLiteral("100.00"), true);
    parcelaDe(302, 1, kHoje, QStringLiteral("50.00"), true);
    ficha(1, kHoje, QStringLiteral("0"), QStringLiteral("80.00"));

    // With no form to do it, the test itself calls FormCreate and FormShow, in the order a window
    // would, before asking for the report.
    finance::TfrmConsReceber lista(*dados);
    lista.FormCreate();
    lista.FormShow();
    report::Engine r1;
    lista.preparaRelatorio(r1);
    // Checked before exporting, with the engine's notice as the failure text, so that a missing
    // template is not mistaken for wrong content.
    ASSERT_TRUE(r1.templateFound()) << r1.notice().toStdString();
    const QString pdf1 = QDir(pasta.path()).filePath("receber.pdf");
    r1.exportPdf(pdf1);
    testsupport::guardaArquivoArtefato("finance/RelReceber.pdf", pdf1);
    const QString t1 = textoPdf(pdf1);
    for (const char *e : {"RELATÓRIO DE CONTAS À RECEBER", "O'BRIEN MATERIAIS", "SITUAÇÃO:À Receber", "150,00"})
        EXPECT_TRUE(t1.contains(QString::fromUtf8(e))) << e << "\n" << t1.toStdString();

    finance::TfrmFichaCliente ficha(*dados);
    ficha.FormCreate();
    ficha.FormShow();
    report::Engine r2;
    ficha.preparaRelatorio(r2);
    ASSERT_TRUE(r2.templateFound()) << r2.notice().toStdString();
    const QString pdf2 = QDir(pasta.path()).filePath("ficha.pdf");
    r2.exportPdf(pdf2);
    testsupport::guardaArquivoArtefato("finance/RelFicha.pdf", pdf2);
    const QString t2 = textoPdf(pdf2);
    // One purchase of 80.00 and nothing received give a balance of -80,00.
    for (const char *e : {"FICHA DE CLIENTES", "COMPRA NA FICHA", "SALDO |-80,00"})
        EXPECT_TRUE(t2.contains(QString::fromUtf8(e))) << e << "\n" << t2.toStdString();

    finance::TfrmBaixaReceberLote lote(*dados);
    // Opens the batch for customer 10, whose two instalments were created flagged.
    ASSERT_TRUE(lote.Abre(10));
    campo(lote.qryLote, "FK_PLANO").setAsInteger(5);
    campo(lote.qryLote, "FK_FPG").setAsInteger(1);
    // The exact sum of both instalments, so each is paid in full and the receipt can be checked
    // for both numbers.
    campo(lote.qryLote, "TOTAL_RECEBIDO").setAsCurrency(dinheiro("150.00"));
    // Saving asks a question, answered no here; the receipt is built by the explicit call below
    // instead.
    dialogos->expectQuestion(false);
    ASSERT_TRUE(lote.btnSalvarClick());
    report::Engine r3;
    lote.preparaRecibo(r3);
    ASSERT_TRUE(r3.templateFound()) << r3.notice().toStdString();
    const QString pdf3 = QDir(pasta.path()).filePath("lote.pdf");
    r3.exportPdf(pdf3);
    testsupport::guardaArquivoArtefato("finance/RelReciboBobinaLote.pdf", pdf3);
    const QString t3 = textoPdf(pdf3);
    for (const char *e : {"COMPROVANTE DE RECEBIMENTO", "PARCELA Nº 301", "PARCELA Nº 302", "TOTAL RECEBIDO:", "150,00",
                          "OPERADOR: ADMIN"})
        EXPECT_TRUE(t3.contains(QString::fromUtf8(e))) << e << "\n" << t3.toStdString();
}

} // namespace
} // namespace financetest
