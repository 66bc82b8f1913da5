// Item entry: what each typed text finds (code, barcode, scale label, description), how the
// quantity, price and total are filled, the checkout scale's answers, variants, serials and the
// quick-cashier mode.
#include "support/venda/VendaFixture.h"

#include "core/Dados.h"
#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "support/DeviceSimulators.h"

using namespace sale;

namespace saletest {
namespace {

class Entrada : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        venda();
    }
    // Gives the product code on the current row of the search, or 0 when nothing was found, so a
    // miss does not have to read a field of an empty result.
    int produtoEncontrado() { return pdv->qryPesqProd.isEmpty() ? 0 : pdv->qryPesqProd.fieldByName("CODIGO").asInteger(); }
};

// Scale labels below carry their EAN-13 check digit, worked out by the GS1 rule (weights 3 and 1
// from the right, the digit next to the check digit weighing 3): "200012301234" sums to 34 → 6.
TEST_F(Entrada, EntryTable)
{
    // The barcode begins with 2000, like the scale prefixes below, but must be taken as a plain
    // barcode. From 3 units on the wholesale price applies: 3 x 3.50 = 10.50.
    produto(10, 50, "4.00", {{"CODBARRA", "2000000000015"}, {"QTD_ATACADO", 3}, {"PRECO_ATACADO", "3.50"}});
    // In "2000123012346" the prefix is 2000123, the value 01234 and the check digit 6. For a
    // product sold by KG this is 1.234, and 1.234 x 20.00 = 24.68.
    produto(11, 50, "20.00", {{"PREFIXO_BALANCA", "2000123"}, {"UNIDADE", "KG"}});
    // The same five digits count whole units for a product sold by UN: 1234 x 0.10 = 123.40. The
    // stock of 5000 is large enough to cover them.
    produto(12, 5000, "0.10", {{"PREFIXO_BALANCA", "2000124"}, {"UNIDADE", "UN"}});
    produto(13, 50, "10.00", {{"CODBARRA", "200000000001"}});
    // The promotion began before the fixed date of 18 December but has no end date, so the entry
    // must keep the normal price of 10.00.
    produto(14, 50, "10.00", {{"INICIO_PROMOCAO", QDate(2026, 12, 1)}, {"PRECO_PROMO_VAREJO", "5.00"}});
    const base::ClockOverride relogio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    struct Caso {
        const char *nome, *entrada;
        int produto;
        const char *qtd, *preco, *total;
    };
    const Caso casos[] = {
        {"3* e um código de barras que começa pelo prefixo da balança", "3*2000000000015", 10, "3", "3,50", "10,50"},
        {"modelo 1, produto por quilo: 01234 são 1,234 kg", "2000123012346", 11, "1,234", "20,00", "24,68"},
        {"modelo 1, produto por unidade: 01234 são 1234 unidades", "2000124012345", 12, "1234,000", "0,10", "123,40"},
        {"12 dígitos com o prefixo: código de barras", "200000000001", 13, "1", "10,00", "10,00"},
        {"promoção sem data final nunca vale", "14", 14, "1", "10,00", "10,00"},
    };
    TFrmPDV &t = tela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts each case with empty fields, so a quantity or price left by the case before
        // cannot pass for a result. The reset also clears the panel's state, which is why the
        // panel is enabled again.
        t.pagina() = CamposPagina{};
        t.pagina().painelHabilitado = true;
        digita(QString::fromUtf8(c.entrada));
        EXPECT_EQ(produtoEncontrado(), c.produto);
        EXPECT_EQ(t.pagina().qtd, QString::fromUtf8(c.qtd));
        EXPECT_EQ(t.pagina().preco, QString::fromUtf8(c.preco));
        EXPECT_EQ(t.pagina().total, QString::fromUtf8(c.total));
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(",").toStdString();
}

TEST_F(Entrada, Model3LabelCarriesThePriceAndTheQuantityFollows)
{
    // Set before the screen is opened. Under model 3 the five digits are money: 04990 is 49.90,
    // and the quantity comes from dividing by the price, 49.90 / 10.00 = 4.99.
    executa("update VENDAS_PARAMETROS set MODELO_BALANCA=3");
    produto(15, 50, "10.00", {{"PREFIXO_BALANCA", "2000125"}, {"UNIDADE", "KG"}});
    TFrmPDV &t = tela();
    digita("2000125049906"); // "200012504990" sums to 54 → 6
    EXPECT_EQ(produtoEncontrado(), 15);
    EXPECT_EQ(t.pagina().total, "49,9");
    EXPECT_EQ(t.pagina().qtd, "4,99");
    EXPECT_EQ(t.pagina().preco, "10,00");
}

TEST_F(Entrada, ALabelWithAWrongCheckDigitIsNotFound)
{
    produto(11, 50, "20.00", {{"PREFIXO_BALANCA", "2000123"}, {"UNIDADE", "KG"}});
    TFrmPDV &t = tela();
    // The label from EntryTable with 7 in place of 6 at the end. The prefix still belongs to
    // product 11, so the check digit alone makes it unknown.
    digita("2000123012347");
    EXPECT_EQ(mensagens, QStringList{"PRODUTO NÃO ENCONTRADO"});
    EXPECT_TRUE(t.pagina().produto.isEmpty());
    EXPECT_EQ(t.foco, "EdtProdutoP");
}

TEST_F(Entrada, ALongBarcodeNeverFindsTheProductWhoseCodeIsItsFirstDigits)
{
    // The code equals the first six digits of the barcode typed below. Typing the code itself
    // afterwards shows that the product can be found.
    produto(123456, 10, "9.00");
    tela();
    digita("1234560000001");
    EXPECT_EQ(mensagens, QStringList{"PRODUTO NÃO ENCONTRADO"});
    // The messages pile up over the test, so they are cleared before the entry that must give
    // none.
    mensagens.clear();
    digita("123456");
    EXPECT_EQ(produtoEncontrado(), 123456);
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(Entrada, WithoutFiscalStockCheckProductsWithoutStockAreNotFound)
{
    empresaFlag("CHECA_ESTOQUE_FISCAL", "N");
    produto(20, 0, "3.00");
    tela();
    digita("20");
    EXPECT_EQ(mensagens, QStringList{"PRODUTO NÃO ENCONTRADO"});
}

TEST_F(Entrada, EmptyEnterFinishesTheSaleOnlyAfterAProductWasFound)
{
    produto(21, 10, "3.00");
    TFrmPDV &t = tela();
    int finalizadas = 0;
    t.finalizaVenda = [&] { ++finalizadas; };
    // Nothing has been found yet, so an empty entry is an unsuccessful search. After product 21 is
    // found, the same empty entry calls finalizaVenda.
    digita("");
    EXPECT_EQ(mensagens, QStringList{"PRODUTO NÃO ENCONTRADO"});
    EXPECT_EQ(finalizadas, 0);
    digita("21");
    digita("");
    EXPECT_EQ(finalizadas, 1);
    EXPECT_EQ(t.pagina().preco, "0,00");
}

TEST_F(Entrada, DescriptionSearchWhileTypingAndPickingARow)
{
    produto(30, 10, "2.50", {{"DESCRICAO", "COCA COLA LATA"}});
    produto(31, 10, "7.00", {{"DESCRICAO", "COCA COLA 2L"}});
    TFrmPDV &t = tela();
    // The quantity in front of the asterisk is not part of the search text. Picking a row puts the
    // full description behind the same "2*", and typing that text gives 2 x 2.50 = 5.00.
    t.EdtProdutoPChange("2*COCA");
    EXPECT_TRUE(t.pagina().buscaVisivel);
    EXPECT_EQ(t.qryPesqProd.recordCount(), 2);
    t.EdtProdutoPKeyDown(Qt::Key_Down);
    EXPECT_EQ(produtoEncontrado(), 30); // ordered by description: "2L" before "LATA"
    t.DBGridBuscaPDblClick();
    EXPECT_EQ(t.pagina().produto, "2*COCA COLA LATA");
    digita(t.pagina().produto);
    EXPECT_EQ(produtoEncontrado(), 30);
    EXPECT_EQ(t.pagina().total, "5,00");
    EXPECT_EQ(t.foco, "edtQtdP");
}

// Pages the data module's connection has read so far (the engine's own count of this attachment).
qint64 paginasLidas(db::Connection &c)
{
    c.commit(); // the monitoring tables are read as of the transaction's start
    db::Query q(c);
    // Restricted to the connection that runs the query, so other connections to the database do
    // not change the figure.
    q.setSql(QStringLiteral("select s.MON$PAGE_FETCHES from MON$IO_STATS s join MON$ATTACHMENTS a on a.MON$STAT_ID = s.MON$STAT_ID"
                            " where a.MON$ATTACHMENT_ID = current_connection"));
    q.open();
    const qint64 paginas = q.field(0).asInt64();
    // Ends the transaction that read the counters; the next call then sees fresh ones.
    c.commit();
    return paginas;
}

// A description typed from its beginning is sought on the description's index: the search reads
// the pages of the products it finds, not the whole list (a prefix bound as a LIKE pattern walked
// every product, a keystroke costing as much as the shop had products). Wildcards typed inside the
// text keep their meaning; a search anywhere in the text shows its first page of rows.
TEST_F(Entrada, DescriptionSearchReadsOnlyWhatItFinds)
{
    // By the measure of two pages a product, walking this list would read about 8000 pages. The
    // limit of a quarter of the products, 1000 pages, lies far below that and still leaves room
    // for the fixed costs.
    constexpr int kProdutos = 4000;
    db::Query q(dados->Conexao);
    q.setSql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, TIPO, GRUPO, UNIDADE, DT_CADASTRO, ULT_COMPRA, "
                            "ULT_COMPRA_ANTERIOR, PR_CUSTO, MARGEM, PR_VENDA, PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, QTD_ATUAL, "
                            "QTD_MIN, NCM, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ATIVO, CODBARRA, E_MEDIO) values (:C, 1, :D, "
                            "'00-MERCADORIA PARA REVENDA', 1, 'UN', '2026-01-02', 0, 0, 5, 40, 9, 0, 0, 100, 1, '00000000', "
                            "17, 1.65, 7.6, 'S', :B, 5)"));
    std::vector<QVariantList> linhas;
    // The number is filled to five digits, so the order by description is also the order by
    // number. The later checks on the first, last and next row rely on this.
    for (int i = 1; i <= kProdutos; ++i)
        linhas.push_back({1000 + i, QStringLiteral("ITEM %1 DE LIMPEZA").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("9%1").arg(i)});
    q.execBatch(linhas);
    TFrmPDV &t = tela();
    // Taking a reading fetches pages too. Two readings in a row give that cost, which is then
    // subtracted from each measurement.
    const qint64 vazio = [&] {
        const qint64 antes = paginasLidas(dados->Conexao);
        return paginasLidas(dados->Conexao) - antes;
    }();
    // "ITEM 0123" finds 01230 to 01239. The underscore stands for one character and gives the same
    // ten. With the percent sign the last digit must be 9, so 01209, 01219 and so on up to 01299
    // fit. The lower-case text finds nothing, because BuscaDescricao compares the case as typed.
    const struct {
        const char *texto;
        int linhas;
        const char *primeira;
    } casos[] = {{"ITEM 0123", 10, "ITEM 01230 DE LIMPEZA"},
                 {"ITEM 0123_ DE", 10, "ITEM 01230 DE LIMPEZA"},
                 {"ITEM 012%9 DE", 10, "ITEM 01209 DE LIMPEZA"},
                 {"ITEM 03999", 1, "ITEM 03999 DE LIMPEZA"},
                 {"item 0123", 0, nullptr}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        const qint64 antes = paginasLidas(dados->Conexao);
        t.BuscaDescricao(QString::fromLatin1(caso.texto));
        const qint64 lidas = paginasLidas(dados->Conexao) - antes - vazio;
        ASSERT_EQ(t.qryPesqProd.recordCount(), caso.linhas);
        if (caso.primeira) {
            EXPECT_EQ(t.qryPesqProd.fieldByName("DESCRICAO").asString(), caso.primeira);
        }
        // Walking the whole list reads two pages a product; the first search also reads the
        // statement's metadata.
        EXPECT_LT(lidas, kProdutos / 4) << "pages read for " << caso.linhas << " products of " << kProdutos;
    }

    // A beginning every product has: the first page at once, read on the index and stopping
    // there; the rest when the list goes past it.
    {
        const qint64 antes = paginasLidas(dados->Conexao);
        t.BuscaDescricao(QStringLiteral("ITEM"));
        EXPECT_LT(paginasLidas(dados->Conexao) - antes - vazio, kProdutos / 4);
        ASSERT_EQ(t.qryPesqProd.recordCount(), db::kFirstPageRows);
        EXPECT_EQ(t.qryPesqProd.fieldByName("DESCRICAO").asString(), "ITEM 00001 DE LIMPEZA");
        // Going to the last row makes the query fetch everything that remains, so the count grows
        // from one page to all the products.
        t.qryPesqProd.last();
        EXPECT_EQ(t.qryPesqProd.recordCount(), kProdutos);
        EXPECT_EQ(t.qryPesqProd.fieldByName("DESCRICAO").asString(), "ITEM 04000 DE LIMPEZA");
    }

    empresaFlag(QStringLiteral("PESQUISA_POR_PARTE"), QStringLiteral("S"));
    // The company's row is already loaded in the data module. Without the refresh the search would
    // go on with the old setting.
    dados->qryEmpresa.refresh();
    t.BuscaDescricao(QStringLiteral("0123"));
    EXPECT_EQ(t.qryPesqProd.recordCount(), 11) << "01230 to 01239, and 00123";
    t.BuscaDescricao(QStringLiteral("LIMPEZA"));
    EXPECT_EQ(t.qryPesqProd.recordCount(), db::kFirstPageRows);
    EXPECT_EQ(t.qryPesqProd.fieldByName("DESCRICAO").asString(), "ITEM 00001 DE LIMPEZA");
    // Standing on the last row of the first page, the next step has to fetch more. The row reached
    // must be number kFirstPageRows + 1, which shows that none is skipped or repeated at the edge
    // of the page.
    t.qryPesqProd.setRecNo(db::kFirstPageRows);
    t.qryPesqProd.next();
    EXPECT_EQ(t.qryPesqProd.recordCount(), kProdutos) << "found anywhere in every description";
    EXPECT_EQ(t.qryPesqProd.fieldByName("DESCRICAO").asString(), QStringLiteral("ITEM %1 DE LIMPEZA").arg(db::kFirstPageRows + 1, 5, 10, QLatin1Char('0')));
}

TEST_F(Entrada, QuickCashierInsertsAtOnceExceptAVariablePrice)
{
    empresaFlag("CAIXA_RAPIDO", "S");
    produto(40, 10, "2.00");
    produto(41, 10, "5.00", {{"PRECO_VARIAVEL", "S"}});
    TFrmPDV &t = tela();
    // No edtPrecoPExit follows: in this mode typing the product is enough to insert the item, and
    // the product field is emptied for the next one.
    digita("40");
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where ID_PRODUTO=40"), 1);
    EXPECT_TRUE(t.pagina().produto.isEmpty());
    // The price has to be typed for this product, so quick mode is switched off, the price field
    // becomes writable and the focus goes to the quantity.
    digita("41");
    EXPECT_EQ(linhas("select count(*) from VENDAS_DETALHE where ID_PRODUTO=41"), 0);
    EXPECT_EQ(t.ehCaixaRapido, "N");
    EXPECT_FALSE(t.paginas[0].precoSomenteLeitura);
    EXPECT_EQ(t.foco, "edtQtdP");
}

TEST_F(Entrada, VariantPriceAndKeyBelongToTheirEntryOnly)
{
    produto(50, 10, "30.00", {{"GRADE", "S"}});
    produto(51, 10, "4.00");
    executa("insert into PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) values (500, 50, 'AZUL P', 4, 35)");
    TFrmPDV &t = tela();
    // Stands in for the variant list and returns the key of the chosen variant, or 0 for a product
    // other than 50.
    t.escolheGrade = [](int produto) { return produto == 50 ? 500 : 0; };
    digita("50");
    EXPECT_EQ(t.FGrade, 500);
    // The variant's own price of 35 replaces the product's 30.
    EXPECT_EQ(t.pagina().preco, "35,00");
    t.edtPrecoPExit();
    EXPECT_EQ(texto("select FK_GRADE from VENDAS_DETALHE where ID_PRODUTO=50"), "500");
    // Selling one unit takes it from the variant's stock of 4.
    EXPECT_EQ(texto("select QTD from PRODUTO_GRADE where CODIGO=500"), "3");
    digita("51");
    t.edtPrecoPExit();
    // The next product has no variant. A key kept from the entry before would show up here as 500
    // and take another unit from that variant, so its stock is checked again below.
    EXPECT_EQ(texto("select FK_GRADE from VENDAS_DETALHE where ID_PRODUTO=51"), "0");
    EXPECT_EQ(texto("select QTD from PRODUTO_GRADE where CODIGO=500"), "3");
}

TEST_F(Entrada, ASerialNotOnFileAddsNoItem)
{
    produto(60, 10, "100.00", {{"SERIAL", "S"}});
    executa("insert into PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) values (600, 60, 'SN-1')");
    TFrmPDV &t = tela();
    t.pedeSerial = [] { return std::optional<QString>(QStringLiteral("SN-9")); };
    // SN-9 is not stored for the product, so the entry reports an error and the serial key stays
    // "0".
    dialogos->expectError("Serial não foi encontrado!");
    digita("60");
    EXPECT_EQ(t.vSerie, "0");
    t.pedeSerial = [] { return std::optional<QString>(QStringLiteral("SN-1")); };
    digita("60");
    // vSerie holds the key of the serial's row, not the text that was typed. This key is what the
    // item stores in ID_SERIAL.
    EXPECT_EQ(t.vSerie, "600");
    t.edtPrecoPExit();
    EXPECT_EQ(texto("select ID_SERIAL from VENDAS_DETALHE where ID_PRODUTO=60"), "600");
}

TEST_F(Entrada, QuantityAndPriceFieldsDropOtherKeys)
{
    TFrmPDV &t = tela();
    // True means that the key is dropped. The quantity takes digits and the decimal comma but no
    // point, while the price field lets a point through.
    EXPECT_TRUE(t.edtQtdPKeyPress(QLatin1Char('a')));
    EXPECT_TRUE(t.edtQtdPKeyPress(QLatin1Char('.')));
    EXPECT_FALSE(t.edtQtdPKeyPress(QLatin1Char(',')));
    EXPECT_FALSE(t.edtQtdPKeyPress(QLatin1Char('7')));
    EXPECT_FALSE(t.edtPrecoPKeyPress(QLatin1Char('.')));
    EXPECT_TRUE(t.edtPrecoPKeyPress(QLatin1Char('x')));
    t.pagina().produto = "*12";
    EXPECT_TRUE(t.EdtProdutoPKeyPress(QLatin1Char('\r'))); // a text beginning with '*' takes no key
    EXPECT_TRUE(mensagens.isEmpty());
}

// The checkout scale of the terminal, on the scale simulator.
class Balanca : public Entrada {
protected:
    void SetUp() override
    {
        // The terminal's settings and the heavy product are stored before a test opens the screen,
        // because opening it already sets up the scale.
        Entrada::SetUp();
        terminalFlag("LER_PESO", "S");
        terminalFlag("BALANCA_MARCA", "2");
        produto(70, 10, "30.00", {{"PRODUTO_PESADO", "S"}, {"UNIDADE", "KG"}});
    }
    void liga(testsupport::ScaleSimulator &sim)
    {
        // The terminal row keeps ten characters of port name; the simulator's port is set on the
        // component as ConfiguraBalanca would set a stored one.
        pdv->DAZuBAL1.Desativar();
        // Starts from default serial settings after the component was deactivated. The model and
        // port are set next, and activation comes last because it needs the port.
        pdv->DAZuBAL1.Device() = devices::SerialSettings{};
        pdv->DAZuBAL1.setModelo(devices::ScaleModel::balToledo);
        pdv->DAZuBAL1.setPorta(sim.port());
        pdv->DAZuBAL1.Ativar();
    }
};

TEST_F(Balanca, AnUnconfiguredPortIsSaidAndTheEntryGoesOn)
{
    // Queued before tela, because the error comes up while the screen is being opened. The second
    // message belongs to the entry of the product, which then goes on with a quantity of 1.
    dialogos->expectError("Erro ao configurar a balança:\r\nA porta da balança não foi configurada.");
    tela();
    dialogos->expectWarning("A balança não está conectada ou está desligada. Verifique a conexão.");
    digita("70");
    EXPECT_EQ(produtoEncontrado(), 70);
    EXPECT_EQ(pdv->pagina().qtd, "1");
}

TEST_F(Balanca, AWeightFillsTheQuantityAndTheStatusCodesAreSaid)
{
    dialogos->expectError("A porta da balança não foi configurada.");
    tela();
    testsupport::ScaleSimulator sim(testsupport::ScaleSimulator::Protocol::Toledo);
    // Must come after tela, which creates the screen whose scale component is pointed at the
    // simulator.
    liga(sim);
    sim.script(testsupport::ScaleSimulator::Answer::Weight, 1.25);
    digita("70");
    // The weight is shown with four decimals, and the total follows from it: 1.25 x 30.00 = 37.50.
    EXPECT_EQ(pdv->pagina().qtd, "1,2500");
    EXPECT_EQ(pdv->pagina().total, "37,50");
    struct Caso {
        testsupport::ScaleSimulator::Answer resposta;
        const char *texto;
    };
    const Caso casos[] = {
        {testsupport::ScaleSimulator::Answer::Unstable, "Peso Instavel ! \r\nTente Nova Leitura"},
        {testsupport::ScaleSimulator::Answer::Negative, "Peso Negativo !"},
        {testsupport::ScaleSimulator::Answer::Overweight, "Sobrepeso !"},
        {testsupport::ScaleSimulator::Answer::Silent, "TimeOut !\r\nColoque o produto sobre a Balança!"},
    };
    // A silent scale is waited for only as long as asked: a short time keeps the test quick.
    pdv->tempoLeituraBalanca = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // The answer is set anew for each entry, so every case gets its own status from the
        // simulator.
        sim.script(c.resposta);
        dialogos->expectError(QString::fromUtf8(c.texto));
        digita("70");
        // Checked inside the loop, so a message that did not appear is reported under the case it
        // belongs to.
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

} // namespace
} // namespace saletest
