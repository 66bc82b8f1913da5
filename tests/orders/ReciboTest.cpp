// Receipts: the editor's required fields and the stored row, the list with EXTENSO and its
// search, a closed receipt's change approved by a supervisor, and the thermal receipt of number
// 7 titled "0007" as it reached the captured printer and Recibo.txt, and the receipt and return
// templates rendered to PDF.
#include "OrdensFixture.h"
#include "VendasFixture.h"

#include "orders/CadDevolucao.h"
#include "orders/CadRecibo.h"
#include "orders/Devolucao.h"
#include "orders/Recibo.h"

#include "core/CamposDataset.h"
#include "core/DMImpressao.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/PreviewInterceptado.h"
#include "support/RecordingReport.h"
#include "support/TempDir.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orderstest;

namespace {

// Runs the receipt list, its editor and the printed output against the test database, and checks
// what the forms hold in memory, what the stored row says and what reaches the printer or the PDF.
// lista() opens the list form, and a test then puts its own lambdas in place of the editor window
// and the supervisor's approval, so the form's commands run without showing anything. A dialog is
// queued on dialogos before the call that raises it. Rows inserted by a test must be in the table
// before lista() reads them.
class Recibo : public VendasTest {
protected:
    std::unique_ptr<orders::TfrmRecibo> lista()
    {
        auto l = std::make_unique<orders::TfrmRecibo>(*dados);
        l->FormCreate();
        // The two commands are shown by hand because nothing here grants the user rights; the
        // tests then call Novo and Alterar directly.
        l->btnNovoVisivel = l->btnAlterarVisivel = true;
        l->FormShow();
        return l;
    }
};

TEST_F(Recibo, Editor_RequiredFields_NewReceiptStoredOpen)
{
    auto l = lista();
    EXPECT_EQ(dados->aMenu, QStringLiteral("MnRecibo"));
    // This lambda stands in for the editor window and runs inside Novo(), so its checks see the
    // editor as a user would, before the list reads the new row.
    l->mostraEditor = [&](orders::TfrmCadRecibo &e) {
        // SetUp empties RECIBO and pins the clock, so the first number is 1 and the proposed issue
        // date is kDia.
        EXPECT_EQ(e.codigo, 1);
        EXPECT_EQ(e.dataEmissao, kDia);
        EXPECT_EQ(e.extenso(), QStringLiteral("ZERO"));
        // Both required fields are still empty here, yet one message comes: the check stops at the
        // first missing field and puts the focus there. Filling nominal lets the next Salvar reach
        // the second.
        dialogos->expectInformation(QStringLiteral("Informe o campo Recebido de!"));
        EXPECT_FALSE(e.Salvar());
        EXPECT_EQ(e.foco, QStringLiteral("edtNominal"));
        e.nominal = QStringLiteral("JOSÉ DOS SANTOS");
        dialogos->expectInformation(QStringLiteral("Informe o campo Referente a!"));
        EXPECT_FALSE(e.Salvar());
        EXPECT_EQ(e.foco, QStringLiteral("edtReferente1"));
        // The trailing blank is part of the value. The two halves are joined with nothing between
        // them when read back, so losing it would give "DEZEMBRODE 2026".
        e.referente1 = QStringLiteral("ALUGUEL DE DEZEMBRO ");
        e.referente2 = QStringLiteral("DE 2026");
        // 1001 ends in a group of one but is plural as a whole, so the words must end in REAIS and
        // not REAL.
        e.valor = Currency::fromString(QStringLiteral("1001"));
        EXPECT_EQ(e.extenso(), QStringLiteral("UM MIL, UM REAIS"));
        EXPECT_TRUE(e.Salvar());
        EXPECT_TRUE(e.fechar);
    };
    l->Novo();
    // One joined string compares the whole row at once, and a null in one of these columns would
    // turn the result null and fail the test. The A is the open state given to a new receipt.
    EXPECT_EQ(isqlValor(QStringLiteral("select NOMINAL || '|' || REFERENTE1 || REFERENTE2 || '|' || VALOR || '|' || SITUACAO || '|' || FKEMPRESA "
                                       "|| '|' || DATA_EMISSAO from RECIBO where CODIGO = 1")),
              QStringLiteral("JOSÉ DOS SANTOS|ALUGUEL DE DEZEMBRO DE 2026|1001.00|A|1|2026-12-18"));
    // Stops the test here if the list is empty, because the next check reads a field of the
    // current row.
    ASSERT_EQ(l->qryRecibo.recordCount(), 1);
    EXPECT_EQ(core::campo(l->qryRecibo, "EXTENSO").asString(), QStringLiteral("UM MIL, UM REAIS"));
    EXPECT_EQ(l->lblTotal, QStringLiteral("1.001,00"));

    // Leaving asks first; "Sair" discards.
    orders::TfrmCadRecibo e(*dados);
    // A second editor, opened straight on the stored receipt, covers leaving without saving.
    ASSERT_TRUE(e.abre(1));
    e.nominal = QStringLiteral("OUTRO");
    dialogos->expectQuestion(false, QStringLiteral("Tem Certeza de que deseja sair do cadastro de recibo?"));
    // A refused question must keep the editor open with its edits; fechar turns true after the
    // second Esc, when the answer is yes.
    e.Esc();
    EXPECT_FALSE(e.fechar);
    dialogos->expectQuestion(true, QStringLiteral("Tem Certeza de que deseja sair do cadastro de recibo?"));
    e.Esc();
    EXPECT_TRUE(e.fechar);
    // OUTRO was set on the editor alone and must never have reached the table.
    EXPECT_EQ(isqlValor(QStringLiteral("select NOMINAL from RECIBO where CODIGO = 1")), QStringLiteral("JOSÉ DOS SANTOS"));
}

TEST_F(Recibo, List_SearchByColumn_ClosedReceiptNeedsApprovalAndOpensAgain)
{
    // The rows differ on purpose: the amounts are 100, 200 and 300, receipt 2 is closed, and
    // receipt 3 is dated a month before kDia, so it falls outside the period.
    for (int i = 1; i <= 3; ++i)
        executa(QStringLiteral("insert into RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, VALOR, SITUACAO) values "
                               "(:C, 1, :D, :N, 'SERVICO', :V, :S)"),
                {{"C", i}, {"D", kDia.addMonths(i == 3 ? -1 : 0)}, {"N", QStringLiteral("CLIENTE %1").arg(i)}, {"V", i * 100},
                 {"S", i == 2 ? "F" : "A"}});
    // A receipt of company 2 on the same day; if the company filter were lost, the count of three
    // below would become four.
    executa(QStringLiteral("insert into RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, VALOR) values (4, 2, :D, 'OUTRA LOJA', 1)"),
            {{"D", kDia}});
    auto l = lista();
    EXPECT_EQ(l->qryRecibo.recordCount(), 3) << "the number column is not bound to the period; another company's receipt is not listed";
    EXPECT_EQ(core::campo(l->qryRecibo, "CODIGO").asInteger(), 1) << "sorted by number, ascending";
    l->TitleClick(1);
    EXPECT_EQ(l->qryRecibo.recordCount(), 2) << "the date column lists the period";
    l->TitleClick(3);
    // With the decimal comma this is 150.50. Two of the amounts 100, 200 and 300 lie at or above
    // it, which fits the two rows expected.
    l->busca.edtLoc = QStringLiteral("150,5");
    l->AtualizaLista();
    EXPECT_EQ(l->qryRecibo.recordCount(), 2);
    l->busca.edtLoc = QStringLiteral("CENTO");
    l->AtualizaLista();
    EXPECT_EQ(l->qryRecibo.recordCount(), 0) << "a value that is no number finds nothing";
    l->TitleClick(2);
    EXPECT_EQ(l->busca.edtLoc, QStringLiteral("CENTO")) << "the search text stays in the field";
    // Leaves the closed receipt as the single row, so the Alterar calls below act on number 2.
    l->busca.edtLoc = QStringLiteral("CLIENTE 2");
    l->AtualizaLista();
    ASSERT_EQ(l->qryRecibo.recordCount(), 1);

    // SetUp signs in a supervisor, who would need no approval, so the flag is cleared to reach the
    // approval request.
    dados->eSupervisor = false;
    int pedidos = 0, editores = 0;
    // One lambda plays both answers: the first request leaves vAutorizar false (1 > 1) and the
    // second sets it true (2 > 1).
    l->aprovaSupervisor = [&] {
        ++pedidos;
        dados->vAutorizar = pedidos > 1;
    };
    l->mostraEditor = [&](orders::TfrmCadRecibo &e) {
        ++editores;
        EXPECT_TRUE(e.Salvar());
    };
    l->Alterar();
    EXPECT_EQ(editores, 0) << "without approval nothing happens";
    l->Alterar();
    EXPECT_EQ(editores, 1);
    // The row was inserted with F; saving it after the approval puts it back to open.
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from RECIBO where CODIGO = 2")), "A");
}

TEST_F(Recibo, Bobina_Receipt7Titled0007_OnThePrinterAndInReciboTxt)
{
    // The capturing printer has to exist before the terminal's PORTA is written, since its port is
    // the value stored there.
    testsupport::CapturingPrinter impressora;
    executa(QStringLiteral("update EMPRESA set FANTASIA='LOJA BOA VISTA', ENDERECO='RUA DAS FLORES', NUMERO='100', BAIRRO='CENTRO', "
                           "CIDADE='TERESINA', UF='PI', FONE='(86) 3221-0000' where CODIGO=1"));
    terminalFlag(QStringLiteral("COLUNAS"), 42);
    terminalFlag(QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("2"));
    terminalFlag(QStringLiteral("MODELO"), QStringLiteral("EPSON"));
    terminalFlag(QStringLiteral("PORTA"), impressora.port());
    // Built after the terminal settings are stored, so it cannot have read the columns, model or
    // port from before.
    core::TDMImpressao impressao(*dados);
    executa(QStringLiteral("insert into RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, REFERENTE2, VALOR, SITUACAO) values "
                           "(7, 1, :D, 'JOSE DOS SANTOS', 'CONSERTO DE ', 'GELADEIRA', 1234.56, 'A')"),
            {{"D", kDia}});
    auto l = lista();
    l->impressao = &impressao;
    // Bobina prints the list's current receipt, so a wrong row is caught here rather than in the
    // text comparison.
    ASSERT_EQ(l->codigoAtual(), 7);
    l->Bobina();
    QFile f(base::pathJoin(base::programFolder(), QStringLiteral("Recibo.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is kept before its lines are checked, so it is there to look at when a check fails.
    testsupport::guardaArtefato(QStringLiteral("orders/Recibo.txt"), bytes);
    const QStringList linhas = QString::fromUtf8(bytes).split(u'\n');
    // The highest index read below is 18, so fewer than 19 lines must stop the test instead of
    // reading past the end.
    ASSERT_GE(linhas.size(), 19);
    EXPECT_EQ(linhas[0], QStringLiteral("<N>LOJA BOA VISTA</n>"));
    // The number is padded with zeros to four digits: 7 becomes 0007. The tags are still plain
    // text in the file and become printer commands in render().
    EXPECT_EQ(linhas[5], QStringLiteral("<N><ce>*** RECIBO No. 0007 ***</CE></n>"));
    EXPECT_EQ(linhas[7], QStringLiteral("<N><ad>VALOR R$1.234,56 ***</AD></n>"));
    EXPECT_EQ(linhas[10], QStringLiteral("A quantia de UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"));
    EXPECT_EQ(linhas[11], QStringLiteral("Referente a CONSERTO DE GELADEIRA"));
    EXPECT_EQ(linhas[13], QStringLiteral("TERESINA-PI,18/12/2026"));
    EXPECT_EQ(linhas[18], QStringLiteral("</corte>"));
    // The expected bytes come from rendering the file's own text with the same printer object,
    // which ties the paper to Recibo.txt without a fixed byte list.
    const QByteArray esperado = impressao.DAZuPosPrinter1.render(QString::fromUtf8(bytes));
    const QByteArray recebido = impressora.waitForBytes(esperado.size());
    // Compares the end alone, so bytes that reached the printer before the receipt do not fail the
    // test.
    EXPECT_TRUE(recebido.endsWith(esperado));
    EXPECT_TRUE(recebido.contains("RECIBO No. 0007")) << "the title as the printer got it";

    // Set up before Visualizar() so that the report is recorded, with its template name and
    // datasets, instead of being shown.
    testsupport::RecordingReports gravado;
    l->Visualizar();
    EXPECT_TRUE(gravado.last().templateName.endsWith(QStringLiteral("RelRecibo.fr3")));
    const report::Table *recibos = gravado.last().last().dataset(QStringLiteral("frxDBRecibo"));
    ASSERT_NE(recibos, nullptr);
    EXPECT_EQ(recibos->value(0, QStringLiteral("EXTENSO")).toString(),
              QStringLiteral("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"));
}

} // namespace

namespace {

// The receipt and the return templates rendered by the report engine to PDF and read back.
TEST_F(Recibo, RelReciboRelDevolucaoAndRelDevolucao80mm_RenderToPdf)
{
    testsupport::TempDir pasta;
    // QFile::copy does not create folders, so Relatorio must exist before the templates are copied
    // into it.
    QDir().mkpath(pasta.path() + QStringLiteral("/Relatorio"));
    for (const char *t : {"RelRecibo.fr3", "RelDevolucao.fr3", "RelDevolucao80mm.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/") + QLatin1String(t), pasta.path() + QStringLiteral("/Relatorio/") + QLatin1String(t)));
    // Points the program folder at the temporary one for the rest of the test, so the forms find
    // the copied templates.
    base::ProgramFolderOverride programa(pasta.path());
    QString pdf;
    // Puts in a factory whose preview exports to PDF, runs the given print command, puts the
    // former factory back and returns the text read from the PDF. The factory refers to locals of
    // this test, so it must not stay installed after them.
    const auto renderiza = [&](const std::function<void()> &imprime, const QString &nome) {
        pdf = pasta.path() + u'/' + nome + QStringLiteral(".pdf");
        report::ReportFactory anterior = report::setReportFactory([&] {
            return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &r) {
                EXPECT_TRUE(r.templateFound());
                EXPECT_TRUE(r.notice().isEmpty()) << r.notice().toStdString();
                r.exportPdf(pdf);
            });
        });
        imprime();
        report::setReportFactory(anterior);
        testsupport::guardaArquivoArtefato(QStringLiteral("orders/") + nome + QStringLiteral(".pdf"), pdf);
        return textoDoPdf(pdf);
    };
    // Receipt 7 is worth 3 and receipt 8 is worth 1000000. The first exists to prove that it does
    // not appear when the second is printed.
    for (int i : {7, 8})
        executa(QStringLiteral("insert into RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, VALOR, SITUACAO) values "
                               "(:C, 1, :D, :N, 'CONSERTO', :V, 'A')"),
                {{"C", i}, {"D", kDia}, {"N", QStringLiteral("CLIENTE %1").arg(i)}, {"V", i == 7 ? 3 : 1000000}});
    auto l = lista();
    // The list is sorted by number and would otherwise stand on 7.
    ASSERT_TRUE(l->qryRecibo.locate(QStringLiteral("CODIGO"), 8));
    const QString recibo = renderiza([&] { l->Visualizar(); }, QStringLiteral("RelRecibo"));
    EXPECT_TRUE(recibo.contains(QStringLiteral("RECIBO Nº 8"))) << recibo.toStdString();
    EXPECT_TRUE(recibo.contains(QStringLiteral("UM MILHÃO DE REAIS")));
    EXPECT_FALSE(recibo.contains(QStringLiteral("CLIENTE 7")));
    // Printing must leave the cursor on the receipt it printed.
    EXPECT_EQ(l->codigoAtual(), 8);
    EXPECT_EQ(l->qryRecibo.recordCount(), 2) << "the list shows every receipt again";

    // Sells two of product 11 at 10.00 for 20 in cash. The helper picks customer 5, which is why
    // MARIA DA SILVA is expected on the return.
    const int venda = vendaFinalizada({{11, "2"}}, {{Dinheiro, "20"}});
    orders::TfrmCadDevolucao d(*dados, *estoque);
    d.novo();
    d.ImportarVenda(venda);
    d.qryItens.first();
    // Returns one of the two units at 10.00, the amount looked for as "10,00" in the PDF.
    ASSERT_TRUE(d.gravaLinha(int(core::campo(d.qryItens, "CODIGO").asInteger()), Currency(1), Currency(10)));
    d.tipo = orders::kTrocaMercadoria;
    dialogos->expectQuestion(true, QStringLiteral("FINALIZAR"));
    d.Finalizar();
    orders::TfrmDevolucao devolucoes(*dados, *estoque);
    devolucoes.FormShow();
    ASSERT_EQ(devolucoes.codigoAtual(), d.codigo);
    // The same return goes through both templates, page and 80mm roll, and both must carry the
    // same facts; SCOPED_TRACE tells which one failed.
    for (bool bobina : {false, true}) {
        SCOPED_TRACE(bobina);
        const QString texto = renderiza([&] { devolucoes.Imprime(bobina); }, bobina ? QStringLiteral("RelDevolucao80mm") : QStringLiteral("RelDevolucao"));
        EXPECT_TRUE(texto.contains(QStringLiteral("DEVOLUÇÃO DE VENDA Nº %1").arg(d.codigo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CAMISETA")));
        EXPECT_TRUE(texto.contains(QStringLiteral("MARIA DA SILVA")));
        EXPECT_TRUE(texto.contains(QStringLiteral("10,00")));
    }
}

} // namespace
