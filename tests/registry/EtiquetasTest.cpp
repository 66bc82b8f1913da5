// Label printing on label printers: marks and queue per company, strips of one to three labels,
// what the printer on a pseudo-terminal receives.
#include "EtiquetasFixture.h"

#include "registry/Etiquetas.h"

#include "core/CamposDataset.h"
#include "platform/base/Currency.h"
#include "platform/db/MemTable.h"
#include "platform/devices/LabelPrinter.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using core::campo;

namespace registrytest {

namespace {

// Collects output until it holds the wanted number of ^XZ end marks, one per strip. When the
// printer's output stops growing it returns what has arrived, so callers still have to check the
// counts themselves.
QByteArray trabalhoAte(testsupport::CapturingPrinter &impressora, int fins)
{
    QByteArray b;
    while (b.count("^XZ") < fins) {
        // Asking for one byte more than is held waits for new data. The result is the whole
        // capture so far, which is why b is replaced and not appended to.
        const QByteArray mais = impressora.waitForBytes(b.size() + 1);
        if (mais.size() == b.size())
            break;
        b = mais;
    }
    return b;
}

} // namespace

// Three products belong to company 1 and one to company 2, so the tests can check that marks,
// lists and queue stay within the company. layout() and fila() add the print data that a test
// needs.
class Etiquetas : public EtiquetasBase {
protected:
    void SetUp() override
    {
        EtiquetasBase::SetUp();
        produto(10, 1, "BATATA INGLESA KG", "7891234567895", "10");
        produto(11, 1, "MELANCIA", "7896543210982", "4.5");
        // The price above a thousand brings out the thousands separator in the printed text.
        produto(12, 1, "BANANA PRATA", "7890000000017", "1234.5");
        produto(20, 2, "ARROZ ATACADO", "7891111111111", "20");
    }

    // A layout with these fields: description cut to 8, price, bar code.
    int layout(int colunas, const QString &porta, int largura = 40)
    {
        // Width, columns and port vary by test and the rest is fixed. At 203 dpi a millimetre is
        // about 8 dots, so the 2 mm positions below become 16 dots.
        executa(QStringLiteral("insert into ETIQUETAS (CODIGO, DESCRICAO, LARGURA, ALTURA, ESQUERDA, TOPO, COLUNAS, ESPACAMENTO, "
                               "BARRA_ALTURA, BARRA_LARGURA, BARRA_FINA, PORTA, MODELO, DPI, BACKFEED) values (7, 'GONDOLA', :L, 25, 0, 0, "
                               ":C, 0, 8, 3, 2, :P, 'etqZPLII', 'dpi203', 'bfNone')"),
                {{"L", largura}, {"C", colunas}, {"P", porta}});
        // CAMPO names the column whose value is printed, while DESCRICAO is just the field's
        // label. COLUNA and LINHA are positions in millimetres, and CARACTERES is the length at
        // which the text is cut.
        const struct {
            int codigo;
            const char *descricao, *campo;
            int coluna, linha, caracteres;
        } campos[] = {{1, "DESCRIÇÃO", "DESCRICAO", 2, 2, 8}, {2, "PREÇO", "PR_VENDA", 2, 6, 12}, {3, "CÓDIGO DE BARRA", "CODBARRA", 2, 10, 13}};
        for (const auto &c : campos)
            executa(QStringLiteral("insert into ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, CAMPO, COLUNA, LINHA, FONTES, CARACTERES) "
                                   "values (:K, 7, :D, :CA, :CO, :LI, 0, :CH)"),
                    {{"K", c.codigo}, {"D", QString::fromUtf8(c.descricao)}, {"CA", QString::fromLatin1(c.campo)}, {"CO", c.coluna},
                     {"LI", c.linha}, {"CH", c.caracteres}});
        // The tests compare this code with the layout that the window picks.
        return 7;
    }

    void fila(int empresa, std::initializer_list<int> produtos)
    {
        // Keys go on from the number of rows present, so a second call doesn't repeat one: two
        // rows take 100 and 101, and the next call starts at 102. This holds as long as no rows
        // are deleted between calls.
        int k = 100 + contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO"));
        for (int p : produtos)
            executa(QStringLiteral("insert into ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) values (:K, :P, :E, 1)"),
                    {{"K", k++}, {"P", p}, {"E", empresa}});
    }
};

TEST_F(Etiquetas, Add_ThreeMarkedTimesTwo_SixRowsAndNoMarksLeftInTheCompany)
{
    executa(QStringLiteral("update PRODUTO set ETQ = 'S' where CODIGO = 20")); // the other company's mark
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    t.btnPesquisarClick();
    ASSERT_EQ(t.qryProdutos.recordCount(), 3); // only the company's products are listed
    // Marks the whole list in one go. The marks are stored in PRODUTO.ETQ, which is why they can
    // be counted with a query.
    t.ChckSelecionaClick(true);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from PRODUTO where ETQ = 'S' and EMPRESA = 1")), 3);
    t.edtQuantidade = QStringLiteral("2");
    t.btnAdicionarClick();

    // The quantity becomes rows and not a value in QTD: 3 products times 2 give 6 rows of QTD 1.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO where FK_EMPRESA = 1 and QTD = 1")), 6);
    for (int p : {10, 11, 12})
        EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO where FK_PRODUTO = :P"), {{"P", p}}), 2);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from PRODUTO where ETQ = 'S' and EMPRESA = 1")), 0);
    // Adding clears the marks of company 1, while the mark set on product 20 at the start has to
    // survive.
    EXPECT_EQ(valor(QStringLiteral("select ETQ from PRODUTO where CODIGO = 20")).toString(), QStringLiteral("S"));
    // After adding, the logic switches to the queue page and its list already shows the new rows.
    EXPECT_EQ(t.pagina, registry::TfrmEtiquetas::ListaImpressao);
    EXPECT_EQ(t.qryImpressao.recordCount(), 6);
}

TEST_F(Etiquetas, Add_OneClickMarksOneProduct_EmptyQuantityAsks)
{
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    // marcaProduto() works on the current record, so the cursor is put on product 11 first.
    ASSERT_TRUE(t.qryProdutos.locate(QStringLiteral("CODIGO"), 11));
    t.marcaProduto();
    EXPECT_EQ(valor(QStringLiteral("select ETQ from PRODUTO where CODIGO = 11")).toString(), QStringLiteral("S"));
    // Blanks count as an empty quantity. The refusal queues nothing and keeps the mark, so the
    // next attempt needs no new marking.
    t.edtQuantidade = QStringLiteral("  ");
    dialogos->expectInformation(QStringLiteral("Informe a quantidade"));
    t.btnAdicionarClick();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO")), 0);
    EXPECT_EQ(valor(QStringLiteral("select ETQ from PRODUTO where CODIGO = 11")).toString(), QStringLiteral("S"));
    t.edtQuantidade = QStringLiteral("abc"); // not a number: one label
    t.btnAdicionarClick();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO where FK_PRODUTO = 11")), 1);
}

TEST_F(Etiquetas, Clear_EmptiesOnlyTheCompanysQueue_NoKeepsIt)
{
    // Two rows for company 1 and one for company 2. Answering no must leave all 3, and answering
    // yes must leave the 1 of company 2.
    fila(1, {10, 11});
    fila(2, {20});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    dialogos->expectQuestion(false, QStringLiteral("Tem certeza que Deseja Limpar a Impressao?"));
    t.btnLimparClick();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO")), 3);
    dialogos->expectQuestion(true, QStringLiteral("Tem certeza que Deseja Limpar a Impressao?"));
    t.btnLimparClick();
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO where FK_EMPRESA = 1")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO where FK_EMPRESA = 2")), 1);
    EXPECT_EQ(t.qryImpressao.recordCount(), 0);
}

TEST_F(Etiquetas, Print_TwoColumnsThreeRows_TwoStripsWithPriceAndCutDescription)
{
    // The printer exists before the layout, because the layout stores the port it listens on.
    testsupport::CapturingPrinter impressora;
    layout(2, impressora.port(), 40);
    fila(1, {10, 11, 12});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    // This click just opens the panel and picks the layout. The printing starts with
    // btnConfirmarClick().
    t.btnImprimirClick();
    ASSERT_TRUE(t.pnImpressaoVisivel);
    EXPECT_EQ(t.etiquetaEscolhida, 7);
    t.btnConfirmarClick();
    // Three rows in two columns fill one strip and start a second, so two end marks are awaited.
    const QByteArray job = trabalhoAte(impressora, 2);
    testsupport::guardaArtefato(QStringLiteral("etiquetas/fila-duas-colunas.zpl"), job);

    ASSERT_EQ(job.count("^XA"), 2);
    // The 3 is the length of ^XZ, so the first strip keeps its end mark and the second begins
    // right after it.
    const qsizetype fim = job.indexOf("^XZ") + 3;
    const QByteArray faixas[] = {job.left(fim), job.mid(fim)};
    // Strip 1: rows 1 and 2 side by side; the second 40 mm (320 dots at 203 dpi) to the right.
    EXPECT_TRUE(faixas[0].contains("BATATA I")) << faixas[0].toStdString();
    EXPECT_FALSE(faixas[0].contains("BATATA IN"));       // cut to 8 characters
    EXPECT_TRUE(faixas[0].contains("R$ 10,00"));
    EXPECT_TRUE(faixas[0].contains("MELANCIA"));
    // The stored 4.5 is printed with a decimal comma and two places.
    EXPECT_TRUE(faixas[0].contains("R$ 4,50"));
    EXPECT_TRUE(faixas[0].contains("^FO16,16"));         // 2 mm, 2 mm
    // The second label's offset is the layout width: 40 mm is 320 dots, and 16 + 320 = 336.
    EXPECT_TRUE(faixas[0].contains("^FO336,16"));        // 2 mm + 40 mm
    EXPECT_TRUE(faixas[0].contains("^FD789123456789"));  // the bar code's twelve digits
    // Strip 2: row 3 alone.
    EXPECT_TRUE(faixas[1].contains("BANANA P"));
    EXPECT_TRUE(faixas[1].contains("R$ 1.234,50"));
    // The second column of the last strip has no row to print, so nothing may be placed at its
    // offset.
    EXPECT_FALSE(faixas[1].contains("^FO336,"));
    // Printing removes nothing from the queue.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO")), 3);
}

TEST_F(Etiquetas, Print_FilteredListPrintsOnlyTheListedRows)
{
    testsupport::CapturingPrinter impressora;
    layout(1, impressora.port());
    fila(1, {10, 11, 12});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    // The title chooses the column that the search text applies to, so it is clicked before the
    // text is typed.
    t.tituloClicado(registry::TfrmEtiquetas::Impressao, 2); // "Descrição"
    t.edtLocChange(QStringLiteral("MEL"));
    ASSERT_EQ(t.qryImpressao.recordCount(), 1);
    t.btnImprimirClick();
    t.btnConfirmarClick();
    // One listed row in a one-column layout gives one strip, although three rows are queued.
    const QByteArray job = trabalhoAte(impressora, 1);
    EXPECT_EQ(job.count("^XA"), 1);
    EXPECT_TRUE(job.contains("MELANCIA"));
    EXPECT_FALSE(job.contains("BATATA"));
}

TEST_F(Etiquetas, Print_RefusesWithoutALayoutOrWithAWrongColumnCount)
{
    fila(1, {10});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    // ETIQUETAS is still empty here, so the window has no layout to offer and the panel stays
    // closed.
    dialogos->expectInformation(QStringLiteral("Configure etiqueta!"));
    t.btnImprimirClick();
    EXPECT_FALSE(t.pnImpressaoVisivel);
    // Four columns is outside the one to three a strip can hold. The check comes before the panel
    // opens, so the port is not printed to.
    layout(4, QStringLiteral("/dev/null"));
    dialogos->expectInformation(QStringLiteral("Informe o numero de Colunas!"));
    t.btnImprimirClick();
    EXPECT_FALSE(t.pnImpressaoVisivel);
}

TEST_F(Etiquetas, Print_FieldNamingNoColumnStopsWithTheError)
{
    testsupport::CapturingPrinter impressora;
    layout(1, impressora.port());
    // Field 2 is the price. Its column name is looked up when the label is built, so the panel
    // still opens and the error comes at the confirmation.
    executa(QStringLiteral("update ETIQUETA_CAMPOS set CAMPO = 'NAO_EXISTE' where CODIGO = 2"));
    fila(1, {10});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    t.btnImprimirClick();
    EXPECT_ANY_THROW(t.btnConfirmarClick());
    // The failed print leaves the row queued, so it can be printed once the layout is corrected.
    EXPECT_EQ(contaLinhas(QStringLiteral("select 1 from ETIQUETA_IMPRESSAO")), 1);
}

TEST_F(Etiquetas, Search_FiltersAndOrdersBothLists)
{
    fila(1, {12, 10});
    registry::TfrmEtiquetas t(*dados);
    t.FormShow();
    t.tituloClicado(registry::TfrmEtiquetas::Produtos, 3); // "Descrição"
    // BA matches BATATA and BANANA but not MELANCIA, which leaves two rows to show the order.
    t.edtLocProdutoChange(QStringLiteral("BA"));
    EXPECT_EQ(coluna(t.qryProdutos, QStringLiteral("CODIGO")), (QStringList{"12", "10"})); // BANANA, BATATA
    t.tituloClicado(registry::TfrmEtiquetas::Produtos, 3); // the same title again: descending
    // Clicking a title empties the search text, so it has to be typed again before the descending
    // order is compared.
    EXPECT_TRUE(t.edtLocProduto.isEmpty());
    t.edtLocProdutoChange(QStringLiteral("BA"));
    EXPECT_EQ(coluna(t.qryProdutos, QStringLiteral("CODIGO")), (QStringList{"10", "12"}));
    // The accepted keys follow the chosen column: letters pass for the description and are refused
    // for the code.
    EXPECT_TRUE(t.aceitaTecla(u'X'));
    t.tituloClicado(registry::TfrmEtiquetas::Produtos, 1); // "Código": digits only
    EXPECT_FALSE(t.aceitaTecla(u'X'));
    t.edtLocProdutoChange(QStringLiteral("11"));
    EXPECT_EQ(coluna(t.qryProdutos, QStringLiteral("CODIGO")), QStringList{"11"});
    // The searches above were made on the product list, so the queue still shows both of its rows.
    EXPECT_EQ(t.qryImpressao.recordCount(), 2);
}

TEST(EtiquetasFormato, MoneyColumnsPrintWithTheCurrencySign)
{
    // FormataCampo() needs just a field, so a table in memory takes the place of the database.
    db::MemTable m;
    m.addColumn(QStringLiteral("PR_VENDA"), db::FieldType::Numeric, 18, 2);
    m.addColumn(QStringLiteral("DESCRICAO"), db::FieldType::String, 100);
    m.open();
    // The money column turns 10 into R$ 10,00, while the text column comes out unchanged.
    m.appendRecord({QVariant::fromValue(base::Currency::fromString(QStringLiteral("10"))), QStringLiteral("ARROZ")});
    EXPECT_EQ(registry::TfrmEtiquetas::FormataCampo(m.fieldByName(QStringLiteral("PR_VENDA"))), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(registry::TfrmEtiquetas::FormataCampo(m.fieldByName(QStringLiteral("DESCRICAO"))), QStringLiteral("ARROZ"));
}

} // namespace registrytest
