// The sale-item service on its own, as an order screen holds it: the typed text read as the exact
// decimal it is, items whose value a binary fraction would round the wrong way, and stock after
// many small moves exactly the sum of them, all checked in the database.
#include "support/venda/VendaFixture.h"

#include "sale/ItensVenda.h"

#include "platform/db/SqlTemplate.h"

using namespace sale;

namespace saletest {
namespace {

class ItensVendaTest : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        venda();
        produto(1, 10, "15.00");
        itens = std::make_unique<TItensVenda>(*dados, *estoque);
        itens->entrada = [this]() -> const CamposPagina & { return campos; };
        itens->qryVenda.setSql(QStringLiteral("select * from VENDAS_MASTER where CODIGO=:CODIGO"));
        itens->qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"));
        itens->qryVenda.paramByName(QStringLiteral("CODIGO")).setAsInteger(1);
        itens->qryVenda.open();
        itens->qryItem.open();
        itens->montaSqlPesquisa();
        dados->tela = QStringLiteral("PDV");
    }
    // The product as the search row the item is taken from.
    void busca(int codigo)
    {
        db::applyTemplate(itens->qryPesqProd, itens->vSql,
                          {{QStringLiteral("where"), db::Clause(QStringLiteral(" AND (PRO.CODIGO=:C)"), {{QStringLiteral("C"), codigo}})}});
        itens->qryPesqProd.paramByName(QStringLiteral("EMP")).setAsInteger(1);
        itens->qryPesqProd.open();
        ASSERT_FALSE(itens->qryPesqProd.isEmpty());
    }
    // The typed quantity and price of product `codigo` inserted through the service.
    TItensVenda::Lancamento lanca(int codigo, const QString &qtd, const QString &preco)
    {
        campos.produto = QString::number(codigo);
        campos.qtd = qtd;
        campos.preco = preco;
        busca(codigo);
        return itens->LancaItem(campos.produto, QString(), campos.valorUnitario(), campos.quantidade());
    }
    // The stock column as the database holds it, all six decimals.
    QString estoqueExato(int codigo)
    {
        return texto("select cast(QTD_ATUAL as varchar(30)) from PRODUTO where CODIGO=:C", {{"C", codigo}});
    }
    CamposPagina campos;
    std::unique_ptr<TItensVenda> itens;
};

TEST_F(ItensVendaTest, TypedTextIsReadAsTheExactDecimalItIs)
{
    const Currency padrao = Currency::fromUnits(-7);
    const struct {
        const char *digitado;
        const char *lido; // machine form; "padrao" when it is no number
    } casos[] = {
        {"0,001", "0.001"},     {"1,015", "1.015"},   {"1.234,5", "1234.5"}, {"1.5", "1.5"},         {" 2 ", "2"},
        {"-0,5", "-0.5"},       {"+3", "3"},          {"0,12345", "0.1235"}, {"", "padrao"},         {"abc", "padrao"},
        {"inf", "padrao"},      {"nan", "padrao"},    {"1e3", "padrao"},     {"R$ 5", "padrao"},     {"1.234.567", "padrao"},
        {"1,2,3", "padrao"},    {"1 5", "padrao"},    {"-", "padrao"},       {"99999999999999999999", "padrao"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        const Currency v = TItensVenda::numero(QString::fromLatin1(c.digitado), padrao);
        EXPECT_EQ(v == padrao ? QStringLiteral("padrao") : v.toString(), QString::fromLatin1(c.lido));
    }
}

TEST_F(ItensVendaTest, AThousandthTimesAPriceIsValuedFromTheExactProduct)
{
    // 0,001 × 15,00 is 0,015 exactly: a half after an odd cent, so 0,02. As doubles the product
    // is 0,01499999…, which rounds to 0,01; likewise 1,015 × 1,00.
    produto(2, 10, "1.00");
    ASSERT_EQ(lanca(1, "0,001", "15,00"), TItensVenda::Lancamento::Lancado);
    ASSERT_EQ(lanca(2, "1,015", "1,00"), TItensVenda::Lancamento::Lancado);
    EXPECT_EQ(texto("select list(QTD || '/' || VALOR_ITEM || '/' || TOTAL, ' ') from (select QTD, VALOR_ITEM, TOTAL "
                    "from VENDAS_DETALHE where FKVENDA=1 order by ITEM)"),
              "0.001/0.02/0.02 1.015/1.02/1.02");
    EXPECT_EQ(texto("select SUBTOTAL || '/' || TOTAL from VENDAS_MASTER where CODIGO=1"), "1.04/1.04");
    EXPECT_EQ(estoqueExato(1), "9.999000");
    EXPECT_EQ(estoqueExato(2), "8.985000");
    EXPECT_EQ(itens->qryItem.recordCount(), 2);
}

TEST_F(ItensVendaTest, StockAfterManyItemsAndAnEditIsExactlyTheirSum)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(lanca(1, "0,001", "15,00"), TItensVenda::Lancamento::Lancado) << i;
    EXPECT_EQ(estoqueExato(1), "9.900000");
    EXPECT_EQ(texto("select sum(QTD) || '/' || count(*) from VENDAS_DETALHE where FKVENDA=1"), "0.100/100");
    // An edited row moves only what its quantity changed, in exact decimals too.
    itens->qryItem.first();
    itens->qryItem.edit();
    itens->qryItem.fieldByName(QStringLiteral("QTD")).setAsCurrency(Currency::fromString(QStringLiteral("0,003")));
    ASSERT_TRUE(itens->postaItem());
    EXPECT_EQ(estoqueExato(1), "9.898000");
    // Deleting every row puts back exactly what left.
    while (!itens->qryItem.isEmpty()) {
        itens->qryItem.first();
        ASSERT_TRUE(itens->excluiItem());
    }
    EXPECT_EQ(estoqueExato(1), "10.000000");
    EXPECT_EQ(texto("select SUBTOTAL from VENDAS_MASTER where CODIGO=1"), "0");
}

TEST_F(ItensVendaTest, AKitMovesItsComponentsByTheExactProduct)
{
    produto(3, 5, "0.00");
    produto(4, 100, "30.00", {{"COMPOSICAO", "S"}});
    componente(4, 3, "0.333");
    ASSERT_EQ(lanca(4, "3", "30,00"), TItensVenda::Lancamento::Lancado);
    EXPECT_EQ(estoqueExato(3), "4.001000");
    EXPECT_EQ(texto("select QTD from VENDAS_COMPOSICAO"), "0.999");
    EXPECT_EQ(estoqueExato(4), "100.000000") << "a kit holds no stock of its own";
}

TEST_F(ItensVendaTest, RefusalsTellTheScreenWhatItsEntryDoesNext)
{
    empresaFlag("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    dialogos->expectError("Produto está com o preço inválido");
    EXPECT_EQ(lanca(1, "1", "nan"), TItensVenda::Lancamento::Nenhum);
    dialogos->expectError("Produto está com a quantidade inválida");
    EXPECT_EQ(lanca(1, "10000", "15,00"), TItensVenda::Lancamento::QtdExcessiva);
    dialogos->expectError("Estoque insuficiente!");
    EXPECT_EQ(lanca(1, "10,001", "15,00"), TItensVenda::Lancamento::SemEstoque);
    EXPECT_EQ(lanca(1, "10", "15,00"), TItensVenda::Lancamento::Lancado) << "the whole stock, to the thousandth";
    EXPECT_EQ(estoqueExato(1), "0.000000");
    const struct {
        TItensVenda::Lancamento r;
        bool foco;
        const char *produto, *qtd, *preco;
    } apos[] = {
        {TItensVenda::Lancamento::Nenhum, false, "7", "2", "3,00"},
        {TItensVenda::Lancamento::Lancado, true, "", "1", "0,00"},
        {TItensVenda::Lancamento::NFCeEmitida, true, "", "1", "0,00"},
        {TItensVenda::Lancamento::QtdExcessiva, true, "", "1", "3,00"},
        {TItensVenda::Lancamento::SemEstoque, true, "", "1", "0,00"},
        {TItensVenda::Lancamento::Recusado, true, "7", "2", "3,00"},
    };
    for (const auto &a : apos) {
        SCOPED_TRACE(int(a.r));
        CamposPagina c;
        c.produto = QStringLiteral("7");
        c.qtd = QStringLiteral("2");
        c.preco = QStringLiteral("3,00");
        EXPECT_EQ(TItensVenda::aplicaLancamento(a.r, c), a.foco);
        EXPECT_EQ(c.produto + u'|' + c.qtd + u'|' + c.preco,
                  QString::fromLatin1(a.produto) + u'|' + QString::fromLatin1(a.qtd) + u'|' + QString::fromLatin1(a.preco));
    }
}

TEST_F(ItensVendaTest, AQuantityPrefixThatIsNoNumberNeverStopsTheSaleScreen)
{
    // "inf" and "nan" read as numbers by a binary parse; a search row priced for them once threw
    // out of the product field's Enter.
    tela();
    for (const char *texto : {"inf*1", "nan*1"}) {
        SCOPED_TRACE(texto);
        EXPECT_NO_THROW(digita(QString::fromLatin1(texto)));
        ASSERT_FALSE(pdv->qryPesqProd.isEmpty());
        EXPECT_EQ(pdv->qryPesqProd.fieldByName(QStringLiteral("VIRTUAL_PRECO")).asCurrency().toString(), "15");
    }
}

} // namespace
} // namespace saletest
