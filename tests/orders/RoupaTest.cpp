// Clothing orders on the database: generated garment lines, stock that comes back on a product
// change, a line delete and a cancel, the finish's checks, pictures kept as paths, the balance
// after the down payment, the list's rights and RelOS_Roupas with its two pictures.
#include "OrdensFixture.h"

#include "orders/CadOSRoupa.h"
#include "orders/ConsOSRoupa.h"

#include "core/CamposDataset.h"
#include "support/Artifacts.h"
#include "support/PreviewInterceptado.h"
#include "support/RecordingReport.h"
#include "support/TempDir.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace orderstest;
using orders::TfrmCadOS_Roupa;
using orders::TfrmConsOS_Roupa;

namespace {

// Works the clothing order's editor and list against the database and follows the stock as lines
// are generated, changed, deleted or cancelled. novaOS() gives an editor on a new order, while
// other tests insert finished or priced orders directly and open them through lista(). A list
// command acts on the current row, so a test locates its order first. The checks read the tables
// with isqlValor and the stock with saldo, which show garment 8 starting at 30 units and product 2
// at 5.
class Roupa : public OrdensTest {
protected:
    // A new clothing order (number 1) whose lines are of garment 8.
    std::unique_ptr<TfrmCadOS_Roupa> novaOS()
    {
        auto e = std::make_unique<TfrmCadOS_Roupa>(*dados, *estoque);
        e->novo(1);
        // Gerar takes the garment from this field, so it must be set before the first call.
        e->altera(QStringLiteral("FK_PRODUTO"), 8);
        e->FormShow();
        return e;
    }
    std::unique_ptr<TfrmConsOS_Roupa> lista()
    {
        auto l = std::make_unique<TfrmConsOS_Roupa>(*dados, *estoque);
        // Button visibility is left as the form sets it; a test that needs a command shows it
        // afterwards.
        l->FormCreate();
        l->FormShow();
        return l;
    }
    QString linhas()
    {
        // The inner select fixes the order in which the lines are joined. In Firebird list()
        // returns a blob, and the cast makes it plain text. Two generated lines read
        // "1MPreto,2MPreto".
        return isqlValor(QStringLiteral("select cast(list(NUMERO || TAMANHO || COR, ',') as varchar(1000)) from (select NUMERO, TAMANHO, COR from OS_DETALHE order by CODIGO)"));
    }
    // Writes a small real image and returns its path, since orders keep paths and the report has
    // to load the file. EXPECT is used because a gtest ASSERT cannot stand in a function that
    // returns a value.
    QString imagem(const QString &nome)
    {
        const QString caminho = pasta.path() + QLatin1Char('/') + nome;
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        EXPECT_TRUE(img.save(caminho));
        return caminho;
    }
};

TEST_F(Roupa, Generate_ZeroAddsNothing_FiveNumberedLines)
{
    auto e = novaOS();
    e->Gerar(QStringLiteral("0"));
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
    e->Gerar(QStringLiteral("5"));
    // Generated lines are numbered from 1 and start with size M and colour Preto.
    EXPECT_EQ(linhas(), QStringLiteral("1MPreto,2MPreto,3MPreto,4MPreto,5MPreto"));
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE where FK_PRODUTO = 8 and QTD = 1 and FK_FUNCIONARIO = 0")),
              QStringLiteral("5"));
    // Five lines of quantity 1 take the stock from 30 to 25.
    EXPECT_EQ(saldo(8), Currency::fromUnits(25));
    EXPECT_EQ(e->qryItens.recordCount(), 5);
}

TEST_F(Roupa, ProductChangeLineDeleteAndCancel_EachGiveTheStockBack)
{
    auto e = novaOS();
    e->Gerar(QStringLiteral("2"));
    ASSERT_EQ(saldo(8), Currency::fromUnits(28));
    e->qryItens.first();
    ASSERT_TRUE(e->editaLinha(e->linhaAtual()));
    // The line held one unit of garment 8 and now takes three of product 2: garment 8 goes from 28
    // to 29 and product 2 from 5 to 2.
    e->escolheProduto(2);
    e->linha.qtd = Currency::fromUnits(3);
    ASSERT_TRUE(e->GravaLinha());
    EXPECT_EQ(saldo(8), Currency::fromUnits(29)) << "the old garment gets its 1 back";
    EXPECT_EQ(saldo(2), Currency::fromUnits(2));
    // Three units at 50.00 give 150.00; the remaining generated line adds 0.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(sum(TOTAL) as numeric(18,2)) from OS_DETALHE")), QStringLiteral("150.00")) << "generated lines start at price 0";

    // The last line is the one still of garment 8, so deleting it brings that stock to 30 and
    // leaves the order with product 2 alone.
    e->qryItens.last();
    dialogos->expectQuestion(true, QStringLiteral("Deseja Excluir Item?"));
    ASSERT_TRUE(e->ExcluiItem());
    EXPECT_EQ(saldo(8), Currency::fromUnits(30)) << "a deleted line gives back what it took";

    auto l = lista();
    // Cancelar does nothing while its button is hidden, so it is shown here by hand.
    l->btnCancelarVisivel = true;
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 1));
    // The answers are queued in the order they are raised: the question first, then the notice.
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que CANCELAR OS?")).expectInformation(QStringLiteral("OS Cancelado Com Sucesso!"));
    l->Cancelar();
    EXPECT_EQ(saldo(2), Currency::fromUnits(5)) << "the cancel gives back every line";
    dialogos->expectInformation(QStringLiteral("OS já está CANCELADO!"));
    // A second cancel must stop at the notice. Giving the three units back again would make the
    // stock 8 instead of 5.
    l->Cancelar();
    EXPECT_EQ(saldo(2), Currency::fromUnits(5));
}

TEST_F(Roupa, LineChecks_InTheirOrder)
{
    auto e = novaOS();
    // The first case breaks both rules but expects the quantity message, which proves that
    // quantity is checked before price. The other cases break one rule each: a quantity too large,
    // a price just below zero and a price too large.
    struct Caso {
        const char *qtd, *preco, *mensagem;
    } casos[] = {{"-1", "-1", "Quantidade Inválida!"},
                 {"10000", "1", "Quantidade maior que o permitido!"},
                 {"1", "-0.01", "Valor Inválido!"},
                 {"1", "1000000", "Valor maior que o permitido!"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Starts a fresh line for each case, so a refused value is not carried into the next.
        e->novaLinha();
        e->linha.qtd = Currency::fromString(QString::fromLatin1(c.qtd));
        e->linha.preco = Currency::fromString(QString::fromLatin1(c.preco));
        dialogos->expectWarning(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(e->GravaLinha());
    }
    // None of the refused lines may have reached the table.
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
}

TEST_F(Roupa, Finish_NeedsLinesThenTheDeliveryDateThenTheCustomer)
{
    auto e = novaOS();
    dialogos->expectWarning(QStringLiteral("Informe os Itens da OS!"));
    e->Finalizar();
    e->Gerar(QStringLiteral("1"));
    // With a line and a customer in place, the missing date is the one thing left to refuse.
    e->altera(QStringLiteral("FK_CLIENTE"), 5);
    dialogos->expectWarning(QStringLiteral("Informe a data do témino do serviço!"));
    e->Finalizar();
    e->altera(QStringLiteral("DATA_TERMINO"), kHoje.addDays(7));
    // Clears the customer again now that the date is there, so that the refusal can come from the
    // customer alone.
    e->altera(QStringLiteral("FK_CLIENTE"), QVariant());
    dialogos->expectWarning(QStringLiteral("Informe o cliente!"));
    e->Finalizar();
    // Three refused finishes must leave the editor open.
    EXPECT_FALSE(e->fechar);
    e->altera(QStringLiteral("FK_CLIENTE"), 5);
    // NOME is stored from this displayed text and not looked up from FK_CLIENTE, so the test fills
    // it in.
    e->textoCliente = QStringLiteral("MARIA DA SILVA  |  MARIA");
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que FINALIZAR OS?"));
    e->Finalizar();
    EXPECT_TRUE(e->fechar);
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO || '|' || NOME || '|' || DATA_TERMINO from OS_MASTER")),
              QStringLiteral("F|MARIA DA SILVA | MARIA|2026-12-25")) << "as isql-fb prints it, blank runs made one";
    // Gerar already took the one unit, 30 to 29; taking it again at the finish would give 28.
    EXPECT_EQ(saldo(8), Currency::fromUnits(29)) << "the finish moves no stock";
}

TEST_F(Roupa, Pictures_StoredAsPaths_ACancelledDialogChangesNothing)
{
    auto e = novaOS();
    const QString a = imagem(QStringLiteral("frente.png")), b = imagem(QStringLiteral("costas.png"));
    // Three answers for three calls. The empty path stands for a cancelled dialog, so the third
    // call must add no row.
    dialogos->expect(Kind::OpenFile, a).expect(Kind::OpenFile, b).expect(Kind::OpenFile, QString());
    e->AdicionarImagem();
    e->AdicionarImagem();
    e->AdicionarImagem(); // dialog cancelled
    // ITEM counts from 1 within the order, following the order in which the pictures were added.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(list(ITEM || '=' || CAMINHO, ';') as varchar(1000)) from (select ITEM, CAMINHO from OS_IMAGEM order by ITEM)")),
              QStringLiteral("1=%1;2=%2").arg(a, b));
    ASSERT_TRUE(e->qryImagens.locate(QStringLiteral("ITEM"), 1));
    EXPECT_EQ(e->arquivoImagemAtual(), a);
    dialogos->expect(Kind::OpenFile, QString());
    e->TrocarImagem();
    EXPECT_EQ(e->arquivoImagemAtual(), a);
    // The row still holds the path; arquivoImagemAtual looks at the disk as well and answers empty
    // when the file is missing.
    QFile::remove(a);
    EXPECT_EQ(e->arquivoImagemAtual(), QString()) << "a file gone is simply not shown";
    dialogos->expectQuestion(true, QStringLiteral("Tem ceretza que deseja excluir imagem?"));
    e->ExcluirImagem();
    // Deleting item 1 does not renumber the rest: the second picture stays item 2.
    EXPECT_EQ(isqlValor(QStringLiteral("select cast(list(ITEM, ';') as varchar(100)) from OS_IMAGEM")), QStringLiteral("2"));
}

TEST_F(Roupa, Discount_AndTheBalanceAfterTheDownPayment)
{
    auto e = novaOS();
    e->altera(QStringLiteral("SUBTOTAL"), QVariant::fromValue(Currency::fromUnits(200)));
    e->altera(QStringLiteral("VL_DESC_SERVICOS"), QVariant::fromValue(Currency::fromUnits(10)));
    // Leaving the amount field works out the percentage: 10 of 200 is 5. Leaving the percentage
    // field turns it back into 10, so the round trip must not drift, and the total is 200 - 10 =
    // 190.
    e->saiValor();
    EXPECT_EQ(e->moedaDe(QStringLiteral("DESC_PERC_SERVICOS")), Currency::fromUnits(5));
    e->saiPercentual();
    EXPECT_EQ(e->moedaDe(QStringLiteral("VL_DESC_SERVICOS")), Currency::fromUnits(10));
    EXPECT_EQ(e->moedaDe(QStringLiteral("TOTAL_GERAL")), Currency::fromUnits(190));

    // The balance shown is TOTAL_GERAL less TOTAL_PRODUTOS, 300 - 100 = 200. NOME_TIME begins with
    // a blank because RAZAO joins it to the customer's name with no separator.
    os(2, QStringLiteral("A"), kHoje, {{"TOTAL_GERAL", "300"}, {"TOTAL_PRODUTOS", "100"}, {"NOME_TIME", " FC"}});
    auto l = lista();
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 2));
    EXPECT_EQ(core::campo(l->qryOS, "SALDO_RESTANTE").asCurrency(), Currency::fromUnits(200));
    EXPECT_EQ(core::campo(l->qryOS, "RAZAO").asString(), QStringLiteral("MARIA DA SILVA FC"));
}

TEST_F(Roupa, List_SameRightsAsTheServiceList_AndNumbersOnlyInTheNumberSearch)
{
    dados->aMenu = QStringLiteral("MnServicos");
    signintest::SigninTest::tela(900, QStringLiteral("MnServicos"), QStringLiteral("Ordem de Serviço"), 1, 0);
    // The rights must be stored before the list opens. New and change stay visible, so the single
    // N is the one that hides cancel.
    direito(1, 900, QStringLiteral("SSSN"));
    os(1, QStringLiteral("A"));
    auto l = lista();
    EXPECT_TRUE(l->btnNovoVisivel && l->btnAlterarVisivel);
    EXPECT_FALSE(l->btnCancelarVisivel) << "no EXCLUIR right: no cancel";
    l->Cancelar(); // hidden command: nothing asked, nothing changes
    EXPECT_EQ(contaOS(QStringLiteral("SITUACAO = 'A'")), 1);
    EXPECT_TRUE(l->aceitaTecla(QLatin1Char('7')));
    EXPECT_FALSE(l->aceitaTecla(QLatin1Char('a')));
    // The accepted keys follow the search column: the number search refuses letters, while column
    // 4 also takes the decimal comma.
    l->TitleClick(4);
    EXPECT_TRUE(l->aceitaTecla(QLatin1Char(',')));
    EXPECT_EQ(l->lblEmpresa, QStringLiteral("Empresa: LOJA TESTE"));
}

TEST_F(Roupa, Print_OnePictureFillsBothLogos)
{
    const QString foto = imagem(QStringLiteral("uniforme.png"));
    os(3, QStringLiteral("A"), kHoje, {{"NOME_TIME", " ESPORTE CLUBE"}, {"TOTAL_GERAL", "90"}});
    linhaOS(31, 3, 8, QStringLiteral("2"));
    // The order gets a single picture row, so both logos can only be filled by using it twice.
    executa(QStringLiteral("insert into OS_IMAGEM (CODIGO, ITEM, CAMINHO, FK_OS_MASTER) values (1, 1, :P, 3)"), {{"P", foto}});
    auto l = lista();
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 3));

    // The record is shared between the test and the report object, so it can still be read after
    // the form has let go of the report.
    auto registro = std::make_shared<testsupport::ReportRecord>();
    report::ReportFactory anterior = report::setReportFactory([registro] { return std::make_unique<testsupport::RecordingReport>(registro); });
    l->Imprimir();
    report::setReportFactory(anterior);
    const auto &p = registro->last();
    EXPECT_EQ(p.variable(QStringLiteral("LOGO1")).toString(), foto);
    EXPECT_EQ(p.variable(QStringLiteral("LOGO2")).toString(), foto);
    EXPECT_EQ(p.variable(QStringLiteral("OS")).toString(), QStringLiteral("OS 3"));
    ASSERT_NE(p.dataset(QStringLiteral("frxDBOS_Master")), nullptr);
    EXPECT_EQ(p.dataset(QStringLiteral("frxDBOS_Master"))->rowCount(), 1);
    EXPECT_EQ(p.dataset(QStringLiteral("frxDBOS_Imagem"))->rowCount(), 1);

    // Rendered by the engine from the template itself.
    testsupport::TempDir pastaProg;
    QDir().mkpath(pastaProg.path() + QStringLiteral("/Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelOS_Roupas.fr3"), pastaProg.path() + QStringLiteral("/Relatorio/RelOS_Roupas.fr3")));
    base::ProgramFolderOverride programa(pastaProg.path());
    const QString pdf = pastaProg.path() + QStringLiteral("/roupas.pdf");
    // The same command now runs through the real engine, with the preview replaced by an export to
    // PDF.
    anterior = report::setReportFactory([&] {
        return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &r) {
            EXPECT_TRUE(r.notice().isEmpty()) << r.notice().toStdString();
            r.exportPdf(pdf);
        });
    });
    l->Imprimir();
    report::setReportFactory(anterior);
    testsupport::guardaArquivoArtefato(QStringLiteral("orders/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"), pdf);
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("OS 3"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA DA SILVA ESPORTE CLUBE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CAMISA TIME")));
    // Counts the images in the PDF itself, which shows that both logos were drawn and not merely
    // named in the variables.
    EXPECT_EQ(imagensPdf(pdf), 2) << "the one picture in both places";
    // The same list form prints again after the pictures are deleted, so it has to read them anew
    // at each print. The export goes to the same file name.
    executa(QStringLiteral("delete from OS_IMAGEM"));
    anterior = report::setReportFactory([&] {
        return std::make_unique<testsupport::PreviewInterceptado>([&](report::Engine &r) { r.exportPdf(pdf); });
    });
    l->Imprimir();
    report::setReportFactory(anterior);
    EXPECT_EQ(imagensPdf(pdf), 0) << "an order without pictures prints none";
}

TEST_F(Roupa, ChangeOfAFinishedOrder_ClosedUnsaved_StaysFinished)
{
    os(4, QStringLiteral("F"));
    auto l = lista();
    l->btnAlterarVisivel = true;
    // The editor shows the finished order as open, but that change is in memory. The lambda
    // returns without saving, as when the user closes the window, and the stored F must survive.
    l->mostraEditor = [](TfrmCadOS_Roupa &e) { EXPECT_EQ(e.valor(QStringLiteral("SITUACAO")).toString(), QStringLiteral("A")); };
    ASSERT_TRUE(l->qryOS.locate(QStringLiteral("CODIGO"), 4));
    l->Alterar();
    EXPECT_EQ(isqlValor(QStringLiteral("select SITUACAO from OS_MASTER where CODIGO = 4")), QStringLiteral("F"));
}

} // namespace

namespace {

TEST_F(Roupa, GenerateRefusedHalfWay_LeavesNeitherHeaderNorLinesNorStockMoves)
{
    // The block on negative stock is needed for the refusal; without it, Gerar could take the
    // stock below zero and finish.
    empresaFlag(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), QStringLiteral("S"));
    // Three units on hand let three of the five lines through, so the failure comes after some
    // work has been done.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 3 where CODIGO = 8"));
    auto e = std::make_unique<TfrmCadOS_Roupa>(*dados, *estoque);
    e->novo(1);
    e->altera(QStringLiteral("FK_PRODUTO"), 8);
    e->FormShow();
    EXPECT_THROW(e->Gerar(QStringLiteral("5")), base::Error) << "the fourth garment finds no stock";
    // The first Gerar also stores the header, so a failure has to undo that too and not just the
    // lines.
    EXPECT_EQ(contaOS(), 0);
    EXPECT_EQ(isqlValor(QStringLiteral("select count(*) from OS_DETALHE")), QStringLiteral("0"));
    // Back to 3 and not 0: the three units already taken must return with the rollback.
    EXPECT_EQ(saldo(8), Currency::fromUnits(3));
    // The editor must also know that the order is not stored, or a later step would treat the
    // header as existing.
    EXPECT_FALSE(e->gravado);
}

} // namespace
