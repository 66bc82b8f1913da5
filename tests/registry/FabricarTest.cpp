// Production runs on a real database, read back with isql-fb: the product in and its components
// out by the quantity typed, the adjustment rows of the run, deletion by the recorded moves, the
// NF-e checks, and a refused move that leaves nothing behind.
#include "ProdutoFixture.h"

#include "registry/Fabricar.h"
#include "registry/ui/FabricarForm.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/ui/Grid.h"
#include "support/Artifacts.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QProcess>

using namespace registry;

namespace registrytest {
namespace {

// Holds a small production recipe and the logic object working on it. Tests run the logic or the
// window and then read the tables through isql(), so they compare stored data and not what the
// objects hold in memory.
class Fabricar : public ProdutoTest {
protected:
    void SetUp() override
    {
        ProdutoTest::SetUp();
        // 10 is made of 0,25 of 11 and 2 of 12; 13 is made but has no composition.
        produto(10, QStringLiteral("PAO CASEIRO"), {{"FABRICADO", "S"}, {"COMPOSICAO", "N"}, {"QTD_ATUAL", 0}});
        // A stock of 100 for both components makes the amount taken by a run easy to read: what is
        // missing from 100 was used.
        produto(11, QStringLiteral("FARINHA KG"), {{"QTD_ATUAL", 100}});
        produto(12, QStringLiteral("OVO UN"), {{"QTD_ATUAL", 100}});
        produto(13, QStringLiteral("BOLO DE FUBA"), {{"FABRICADO", "S"}, {"COMPOSICAO", "N"}, {"QTD_ATUAL", 0}});
        // The last argument puts this product in company 2. It is marked as made, so the company
        // alone keeps it out of the lists.
        produto(14, QStringLiteral("PAO DE OUTRA LOJA"), {{"FABRICADO", "S"}}, 2);
        composicao(10, 11, QStringLiteral("0.25"));
        composicao(10, 12, QStringLiteral("2"));
        // Created after the products and compositions, because tests read the product list
        // straight after FormCreate().
        tela = std::make_unique<TfrmFabricar>(*dados);
        tela->FormCreate();
    }
    // The quantity is what one unit of the product uses, given as text so that the decimal value
    // is written exactly.
    void composicao(int produto, int componente, const QString &qtd)
    {
        executa(QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (:P, :C, :Q)"),
                {{"P", produto}, {"C", componente}, {"Q", qtd}});
    }
    // The real stock of products 10, 11 and 12, as isql-fb prints it.
    QStringList estoques() { return isql(QStringLiteral("select QTD_ATUAL from PRODUTO where CODIGO in (10, 11, 12) order by CODIGO;")); }
    // Returns one line per product moved by the run, in product order. E marks stock coming in and
    // S stock going out.
    QStringList acertos(int run)
    {
        return isql(QStringLiteral("select FKPRODUTO, E_S, QTD_A, QTD_F, TRANSACAO from ACERTA_ESTOQUE where FK_FABRICA = %1 "
                                   "order by FKPRODUTO;")
                        .arg(run));
    }
    // The message the run is refused with (empty when it is stored).
    QString recusa(const Producao &p)
    {
        // Only base::Error counts as a refusal, so another kind of exception reaches the test and
        // fails it. When nothing is thrown the run has really been stored and its stock moved.
        try {
            tela->Grava(p);
        } catch (const base::Error &e) {
            return e.message();
        }
        return {};
    }
    std::unique_ptr<TfrmFabricar> tela;
};

TEST_F(Fabricar, TenUnits_ComponentsOutProductInAndThreeAdjustmentRows)
{
    const int run = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 10, 0});
    // Ten units enter the stock of 10, while 11 loses 10 x 0.25 = 2.5 and 12 loses 10 x 2 = 20.
    EXPECT_EQ(estoques(), (QStringList{"10.000000", "97.500000", "80.000000"}));
    EXPECT_EQ(acertos(run), (QStringList{"10 E 10.000 0.000 PRODUTO FABRICADO", "11 S 2.500 0.000 PRODUTO FABRICADO",
                                         "12 S 20.000 0.000 PRODUTO FABRICADO"}));
    // The last value given to Grava() is the NF-e, and 0 means that the run has none. It is stored
    // as null.
    EXPECT_EQ(isql(QStringLiteral("select FK_PRODUTO, DESCRICAO, QUANTIDADE, NUMERO_NFE from PRODUTO_FABRICADOS;")),
              QStringList{"10 PAO CASEIRO 10.000 <null>"});
}

TEST_F(Fabricar, FractionalRun_ProductMovesByTheQuantityTyped)
{
    const int run = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 2.5, 0});
    // A run of 2.5 uses 2.5 x 0.25 = 0.625 of product 11 and 2.5 x 2 = 5 of product 12.
    EXPECT_EQ(estoques(), (QStringList{"2.500000", "99.375000", "95.000000"}));
    // value(0) gives an empty string when there are no rows, so a missing row shows up as a failed
    // comparison and not as a crash.
    EXPECT_EQ(acertos(run).value(0), "10 E 2.500 0.000 PRODUTO FABRICADO");
    tela->Exclui(run);
    EXPECT_EQ(estoques(), (QStringList{"0.000000", "100.000000", "100.000000"}));
}

TEST_F(Fabricar, DeleteAfterTheCompositionChanged_RestoresWhatTheRunMoved)
{
    const int primeira = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 10, 0});
    // From here on one unit uses 5 of product 12 and also 1 of product 13, so the two runs are
    // made from different compositions.
    executa(QStringLiteral("update PRODUTO_COMPOSICAO set QUANTIDADE = 5 where ID_PRODUTO = 12"));
    composicao(10, 13, QStringLiteral("1"));
    const int segunda = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 1, 0});
    // The second run of one unit adds 1 to product 10, takes 0.25 of 11 and takes 5 of 12: 80 - 5
    // = 75.
    EXPECT_EQ(estoques(), (QStringList{"11.000000", "97.250000", "75.000000"}));

    tela->Exclui(primeira);
    // The first run gives back the 2.5 and 20 it took: 97.25 + 2.5 = 99.75 and 75 + 20 = 95. With
    // the composition as it is now, 50 would return to product 12 and leave 125.
    EXPECT_EQ(estoques(), (QStringList{"1.000000", "99.750000", "95.000000"})) << "the second run's effect stays";
    EXPECT_EQ(acertos(primeira), QStringList{});
    // The four rows are the product made and its three components, including product 13.
    EXPECT_EQ(acertos(segunda).size(), 4);
    EXPECT_EQ(isql(QStringLiteral("select CODIGO from PRODUTO_FABRICADOS;")), QStringList{QString::number(segunda)});
}

TEST_F(Fabricar, RefusedChecks_MessageAndNothingStored)
{
    struct Caso {
        const char *nome;
        Producao producao;
        const char *mensagem;
    };
    // The two notes differ so that each fails one check alone: 500 has the right product but the
    // wrong status, and 501 has the right status but another product.
    nfe(500, QStringLiteral("1"), 0, 10, QStringLiteral("10"));  // holds the product, not authorised
    nfe(501, QStringLiteral("2"), 0, 11, QStringLiteral("10"));  // authorised, another product
    const Caso casos[] = {
        {"no product", {0, {}, 1, 0}, "Informe o Produto!"},
        {"zero", {10, {}, 0, 0}, "Informe a quantidade do produto!"},
        {"negative", {10, {}, -3, 0}, "Informe a quantidade do produto!"},
        {"unknown NF-e", {10, {}, 1, 999}, "Nota não foi localizada!"},
        {"product not in the NF-e", {10, {}, 1, 501}, "Produto não foi localizado na nota!"},
        {"NF-e not authorised", {10, {}, 1, 500}, "Nota não foi transmitida!"},
    };
    // The cases run one after another on the same data, and the totals are read once after the
    // loop. A single row left by one of them would show there.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The messages have accents and are stored as UTF-8 bytes, so they are converted with
        // fromUtf8 before comparing.
        EXPECT_EQ(recusa(c.producao), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS;")), QStringList{"0"});
    EXPECT_EQ(isql(QStringLiteral("select count(*) from ACERTA_ESTOQUE;")), QStringList{"0"});
    EXPECT_EQ(estoques(), (QStringList{"0.000000", "100.000000", "100.000000"}));
}

TEST_F(Fabricar, AuthorisedNfeOfTheCompanyHoldingTheProduct_Accepted)
{
    nfe(502, QStringLiteral("2"), 0, 10, QStringLiteral("10"));
    const int run = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 1, 502});
    // The run keeps the note's code, where a run without a note keeps null.
    EXPECT_EQ(isql(QStringLiteral("select NUMERO_NFE from PRODUTO_FABRICADOS where CODIGO = %1;").arg(run)), QStringList{"502"});
    // The same number issued by another company is not this company's note.
    executa(QStringLiteral("update NFE_MASTER set FKEMPRESA = 2 where CODIGO = 502"));
    // Only the note's company changed since the accepted run above, so the refusal comes from the
    // company and not from the status or the product.
    EXPECT_EQ(recusa({10, {}, 1, 502}), "Nota não foi localizada!");
}

TEST_F(Fabricar, MoveRefusedHalfWay_NeitherRunNorMovesRemain)
{
    // Without this setting the company may go below zero, and the run would not be refused.
    executa(QStringLiteral("update EMPRESA set BLOQUEAR_ESTOQUE_NEGATIVO = 'S' where CODIGO = 1"));
    // Ten units need 10 x 2 = 20 of product 12 and just 5 are in stock. Product 11 has plenty, so
    // the refusal comes from one component and not from the first check on the run.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 5 where CODIGO = 12"));  // 20 needed
    EXPECT_EQ(recusa({10, QStringLiteral("PAO CASEIRO"), 10, 0}), "Saldo do estoque não pode ser negativo !");
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS;")), QStringList{"0"});
    EXPECT_EQ(isql(QStringLiteral("select count(*) from ACERTA_ESTOQUE;")), QStringList{"0"});
    // Products 10 and 11 are back at their starting values too, which shows that the run and its
    // moves are stored together or not at all.
    EXPECT_EQ(estoques(), (QStringList{"0.000000", "100.000000", "5.000000"}));
}

TEST_F(Fabricar, TypingInTheProductColumn_PicksByCodeOrDescriptionStart)
{
    // The order is by description, so BOLO DE FUBA comes before PAO CASEIRO although its code is
    // higher.
    EXPECT_EQ(coluna(tela->qryProdutos, QStringLiteral("CODIGO")), (QStringList{"13", "10"})) << "only this company's made products";
    EXPECT_EQ(tela->digitaProduto(QLatin1Char('1')), 0) << "no producible product 1";
    // Typed characters add up in vLetras: the 1 matched nothing by itself, and with the 3 it
    // becomes 13.
    EXPECT_EQ(tela->digitaProduto(QLatin1Char('3')), 13);
    // Without this the next letter would be added to 13.
    tela->limpaLetras();
    // The letter is turned into a capital before the search, so a small p finds PAO CASEIRO.
    EXPECT_EQ(tela->digitaProduto(QLatin1Char('p')), 10);
    EXPECT_EQ(tela->vLetras, "P");
    EXPECT_EQ(tela->digitaProduto(QLatin1Char(',')), 0) << "a comma is not typed";
    EXPECT_EQ(tela->vLetras, "P");
    // Backspace takes back the last character. With nothing typed no product is picked, so the
    // result is 0.
    EXPECT_EQ(tela->digitaProduto(QLatin1Char('\b')), 0);
    EXPECT_EQ(tela->vLetras, "");
    EXPECT_EQ(tela->descricaoProduto(14), "") << "another company's product";
    EXPECT_EQ(tela->descricaoProduto(13), "BOLO DE FUBA");
}

TEST_F(Fabricar, List_PeriodSearchAndOrderChangeEachTime)
{
    const int a = tela->Grava({10, QStringLiteral("PAO CASEIRO"), 3, 0});
    const int b = tela->Grava({13, QStringLiteral("BOLO DE FUBA"), 1.5, 0});
    // A run dated 2001 lies outside the period shown by the list, so the count below is 2 and not
    // 3.
    executa(QStringLiteral("insert into PRODUTO_FABRICADOS (CODIGO, DATA, FK_PRODUTO, DESCRICAO, QUANTIDADE) "
                           "values (900, '2001-01-01', 10, 'PAO CASEIRO', 1)"));
    tela->localiza();
    EXPECT_EQ(coluna(tela->qryFabricados, QStringLiteral("CODIGO")).size(), 2) << "only runs of the period";
    // The first click orders by description going up, which puts BOLO before PAO. The same title
    // clicked again turns the order round.
    tela->DBGrid1TitleClick(ColunaFabricar::Descricao);
    EXPECT_EQ(coluna(tela->qryFabricados, QStringLiteral("CODIGO")), (QStringList{QString::number(b), QString::number(a)}));
    EXPECT_EQ(tela->captionLocalizar, "F6 | Localizar <<Pesquisar por Código ou Descrição>>");
    EXPECT_EQ(tela->titulo(ColunaFabricar::Descricao), ">>Pesquisar por Código ou Descrição");
    tela->DBGrid1TitleClick(ColunaFabricar::Descricao);
    EXPECT_EQ(coluna(tela->qryFabricados, QStringLiteral("CODIGO")), (QStringList{QString::number(a), QString::number(b)}));
    tela->edtLocChange(QStringLiteral("PAO"));
    EXPECT_EQ(coluna(tela->qryFabricados, QStringLiteral("CODIGO")), QStringList{QString::number(a)});
    tela->DBGrid1TitleClick(ColunaFabricar::Quantidade);
    // The runs have quantities 3 and 1.5. The text 2,5 keeps the first and drops the second, so it
    // works as a lower limit and not as an exact match.
    tela->edtLocChange(QStringLiteral("2,5"));
    EXPECT_EQ(coluna(tela->qryFabricados, QStringLiteral("CODIGO")), QStringList{QString::number(a)});
    // In the quantity column a letter is refused, while the decimal comma is accepted.
    EXPECT_FALSE(tela->edtLocKeyPress(QLatin1Char('x')));
    EXPECT_TRUE(tela->edtLocKeyPress(QLatin1Char(',')));
    EXPECT_TRUE(tela->parametroRelatorio().startsWith(QStringLiteral("PERÍODO DE ")));
    // The report line repeats the search text, so the printed list tells which filter it was made
    // with.
    EXPECT_TRUE(tela->parametroRelatorio().endsWith(QStringLiteral(" | FILTRO:2,5")));
}

// The grid's own insert and delete: a posted new row is a stored run, an edit of a stored run is
// cancelled, a refused row stays in insert state for correction, a deleted row is reversed.
TEST_F(Fabricar, GridRows_PostStoresEditIsCancelledDeleteReverses)
{
    // The list is opened first, since the grid's operations work on an open dataset.
    tela->localiza();
    db::Dataset &grade = tela->qryFabricados;
    grade.append();
    EXPECT_EQ(grade.fieldByName(QStringLiteral("DATA")).asDate(), base::Clock::today());
    grade.fieldByName(QStringLiteral("FK_PRODUTO")).setAsInteger(10);
    // A quantity of 0 makes the post fail, which leads to the check on the row's state.
    grade.fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(0);
    try {
        grade.post();
        ADD_FAILURE() << "a run of 0 was stored";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "Informe a quantidade do produto!");
    }
    // Staying in insert state is what allows the quantity to be corrected and posted again without
    // a new append().
    EXPECT_EQ(grade.state(), db::DatasetState::Insert) << "the row stays for correction";
    grade.fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(10);
    grade.post();
    // The code is read after the post, once the run has been stored, and then used to find its
    // adjustment rows.
    const int run = int(grade.fieldByName(QStringLiteral("CODIGO")).asInteger());
    // The test set just the product and the quantity, so the description was filled in by the
    // logic.
    EXPECT_EQ(grade.fieldByName(QStringLiteral("DESCRICAO")).asString(), "PAO CASEIRO");
    EXPECT_EQ(estoques(), (QStringList{"10.000000", "97.500000", "80.000000"}));
    EXPECT_EQ(acertos(run).size(), 3);

    // A stored run has already moved stock, so the edit is cancelled by an exception and the
    // dataset goes back to browsing.
    EXPECT_THROW(grade.edit(), core::OperacaoCancelada);
    EXPECT_EQ(grade.state(), db::DatasetState::Browse);

    grade.deleteRecord();
    EXPECT_EQ(estoques(), (QStringList{"0.000000", "100.000000", "100.000000"}));
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS;")), QStringList{"0"});
}

TEST_F(Fabricar, EditRight_GridReadOnlyWithoutIt)
{
    // The third letter is the edit right. The two strings differ there alone, so a difference in
    // somenteLeitura comes from that right.
    for (const char *flags : {"SSSS", "SSNS"}) {
        SCOPED_TRACE(flags);
        direitoTela(QStringLiteral("MnFabricarProduto"), QString::fromLatin1(flags));
        // The menu name tells which screen's rights apply, so it is set before FormCreate() runs
        // on a new object.
        dados->aMenu = QStringLiteral("MnFabricarProduto");
        TfrmFabricar outra(*dados);
        outra.FormCreate();
        EXPECT_EQ(outra.somenteLeitura, flags[2] != 'S');
    }
}

// The print with the repository's template: the company, the period and filter, and the runs
// listed, read back from the PDF.
TEST_F(Fabricar, PrintedToPdf_CompanyPeriodAndRuns)
{
    tela->Grava({10, QStringLiteral("PAO CASEIRO"), 3, 0});
    tela->Grava({13, QStringLiteral("BOLO DE FUBA"), 1.5, 0});
    tela->localiza();
    // The template is copied into the test's own folder, under Relatorio, before the report is
    // prepared.
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelFabrica.fr3"), QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelFabrica.fr3"))));
    report::Engine relatorio;
    tela->preparaRelatorio(relatorio);
    // Checked before the export, so that a template that wasn't found is reported with the
    // engine's own notice.
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("fabricados.pdf"));
    relatorio.exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("registry/fabricados.pdf"), pdf);
    QProcess p;
    // The lone dash at the end sends the text to standard output, where the test reads it, and
    // -enc UTF-8 matches the conversion below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Also fails when pdftotext could not be started, so the test needs that program installed.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &esperado : {QStringLiteral("PRODUTOS FABRICADOS"), QStringLiteral("MERCADINHO BOA VISTA"), tela->parametroRelatorio(),
                                    QStringLiteral("DESCRIÇÃO"), QStringLiteral("PAO CASEIRO"), QStringLiteral("BOLO DE FUBA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// The window as a user works it: the product picked by typing its code or the start of its
// description, a refused quantity shown with nothing stored, a run stored with its moves, and the
// grid's delete answered yes reversing it.
TEST_F(Fabricar, Window_TypedRunStoredAndDeletedThroughTheGrid)
{
    // Right and menu name are in place before the logic is created, otherwise the window could
    // come up read-only.
    direitoTela(QStringLiteral("MnFabricarProduto"), QStringLiteral("SSSS"));
    dados->aMenu = QStringLiteral("MnFabricarProduto");
    TfrmFabricar logica(*dados);
    logica.FormCreate();
    registryui::FabricarForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fabricar Produto"));
    EXPECT_EQ(f.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Pesquisar por Código ou Descrição"));

    // Two small letters are enough to pick product 13 by the start of its description.
    QTest::keyClicks(f.edtProduto, QStringLiteral("bo"));
    EXPECT_EQ(f.lblProduto->text(), QStringLiteral("13 - BOLO DE FUBA"));
    // The box is emptied before a code is typed, so that the search starts afresh.
    f.edtProduto->clear();
    QTest::keyClicks(f.edtProduto, QStringLiteral("10"));
    EXPECT_EQ(f.lblProduto->text(), QStringLiteral("10 - PAO CASEIRO"));
    QTest::keyClicks(f.edtQuantidade, QStringLiteral("0"));
    // The window shows the refusal as an error message, so the answer is registered before
    // incluir() is called. The false result tells that nothing was added.
    dialogos->expectError(QStringLiteral("Informe a quantidade do produto!"));
    EXPECT_FALSE(f.incluir());
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS;")), QStringList{"0"});
    EXPECT_EQ(f.edtProduto->text(), QStringLiteral("10")) << "the typed line stays for correction";
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);

    // setText() replaces the refused 0, while the product typed earlier is still there and needs
    // no new typing.
    f.edtQuantidade->setText(QStringLiteral("10"));
    f.btnIncluir->click();
    EXPECT_EQ(estoques(), (QStringList{"10.000000", "97.500000", "80.000000"}));
    ASSERT_EQ(f.DBGrid1->model()->rowCount(), 1);
    // Storing a run empties the quantity, ready for the next line.
    EXPECT_TRUE(f.edtQuantidade->text().isEmpty());
    f.edtProduto->setText(QStringLiteral("13"));
    // The quantity is typed with a decimal comma, as the user writes it.
    f.edtQuantidade->setText(QStringLiteral("1,5"));
    EXPECT_TRUE(f.incluir());
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    testsupport::screenshot(&f, QStringLiteral("registry-Fabricar"));

    // The run of product 10 is deleted; the run of 13 stays.
    QAbstractItemModel *m = f.DBGrid1->model();
    // The row is searched for by its product code in column 1, so the test doesn't depend on the
    // order of the list.
    int linha = 0;
    while (linha < m->rowCount() && m->data(m->index(linha, 1)).toString() != QLatin1String("10"))
        ++linha;
    // Stops the test when product 10 isn't listed, since the delete below needs a valid row.
    ASSERT_LT(linha, m->rowCount());
    f.DBGrid1->setFocus();
    f.DBGrid1->setCurrentIndex(m->index(linha, 0));
    // Selecting a grid row also moves the dataset's cursor. The code is read now because the
    // record is gone after the delete, and the next check confirms that the right run is selected.
    const int run = int(logica.qryFabricados.fieldByName(QStringLiteral("CODIGO")).asInteger());
    ASSERT_EQ(logica.qryFabricados.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger(), 10);
    // Ctrl+Delete asks before deleting, so the yes is registered first.
    dialogos->expectQuestion(true, QStringLiteral("Excluir registro?"));
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS where CODIGO = %1;").arg(run)), QStringList{"0"});
    EXPECT_TRUE(acertos(run).isEmpty());
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
    // The run of 13 doesn't show in these three stocks, so they return exactly to their starting
    // values.
    EXPECT_EQ(estoques(), (QStringList{"0.000000", "100.000000", "100.000000"}));
}

// Without the edit right no run can be typed nor deleted.
TEST_F(Fabricar, Window_ReadOnlyWithoutTheEditRight)
{
    direitoTela(QStringLiteral("MnFabricarProduto"), QStringLiteral("SSNS"));
    dados->aMenu = QStringLiteral("MnFabricarProduto");
    // Stored through the fixture's own logic object, so that the read-only window has a run it
    // could try to delete.
    tela->Grava({10, QStringLiteral("PAO CASEIRO"), 3, 0});
    TfrmFabricar logica(*dados);
    logica.FormCreate();
    registryui::FabricarForm f(logica);
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.btnIncluir->isEnabled());
    EXPECT_TRUE(f.DBGrid1->isReadOnly());
    f.DBGrid1->setFocus();
    f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(0, 0));
    // No answer is registered here: without the right the key must have no effect, and the run is
    // still counted afterwards.
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(isql(QStringLiteral("select count(*) from PRODUTO_FABRICADOS;")), QStringList{"1"});
}

} // namespace
} // namespace registrytest
