// The sales side of the earlier build on sales made through the screens: the sale cancel blocked
// by fiscal documents behind the company's switch, and the receivables list's sale items with the
// order printed on A4 (the template asked for) and on the receipt printer (the captured bytes).
#include "VendasFixture.h"

#include "legacy/CancelaVendaFiscal.h"
#include "legacy/ProdutosVendaReceber.h"
#include "legacy/ui/Legado.h"
#include "legacy/ui/ProdutosVendaForm.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "finance/ConsReceber.h"
#include "finance/ui/ConsReceberForm.h"
#include "orders/PedidoVenda.h"

#include "platform/base/Paths.h"
#include "platform/ui/Grid.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/RecordingReport.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orderstest;

namespace {

// Makes real sales through the base fixture and then runs the legacy additions on them: the cancel
// checks called from the order screen, and the receivables tab with its items, report and ticket.
// SetUp installs the additions after the base set-up and before a test builds a form, so the
// receivables form is created with the extra tab. Company and terminal flags are switched inside
// the tests, and the effects are read from dialogs, recorded reports, printer bytes and the
// database.
class VendasLegado : public VendasTest {
protected:
    void SetUp() override
    {
        VendasTest::SetUp();
        legacyui::instalaLegado();
    }
    // Walks the tab's own item query and leaves it past its last row, so code that needs the
    // current item has to position the query again.
    QList<int> produtosListados(legacy::TProdutosVendaReceber &p)
    {
        QList<int> l;
        for (p.QryItensVenda.first(); !p.QryItensVenda.eof(); p.QryItensVenda.next())
            l << int(core::campo(p.QryItensVenda, "CODIGO").asInteger());
        return l;
    }
    // The ticket as the receivables' "Bobina" writes it to caixa.txt and sends it to the printer.
    QString bobina(int venda, bool caixa, bool endereco, const QString &artefato)
    {
        testsupport::CapturingPrinter impressora;
        // Sets the terminal to 42 columns and points its printer port at the simulator, so the
        // bytes sent to the port can be captured.
        terminalFlag(QStringLiteral("COLUNAS"), 42);
        terminalFlag(QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("2"));
        terminalFlag(QStringLiteral("MODELO"), QStringLiteral("EPSON"));
        terminalFlag(QStringLiteral("PORTA"), impressora.port());
        dados->qryTerminal.refresh(); // the terminal row as this computer reads it now
        core::TDMImpressao impressao(*dados);
        dados->TerminalCaixa = caixa;
        legacy::TProdutosVendaReceber p(*dados);
        // The tab prints through this module, so it has to be given before the print button is
        // used. The module is created after the terminal row was refreshed, with the new port
        // already in that row.
        p.impressao = &impressao;
        p.chkEntrega = endereco;
        // Opens the sale on the tab first; the print button then works on that sale.
        p.TabSheet3Show(venda);
        p.Button5Click();
        QFile f(base::pathJoin(base::programFolder(), QStringLiteral("caixa.txt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        testsupport::guardaArtefato(QStringLiteral("legacy/") + artefato, bytes);
        const QString texto = QString::fromUtf8(bytes);
        // The expected bytes are built from the file's text by the same printer object, so the
        // comparison covers its control codes as well as the words.
        const QByteArray esperado = impressao.DAZuPosPrinter1.render(texto);
        // Waits until that many bytes have come in and compares only the end of the capture, so
        // anything sent to the port before the ticket doesn't matter.
        EXPECT_TRUE(impressora.waitForBytes(esperado.size()).endsWith(esperado)) << "the ticket reached the receipt printer";
        // The flag belongs to dados, which outlives this helper, so it is put back to cashier
        // before returning.
        dados->TerminalCaixa = true;
        return texto;
    }
};

TEST_F(VendasLegado, CancelBlockedByFiscalDocuments_OnlyWithTheCompanySwitch)
{
    // One finished sale serves all twelve combinations, because each round ends with a refusal or
    // a declined question and leaves it uncancelled.
    const int venda = vendaFinalizada({{11, "1"}}, {{Dinheiro, "10"}});
    executa(QStringLiteral("insert into NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, FKEMPRESA) values (1, :V, 'T', 1)"), {{"V", venda}});
    executa(QStringLiteral("insert into NFE_MASTER (CODIGO, FKVENDA, SITUACAO, FKEMPRESA, NUMERO, SERIE) values (900, :V, '1', 1, 1, '1')"),
            {{"V", venda}});
    const QString nfce = QStringLiteral("Venda não pode ser cancelada!\rExiste NFCe emitido para esta venda!");
    const QString nfe = QStringLiteral("Venda não pode ser cancelada!\rExiste NFe emitido para esta venda!");
    const QString depois = QStringLiteral("Venda não pode ser cancelada!\rExiste NFC-e emitida para esta venda!"); // the later checks
    const QString segue = QStringLiteral("Tem certeza que CANCELAR PEDIDO?");
    struct Caso {
        const char *bloqueia, *nfce, *nfe;
        // A reference, not a copy, because the loop compares its address with that of segue to
        // tell the question from the refusals. The message strings must therefore be declared
        // before the table and outlive it.
        const QString &esperado;
    } casos[] = {
        {"S", "T", "1", nfce}, {"S", "T", "2", nfce}, {"S", "T", "3", nfce},
        {"S", "C", "1", nfe},  {"S", "C", "2", nfe},  {"S", "C", "3", segue},
        {"N", "T", "1", depois}, {"N", "T", "2", depois}, {"N", "T", "3", depois},
        {"N", "C", "1", segue}, {"N", "C", "2", segue}, {"N", "C", "3", segue},
    };
    orders::TfrmPedidoVenda l(*dados, *estoque);
    l.FormCreate();
    l.btnCancelarVisivel = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("MULTI_IDIOMA %1, NFC-e %2, NF-e %3").arg(c.bloqueia, c.nfce, c.nfe).toStdString());
        empresaFlag(QStringLiteral("MULTI_IDIOMA"), QString::fromLatin1(c.bloqueia));
        executa(QStringLiteral("update NFCE_MASTER set SITUACAO = :S"), {{"S", QString::fromLatin1(c.nfce)}});
        executa(QStringLiteral("update NFE_MASTER set SITUACAO = :S"), {{"S", QString::fromLatin1(c.nfe)}});
        // Opens the sale again after the rows have been changed, so each round starts from the
        // state just written.
        l.AbreVenda(venda);
        if (&c.esperado == &segue)
            dialogos->expectQuestion(false, segue); // every check passed: the later build asks; the test declines
        else
            dialogos->expectInformation(c.esperado);
        l.Cancelar();
        EXPECT_EQ(dialogos->pending(), 0);
    }
    // Still finished after all rounds, so neither a refusal nor a declined question changed the
    // sale.
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "F");
    // The last round left the NFC-e at C and the NF-e at 3, so neither counts as a live document
    // for the sale.
    EXPECT_FALSE(legacy::TemNFe(*dados, venda)) << "its only NF-e is cancelled";
    EXPECT_FALSE(legacy::TemNFCe(*dados, venda));
    // Sets the same NF-e back to 2. The answer turns to true at once, so the function looks at the
    // table on each call.
    executa(QStringLiteral("update NFE_MASTER set SITUACAO = '2'"));
    EXPECT_TRUE(legacy::TemNFe(*dados, venda));
}

TEST_F(VendasLegado, WithTheSwitchOn_ASaleWhoseDocumentsAreCancelledIsCancelled)
{
    // Two units of product 12 at 15 each make the 30 paid in cash.
    const int venda = vendaFinalizada({{12, "2"}}, {{Dinheiro, "30"}});
    // Situation 3 is the one the check lets through, so the sale can be cancelled with the switch
    // on even though an NF-e row exists for it.
    executa(QStringLiteral("insert into NFE_MASTER (CODIGO, FKVENDA, SITUACAO, FKEMPRESA, NUMERO, SERIE) values (901, :V, '3', 1, 2, '1')"),
            {{"V", venda}});
    empresaFlag(QStringLiteral("MULTI_IDIOMA"), QStringLiteral("S"));
    orders::TfrmPedidoVenda l(*dados, *estoque);
    l.FormCreate();
    l.btnCancelarVisivel = true;
    l.AbreVenda(venda);
    // The question is answered yes this time, so the cancel runs to its end and then reports
    // success. Both dialogs are queued beforehand, in the order they appear.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR PEDIDO?"));
    dialogos->expectInformation(QStringLiteral("Pedido de Venda Cancelado Com Sucesso!"));
    l.Cancelar();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from VENDAS_MASTER where CODIGO = %1").arg(venda)), "C");
    EXPECT_EQ(saldo(12), Currency::fromUnits(20)) << "the later build's cancel put the stock back";
}

TEST_F(VendasLegado, ReceivablesTab_FollowsTheInstalmentsSale)
{
    // The first sale is 2 x 10 + 1 x 15 = 35 and the second is 1 x 50. Each is sold on credit in a
    // single instalment, which gives the receivables list exactly one row per sale.
    const int a = vendaFinalizada({{11, "2"}, {12, "1"}}, {{Crediario, "35"}}, parcelasDe({"35"}));
    const int b = vendaFinalizada({{14, "1"}}, {{Crediario, "50"}}, parcelasDe({"50"}));
    // Due this month, so that the list's first filter shows both.
    executa(QStringLiteral("update CRECEBER set DTVENCIMENTO = :D"), {{"D", kDia.addDays(5)}});
    financeui::ConsReceberForm f(*dados);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The form doesn't hand out the tab directly, so it is searched for among the form's children.
    auto *aba = f.findChild<legacyui::ProdutosVendaForm *>();
    ASSERT_NE(aba, nullptr) << "the receivables list has the tab of the earlier build";
    EXPECT_EQ(aba->tabText(1), QStringLiteral("Produtos da Venda"));
    EXPECT_FALSE(aba->PnlImprimir1->isVisible());
    aba->setCurrentWidget(aba->TabSheet3);
    db::Query &cr = f.logica().qryCR;
    ASSERT_EQ(cr.recordCount(), 2);
    for (int linha = 0; linha < 2; ++linha) {
        SCOPED_TRACE(linha);
        // Selecting a grid row moves the list's dataset, and the tab follows it to that
        // instalment's sale.
        f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(linha, 1));
        QApplication::processEvents();
        // The sale is read from the current row instead of being assumed, because both instalments
        // have the same due date and either may come first.
        const int venda = int(core::campo(cr, "FK_VENDA").asInteger());
        EXPECT_EQ(aba->logica().vendaAtual(), venda);
        EXPECT_EQ(produtosListados(aba->logica()), venda == a ? (QList<int>{11, 12}) : QList<int>{14});
        EXPECT_EQ(aba->DBGrid3->model()->rowCount(), venda == a ? 2 : 1);
    }
    // The checks above tell the sales apart by comparing with a, which only means something if the
    // two codes differ.
    EXPECT_NE(a, b);
    // The print options start hidden, are opened by this button and are closed again by btnSair;
    // the screenshot is taken while they are open.
    aba->PnlImprimir->click();
    EXPECT_TRUE(aba->PnlImprimir1->isVisible());
    EXPECT_EQ(aba->PnlImprimir1->title(), QStringLiteral("Impressão | Pedido de Venda"));
    testsupport::screenshot(&f, QStringLiteral("legacy-contas-receber-produtos-da-venda"));
    aba->btnSair->click();
    EXPECT_FALSE(aba->PnlImprimir1->isVisible());
}

TEST_F(VendasLegado, Visualizar_TemplateByTheAddressBox)
{
    // The sale of 50 is split into 20 in cash and 30 on credit, so the report is prepared from a
    // sale with two kinds of payment.
    const int venda = vendaFinalizada({{14, "1"}}, {{Dinheiro, "20"}, {Crediario, "30"}}, parcelasDe({"30"}));
    legacy::TProdutosVendaReceber p(*dados);
    p.TabSheet3Show(venda);
    for (const bool entrega : {false, true}) {
        SCOPED_TRACE(entrega);
        // A new recorder for each round, so last() can't return the report of the round before.
        testsupport::RecordingReports gravado;
        p.chkEntrega = entrega;
        p.Button4Click();
        const testsupport::ReportRecord &r = gravado.last();
        // Comparing the end of the name is enough to tell the templates apart, because the one
        // with the address ends in Entrega.fr3.
        EXPECT_TRUE(r.templateName.endsWith(entrega ? QStringLiteral("RelPedidoVendaEntrega.fr3") : QStringLiteral("RelPedidoVenda.fr3")))
            << r.templateName.toStdString();
        EXPECT_TRUE(r.actions.join(u',').contains(QStringLiteral("preview"))) << r.actions.join(u',').toStdString();
        // Stops the test here when nothing was prepared, since the last preparation is read just
        // below.
        ASSERT_FALSE(r.preparations.empty());
        const report::Table *pv = r.last().dataset(QStringLiteral("frxDBPV"));
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(pv->value(0, QStringLiteral("CODIGO")).toInt(), venda);
        EXPECT_EQ(r.last().dataset(QStringLiteral("frxDBCliente"))->value(0, QStringLiteral("RAZAO")).toString(), QStringLiteral("MARIA DA SILVA"));
        // One row, matching the single item sold; the header and customer checks above show that
        // all three tables belong to this sale.
        EXPECT_EQ(r.last().dataset(QStringLiteral("frxDBItens"))->rowCount(), 1);
    }
}

TEST_F(VendasLegado, Bobina_TheSalesListsTicket_TotalsAndPaymentsOnlyOnACashier)
{
    // The total is 2 x 10 + 15 = 35, paid with 20 in cash and 15 on credit in two instalments of
    // 7,50.
    const int venda = vendaFinalizada({{11, "2"}, {12, "1"}}, {{Dinheiro, "20"}, {Crediario, "15"}}, parcelasDe({"7.50", "7.50"}));
    // Prints the same sale twice, first as a cashier with the address box ticked, then as a
    // counter terminal without it, so the two texts can be compared part by part.
    const QString caixa = bobina(venda, true, true, QStringLiteral("caixa-terminal-caixa.txt"));
    const QString balcao = bobina(venda, false, false, QStringLiteral("caixa-terminal-balcao.txt"));
    // The same ticket the sales list prints for the sale.
    for (const QString &t : {caixa, balcao}) {
        // The sale number is padded with zeros to four digits, so sale 7 would print as 0007.
        EXPECT_TRUE(t.contains(QStringLiteral("NOTA No. %1").arg(venda, 4, 10, QLatin1Char('0')))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Cliente...: 0005=>MARIA DA SILVA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("CAMISETA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total......: 35,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("DOCUMENTO NAO FISCAL"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Parcelas"))) << t.toStdString();
    }
    // These labels make up the payment part of the ticket. They must be present for the cashier
    // and missing for the counter, while the total and the instalments above appear on both.
    for (const char *so : {"SubtTotal..:", "Desconto...:", "Valor Pago.:", "Troco......:", "Forma de pagamento", "DINHEIRO"}) {
        EXPECT_TRUE(caixa.contains(QString::fromUtf8(so))) << so;
        EXPECT_FALSE(balcao.contains(QString::fromUtf8(so))) << so << "\n" << balcao.toStdString();
    }
    EXPECT_TRUE(caixa.contains(QStringLiteral("CNPJ/CPF..:529.982.247-25"))) << "the address block with the box ticked";
    EXPECT_FALSE(balcao.contains(QStringLiteral("CNPJ/CPF..:")));
}

} // namespace
