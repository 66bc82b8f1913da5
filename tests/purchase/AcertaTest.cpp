// Stock corrections: real and fiscal mode, kits, variants, the refusals and the reversal on delete.
#include "EstoqueFixture.h"

#include "purchase/Acerta.h"
#include "purchase/AcertaGrupo.h"

#include "core/Dados.h"
#include "purchase/Consulta.h"

namespace estoquetest {
namespace {

// Runs stock corrections through the correction form against a database and reads back the rows
// and product stock they leave. Most tests follow one path: create the form, start a new entry,
// fill in product, type and quantity, save, then compare ACERTA_ESTOQUE and PRODUTO. The form's
// Tag, set before FormCreate, decides whether the real or the fiscal stock moves. An expected
// message is queued on the shared dialog object before the click that raises it. Deleting a
// correction undoes its movement.
class AcertaTest : public EstoqueTest {
protected:
    // A new correction of `produto` entered and saved; whether it was saved.
    bool grava(purchase::TfrmAcerta &t, int produto, const QString &tipo, const QString &qtd)
    {
        // The new entry is opened first, since the assignments below write into the form's current
        // entry. The result is the form's own verdict, so a caller can test a refusal as well as a
        // success.
        t.bbNovoClick();
        t.DefineProduto(produto);
        t.entrada.E_S = tipo;
        t.entrada.quantidade = Currency::fromString(qtd);
        return t.CxGravarClick();
    }
    // Counts the whole table without a filter, so an expected 0 or 1 also relies on no other
    // test's corrections being present.
    int correcoes() { return contaLinhas(QStringLiteral("select * from ACERTA_ESTOQUE")); }
};

TEST_F(AcertaTest, RealMode_ExitAboveStockRefused_EntryRaises_DeleteReverses)
{
    produto(10, QStringLiteral("3"), QStringLiteral("7"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.FormCreate();
    t.FormShow();
    EXPECT_EQ(t.Caption(), QStringLiteral("Lista de Ajustes de Estoque - Para criar um novo ajuste clique no botão \"Novo\""));
    dialogos->expectInformation(QStringLiteral("Quantidade de saída não pode ser maior que estoque atual!"));
    // Exit of 5 against a real stock of 3 is refused although the fiscal stock is 7, so in this
    // mode the comparison uses the real stock.
    EXPECT_FALSE(grava(t, 10, QStringLiteral("S"), QStringLiteral("5")));
    EXPECT_EQ(correcoes(), 0);
    // Drops the refused entry before the next one is started on the same form.
    t.CxCancelarClick();

    ASSERT_TRUE(grava(t, 10, QStringLiteral("E"), QStringLiteral("5")));
    // 3 in stock plus the entry of 5 gives 8.
    EXPECT_EQ(qtdAtual(10), Currency(8));
    EXPECT_EQ(qtdFiscal(10), Currency(7)) << "a real correction leaves the fiscal stock";
    ASSERT_EQ(t.qryAcerta.recordCount(), 1);
    EXPECT_EQ(t.qryAcerta.fieldByName(QStringLiteral("QTD_A")).asCurrency(), Currency(5));
    EXPECT_EQ(t.qryAcerta.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2026, 12, 15));

    // Removes the list's only row and reverses it: 8 - 5 brings the stock back to 3.
    t.Exclui();
    EXPECT_EQ(qtdAtual(10), Currency(3));
    EXPECT_EQ(correcoes(), 0);
}

TEST_F(AcertaTest, FiscalMode_MovesOnlyTheFiscalStockAndListsOnlyFiscalRows)
{
    produto(10, QStringLiteral("3"), QStringLiteral("2"));
    purchase::TfrmAcerta real(*dados, *estoque);
    real.FormCreate();
    ASSERT_TRUE(grava(real, 10, QStringLiteral("E"), QStringLiteral("1")));

    purchase::TfrmAcerta t(*dados, *estoque);
    // The mode has to be set before FormCreate; the form above left Tag alone and worked on the
    // real stock.
    t.Tag = 2;
    t.FormCreate();
    t.FormShow();
    EXPECT_EQ(t.pagina, 0) << "opened from the menu, the list shows first";
    EXPECT_TRUE(t.Caption().startsWith(QStringLiteral("Lista de Ajustes de Estoque Fiscal")));
    EXPECT_EQ(t.qryAcerta.recordCount(), 0) << "the real correction is not a fiscal one";
    dialogos->expectInformation(QStringLiteral("Quantidade de saída não pode ser maior que estoque atual!"));
    // The real stock is 4 by now (3 + 1), which would cover an exit of 3. The refusal therefore
    // comes from the fiscal stock of 2.
    EXPECT_FALSE(grava(t, 10, QStringLiteral("S"), QStringLiteral("3"))) << "the fiscal stock is 2";
    // An exit equal to the whole stock is the boundary and is accepted: 2 - 2 = 0.
    ASSERT_TRUE(grava(t, 10, QStringLiteral("S"), QStringLiteral("2")));
    EXPECT_EQ(qtdFiscal(10), Currency(0));
    EXPECT_EQ(qtdAtual(10), Currency(4));
    ASSERT_EQ(t.qryAcerta.recordCount(), 1);
    EXPECT_EQ(t.qryAcerta.fieldByName(QStringLiteral("QTD_F")).asCurrency(), Currency(2));
    EXPECT_EQ(t.qryAcerta.fieldByName(QStringLiteral("QTD_A")).asCurrency(), Currency(0));
    t.Exclui();
    // Deleting an exit adds the quantity back, 0 + 2 = 2, and the real stock keeps the 4 it had.
    EXPECT_EQ(qtdFiscal(10), Currency(2));
    EXPECT_EQ(qtdAtual(10), Currency(4));
}

TEST_F(AcertaTest, AKitsCorrectionIsSavedAndMovesNoStock)
{
    // The last argument 'K' makes the product a kit. Its correction is stored as a row, but the
    // entry of 4 leaves the kit's own stock at 0.
    produto(20, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("K"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.FormCreate();
    ASSERT_TRUE(grava(t, 20, QStringLiteral("E"), QStringLiteral("4")));
    EXPECT_EQ(correcoes(), 1);
    EXPECT_EQ(qtdAtual(20), Currency(0));
}

TEST_F(AcertaTest, ProductZeroOrMissingAndNoTypeAreRefused)
{
    produto(10, QStringLiteral("3"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.FormCreate();
    // A blank barcode picks the row "<Todos os produtos" (code 0), before every description.
    t.bbNovoClick();
    t.Localiza_prodC(QString());
    EXPECT_EQ(t.entrada.FKPRODUTO, 0);
    t.entrada.E_S = QStringLiteral("E");
    // Type and quantity are both filled in, so the product is the only thing left to refuse.
    t.entrada.quantidade = 1;
    dialogos->expectInformation(QStringLiteral("Informe o produto!"));
    EXPECT_FALSE(t.CxGravarClick());
    // No product 999 exists; an unknown code gets the same message as code 0.
    t.DefineProduto(999);
    dialogos->expectInformation(QStringLiteral("Informe o produto!"));
    EXPECT_FALSE(t.CxGravarClick());
    t.Localiza_prodC(QStringLiteral("10"));
    EXPECT_EQ(t.entrada.FKPRODUTO, 10);
    // With a valid product chosen, clearing the type isolates the second check.
    t.entrada.E_S.clear();
    dialogos->expectInformation(QStringLiteral("Informe tipo de movimentação!"));
    EXPECT_FALSE(t.CxGravarClick());
    EXPECT_EQ(correcoes(), 0);
}

TEST_F(AcertaTest, Variants_ExitIsSavedOnlyWhenTheyAddUpToTheStockAfter)
{
    blockNegative(true);
    produto(30, QStringLiteral("10"));
    executa(QStringLiteral("update PRODUTO set GRADE = 'S' where CODIGO = 30"));
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (301, 30, 'P', 4)"));
    // The two variants hold 4 + 6 = 10, equal to the product's stock before the correction.
    executa(QStringLiteral("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) values (302, 30, 'M', 6)"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.FormCreate();
    t.bbNovoClick();
    t.DefineProduto(30);
    ASSERT_TRUE(t.gradeVisivel);
    ASSERT_EQ(t.grade.size(), 2u);
    EXPECT_EQ(t.TotalGrade(), Currency(10));
    t.entrada.E_S = QStringLiteral("S");
    // An exit of 3 would leave 10 - 3 = 7 while the variants still add up to 10, so the save is
    // refused until the grid is adjusted.
    t.entrada.quantidade = 3;
    dialogos->expectInformation(QStringLiteral("Quantidade em Grade é Diferente de Estoque Atual!!"));
    EXPECT_FALSE(t.CxGravarClick());
    EXPECT_EQ(correcoes(), 0);
    // The second grid row is variant 302. Lowering it from 6 to 3 makes the sum 4 + 3 = 7, which
    // matches the stock after the exit; saving then writes the variant as well.
    t.grade[1].qtd = 3;
    ASSERT_TRUE(t.CxGravarClick());
    EXPECT_EQ(qtdAtual(30), Currency(7));
    EXPECT_EQ(purchase::quantidadeUnica(dados->Conexao, QStringLiteral("select QTD from PRODUTO_GRADE where CODIGO = 302"), {}), Currency(3));
}

TEST_F(AcertaTest, ARefusedReversalLeavesTheRowAndTheStock)
{
    produto(10, QStringLiteral("0"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.FormCreate();
    ASSERT_TRUE(grava(t, 10, QStringLiteral("E"), QStringLiteral("5")));
    // The stock went down meanwhile (a sale of 4): reversing the entry of 5 would leave -4.
    executa(QStringLiteral("update PRODUTO set QTD_ATUAL = 1 where CODIGO = 10"));
    // Turned on only now, so that it is the reversal, 1 - 5 = -4, that meets the block.
    blockNegative(true);
    // The row and the stock must stay consistent: when the stock cannot move, the correction must
    // not vanish either, as the two checks below confirm.
    EXPECT_THROW(t.Exclui(), base::Error);
    EXPECT_EQ(correcoes(), 1);
    EXPECT_EQ(qtdAtual(10), Currency(1));
}

TEST_F(AcertaTest, EverySearchRebuildsTheListFromItsTemplate)
{
    produto(10, QStringLiteral("9"));
    produto(11, QStringLiteral("9"));
    executa(QStringLiteral("update PRODUTO set DESCRICAO = 'ARROZ' where CODIGO = 10"));
    executa(QStringLiteral("update PRODUTO set DESCRICAO = 'FEIJAO' where CODIGO = 11"));
    purchase::TfrmAcerta t(*dados, *estoque);
    t.Tag = 2;
    t.FormCreate();
    ASSERT_TRUE(grava(t, 10, QStringLiteral("E"), QStringLiteral("2")));
    ASSERT_TRUE(grava(t, 11, QStringLiteral("E"), QStringLiteral("5")));
    struct Caso {
        int coluna;
        QString texto;
        QList<int> produtos;
    };
    // All cases run on one form, so their order matters. The quoted text finds nothing because it
    // is matched as plain text, and the blank search right after it must bring both products back,
    // which fails if an earlier condition lingers in the query.
    for (const Caso &c : {Caso{1, QStringLiteral("11"), {11}}, Caso{2, QStringLiteral("ARR"), {10}}, Caso{3, QStringLiteral("3"), {11}},
                          Caso{2, QStringLiteral("' or 1=1 --"), {}}, Caso{2, QString(), {10, 11}}, Caso{1, QStringLiteral("10"), {10}}}) {
        SCOPED_TRACE(c.texto.toStdString());
        t.TitleClick(c.coluna);
        t.edtLoc = c.texto;
        t.Localiza();
        QList<int> achados;
        for (t.qryAcerta.first(); !t.qryAcerta.eof(); t.qryAcerta.next())
            achados << t.qryAcerta.fieldByName(QStringLiteral("FKPRODUTO")).asInteger();
        // Row order is not under test; sorting lets the result be compared with the ascending
        // expected lists.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.produtos);
    }
}

TEST_F(AcertaTest, GroupPicker_OpensAFiscalCorrectionOfTheChosenProduct)
{
    produto(10, QStringLiteral("3"), QStringLiteral("3"));
    produto(11, QStringLiteral("-2"));
    produto(12, QStringLiteral("0"));
    purchase::TFrmAcertaGrupo g(*dados);
    g.FormShow();
    EXPECT_EQ(g.grupos.front().second, QStringLiteral("<todos os grupos>"));
    EXPECT_EQ(g.marcas.front().second, QStringLiteral("<todas as marcas>"));
    // The stock filter takes 0 for positive, 1 for negative and 2 for zero stock. The quantities
    // 3, -2 and 0 above give each setting exactly one product.
    for (const auto &[sinal, codigo] : {std::pair{0, 10}, std::pair{1, 11}, std::pair{2, 12}}) {
        g.estoque = sinal;
        g.Pesquisar();
        ASSERT_EQ(g.qryProdutos.recordCount(), 1);
        EXPECT_EQ(g.qryProdutos.fieldByName(QStringLiteral("CODIGO")).asInteger(), codigo);
    }
    // The loop ended on product 12, so the search is repeated to make product 10 the current row
    // before Escolhe.
    g.estoque = 0;
    g.Pesquisar();
    // Stands in for the window the picker opens. The correction form lives only for the duration
    // of the call and is given just the chosen code.
    g.abreAcerta = [&](int codigo) {
        purchase::TfrmAcerta t(*dados, *estoque);
        t.Tag = 2;
        t.FormCreate();
        // The entry is started before FormShow, which is why page 1 appears; a form shown without
        // a started entry opens on the list, page 0.
        t.bbNovoClick();
        t.Localiza_prodC(QString::number(codigo));
        t.FormShow();
        EXPECT_EQ(t.pagina, 1) << "the entry page shows at once";
        t.entrada.E_S = QStringLiteral("E");
        t.entrada.quantidade = 4;
        EXPECT_TRUE(t.CxGravarClick());
    };
    g.Escolhe();
    // Fiscal stock 3 + 4 = 7, with the real stock left at 3.
    EXPECT_EQ(qtdFiscal(10), Currency(7));
    EXPECT_EQ(qtdAtual(10), Currency(3));
}

} // namespace
} // namespace estoquetest
