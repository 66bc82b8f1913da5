// Finishing and cancelling a ticket, and its print: the template of the type with the three data
// sets, the settings that ask, preview or pick the printer, the status texts, the real templates.
#include "PreVendaFixture.h"

#include "presale/ConfigPreVenda.h"
#include "presale/ImpressaoPreVenda.h"

#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "support/Artifacts.h"
#include "support/RecordingReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace presaletest {
namespace {

// Gives each test one product at 10,00, a configured printer and a ready ticket. Tests that check
// the print itself create a RecordingReports, which captures reports for as long as it lives;
// without one the real engine runs.
class ImpressaoPreVenda : public PreVendaTest {
protected:
    void SetUp() override
    {
        PreVendaTest::SetUp();
        produto(10, QStringLiteral("CAMISETA BRANCA"), QStringLiteral("10.00"), QStringLiteral("7891000100101"));
        // Set again for each test because sImpressora is a global, and the test of the default
        // printer clears it.
        presale::sImpressora = QStringLiteral("TERMICA BALCAO");
    }
    // A ticket of three lines, the entry installed to print as the window does.
    std::unique_ptr<presale::TFrmCadPreVenda> tresLinhas()
    {
        auto t = novaPreVenda();
        // "CAMISETA" matches the single product of SetUp, so the ticket gets three lines of 10,00
        // and a total of 30,00.
        for (int i = 0; i < 3; ++i)
            lanca(*t, "CAMISETA");
        // Each print builds a new print object. iCodPreVenda has to be set before Imprimir, since
        // it tells which ticket to load.
        t->imprime = [this](int codigo, int tipo) {
            presale::TfrmImpressaoPreVenda impressao(*dados);
            impressao.iCodPreVenda = codigo;
            impressao.Imprimir(tipo);
        };
        // Stands in for the chooser window: it only notes the ticket code, so no modal window
        // opens and the test can see that it was asked for.
        t->mostraImpressao = [this](int codigo) { escolhas << codigo; };
        return t;
    }
    QList<int> escolhas; // tickets for which the print chooser was shown
};

TEST_F(ImpressaoPreVenda, FinishingSetsFOnHeaderAndLinesAndPrintsTheConfiguredTemplate)
{
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        // Set before finishing, because cxFinalizarClick hands the configured type on to the
        // print.
        presale::iTipoImp = tipo;
        // Created anew on each turn, so relatorios.last() can only be the report of this type.
        testsupport::RecordingReports relatorios;
        auto t = tresLinhas();
        // No to a new ticket makes cxFinalizarClick return true, meaning the window may close; cab
        // then still holds the finished ticket, whose code is read below.
        dialogos->expectQuestion(false, "Deseja iniciar uma nova Pré-Venda?");
        EXPECT_TRUE(t->cxFinalizarClick());
        const QVariantMap p{{"C", t->cab.CODIGO}};
        EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=:C", p), "F");
        EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_DETALHE where FK_PREVENDA=:C and SITUACAO='F'", p), 3);
        const testsupport::ReportRecord &r = relatorios.last();
        EXPECT_EQ(r.templateName, tipo == 0 ? "\\Relatorio\\RelPreVendaCupom2.fr3" : "\\Relatorio\\RelPreVendaA4.fr3");
        EXPECT_TRUE(r.last().templateFound);
        // The recorded action contains the printer name from SetUp. On failure all the recorded
        // actions are printed, which shows where the report went instead.
        EXPECT_TRUE(r.actions.contains("print TERMICA BALCAO 1")) << r.actions.join(" | ").toStdString();
        const report::Table *m = r.last().dataset("frxDBPreM");
        const report::Table *d = r.last().dataset("frxDBPreD");
        const report::Table *e = r.last().dataset("frxDBEmpresa");
        // A data set that was not handed to the report comes back as a null pointer, so the test
        // stops here before the pointers are used.
        ASSERT_TRUE(m && d && e);
        EXPECT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->value(0, "STATUS").toString(), "FINALIZADA");
        EXPECT_EQ(m->value(0, "VENDEDOR").toString(), "BRUNO");
        EXPECT_EQ(m->value(0, "RAZAO").toString(), "CONSUMIDOR FINAL");
        EXPECT_EQ(d->rowCount(), 3);
        // Rows count from 0 and ITEM from 1, so row 2 is item 3.
        EXPECT_EQ(d->value(2, "ITEM").toInt(), 3);
        EXPECT_EQ(d->value(0, "PRODUTO").toString(), "CAMISETA BRANCA");
        EXPECT_EQ(e->value(0, "FANTASIA").toString(), "LOJA PRÉ-VENDA");
    }
}

TEST_F(ImpressaoPreVenda, FinishingAsksForANewTicketOnlyForANewOne)
{
    testsupport::RecordingReports relatorios;
    auto t = tresLinhas();
    const int primeiro = t->cab.CODIGO;
    dialogos->expectQuestion(true, "Deseja iniciar uma nova Pré-Venda?");
    // With Yes the return value is false: the window stays open and already holds the next ticket,
    // with the following code and no lines.
    EXPECT_FALSE(t->cxFinalizarClick());
    EXPECT_EQ(t->cab.CODIGO, primeiro + 1);
    EXPECT_EQ(t->qryPreVendaD.recordCount(), 0);
    // Opened from the list (tag 1): the window closes without the question.
    presale::TFrmCadPreVenda aberta(*dados);
    aberta.Tag = 1;
    // t has moved on to the new ticket, so this loads an empty one; finishing works without lines
    // too.
    aberta.carrega(t->cab.CODIGO);
    // Replaces the print with nothing, as this half of the test is only about the missing question
    // and the status.
    aberta.imprime = [](int, int) {};
    EXPECT_TRUE(aberta.cxFinalizarClick());
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=:C", {{"C", t->cab.CODIGO}}), "F");
}

TEST_F(ImpressaoPreVenda, AskingThePrintTypeShowsTheChooserInstead)
{
    presale::bPerguntaTipoImp = true;
    testsupport::RecordingReports relatorios;
    auto t = tresLinhas();
    dialogos->expectQuestion(false);
    EXPECT_TRUE(t->cxFinalizarClick());
    // Exactly one entry with this ticket's code: the chooser was asked for once, and the empty
    // record list below shows that nothing was printed directly as well.
    EXPECT_EQ(escolhas, QList<int>({t->cab.CODIGO}));
    EXPECT_TRUE(relatorios.records().empty());
    // The flag is global; left on, it would make a later test show the chooser where it expects a
    // print.
    presale::bPerguntaTipoImp = false;
}

TEST_F(ImpressaoPreVenda, CancellingAsksFirstAndPrintsNothing)
{
    testsupport::RecordingReports relatorios;
    auto t = tresLinhas();
    const QVariantMap p{{"C", t->cab.CODIGO}};
    dialogos->expectQuestion(false, "Deseja cancelar a Pré-Venda");
    // No to the first question returns false, and the ticket stays open with status X.
    EXPECT_FALSE(t->cxCancelarClick());
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=:C", p), "X");
    // Two answers are queued in the order in which the questions come: Yes to cancelling, then No
    // to starting a new ticket, which lets the window close.
    dialogos->expectQuestion(true, "Deseja cancelar a Pré-Venda").expectQuestion(false, "Deseja iniciar uma nova Pré-Venda?");
    EXPECT_TRUE(t->cxCancelarClick());
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=:C", p), "C");
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_DETALHE where FK_PREVENDA=:C and SITUACAO='C'", p), 3);
    EXPECT_TRUE(relatorios.records().empty());
}

TEST_F(ImpressaoPreVenda, FinishingSavesTheLineStillBeingEdited)
{
    testsupport::RecordingReports relatorios;
    auto t = tresLinhas();
    // Takes the product and enters quantity 2 but leaves the line unsaved, so only finishing can
    // write it as the fourth line.
    t->LocalizarProd("CAMISETA");
    ASSERT_TRUE(t->edtBuscaEnter());
    t->edtQtdExit(Currency(2));
    dialogos->expectQuestion(false);
    EXPECT_TRUE(t->cxFinalizarClick());
    const QVariantMap p{{"C", t->cab.CODIGO}};
    EXPECT_EQ(inteiro("select count(*) from PRE_VENDA_DETALHE where FK_PREVENDA=:C and SITUACAO='F'", p), 4);
    // Three lines of 10,00 plus 2 × 10,00 make 50; a total of 30 would mean that the pending line
    // was left out.
    EXPECT_EQ(dinheiro("select TOTAL from PRE_VENDA_MASTER where CODIGO=:C", p), Currency(50));
}

TEST_F(ImpressaoPreVenda, StatusTextsOfThePrint)
{
    // Pairs each status letter with the text printed for it. "Z" is a letter the program does not
    // know and checks the fallback text.
    struct Caso {
        const char *situacao, *status;
    } casos[] = {{"X", "ABERTA"}, {"F", "FINALIZADA"}, {"C", "CANCELADA"}, {"I", "IMPORTADA"}, {"Z", "NÃO IDENTIFICADO"}};
    int codigo = 100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.situacao);
        // The code is raised before use, so the tickets are 101 to 105 and each status has a
        // ticket of its own.
        ticket(++codigo, QString::fromLatin1(caso.situacao));
        testsupport::RecordingReports relatorios;
        presale::TfrmImpressaoPreVenda impressao(*dados);
        impressao.iCodPreVenda = codigo;
        impressao.Imprimir(0);
        EXPECT_EQ(relatorios.last().last().dataset("frxDBPreM")->value(0, "STATUS").toString(), QString::fromUtf8(caso.status));
    }
}

TEST_F(ImpressaoPreVenda, SettingsPreviewAskAndDefaultPrinter)
{
    ticket(50, "F");
    // Prints ticket 50 with whatever the global settings hold at the moment of the call, so each
    // block below sets them first and restores them afterwards.
    const auto imprime = [this](int tipo) {
        presale::TfrmImpressaoPreVenda impressao(*dados);
        impressao.iCodPreVenda = 50;
        impressao.Imprimir(tipo);
    };
    {
        presale::bPreview = true;
        testsupport::RecordingReports relatorios;
        imprime(1);
        EXPECT_TRUE(relatorios.last().actions.contains("preview"));
        // Restored inside its own block, otherwise the next one would preview where it expects a
        // question and a print.
        presale::bPreview = false;
    }
    {
        // Asked, and No prints nothing and says nothing more.
        presale::bImprimir = true;
        testsupport::RecordingReports relatorios;
        dialogos->expectQuestion(false, "Deseja Imprimir Pré Venda?");
        imprime(0);
        // A record exists even when the user answers No, so the test looks through its actions to
        // make sure that none of them prints or previews.
        for (const QString &a : relatorios.last().actions)
            EXPECT_FALSE(a.startsWith("print") || a == "preview") << a.toStdString();
        dialogos->expectQuestion(true, "Deseja Imprimir Pré Venda?");
        imprime(0);
        EXPECT_TRUE(relatorios.last().actions.contains("print TERMICA BALCAO 1"));
        presale::bImprimir = false;
    }
    {
        // No printer set: the system's default one.
        presale::sImpressora.clear();
        // Replaces the lookup of the system's default printer with a fixed name, so the result
        // does not depend on the machine. The hook is static and would outlive the test, hence the
        // nullptr at the end of the block.
        presale::TfrmImpressaoPreVenda::impressoraPadrao = [] { return QStringLiteral("PADRAO DO SISTEMA"); };
        testsupport::RecordingReports relatorios;
        imprime(0);
        EXPECT_TRUE(relatorios.last().actions.contains("print PADRAO DO SISTEMA 1"));
        presale::TfrmImpressaoPreVenda::impressoraPadrao = nullptr;
    }
}

TEST_F(ImpressaoPreVenda, MissingTemplatePrintsTheBuiltInLayout)
{
    ticket(51, "F");
    // Removes only the A4 file, the one type 1 loads. The print then goes on under the name
    // "PreVenda" instead of a template path, and to the same configured printer.
    QFile::remove(QDir(pasta.path()).filePath("Relatorio/RelPreVendaA4.fr3"));
    testsupport::RecordingReports relatorios;
    presale::TfrmImpressaoPreVenda impressao(*dados);
    impressao.iCodPreVenda = 51;
    impressao.Imprimir(1);
    EXPECT_EQ(relatorios.last().templateName, "PreVenda");
    EXPECT_TRUE(relatorios.last().actions.contains("print TERMICA BALCAO 1"));
}

TEST_F(ImpressaoPreVenda, PrintingErrorIsShownAndChangesNothing)
{
    ticket(52, "F");
    // The engine itself, with no printer installed in this test program.
    dialogos->expectError("Falha na impressão:\r\n");
    presale::TfrmImpressaoPreVenda impressao(*dados);
    impressao.iCodPreVenda = 52;
    // The failure has to end in the error dialog: an exception leaving Imprimir would fail the
    // test at this call.
    impressao.Imprimir(0);
    EXPECT_EQ(texto("select SITUACAO from PRE_VENDA_MASTER where CODIGO=52"), "F");
}

// The real templates rendered by the report engine: the thermal ticket and the A4 page.
TEST_F(ImpressaoPreVenda, TemplatesRenderTheTicket)
{
    auto t = tresLinhas();
    // Answers the discount question with 10,00 in place of the dialog. Over three lines of 10,00
    // that does not divide evenly (3,33 each leaves one cent), so a line reduced by 3,34 shows the
    // 6,66 looked for below.
    t->pedeDesconto = [](const Currency &) -> std::optional<Currency> { return Currency(10); };
    t->DescontoPreVenda();
    t->setObservacoes("entregar amanhã");
    // Saves the header first, because the print queries read the ticket from the database and not
    // from this object.
    t->gravaCabecalho();
    presale::TfrmImpressaoPreVenda impressao(*dados);
    impressao.iCodPreVenda = t->cab.CODIGO;
    // The ticket rendered with the template of `tipo` to `artefato`, read back as text.
    const auto renderiza = [&](int tipo, const char *artefato) -> QString {
        // Closing and reopening makes each render read the database again; otherwise the later
        // ones would still show the old status and no address.
        for (db::Query *q : {&impressao.qryPreVendaM, &impressao.qryPreVendaD}) {
            q->close();
            q->paramByName("CODIGO").setAsInteger(t->cab.CODIGO);
            q->open();
        }
        std::unique_ptr<report::Report> r = report::createReport();
        // The names must be exactly those that the templates use for their data, the same three
        // that the recorded print above is checked for.
        r->setDataset("frxDBEmpresa", report::fromDataset(dados->qryEmpresa));
        r->setDataset("frxDBPreM", report::fromDataset(impressao.qryPreVendaM));
        r->setDataset("frxDBPreD", report::fromDataset(impressao.qryPreVendaD));
        if (!r->loadFromFile(presale::TfrmImpressaoPreVenda::modelo(tipo))) {
            // ADD_FAILURE is used because ASSERT macros return void and cannot stand in a function
            // returning QString. The empty text returned then fails the content checks too.
            ADD_FAILURE() << r->notice().toStdString();
            return {};
        }
        // The name depends only on the type, so the renders with an address overwrite the earlier
        // files; the artifact name passed in differs for each render.
        const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("prevenda-%1.pdf").arg(tipo));
        r->exportPdf(pdf);
        testsupport::guardaArquivoArtefato(artefato, pdf);
        QProcess p;
        // Needs the pdftotext program. The last argument sends the text to standard output, and
        // -layout keeps words printed side by side on one line, which the search for the whole
        // address line relies on.
        p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The order matters: type 0 is rendered while the ticket is open, and the ticket is finished
    // before type 1 is.
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        const QString saida = renderiza(tipo, tipo == 0 ? "presale/prevenda-cupom.pdf" : "presale/prevenda-a4.pdf");
        // The amounts are the subtotal 30,00, the discount 10,00 and the 20,00 left to pay. The
        // note was entered in small letters and is expected in capitals.
        for (const char *esperado : {"LOJA PRÉ-VENDA", "PRÉ-VENDA Nº 1", "CONSUMIDOR FINAL", "BRUNO", "CAMISETA BRANCA",
                                     "30,00", "10,00", "20,00", "6,66", "ENTREGAR AMANHÃ", "NÃO É DOCUMENTO FISCAL"})
            EXPECT_TRUE(saida.contains(QString::fromUtf8(esperado))) << esperado << "\n" << saida.toStdString();
        // A client without an address prints no address line (no bare separators).
        EXPECT_FALSE(saida.contains(", - -")) << saida.toStdString();
        // Finish it after the first render, so that the second shows the new status.
        EXPECT_TRUE(saida.contains(tipo == 0 ? "ABERTA" : "FINALIZADA")) << saida.toStdString();
        if (tipo == 0) {
            dialogos->expectQuestion(false);
            // Finishing would otherwise print through the real engine; here only the change of
            // status is wanted.
            t->imprime = [](int, int) {};
            EXPECT_TRUE(t->cxFinalizarClick());
        }
    }
    // With an address, the client's address line.
    executa("update PESSOA set ENDERECO='RUA DAS PALMEIRAS', NUMERO='12', BAIRRO='JARDIM', MUNICIPIO='CAMPINAS', UF='SP' "
            "where CODIGO=1");
    // The ticket is already finished and is not touched again, so the address can only come from
    // the client's record as it stands when the queries are reopened.
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        const QString saida = renderiza(tipo, tipo == 0 ? "presale/prevenda-cupom-endereco.pdf" : "presale/prevenda-a4-endereco.pdf");
        EXPECT_TRUE(saida.contains("RUA DAS PALMEIRAS, 12 - JARDIM - CAMPINAS/SP")) << saida.toStdString();
    }
}

} // namespace
} // namespace presaletest
