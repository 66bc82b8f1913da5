// The shared database reads and the product builder on a real copy of the shop database.
#include "support/Consultas.h"
#include "support/Produto.h"
#include "support/TestDatabase.h"

#include "platform/base/Currency.h"

#include <gtest/gtest.h>

namespace {

using base::Currency;

// Checks the two read helpers, one giving a single value and one giving rows, and the product
// builder against a live connection. Products go in through the builder, which commits them, and
// come back through plain SQL so that value, type and null can be compared. Because the rows are
// committed, a rollback cannot remove them: TearDown deletes every code from 900 up and commits,
// so a new test must keep its products in that range.
class ConsultasTest : public testsupport::DatabaseTest {
protected:
    void TearDown() override
    {
        connection().execSQL(QStringLiteral("delete from PRODUTO where CODIGO >= 900"));
        connection().commit();
    }
};

TEST_F(ConsultasTest, EscalarGivesTheFirstValueWithItsTypeOrNullWithoutARow)
{
    testsupport::makeProduto(connection(), {.codigo = 901, .venda = QStringLiteral("12.5")});
    testsupport::makeProduto(connection(), {.codigo = 902});
    const QString sql = QStringLiteral("select PR_VENDA, DESCRICAO from PRODUTO where CODIGO = :C");
    // The price goes in as the text 12.5 and must come back holding a Currency, equal by value to
    // one parsed from 12,50 with a decimal comma.
    EXPECT_EQ(testsupport::escalar(connection(), sql, {{QStringLiteral("C"), 901}}).value<Currency>(),
              Currency::fromString(QStringLiteral("12,50")));
    // No product 999 was built, so the query finds no row and the result is a null QVariant.
    EXPECT_TRUE(testsupport::escalar(connection(), sql, {{QStringLiteral("C"), 999}}).isNull());
    EXPECT_EQ(testsupport::escalar(connection(), QStringLiteral("select count(*) from PRODUTO where CODIGO >= 900")).toInt(), 2);
    const QList<QVariantList> rows = testsupport::linhas(
        connection(), QStringLiteral("select CODIGO, DESCRICAO from PRODUTO where CODIGO >= :C order by CODIGO desc"),
        {{QStringLiteral("C"), 900}});
    ASSERT_EQ(rows.size(), 2);
    // The descending order puts 902 first; its description is the builder's default, made from the
    // code.
    EXPECT_EQ(rows[0], (QVariantList{902, QStringLiteral("PRODUTO 902")}));
    EXPECT_EQ(rows[1], (QVariantList{901, QStringLiteral("PRODUTO 901")}));
}

TEST_F(ConsultasTest, MakeProdutoWritesACommittedRowTheSchemaAccepts)
{
    testsupport::makeProduto(connection(), {.codigo = 910, .qtd = 4.5, .fiscal = std::nullopt, .servico = QStringLiteral("S"),
                                            .descricao = QStringLiteral("ARROZ 5KG"), .tipo = QStringLiteral("PRODUTO"),
                                            .ncm = QStringLiteral("10063021")});
    EXPECT_FALSE(connection().inTransaction()) << "committed, as the programs write";
    const QList<QVariantList> rows = testsupport::linhas(
        connection(), QStringLiteral("select DESCRICAO, TIPO, NCM, QTD_ATUAL, QTD_FISCAL, SERVICO, COMPOSICAO, EMPRESA,"
                                     " GRUPO, UNIDADE from PRODUTO where CODIGO = 910"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList &r = rows.first();
    EXPECT_EQ(r[0].toString(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("PRODUTO"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("10063021"));
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 4.5) << r[3].typeName(); // six decimals: no Currency
    // An empty optional must reach the column as SQL null, not as 0.
    EXPECT_TRUE(r[4].isNull());
    EXPECT_EQ(r[5].toString(), QStringLiteral("S"));
    // COMPOSICAO, EMPRESA, GRUPO and UNIDADE were not given above, so these four lines pin the
    // builder's defaults.
    EXPECT_EQ(r[6].toString(), QStringLiteral("N"));
    EXPECT_EQ(r[7].toInt(), 1);
    EXPECT_EQ(r[8].toInt(), 1);
    EXPECT_EQ(r[9].toString(), QStringLiteral("UN"));
}

} // namespace
