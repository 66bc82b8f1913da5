// The finish page's prints: the DAV (caixa.txt) of a cashier and of an order terminal against
// golden files laid out by hand from the DAV rules, as the bytes that reached the captured
// receipt printer; the tickets of a ticket product; the order reports asked of the report
// component (template, datasets, FPG and FFPG), and one rendered to PDF and read back.
#include "CheckoutFixture.h"
#include "FechaVendaFixture.h"

#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/PreviewInterceptado.h"
#include "support/RecordingReport.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace checkouttest;
using base::Currency;

namespace {

// Returns an expected print from the test data folder. A missing file fails the check and yields
// an empty string, so the comparison that follows fails too. The path is built from a compile-time
// macro.
QString golden(const char *nome)
{
    QFile f(QStringLiteral(RIDA_CHECKOUT_DADOS "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// Prepares the finish page of sale 10 with a receipt printer whose output is captured. A test can
// compare both the text file written beside the program and the bytes that arrived at the printer.
class PedidoDav : public FechaVendaTest {
protected:
    void SetUp() override
    {
        FechaVendaTest::SetUp();
        executa("update EMPRESA set FANTASIA='MERCADINHO BOA VISTA', ENDERECO='RUA DAS FLORES', NUMERO='100', BAIRRO='CENTRO ', "
                "CIDADE='TERESINA', UF='PI', FONE='(86) 3221-0000' where CODIGO=1");
        // The layout width. The golden files and the ticket banner below are written for 42
        // columns, so another value here would break their comparisons.
        terminalFlag("COLUNAS", 42);
        // Type 2 selects the text DAV sent to the receipt printer. The report tests further down
        // switch to 1 and 3, which go through report templates instead.
        terminalFlag("TIPOIMPRESSORA", "2");
        terminalFlag("NVIAS", 1);
        terminalFlag("MODELO", "EPSON");
        terminalFlag("PORTA", impressora.port());
        impressao = std::make_unique<core::TDMImpressao>(*dados);
    }
    checkout::TfrmFechaVenda &abre()
    {
        checkout::TfrmFechaVenda &t = fecha();
        t.impressao = impressao.get();
        return t;
    }
    // Reads a file from the program folder and keeps a copy as a test artefact. A missing file
    // gives an empty string and no artefact, so absence is tested with existe() instead.
    QString arquivo(const char *nome)
    {
        QFile f(base::pathJoin(base::programFolder(), QString::fromLatin1(nome)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        testsupport::guardaArtefato(QStringLiteral("checkout/") + QString::fromLatin1(nome), bytes);
        return QString::fromUtf8(bytes);
    }
    bool existe(const char *nome) { return QFile::exists(base::pathJoin(base::programFolder(), QString::fromLatin1(nome))); }

    // Fixes the clock from the construction of the fixture, before SetUp runs. The prints carry
    // date and time, so the golden files and the ticket lines could not match a running clock.
    base::ClockOverride hora{QDateTime(QDate(2026, 12, 18), QTime(15, 42, 7))};
    // Declared before the print module, so it is destroyed after it. Its port must also exist by
    // the time SetUp writes PORTA.
    testsupport::CapturingPrinter impressora;
    std::unique_ptr<core::TDMImpressao> impressao;
};

TEST_F(PedidoDav, Cashier_DavMatchesTheGoldenFileAndReachesThePrinter_SaleFinished)
{
    executa("update VENDAS_MASTER set OBSERVACOES='ENTREGAR APOS AS 18H' where CODIGO=10");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "100");
    t.btnConcluirClick();
    // An ASSERT, because the order button is pressed on the page that the conclusion opens, and
    // going on from another page would prove nothing.
    ASSERT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    t.cxPedidoClick();
    const QString dav = arquivo("caixa.txt");
    EXPECT_EQ(dav, golden("dav-caixa.txt"));
    // The expected bytes come from rendering the saved text with the same printer component, so
    // the test needs no copy of the printer's command codes. endsWith allows other bytes to arrive
    // before the DAV.
    const QByteArray esperado = impressao->DAZuPosPrinter1.render(dav);
    EXPECT_TRUE(impressora.waitForBytes(esperado.size()).endsWith(esperado));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(situacao(kVenda), "F");
    // Finishing through the order print marks the sale as having no NFC-e.
    EXPECT_EQ(valorDe("select FLAG_NFCE from VENDAS_MASTER where CODIGO=10"), "N");
    EXPECT_TRUE(t.botaoHabilitado["F5"]) << "F5 is enabled again";
}

TEST_F(PedidoDav, OrderTerminal_DavWithoutPaymentsAndInstalmentsInPairs)
{
    // Turns the program into an order terminal. No payment is entered before the conclusion, and
    // the sale stays at X instead of becoming F.
    dados->TerminalCaixa = false;
    // This description has 55 characters, more than the 42 columns, so the golden file also fixes
    // how a long product name is laid out.
    executa("update PRODUTO set DESCRICAO='CAMISA POLO AZUL MARINHO MANGA CURTA TAMANHO GG ALGODAO' where CODIGO=21");
    // Instalments due on 17 January, February and March 2027. Three is an odd number, so the
    // layout in pairs also has to deal with one left over.
    for (int i = 1; i <= 3; ++i)
        executa("insert into CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DTVENCIMENTO, VALOR, VL_RESTANTE, FKEMPRESA) values (:C, 10, 5, :D, 31.17, 31.17, 1)",
                {{"C", i}, {"D", QDate(2027, 1, 17).addMonths(i - 1)}});
    checkout::TfrmFechaVenda &t = abre();
    t.btnConcluirClick();
    t.cxPedidoClick();
    EXPECT_EQ(arquivo("caixa.txt"), golden("dav-pedido.txt"));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(situacao(kVenda), "X") << "the order terminal's sale screen saves the order";
}

TEST_F(PedidoDav, Tickets_QuantityTwoAndAHalfPrintsTwo_NoCopiesStillPrintsTickets)
{
    // With no copies the DAV is not printed and caixa.txt is not even written, while the tickets
    // do not depend on this setting.
    terminalFlag("NVIAS", 0);
    executa("update PRODUTO set IMPRIME_TICKET='S' where CODIGO=22");
    // 2.5 x 3.50 = 8.75. With the other item's 90.00 the sale totals 98.75, so the header is
    // updated to match and the payment covers it exactly.
    executa("update VENDAS_DETALHE set QTD=2.5, VALOR_ITEM=8.75, TOTAL=8.75 where FKVENDA=10 and ITEM=2");
    executa("update VENDAS_MASTER set SUBTOTAL=98.75, TOTAL=98.75 where CODIGO=10");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "98.75");
    t.btnConcluirClick();
    t.cxPedidoClick();
    EXPECT_FALSE(existe("caixa.txt")) << "no copies: no DAV";
    const QString ticket = arquivo("ticket.txt");
    const int codigo = linhas("select CODIGO from VENDAS_DETALHE where FKVENDA=10 and ITEM=2");
    // The ticket number is the CODIGO of the sale line, not of the sale, padded with zeros to four
    // digits.
    const QString titulo = QStringLiteral("TICKET No. %1").arg(codigo, 4, 10, QLatin1Char('0'));
    // The banner fills the 42 columns: 13 asterisks, the 15 characters of the title and 14
    // asterisks. The file holds a single ticket, whatever the quantity.
    EXPECT_EQ(ticket, QStringList({"<n>MERCADINHO BOA VISTA</n>", "</linha_simples>",
                                   "<n>" + QString(13, '*') + titulo + QString(14, '*') + "</n>", "DATA:18/12/2026",
                                   "Hora:15:42:07", "Vendedor:ANA", "</linha_simples>", "<n>CAFE TORRADO 250G</n>",
                                   "</linha_simples>", "</corte>"})
                          .join('\n') +
                      '\n');
    const QByteArray um = impressao->DAZuPosPrinter1.render(ticket);
    // Waits for the length of two tickets. The quantity 2.5 is cut to 2, and the title is counted
    // in the received bytes because ticket.txt does not show the repetition.
    const QByteArray bytes = impressora.waitForBytes(2 * um.size());
    EXPECT_EQ(bytes.count(titulo.toLatin1()), 2);
    EXPECT_TRUE(t.vFinalizou);
}

TEST_F(PedidoDav, InactivePrinter_ErrorButTheFileIsWrittenAndTheSaleFinished)
{
    // Replaces the captured printer's port with a path that does not exist, so opening the printer
    // fails.
    terminalFlag("PORTA", "/nao-existe/impressora");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    dialogos->expectError("Erro ao imprimir!");
    t.cxPedidoClick();

    // The file is written although the printer fails, and the error does not stop the sale from
    // finishing. Sale 10 appears as 0010.
    EXPECT_TRUE(arquivo("caixa.txt").contains("DAV No. 0010"));
    EXPECT_EQ(situacao(kVenda), "F");
}

TEST_F(PedidoDav, ImprimeAsks_NoToPrintStillFinishes_SecondCopyOffered)
{
    terminalFlag("IMPRIME", "S");
    empresaFlag("SEGUNDA_VIA_NFCE", "S");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    // The questions are answered in the order they come up: print, second copy, finish. The yes to
    // the second one sends the same DAV again, which is why two copies are counted with NVIAS at
    // 1.
    dialogos->expectQuestion(true, "Deseja Imprimir Pedido?");
    dialogos->expectQuestion(true, "Deseja Imprimir Segunda Via NFC-e?");
    dialogos->expectQuestion(true, "Deseja Finalizar Venda?");
    t.cxPedidoClick();
    const QByteArray um = impressao->DAZuPosPrinter1.render(arquivo("caixa.txt"));
    EXPECT_EQ(impressora.waitForBytes(2 * um.size()).count("DAV No. 0010"), 2);
    EXPECT_EQ(situacao(kVenda), "F");
}

TEST_F(PedidoDav, DefaultAction_OrderEntryPrintsTheOrder_FlagFJustFinishes)
{
    checkout::TfrmFechaVenda &t = abre();
    // Marks the form as opened from order entry. The conclusion then prints the order, finishes
    // the sale and asks to close, without a separate click on the order button.
    t.vTelaPEDIDO = QStringLiteral("S");
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_TRUE(t.fechar);
    EXPECT_TRUE(arquivo("caixa.txt").contains("DAV No. 0010"));
    EXPECT_EQ(situacao(kVenda), "F");

    // Removes the first run's file, so that its absence at the end says something about the second
    // run. The sale is also reopened with X.
    QFile::remove(base::pathJoin(base::programFolder(), QStringLiteral("caixa.txt")));
    executa("update VENDAS_MASTER set SITUACAO='X' where CODIGO=10");
    terminalFlag("FLAG", "F");
    checkout::TfrmFechaVenda &u = abre();
    paga(Dinheiro, "93.50");
    u.btnConcluirClick();
    EXPECT_TRUE(u.vFinalizou);
    EXPECT_FALSE(existe("caixa.txt"));
    EXPECT_EQ(situacao(kVenda), "F");
}

TEST_F(PedidoDav, ContextMenu_ImprimirPedidoKeptOpenAsksToFinish)
{
    terminalFlag("IMPRIME", "S");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    // Two rounds of questions. The first two belong to the order print and are refused, so nothing
    // is printed or finished. The menu entry then asks on its own account, and the two yes answers
    // finish the sale.
    dialogos->expectQuestion(false, "Deseja Imprimir Pedido?");
    dialogos->expectQuestion(false, "Deseja Finalizar Venda?");
    dialogos->expectQuestion(true, "Deseja Finalizar Pedido?");
    dialogos->expectQuestion(true, "Deseja Finalizar Venda?");
    t.ImprimirPedidoClick();
    EXPECT_FALSE(existe("caixa.txt"));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(situacao(kVenda), "F");
}

// Runs the order print through the report component. The recorder keeps the template name, the
// datasets, the variables and the actions, so a test can check them without rendering a page.
class PedidoRelatorio : public PedidoDav {
protected:
    void SetUp() override
    {
        PedidoDav::SetUp();
        terminalFlag("TIPOIMPRESSORA", "1");
        // The templates beside the program, so that their variables are asked for.
        QDir(base::programFolder()).mkpath(QStringLiteral("Relatorio"));
        // QFile::copy does not overwrite, so a template already present in the folder stays as it
        // is.
        for (const char *modelo : {"RelPedidoVenda.fr3", "RelPedidoVendaEntrega.fr3", "RelPedidoVenda80mm.fr3"})
            QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QLatin1String(modelo),
                        base::pathJoin(base::programFolder(), QStringLiteral("Relatorio/") + QLatin1String(modelo)));
        // Creating the recorder is enough for the form's reports to reach it: no test hands it to
        // the form.
        relatorios = std::make_unique<testsupport::RecordingReports>();
    }
    void TearDown() override
    {
        relatorios.reset();
        PedidoDav::TearDown();
    }
    // Pays with two kinds, 50.00 and 43.50, so that the payment text in the report has more than
    // one entry. It returns the form already concluded, ready for the order button.
    checkout::TfrmFechaVenda &pago()
    {
        checkout::TfrmFechaVenda &t = abre();
        paga(Dinheiro, "50");
        paga(Debito, "43.50");
        t.btnConcluirClick();
        return t;
    }
    std::unique_ptr<testsupport::RecordingReports> relatorios;
};

TEST_F(PedidoRelatorio, A4_TemplateDatasetsAndVariables)
{
    checkout::TfrmFechaVenda &t = pago();
    t.cxPedidoClick();
    const testsupport::ReportRecord &r = relatorios->last();
    EXPECT_EQ(r.templateName, "RelPedidoVenda.fr3");
    EXPECT_TRUE(r.actions.contains("preview"));
    const auto &p = r.last();
    // An ASSERT, because the next lines dereference the dataset and a null pointer would crash the
    // run instead of failing one test.
    ASSERT_NE(p.dataset("frxDBPV"), nullptr);
    EXPECT_EQ(p.dataset("frxDBPV")->rowCount(), 1);
    EXPECT_EQ(p.dataset("frxDBPV")->value(0, "RAZAO").toString(), "JOSÉ DOS SANTOS");
    EXPECT_EQ(p.dataset("frxDBPV")->value(0, "VENDEDOR").toString(), "ANA");
    ASSERT_NE(p.dataset("frxDBPV_Itens"), nullptr);
    EXPECT_EQ(p.dataset("frxDBPV_Itens")->rowCount(), 2);
    EXPECT_EQ(p.dataset("frxDBCliente")->value(0, "CODIGO").toInt(), 5);
    EXPECT_EQ(p.variable("FPG").toString(), " TOTAL:93,50");
    EXPECT_EQ(p.variable("FFPG").toString().toStdString(), " DINHEIRO:50,00 CARTÃO DE DÉBITO:43,50") << "the recording double supplies no value of its own";
    // The sale stores the payments between vertical bars. The FFPG variable shows the same entries
    // with a space before each and no closing mark.
    EXPECT_EQ(valorDe("select FORMA_PAGAMENTO from VENDAS_MASTER where CODIGO=10"), QString::fromUtf8("|DINHEIRO:50,00|CARTÃO DE DÉBITO:43,50|"));
    EXPECT_EQ(situacao(kVenda), "F");
}

TEST_F(PedidoRelatorio, Delivery_TemplateAndInstalmentsInFfpg)
{
    executa("insert into CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DTVENCIMENTO, VALOR, VL_RESTANTE, FKEMPRESA) values (1, 10, 5, DATE '2027-01-17', 43.5, 43.5, 1)");
    checkout::TfrmFechaVenda &t = abre();
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    // Equal to the row inserted before the conclusion except for its CODIGO. The FFPG text
    // expected below shows a single instalment entry after the payment.
    executa("insert into CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DTVENCIMENTO, VALOR, VL_RESTANTE, FKEMPRESA) values (2, 10, 5, DATE '2027-01-17', 43.5, 43.5, 1)");
    // The delivery option is what switches the template to RelPedidoVendaEntrega.fr3.
    t.chkEntrega = true;
    t.cxPedidoClick();
    const testsupport::ReportRecord &r = relatorios->last();
    EXPECT_EQ(r.templateName, "RelPedidoVendaEntrega.fr3");
    EXPECT_EQ(r.last().variable("FFPG").toString().toStdString(), " DINHEIRO:93,50 Parc: 17/01/2027 43,50");
}

TEST_F(PedidoRelatorio, Roll80mm_NoPrinterIsSaidAndTheSaleFinished_PrinterGetsOneCopy)
{
    terminalFlag("TIPOIMPRESSORA", "3");
    // Without a preview the report goes straight to the configured printer. None is configured
    // yet, so a warning is shown and the sale is still finished.
    terminalFlag("IMPRIME_PREVIEW", "N");
    checkout::TfrmFechaVenda &t = pago();
    dialogos->expectWarning("Nenhuma impressora configurada. Verifique as configurações do terminal.");
    t.cxPedidoClick();
    EXPECT_EQ(relatorios->last().templateName, "RelPedidoVenda80mm.fr3");
    EXPECT_FALSE(relatorios->last().actions.contains("preview"));
    EXPECT_EQ(situacao(kVenda), "F");

    executa("update VENDAS_MASTER set SITUACAO='X' where CODIGO=10");
    // With a printer name set, the same steps print one copy on it. The recorded action holds the
    // printer's name and the number of copies.
    terminalFlag("IMPRESSORA_FORTESREPORT", "TERMICA-80");
    checkout::TfrmFechaVenda &u = pago();
    u.cxPedidoClick();
    EXPECT_TRUE(relatorios->last().actions.contains("print TERMICA-80 1")) << relatorios->last().actions.join(", ").toStdString();
    // The lower-case "s" is deliberate in the check: the setting has to be recognised in either
    // case.
    terminalFlag("IMPRIME_PREVIEW", "s");
    executa("update VENDAS_MASTER set SITUACAO='X' where CODIGO=10");
    checkout::TfrmFechaVenda &v = pago();
    v.cxPedidoClick();
    EXPECT_TRUE(relatorios->last().actions.contains("preview"));
}

TEST_F(PedidoRelatorio, A4_RenderedToPdfShowsTheOrder)
{
    // The recorder is released before the other factory is installed, so the two are never active
    // together. TearDown resets the pointer again, which does nothing on an empty one.
    relatorios.reset();
    const QString pdf = base::pathJoin(base::programFolder(), QStringLiteral("pedido.pdf"));
    // The real engine, whose preview goes to a PDF.
    const report::ReportFactory antes = report::setReportFactory(
        [pdf] { return std::make_unique<testsupport::PreviewInterceptado>([pdf](report::Engine &r) { r.exportPdf(pdf); }); });
    checkout::TfrmFechaVenda &t = pago();
    t.cxPedidoClick();
    // The previous factory is put back before the first ASSERT. A failing ASSERT leaves the
    // function at once and would otherwise keep this PDF factory installed for later tests.
    report::setReportFactory(antes);
    ASSERT_TRUE(QFile::exists(pdf));
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout/RelPedidoVenda.pdf"), pdf);
    const QString texto = textoPdf(pdf);
    // Stops on an empty extraction, which would otherwise be reported as one failure for each
    // expected text below.
    ASSERT_FALSE(texto.isEmpty());
    for (const char *esperado : {"MERCADINHO BOA VISTA", "PEDIDO DE VENDA Nº 10", "JOSÉ DOS SANTOS", "CAMISA POLO AZUL", "CAFE TORRADO 250G",
                                 "SUBTOTAL: 93,50", "TOTAL:93,50", "PAGAMENTO: DINHEIRO:50,00 CARTÃO DE DÉBITO:43,50", "DOCUMENTO NÃO FISCAL"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
}

} // namespace
