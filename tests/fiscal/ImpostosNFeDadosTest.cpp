// The NF-e item rules on what the database holds: the product with its IBPT row, the company,
// the recipient and the company's ICMS table, on embedded Firebird.
#include "support/config/ConfigFixture.h"

#include "fiscal/ImpostosNFeDados.h"
#include "support/Produto.h"

#include <gtest/gtest.h>

using base::Currency;
using namespace Qt::StringLiterals;

namespace {

// Seeds each test with one linked interstate sale: company 1 in SP, recipient 7 in BA, product 30
// and the IBPT row for its NCM. The expected amounts derive from these figures together, so
// changing one seed moves the results checked below.
class ImpostosNFeDados : public configtest::ConfigTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: the update that follows needs company 1 to exist, and
        // an UPDATE that matches no row changes nothing without raising an error.
        ConfigTest::SetUp();
        executa(u"update EMPRESA set UF = 'SP', CRT = 3, PUXA_CFOP_PRODUTO = 'S', RECOLHE_FCP = 'S', "
                "DIFAL_ORIGEM = 0, DIFAL_DESTINO = 100 where CODIGO = 1"_s);
        executa(u"update or insert into TABELA_ICMS (ORIGEM, SP, BA) values ('SP', 18, 7) matching (ORIGEM)"_s);
        // ORIGEM picks the row and the destination state picks the column: SP to BA reads 7, BA to
        // itself 20.5. The gap of 13.5 is what the DIFAL charges.
        executa(u"update or insert into TABELA_ICMS (ORIGEM, SP, BA) values ('BA', 7, 20.5) matching (ORIGEM)"_s);
        executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, ISENTO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values "
                "(1, 7, 'FÍSICA', 'MARIA DE SALVADOR', '529.982.247-25', 'BA', '2', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02')"_s);
        testsupport::makeProduto(dados->Conexao, {.codigo = 30, .venda = u"50"_s, .ncm = u"22030000"_s});
        // Has to follow makeProduto, because it only updates the row created there.
        executa(u"update PRODUTO set CSTICMS = '000', CST_EXTERNO = '000', ALIQ_ICM = 18, ALIQ_ICMS_EXTERNO = 12, "
                "CFOP = '5102', CFOP_EXTERNO = '6102', CSTS = '01', ALIQ_PIS = 1.65, ALIQ_COF = 7.6, FCP = 2, "
                "CODBARRA = '' where CODIGO = 30"_s);
        // CODIGO repeats the product's NCM; LeProdutoNFe matches the two to bring the rates along
        // with the product.
        executa(u"insert into IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) values "
                "('22030000', '13.45', '20.00', '18.00', '')"_s);
    }
};

} // namespace

TEST_F(ImpostosNFeDados, AnInterstateConsumerItemTakesTheTableRateAndItsDifalFromTheDatabase)
{
    const fiscal::ProdutoNFe produto = fiscal::LeProdutoNFe(*dados, 30);
    EXPECT_EQ(produto.NACIONALFEDERAL, u"13.45"_s);
    const fiscal::ContextoImpostos ctx = fiscal::LeContextoImpostos(*dados, 1, 7);
    ASSERT_TRUE(ctx.interestadual());
    fiscal::CabecalhoNFe cab;
    cab.CFOP = u"6102"_s;
    cab.CONSUMIDOR_FINAL = u"S"_s;
    cab.FINALIDADE = u"0"_s;
    fiscal::ItemNFe item;
    item.QTD = 2;
    fiscal::AplicaProduto(item, produto, cab, ctx);
    EXPECT_EQ(item.CFOP, u"6102"_s);
    EXPECT_EQ(item.ALIQ_ICMS, Currency(7)); // the company's table, not the product's 12
    EXPECT_EQ(item.TOTAL, Currency(100));
    // Order matters: RegraGravacaoItem fills BASE_ICMS, and CalculaDifal works from that base, so
    // 20.5 − 7 = 13.5 % of 100 gives 13.50.
    fiscal::RegraGravacaoItem(item, produto, cab, ctx);
    fiscal::CalculaDifal(item, produto, cab, ctx);
    fiscal::CalculaIBPT(item, produto, cab);
    EXPECT_EQ(item.BASE_ICMS, Currency(100));
    EXPECT_EQ(item.VALOR_ICMS, Currency(7));
    EXPECT_EQ(item.VALOR_PIS_ICMS, Currency::fromString(u"1.65"_s));
    EXPECT_EQ(item.VFCPUFDEST, Currency(2));
    EXPECT_EQ(item.VICMSUFDEST, Currency::fromString(u"13.50"_s));
    EXPECT_EQ(item.VICMSUFREMET, Currency(0));
    EXPECT_EQ(item.TRIB_FED, Currency::fromString(u"13.45"_s));
    EXPECT_EQ(item.TRIB_MUN, Currency(0));
    EXPECT_EQ(item.COD_BARRA, u"SEM GTIN"_s);
}

TEST_F(ImpostosNFeDados, AMissingProductOrRecipientGivesEmptyInputs)
{
    const fiscal::ProdutoNFe produto = fiscal::LeProdutoNFe(*dados, 999);
    EXPECT_TRUE(produto.NCM.isEmpty());
    EXPECT_EQ(produto.PR_VENDA, Currency(0));
    // An unknown recipient leaves the company's side of the context filled and makes the sale
    // count as internal.
    const fiscal::ContextoImpostos ctx = fiscal::LeContextoImpostos(*dados, 1, 999);
    EXPECT_FALSE(ctx.interestadual());
    EXPECT_EQ(ctx.UF, u"SP"_s);
}
