// The inventory of a company on a date (registers H005/H010) and the card-payment totals (1601).
#include "support/sped/FixtureSped.h"

#include "core/Sessao.h"

#include <gtest/gtest.h>

using namespace bookkeepingtest;

namespace {

// The balance is taken before this day, so a movement dated on it does not count.
const QDate kInventario{2026, 3, 31};

// Each product is set up for one outcome: 200 and 201 keep a balance, 202 is brought to zero, and
// 203 and 204 have purchases that do not count. The tests share these movements and rebuild the
// inventory themselves through inventario().
class InventarioSped : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::Connection &c = connection();
        duasEmpresas(c);
        pessoa(c, 10, "12.345.678/0001-95", "123456789", 3550308, "RUA A");
        // The tax regime decides which product code goes to the inventory: with "N" the fifth
        // value given to produto(), such as "000", and with "S" the sixth, such as "102".
        configSped(c, 1, {{"COD_REGIME_TRIBUTARIO", "N"}});
        // The prices of 200 and 201 are chosen so that their item values end in half a cent, which
        // makes the rounding visible.
        produto(c, 200, "UN", 10.33, 18, "000", "102");
        produto(c, 201, "UN", 10.01, 12, "020", "500");
        produto(c, 202, "UN", 5, 0);
        produto(c, 203, "UN", 1, 0);
        produto(c, 204, "UN", 1, 0);
        compra(c, {{"ID", 1}, {"FORNECEDOR", 10}, {"NR_NOTA", "1"}});
        itemCompra(c, {{"ID", 1}, {"FK_COMPRA", 1}, {"ITEM", 1}, {"FK_PRODUTO", 200}, {"QTD", 2}});
        itemCompra(c, {{"ID", 2}, {"FK_COMPRA", 1}, {"ITEM", 2}, {"FK_PRODUTO", 201}, {"QTD", 0.25}});
        // Bought once and sold once by the NFC-e below: 1 - 1 = 0, so product 202 must not appear
        // in the inventory.
        itemCompra(c, {{"ID", 3}, {"FK_COMPRA", 1}, {"ITEM", 3}, {"FK_PRODUTO", 202}, {"QTD", 1}});
        // Bought on the inventory date itself, not fiscal, another company's: none counts.
        compra(c, {{"ID", 2}, {"FORNECEDOR", 10}, {"NR_NOTA", "2"}, {"DTENTRADA", kInventario}});
        itemCompra(c, {{"ID", 4}, {"FK_COMPRA", 2}, {"FK_PRODUTO", 203}, {"QTD", 5}});
        compra(c, {{"ID", 3}, {"FORNECEDOR", 10}, {"NR_NOTA", "3"}, {"EHFISCAL", "N"}});
        itemCompra(c, {{"ID", 5}, {"FK_COMPRA", 3}, {"FK_PRODUTO", 204}, {"QTD", 3}});
        compra(c, {{"ID", 4}, {"FORNECEDOR", 10}, {"NR_NOTA", "4"}, {"EMPRESA", 2}});
        // If company 2's purchase leaked in, product 200 would show 101,5 instead of 1,5.
        itemCompra(c, {{"ID", 6}, {"FK_COMPRA", 4}, {"FK_PRODUTO", 200}, {"QTD", 100}});
        // Out through an exit NF-e and an NFC-e, in through an entry NF-e (a customer's return).
        nfe(c, {{"CODIGO", 1}, {"NUMERO", 1}, {"DATA_EMISSAO", QDate(2026, 3, 10)}});
        itemNFe(c, {{"CODIGO", 1}, {"FKNFE", 1}, {"ID_PRODUTO", 200}, {"QTD", 0.5}});
        // An entry NF-e adds to the stock: 0,25 bought + 0,25 returned = 0,5 of product 201.
        // Treated as an exit, it would bring the balance to zero and the product would disappear.
        nfe(c, {{"CODIGO", 2}, {"NUMERO", 2}, {"MOVIMENTO", "E"}, {"CFOP", 1202}, {"DATA_EMISSAO", QDate(2026, 3, 11)}});
        itemNFe(c, {{"CODIGO", 2}, {"FKNFE", 2}, {"ID_PRODUTO", 201}, {"QTD", 0.25}});
        nfce(c, {{"CODIGO", 1}, {"NUMERO", 1}, {"DATA_EMISSAO", QDate(2026, 3, 12)}});
        itemNFCe(c, {{"CODIGO", 1}, {"FKVENDA", 1}, {"ID_PRODUTO", 202}, {"QTD", 1}});
        nfce(c, {{"CODIGO", 2}, {"NUMERO", 2}, {"SITUACAO", "C"}, {"DATA_EMISSAO", QDate(2026, 3, 12)}});
        // A cancelled NFC-e must not take stock out; if it did, product 200 would fall from 1,5 to
        // 0,5.
        itemNFCe(c, {{"CODIGO", 2}, {"FKVENDA", 2}, {"ID_PRODUTO", 200}, {"QTD", 1}});
        c.commit();
        execucao(c, 1, 1, kInicio, kFim);
    }

    // Clears the run's earlier rows before building the inventory, since the tests of this suite
    // share one database. Both steps go through Executa as one run.
    void inventario(const QDate &data)
    {
        sped.CodSped = 1;
        sped.Executa([&] {
            sped.ApagaRegistro();
            sped.ImportaInventario(data, 1);
        });
    }

    // Declared before sped because members are built in the order of declaration and sped is
    // constructed from this session.
    core::Sessao sessao;
    bookkeeping::TDadosSped sped{connection(), sessao};
};

// Rounding is done per item, 15,495 to 15,50 and 5,005 to 5,01, and the header adds those results
// to 20,51. That way the H005 total matches the H010 lines printed under it.
TEST_F(InventarioSped, SaldoFiscalAntesDaData_ValoresArredondadosPorItem)
{
    inventario(kInventario);
    // Sorted by codigo and not by product, so the order in which the rows were staged is checked
    // too.
    EXPECT_EQ(linhas(connection(),
                     "select i.fk_produto, cast(i.qtd as varchar(20)), cast(i.vl_unit as varchar(20)),"
                     " cast(i.vl_item as varchar(20)), i.cst_icms, cast(i.bc_icms as varchar(20)),"
                     " cast(i.vl_icms as varchar(20)), i.fk_unidade, i.ind_prop, i.cod_cta, i.fk_empresa"
                     " from sped_h010 i order by i.codigo"),
              QStringList({// 2 - 0,5 = 1,5 x 10,33 = 15,495; ICMS 10,33 x 18 / 100 = 1,8594
                           "200|1.5000|10.33|15.50|000|10.33|1.86|UN|0|1|1",
                           // 0,25 + 0,25 = 0,5 x 10,01 = 5,005; ICMS 10,01 x 12 / 100 = 1,2012
                           "201|0.5000|10.01|5.01|020|10.01|1.20|UN|0|1|1"}));
    // The sum of the rounded items, not the rounded sum (20,50).
    EXPECT_EQ(linhas(connection(), "select cast(vl_inv as varchar(20)), dt_inve, fk_sped, fk_empresa from sped_h005"),
              QStringList({"20.51|31/03/2026|1|1"}));
    // Products with a balance that no document of the run named are added with their rate.
    EXPECT_EQ(linhas(connection(), "select p.fk_produto, cast(p.aliq_icms as varchar(20)), u.unidade"
                                   " from sped_produtos p join sped_unidade u on u.codigo = p.fk_unidade"
                                   " order by p.fk_produto"),
              QStringList({"200|18.00|UN", "201|12.00|UN"}));
}

// Same balances as in the previous test; what changes is the code kept for each product, 102 in
// place of 000 and 500 in place of 020.
TEST_F(InventarioSped, SimplesNacional_GuardaOCsosn)
{
    connection().execSQL("update sped_config set cod_regime_tributario = 'S' where fk_empresa = 1");
    connection().commit();
    sped.CodSped = 1;
    // CodSped is set first because the regime is a setting of the company that the run belongs to.
    EXPECT_TRUE(sped.EhSimplesNacional());
    inventario(kInventario);
    EXPECT_EQ(linhas(connection(), "select fk_produto, cst_icms from sped_h010 order by fk_produto"),
              QStringList({"200|102", "201|500"}));
    // The setting lives in the shared database, so it is put back for the other tests. The checks
    // above do not leave the test when they fail, so this line is still reached.
    connection().execSQL("update sped_config set cod_regime_tributario = 'N' where fk_empresa = 1");
    connection().commit();
}

// No movement comes before the first day of the period, so nothing has a balance. The header must
// be missing as well: an H005 with a zero total and no items would be wrong here.
TEST_F(InventarioSped, NenhumSaldoPositivo_NenhumInventario)
{
    inventario(kInicio);
    EXPECT_EQ(conta(connection(), "select count(*) from sped_h005"), 0);
    EXPECT_EQ(conta(connection(), "select count(*) from sped_h010"), 0);
}

// One set of sales is totalled under three settings: "A" by the network of the card terminal, "C"
// by the company's default institutions, and "M" by keeping what is already there. Rows and
// settings stay in the database between tests, so gera() writes the mode it needs before each run.
class Registro1601 : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::Connection &c = connection();
        duasEmpresas(c);
        pessoa(c, 30, "01.027.058/0001-91", "", 3550308, "AV CARTOES", "S");
        pessoa(c, 31, "10.440.482/0001-54", "", 3550308, "AV PIX", "S");
        // Defaults exist for debit (30), credit (31) and food voucher (30), with none for instant
        // payment. Debit and credit go to different institutions so that swapping them would show.
        configSped(c, 1, {{"IND_CART", "S"}, {"CONFIG_1601", "A"}, {"ADM_PADRAO_CARTAO_DEB", 30},
                          {"ADM_PADRAO_CARTAO_CRE", 31}, {"ADM_PADRAO_VALE_ALI", 30}});
        // A second company's settings row: the default-institution totals must not double.
        configSped(c, 2, {{"IND_CART", "S"}, {"CONFIG_1601", "M"}, {"ADM_PADRAO_CARTAO_DEB", 31},
                          {"ADM_PADRAO_CARTAO_CRE", 31}});
        const auto venda = [&](int codigo, int empresa, const char *situacao, const QDate &data) {
            insere(c, "VENDAS_MASTER", {{"CODIGO", codigo}, {"FKEMPRESA", empresa}, {"EMPRESA", empresa},
                                        {"SITUACAO", situacao}, {"DATA_EMISSAO", data}});
        };
        // The network is given in plain digits while the persons were registered with punctuation,
        // so matching the two has to ignore the punctuation.
        const auto pagamento = [&](int codigo, int vendaCodigo, const char *tipo, double valor, const char *tef,
                                   const char *rede) {
            insere(c, "VENDAS_FPG", {{"CODIGO", codigo}, {"VENDAS_MASTER", vendaCodigo}, {"TIPO", tipo},
                                     {"VALOR", valor}, {"FEZ_TEF", tef}, {"REDECNPJ", rede}});
        };
        // The one sale that counts. Its payments are 100 and 50 in credit, 25 in debit, 10 in cash
        // and 7 instant, and each mode picks a different part of them.
        venda(1, 1, "F", QDate(2026, 3, 10));
        pagamento(1, 1, "C", 100, "S", "01027058000191");
        pagamento(2, 1, "C", 50, "S", "99999999000199"); // a network no person has
        pagamento(3, 1, "E", 25, "S", "10440482000154");
        pagamento(4, 1, "D", 10, "N", "");
        pagamento(5, 1, "I", 7, "N", ""); // no default institution for instant payments
        // From here on nothing may count for company 1: this sale is another company's, the next
        // is cancelled and the last is dated after the period. Their amounts, 1000, 300 and 400,
        // make it plain which one leaked into a total.
        venda(2, 2, "F", QDate(2026, 3, 10));
        pagamento(6, 2, "C", 1000, "S", "01027058000191");
        venda(3, 1, "C", QDate(2026, 3, 10));
        pagamento(7, 3, "C", 300, "S", "01027058000191");
        venda(4, 1, "F", QDate(2026, 4, 1));
        pagamento(8, 4, "C", 400, "S", "01027058000191");
        c.commit();
        execucao(c, 1, 1, kInicio, kFim);
        execucao(c, 2, 2, kInicio, kFim);
        // Company 2 keeps its totals by hand.
        insere(c, "SPED_1601", {{"CODIGO", 90}, {"COD_PART_IP", "331"}, {"TOT_VS", 77}, {"FK_SPED", 2}});
        c.commit();
    }

    // The order includes tot_vs because manual mode can leave two rows for one institution, such
    // as 330 with 100.00 and with 500.00.
    QStringList totais()
    {
        return linhas(connection(), "select cod_part_ip, cast(tot_vs as varchar(20)), cast(tot_iss as varchar(20)),"
                                    " fk_sped from sped_1601 order by fk_sped, cod_part_ip, tot_vs");
    }
    // The mode is both saved in the settings and passed as an argument: Apaga1601 reads it from
    // the table, while Importa1601 receives it. If the two disagreed, old rows could be kept and
    // new ones added on top.
    void gera(const QString &tipo)
    {
        sped.CodSped = 1;
        connection().execSQL("update sped_config set config_1601 = :tipo where fk_empresa = 1", {{"tipo", tipo}});
        connection().commit();
        sped.Executa([&] {
            sped.ApagaRegistro();
            sped.Importa1601(kInicio, kFim, tipo);
        });
    }

    core::Sessao sessao;
    bookkeeping::TDadosSped sped{connection(), sessao};
};

// The 100 goes to 330 and the 25 to 331 by their network. The 50 belongs to a network that no
// person has and is dropped, and the payments not made through the terminal are ignored.
TEST_F(Registro1601, ModoA_PorRedeDoTef_RedeDesconhecidaFicaDeFora)
{
    gera("A");
    EXPECT_EQ(totais(), QStringList({"330|100.00|0.00|1", "331|25.00|0.00|1", "331|77.00||2"}));
    // Run again: the automatic rows are rebuilt, not added to.
    gera("A");
    EXPECT_EQ(totais(), QStringList({"330|100.00|0.00|1", "331|25.00|0.00|1", "331|77.00||2"}));
    // gera() imports nothing but the 1601 totals, so these two participants come from that step.
    // Two runs must still leave one row for each.
    EXPECT_EQ(conta(connection(), "select count(*) from sped_participantes where cod_part in (330, 331)"), 2);
}

// The network plays no part in this mode, so the 50 that mode "A" dropped is counted here: 100 +
// 50 = 150 for institution 31.
TEST_F(Registro1601, ModoC_PelaInstituicaoPadraoDaEmpresa)
{
    gera("C");
    // Credit (100 + 50) to 31, debit (25) to 30; instant payment has no default; cash is no card.
    EXPECT_EQ(totais(), QStringList({"330|25.00|0.00|1", "331|150.00|0.00|1", "331|77.00||2"}));
}

TEST_F(Registro1601, ModoM_LinhasDigitadasSobrevivemEPassamParaAExecucao)
{
    gera("A");
    // Typed without fk_sped, as the column list shows. The manual run must take the row over, and
    // it is expected with run number 1 afterwards.
    connection().execSQL("insert into sped_1601 (codigo, cod_part_ip, tot_vs, tot_iss, tot_outros) values"
                         " (50, '330', 500, 0, 0)");
    connection().commit();
    // Manual mode neither erases nor calculates: the two rows left by the automatic run stay
    // beside the typed one.
    gera("M");
    EXPECT_EQ(totais(), QStringList({"330|100.00|0.00|1", "330|500.00|0.00|1", "331|25.00|0.00|1", "331|77.00||2"}));
    // Repeated to show that a second manual run does not duplicate the rows it keeps.
    gera("M");
    EXPECT_EQ(totais(), QStringList({"330|100.00|0.00|1", "330|500.00|0.00|1", "331|25.00|0.00|1", "331|77.00||2"}));
    // Back to automatic: the company's rows go, the other company's hand-typed ones stay.
    gera("A");
    EXPECT_EQ(totais(), QStringList({"330|100.00|0.00|1", "331|25.00|0.00|1", "331|77.00||2"}));
}

// The rows may be erased when the company reports cards and its mode is automatic. The three
// checks cover "S" with "A", then company 2 in manual mode, then "N" with "A", where the card
// setting alone is enough to refuse.
TEST_F(Registro1601, Apaga1601_LeAConfiguracaoDaEmpresaDaExecucao)
{
    sped.CodSped = 1;
    // Written explicitly because earlier tests leave this setting at whatever mode they used last.
    connection().execSQL("update sped_config set config_1601 = 'A' where fk_empresa = 1");
    connection().commit();
    EXPECT_TRUE(sped.Apaga1601());
    // Changing the run number alone must change the answer, so the company is looked up from the
    // run at each call and not remembered from the first.
    sped.CodSped = 2; // company 2 is manual
    EXPECT_FALSE(sped.Apaga1601());
    connection().execSQL("update sped_config set ind_cart = 'N' where fk_empresa = 1");
    connection().commit();
    sped.CodSped = 1;
    EXPECT_FALSE(sped.Apaga1601());
    // Put back because the other tests of this suite rely on the card setting being "S" and gera()
    // does not write it.
    connection().execSQL("update sped_config set ind_cart = 'S' where fk_empresa = 1");
    connection().commit();
}

} // namespace
