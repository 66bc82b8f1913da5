// Costs and prices set by purchases, the stock added by purchase screens, and the history of
// earlier sale prices, against the real product table.
#include "EstoqueFixture.h"

#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"

using namespace core;

namespace estoquetest {
namespace {

using base::Currency;

// Runs the data module's price, cost, stock and price-history helpers on real rows and compares
// the amounts as decimals built from text, which keeps binary rounding out of the checks. A case
// table drives the two price helpers, with product 1 created anew for each case. The later tests
// look mostly at transactions and failures: campo and qtdAtual see the data module's pending work,
// while reads on connection() see it only once the caller has committed.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

class PrecosTest : public EstoqueTest {
protected:
    // The column name is placed in the SQL text because a parameter can stand only for a value.
    // Integer columns such as ULT_COMPRA are read as Currency too, which still compares with a
    // plain number.
    Currency campo(int produto, const char *coluna)
    {
        db::Query q(dados->Conexao);
        q.setSql(QStringLiteral("select %1 from produto where codigo = :c").arg(QLatin1String(coluna)));
        q.paramByName(QStringLiteral("c")).setAsInteger(produto);
        q.open();
        return q.field(0).asCurrency();
    }
};

// The last three values of `produto` are the stored cost percentage, margin and sale price. The
// second line of strings holds the arguments, the last one the expected columns; ajusteCompra is
// not used for AjustaCusto.
struct CasoPreco {
    const char *nome;
    bool ajusta; // AjustaPreco (true) or AjustaCusto (false)
    Produto produto;
    const char *a, *b; // AjustaPreco: preco, venda; AjustaCusto: compra, custo
    bool ajusteCompra;
    const char *custo, *custo2, *perc, *venda, *margem;
};

// For AjustaPreco, cost 10 plus 10% gives a final cost of 11, and a sale at 15 gives (15 - 11) /
// 11 = 36.36%. Without ajusteCompra a stored margin of 50 wins: 11 * 1.5 = 16.5, and the 99 passed
// in is ignored. The margin comes from the rounded price: 12.345 becomes 12.35, hence 23.5 and not
// 23.45.
const CasoPreco kPrecos[] = {
    {"preço da compra", true, {1, 0, 0.0, "N", "N", "10", "0", "0"}, "10", "15", true, "10", "11", "10", "15", "36.36"},
    {"margem mantida sem ajuste", true, {1, 0, 0.0, "N", "N", "10", "50", "20"}, "10", "99", false, "10", "11", "10", "16.5", "50"},
    {"sem margem usa a venda", true, {1, 0, 0.0, "N", "N", "10", "0", "20"}, "10", "14.999", false, "10", "11", "10", "15", "36.36"},
    {"venda arredondada", true, {1, 0, 0.0, "N", "N", "0", "0", "0"}, "10", "12.345", true, "10", "10", "0", "12.35", "23.5"},
    // A zero cost gives no margin and derives no price from it.
    {"custo zero com ajuste", true, {1, 0, 0.0, "N", "N", "10", "0", "20"}, "0", "15", true, "0", "0", "10", "15", "0"},
    {"custo zero mantém a venda", true, {1, 0, 0.0, "N", "N", "10", "50", "20"}, "0", "15", false, "0", "0", "10", "20", "50"},
    {"custo final informado", false, {1, 0, 0.0, "N", "N", "0", "0", "18"}, "10", "12", false, "10", "12", "20", "18", "50"},
    {"custo zero recalcula só o final", false, {1, 0, 0.0, "N", "N", "10", "0", "18"}, "10", "0", false, "10", "11", "10", "18", "63.64"},
    {"custo acima da venda", false, {1, 0, 0.0, "N", "N", "0", "0", "18"}, "20", "25", false, "20", "25", "25", "18", "0"},
    {"custo final abaixo da compra", false, {1, 0, 0.0, "N", "N", "5", "0", "18"}, "10", "9", false, "10", "9", "0", "18", "100"},
    {"compra zero", false, {1, 0, 0.0, "N", "N", "5", "30", "18"}, "0", "0", false, "0", "0", "5", "18", "30"},
    {"margem negativa guardada vira zero", false, {1, 0, 0.0, "N", "N", "5", "-10", "18"}, "0", "0", false, "0", "0", "5", "18", "0"},
};

// For AjustaCusto, purchase 10 and final cost 12 give 20%, and the untouched sale of 18 gives (18
// - 12) / 12 = 50%. A final cost of 0 is worked out from the stored percentage: 10 plus 10% is 11.
// Negative results are held at 0, as with final cost 25 against sale 18. With both costs at 0, the
// stored percentage and a positive margin stay.
TEST_F(PrecosTest, AjustaPrecoEAjustaCusto_CaseTable)
{
    for (const CasoPreco &k : kPrecos) {
        SCOPED_TRACE(k.nome);
        executa(QStringLiteral("delete from produto"));
        makeProduto(k.produto);
        if (k.ajusta)
            dados->AjustaPreco(1, 77, c(k.a), c(k.b), k.ajusteCompra);
        else
            dados->AjustaCusto(1, c(k.a), c(k.b));
        EXPECT_EQ(campo(1, "PR_CUSTO"), c(k.custo));
        EXPECT_EQ(campo(1, "PR_CUSTO2"), c(k.custo2));
        EXPECT_EQ(campo(1, "PERC_CUSTO"), c(k.perc));
        EXPECT_EQ(campo(1, "PR_VENDA"), c(k.venda));
        EXPECT_EQ(campo(1, "MARGEM"), c(k.margem));
        // 77 is the purchase number given to AjustaPreco; AjustaCusto receives none and must leave
        // the column alone.
        EXPECT_EQ(campo(1, "ULT_COMPRA"), k.ajusta ? 77 : 0);
    }
}

// The price change joins the caller's unit, whose commit stores it.
TEST_F(PrecosTest, AjustaPreco_TheCallersUnitCommitsTheProduct)
{
    makeProduto({1, 0, 0.0, "N", "N", "10", "0", "0"});
    db::unitOfWork(dados->Conexao, [&] { dados->AjustaPreco(1, 5, c("10"), c("15"), true); });
    db::Query q(connection());
    q.setSql(QStringLiteral("select pr_venda from produto where codigo = 1"));
    q.open();
    EXPECT_EQ(q.field(0).asCurrency(), c("15"));
}

TEST_F(PrecosTest, AjustaPreco_ErrorReachesCallerAndKeepsItsPendingWork)
{
    empresa(QStringLiteral("N"));
    makeProduto({1, 10});
    makeProduto({2, 10});
    // Takes product 2 from 10 to 7 in the open transaction only; both errors below must leave this
    // move pending.
    dados->AtualizaEstoque(-3, 2); // the purchase screen's pending stock move
    // A price that does not fit the column fails inside; the caller hears of it.
    EXPECT_THROW(dados->AjustaPreco(1, 5, c("10"), c("900000000000000"), true), base::Error);
    try {
        dados->AjustaCusto(404, c("1"), c("1"));
        ADD_FAILURE() << "produto inexistente aceito";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Produto 404 não encontrado."));
    }
    // The refused call also carried a cost of 10, so 0 shows that none of its changes stayed, and
    // the 7 shows that no rollback reached the caller's work.
    EXPECT_EQ(campo(1, "PR_CUSTO"), c("0"));
    EXPECT_EQ(campo(2, "QTD_ATUAL"), c("7"));
    // The shared dataset is usable again for the next item.
    dados->AjustaPreco(1, 5, c("10"), c("15"), true);
    EXPECT_EQ(campo(1, "PR_VENDA"), c("15"));
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(2), 10) << "the helpers commit nothing";
    dados->Conexao.commit(); // the purchase screen commits its entry
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(2), 7);
}

TEST_F(PrecosTest, AtualizaEstoque_AddsToGoodsOnlyAndLeavesTheCommitToTheCaller)
{
    makeProduto({1, 10});
    makeProduto({2, 10, 0.0, QStringLiteral("S")});
    // 10 + 2.5 - 4 = 8.5 for product 1. Product 2 is created with S, so its 5 is ignored without
    // an error. The other terminal still sees 10 because nothing has been committed.
    dados->AtualizaEstoque(c("2.5"), 1);
    dados->AtualizaEstoque(-4, 1);
    dados->AtualizaEstoque(5, 2);
    EXPECT_DOUBLE_EQ(qtdAtual(1), 8.5);
    EXPECT_DOUBLE_EQ(qtdAtual(2), 10);
    EXPECT_DOUBLE_EQ(qtdAtualOutroTerminal(1), 10);
}

TEST_F(PrecosTest, GravaUltimoPreco_WritesRowsWithWholeLoginAndLargeKeys)
{
    base::ClockOverride relogio(QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
    dados->vUsuario = QStringLiteral("MARIA APARECIDA DOS SANTOS");
    // 32767 is the largest signed 16-bit number, so the next key needs a wider type all the way
    // through. The row belongs to product 5, which shows that keys are numbered across products.
    executa(QStringLiteral("insert into prod_ultimos_precos (codigo, fkproduto, ultimo_preco) values (32767, 5, 1)"));
    ASSERT_TRUE(dados->GravaUltimoPreco(1, c("12.34")));
    dados->Conexao.commit();
    db::Query q(connection());
    q.setSql(QStringLiteral("select codigo, fkproduto, ultimo_preco, dt_ultimo_preco, usuario from prod_ultimos_precos where fkproduto = 1"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.field(0).asInteger(), 32768);
    EXPECT_EQ(q.field(2).asCurrency(), c("12.34"));
    EXPECT_EQ(q.field(3).asDate(), QDate(2026, 4, 2));
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
    connection().commit();

    // Only the history of product 1 may go. An invalid QVariant from le means that no row was
    // found.
    EXPECT_TRUE(dados->DeletarUltimoPreco(1));
    EXPECT_FALSE(le(QStringLiteral("select codigo from prod_ultimos_precos where fkproduto = 1")).isValid());
    EXPECT_TRUE(le(QStringLiteral("select codigo from prod_ultimos_precos where fkproduto = 5")).isValid());
}

TEST_F(PrecosTest, GravaUltimoPreco_CreatesAMissingTable)
{
    // The drop is committed before the call, so GravaUltimoPreco has to create the table itself;
    // numbering then starts at 1.
    dados->Conexao.execSQL(QStringLiteral("drop table prod_ultimos_precos"));
    dados->Conexao.commit();
    EXPECT_TRUE(dados->GravaUltimoPreco(3, c("9.90")));
    dados->Conexao.commit();
    EXPECT_EQ(le(QStringLiteral("select codigo from prod_ultimos_precos where fkproduto = 3")).toInt(), 1);
}

TEST_F(PrecosTest, GravaUltimoPreco_FailureReturnsFalseAndKeepsHistory)
{
    executa(QStringLiteral("insert into prod_ultimos_precos (codigo, fkproduto, ultimo_preco) values (1, 5, 1)"));
    dados->vUsuario = QString(51, u'X'); // wider than any login
    // Here a failure is reported as false, unlike the price helpers, which throw. The caller's
    // later commit must leave just the row that was there before.
    EXPECT_FALSE(dados->GravaUltimoPreco(1, c("2")));
    dados->Conexao.commit();
    EXPECT_EQ(le(QStringLiteral("select count(*) from prod_ultimos_precos")).toInt(), 1);
}

TEST_F(PrecosTest, AlteraDataPreco_StampsTodayInTheCallersUnit)
{
    makeProduto({1, 10});
    base::ClockOverride relogio(QDateTime(QDate(2026, 7, 15), QTime(8, 0)));
    // The unit commits when the lambda returns, so the second connection can read the date; the
    // clock override has to be alive during the call.
    db::unitOfWork(dados->Conexao, [&] { dados->AlteraDataPreco(1); });
    db::Query q(connection());
    q.setSql(QStringLiteral("select data_preco from produto where codigo = 1"));
    q.open();
    EXPECT_EQ(q.field(0).asDate(), QDate(2026, 7, 15));
}

} // namespace
} // namespace estoquetest
