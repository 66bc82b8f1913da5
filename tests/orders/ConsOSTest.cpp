// The service-order list on the database: this month's orders highest number first, the search
// by column, reopen (its variant stock stored with the 'A'), view, cancel with its stock and
// the refusals, and RelOS / RelOS80 rendered to PDF.
#include "OrdensFixture.h"

#include "orders/CadOS.h"
#include "orders/ConsOS.h"

#include "core/CamposDataset.h"
#include "support/Artifacts.h"
#include "support/PreviewInterceptado.h"
#include "support/TempDir.h"

#include "platform/base/Paths.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmCadOS;
using orders::TfrmConsOS;

namespace {

// The tests insert their orders first and then open the list with lista(), because the list is
// read while it opens. Dialogs are queued on dialogos before the call that raises them, since
// question and answer both happen inside that call. Hooks such as mostraEditor take the place of
// the user working in the editor.
class ConsOS : public OrdensTest {
protected:
    // Runs the form's start in its fixed order: FormCreate, then the button flags, then FormShow.
    // The three flags are set by hand so that new, change and cancel are on offer whatever
    // FormCreate left in them.
    std::unique_ptr<TfrmConsOS> lista()
    {
        auto l = std::make_unique<TfrmConsOS>(*dados, *estoque);
        l->FormCreate();
        l->btnNovoVisivel = l->btnAlterarVisivel = l->btnCancelarVisivel = true;
        l->FormShow();
        return l;
    }
    // Returns the order numbers in display order, so a test can check filter and sorting in one
    // comparison. The walk moves the list's own cursor to the end, so a test that needs a
    // particular order locates it again afterwards.
    static QList<int> codigos(TfrmConsOS &l)
    {
        QList<int> c;
        for (l.qryOS.first(); !l.qryOS.eof(); l.qryOS.next())
            c << core::campo(l.qryOS, "CODIGO").asInteger();
        return c;
    }
    // Order 9 finished: a part of product 1 × 2 (already out of stock) and a variant line of
    // product 7, variant 71 × 3, whose variant stock left with the finish.
    void osFinalizadaComGrade()
    {
        // The rows are written directly, without running the real finish, so the three updates
        // below take the stock out by hand. Product 1 goes from 10 to 8, product 7 from 20 to 17
        // and variant 71 from 10 to 7; the cancel test expects exactly 10, 20 and 10 back.
        os(9, QStringLiteral("F"));
        linhaOS(91, 9, 1, QStringLiteral("2"));
        linhaOS(92, 9, 7, QStringLiteral("3"), QStringLiteral("P"), 71);
        executa(QStringLiteral("update PRODUTO set QTD_ATUAL = QTD_ATUAL - 2 where CODIGO = 1"));
        executa(QStringLiteral("update PRODUTO set QTD_ATUAL = QTD_ATUAL - 3 where CODIGO = 7"));
        executa(QStringLiteral("update PRODUTO_GRADE set QTD = QTD - 3 where CODIGO = 71"));
    }
};

TEST_F(ConsOS, OpensOnThisMonth_HighestNumberFirst)
{
    // Each order outside the expected list fails for one reason: order 1 is dated the day before
    // the month starts, order 5 tomorrow, and order 6 belongs to company 2. Order 2 sits on the
    // first day of the period and order 4 on the last, so both ends must be inclusive.
    os(1, QStringLiteral("A"), QDate(2026, 11, 30));
    os(2, QStringLiteral("A"), QDate(2026, 12, 1));
    os(3, QStringLiteral("F"), QDate(2026, 12, 10));
    os(4, QStringLiteral("I"), kHoje);
    os(5, QStringLiteral("A"), kHoje.addDays(1));
    os(6, QStringLiteral("A"), kHoje, {{"FK_EMPRESA", 2}});
    auto l = lista();
    EXPECT_EQ(l->maskInicio, QStringLiteral("01/12/2026"));
    EXPECT_EQ(l->maskFim, QStringLiteral("18/12/2026"));
    EXPECT_EQ(codigos(*l), (QList<int>{4, 3, 2}));
    EXPECT_EQ(l->titulos[0], QStringLiteral(">>Numero"));
    EXPECT_EQ(l->lblLocalizar, QStringLiteral("Localizar <<Numero>>"));
    // Changing the tab does nothing until AtualizaLista reads the list again. Of orders 4, 3 and 2
    // only number 3 has state F.
    l->aba = 2;
    l->AtualizaLista();
    EXPECT_EQ(codigos(*l), (QList<int>{3})) << "\"Finalizada\"; imported orders only under \"Todas\"";
}

TEST_F(ConsOS, Search_ByColumn_ValuesBoundNeverSpliced)
{
    // The totals differ by one cent, 1500.50 against 1500.49, so the search by total has to
    // compare exact amounts.
    os(2, QStringLiteral("A"), QDate(2026, 12, 1), {{"TOTAL_GERAL", "1500.5"}, {"NUMERO_SERIE", "SN-77"}});
    os(3, QStringLiteral("A"), QDate(2026, 12, 2), {{"TOTAL_GERAL", "1500.49"}, {"NOME", "O'BRIEN"}});
    auto l = lista();
    // An amount works as a lower bound: "1500,5" leaves out 1500.49, while "1.500,49" lets both
    // orders through, the larger first. It also shows that the thousands point and decimal comma
    // are understood. Text that is no number gives an empty list in the number and total columns
    // instead of an unfiltered one, and the apostrophe in "O'B" must be matched as plain text.
    struct Caso {
        int coluna;
        const char *texto;
        QList<int> esperado;
    } casos[] = {{0, "3", {3}},       {0, "A", {}},          {1, "SN", {2}},         {4, "O'B", {3}},
                 {4, "' or 1=1", {}}, {6, "1500,5", {2}},    {6, "1.500,49", {2, 3}}, {6, "X", {}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        l->coluna = c.coluna;
        // Fixes descending order on every pass, which is why the last amount case expects 2 before
        // 3.
        l->crescente = false;
        l->edtLoc = QString::fromLatin1(c.texto);
        l->AtualizaLista();
        EXPECT_EQ(codigos(*l), c.esperado);
    }
}

TEST_F(ConsOS, Reopen_StoresOpenWithTheVariantStockBack_Once)
{
    osFinalizadaComGrade();
    auto l = lista();
    int aberturas = 0;
    // The hook runs while Alterar is still working, so its checks see the editor as the user would
    // first get it: already open, with the customer loaded and the service panel enabled.
    l->mostraEditor = [&](TfrmCadOS &e) {
        ++aberturas;
        EXPECT_EQ(e.valor(QStringLiteral("SITUACAO")).toString(), QStringLiteral("A"));
        EXPECT_EQ(e.vPessoa, QStringLiteral("MARIA DA SILVA"));
        EXPECT_TRUE(e.btnFinalizarHabilitado && e.pnlServicoHabilitado);
        // leaves without saving
    };
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 9));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja REABRIR OS?"));
    l->Alterar();
    EXPECT_EQ(aberturas, 1);
    // The editor was left without saving, so the stored A must come from the reopening itself and
    // not from Gravar.
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from OS_MASTER where CODIGO = 9")), QStringLiteral("A"));
    // 7 left after the finish plus the 3 of the line makes 10. Only the variant stock is given
    // back here; product 7 stays at 20 - 3 = 17.
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(10));
    EXPECT_EQ(saldo(7), Currency::fromUnits(17)) << "the line's own stock stays out";

    // The order is now open in the database, yet the same question is asked again. Returning the
    // variants must depend on the order having been finished, or this second pass would raise 10
    // to 13.
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 9));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que deseja REABRIR OS?"));
    l->Alterar();
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(10)) << "a second reopen gives nothing back again";
}

TEST_F(ConsOS, ReopenAndCancel_RefuseCancelledAndImportedOrders)
{
    os(2, QStringLiteral("C"));
    os(3, QStringLiteral("I"));
    linhaOS(31, 3, 1, QStringLiteral("2"));
    auto l = lista();
    // A refusal has to come before the editor is shown, so reaching this hook is itself a failure.
    l->mostraEditor = [](TfrmCadOS &) { ADD_FAILURE() << "no editor for a refused order"; };
    struct Caso {
        int os;
        bool cancela;
        const char *mensagem;
    } casos[] = {{2, false, "Não é possível alterar OS Cancelada!"},
                 {3, false, "Não é possível alterar OS Importada!"},
                 {2, true, "OS já está CANCELADO!"},
                 {3, true, "Não é possível cancelar OS Importada!"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), c.os));
        // Reopening asks for confirmation first and looks at the state afterwards, so a question
        // precedes the refusal. Cancelling refuses straight away, so only the message is queued.
        if (!c.cancela)
            dialogos->expectQuestion(true, QStringLiteral("REABRIR"));
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        c.cancela ? l->Cancelar() : l->Alterar();
    }
    // Joins the states in order of CODIGO, so "CI" means order 2 is still C and order 3 still I.
    // The cast turns the blob that list() returns into plain text.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(list(SITUACAO, '') as varchar(100)) from (select SITUACAO from OS_MASTER order by CODIGO)")), QStringLiteral("CI"));
    EXPECT_EQ(saldo(1), Currency::fromUnits(10)) << "the importing sale's stock stays with it";
}

TEST_F(ConsOS, Cancel_ReturnsEverything_AndTwiceIsRefused)
{
    osFinalizadaComGrade();
    // Order 10 is the counterpart to the finished order 9: still open, with a part line and a
    // service line (type S), to show which of the two moves stock on cancelling.
    os(10, QStringLiteral("A"));
    linhaOS(101, 10, 2, QStringLiteral("4"));
    linhaOS(102, 10, 3, QStringLiteral("1"), QStringLiteral("S"));
    auto l = lista();
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 9));
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR OS?")).expectInformation(QStringLiteral("OS Cancelado Com Sucesso!"));
    l->Cancelar();
    EXPECT_EQ(saldo(1), Currency::fromUnits(10));
    EXPECT_EQ(saldo(7), Currency::fromUnits(20));
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(10)) << "a finished order's variants come back too";

    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 10));
    dialogos->expectQuestion(true, QStringLiteral("CANCELAR")).expectInformation(QStringLiteral("Sucesso"));
    l->Cancelar();
    EXPECT_EQ(saldo(2), Currency::fromUnits(9)) << "an open order: only its line quantities";
    EXPECT_EQ(saldo(3), Currency()) << "services are left alone";

    // The refusal comes without a question. A second return would show at once, as 12 for product
    // 1 and 13 for variant 71.
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 9));
    dialogos->expectInformation(QStringLiteral("OS já está CANCELADO!"));
    l->Cancelar();
    EXPECT_EQ(saldo(1), Currency::fromUnits(10));
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(10));
}

TEST_F(ConsOS, FinishedOrder_WithoutApproval_IsNeitherReopenedNorCancelled)
{
    osFinalizadaComGrade();
    // Has to be set before the order is touched: without supervisor rights, changing a finished
    // order goes through aprovaSupervisor.
    dados->eSupervisor = false;
    auto l = lista();
    int pedidos = 0;
    l->aprovaSupervisor = [&] { ++pedidos; }; // dismissed: vAutorizar stays false
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 9));
    // Only the reopening gets a question queued. Cancelar asks for approval before its own
    // confirmation, so a dismissed approval ends it with no dialog at all.
    dialogos->expectQuestion(true, QStringLiteral("REABRIR"));
    l->Alterar();
    l->Cancelar();
    // One request from Alterar and one from Cancelar: an approval is asked for each action and a
    // refusal is not remembered.
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from OS_MASTER where CODIGO = 9")), QStringLiteral("F"));
    EXPECT_EQ(estoqueGrade(71), Currency::fromUnits(7));
}

TEST_F(ConsOS, NewAndView_OpenTheEditorInTheirModes)
{
    os(3, QStringLiteral("A"));
    auto l = lista();
    // Plays the user who fills in and saves a new order. The number is already 4, one above the
    // stored 3, while gravado is still false, so it is given out before the order is saved.
    l->mostraEditor = [&](TfrmCadOS &e) {
        EXPECT_EQ(e.codigo(), 4) << "the next number";
        EXPECT_FALSE(e.gravado);
        EXPECT_EQ(e.valor(QStringLiteral("HORA_INICIO")).toTime(), QTime(10, 30, 15));
        dialogos->expectQuestion(true).expectInformation();
        e.Gravar();
    };
    l->Novo();
    // Novo reads the list again after the editor closes, so order 4 appears without a call to
    // AtualizaLista.
    EXPECT_EQ(codigos(*l), (QList<int>{4, 3}));
    // Replaces the saving hook before Visualizar, which must open the editor with everything
    // disabled except the way out.
    l->mostraEditor = [](TfrmCadOS &e) {
        EXPECT_FALSE(e.btnFinalizarHabilitado || e.pnlTotaisHabilitado || e.pnlServicoHabilitado || e.paginasHabilitadas);
        EXPECT_TRUE(e.btnSairHabilitado);
    };
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 3));
    l->Visualizar();
}

TEST_F(ConsOS, RelOSAndRelOS80_RenderTheCurrentOrderToPdf)
{
    os(3, QStringLiteral("A"), kHoje, {{"PROBLEMA", "NAO LIGA"}, {"FK_ATENDENDE", 6}, {"TOTAL_GERAL", "180"}});
    linhaOS(31, 3, 1, QStringLiteral("1"));
    executa(QStringLiteral("update OS_DETALHE set DISCRIMINACAO = 'FILTRO DE OLEO' where CODIGO = 31"));
    // A second order in the list, so that a report printing more than the current order would show
    // "Nº 4".
    os(4, QStringLiteral("A"));
    // Declared before programa and so destroyed after it: the folder still exists for as long as
    // the program folder points to it.
    testsupport::TempDir pasta;
    QDir().mkpath(pasta.path() + QStringLiteral("/Relatorio"));
    for (const char *t : {"RelOS.fr3", "RelOS80.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QLatin1String(t), pasta.path() + QStringLiteral("/Relatorio/") + QLatin1String(t)));
    base::ProgramFolderOverride programa(pasta.path());
    auto l = lista();
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 3));
    for (bool bobina : {false, true}) {
        SCOPED_TRACE(bobina ? "RelOS80" : "RelOS");
        QString pdf = pasta.path() + (bobina ? QStringLiteral("/os80.pdf") : QStringLiteral("/os.pdf"));
        // Swaps the preview for one that checks the template and writes the PDF. The factory holds
        // pdf by reference, and pdf lives for one pass of the loop only, so the previous factory
        // must be put back before the pass ends.
        report::ReportFactory anterior = report::setReportFactory([&] {
            return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &r) {
                EXPECT_TRUE(r.templateFound());
                EXPECT_TRUE(r.notice().isEmpty()) << r.notice().toStdString();
                r.exportPdf(pdf);
            });
        });
        // Printing takes two steps: Imprimir opens the panel where the layout is chosen, and
        // ImprimeOS renders it, false for RelOS and true for RelOS80.
        l->Imprimir();
        EXPECT_TRUE(l->pnlImpressaoVisivel);
        l->ImprimeOS(bobina);
        report::setReportFactory(anterior);
        testsupport::guardaArquivoArtefato(QStringLiteral("orders/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"), pdf);
        const QString texto = textoPdf(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("ORDEM DE SERVIÇO Nº 3"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("FILTRO DE OLEO")));
        EXPECT_TRUE(texto.contains(QStringLiteral("180,00")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Nº 4")));
        if (!bobina) {
            EXPECT_TRUE(texto.contains(QStringLiteral("JOAO"))) << "the attendant's name";
        }
        EXPECT_TRUE(l->btnImprimirHabilitado);
        // Rendering narrows the work to one order, so the full list of two must be back
        // afterwards. The walk goes 4, then 3 and ends on order 3, which the second pass prints
        // without locating it again.
        EXPECT_EQ(codigos(*l).size(), 2) << "the list shows every order again";
    }
}

} // namespace
