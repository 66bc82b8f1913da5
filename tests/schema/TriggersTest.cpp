// Generators and triggers of the schema at work: sale and pre-sale item keys, city names,
// derived totals and the slip register's key.
#include "SchemaDatabase.h"

namespace schematest {
namespace {

// Inserts rows with some columns left out and reads back what the database put there. The values
// under test are not computed by the C++ code: they come from the schema's generators, triggers
// and derived columns, so a failure points to the DDL. Each test writes through the fixture's
// connection and then selects its own rows, by chosen keys or over the whole table. The tests that
// count or list a whole table rely on it having no other rows when they start.
TEST_F(SchemaDatabase, SaleItem_WithoutAKeyTakesTheNextSequenceValue)
{
    // gen_id with an increment of 0 reads the sequence without advancing it, and rdb$database
    // serves as a one-row table to select from. Expectations are relative to this value, so the
    // test does not care where the sequence starts.
    const qint64 before = escalar(connection(), QStringLiteral("select gen_id(GEN_VENDAS_DETALHE_ID, 0) from rdb$database")).toLongLong();
    // The three inserts cover the three ways a key can arrive: an explicit 0, which counts as no
    // key, a column left out, and a real key of 500.
    connection().execSQL(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) values (0, 7, 1)"));
    connection().execSQL(QStringLiteral("insert into VENDAS_DETALHE (FKVENDA, ITEM) values (7, 2)"));
    connection().execSQL(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) values (500, 7, 3)"));
    // Ordering by ITEM restores the insertion order. Ordering by CODIGO would depend on how the
    // sequence compares with 500.
    const auto keys = linhas(connection(), QStringLiteral("select CODIGO from VENDAS_DETALHE where FKVENDA = 7 order by ITEM"));
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0][0].toLongLong(), before + 1);
    EXPECT_EQ(keys[1][0].toLongLong(), before + 2);
    EXPECT_EQ(keys[2][0].toLongLong(), 500); // a given key is kept
}

TEST_F(SchemaDatabase, PreSaleItem_WithoutAKeyTakesTheNextSequenceValue)
{
    // Pre-sale items draw from a generator of their own, so sale items inserted elsewhere do not
    // move this number.
    const qint64 before = escalar(connection(), QStringLiteral("select gen_id(GEN_PRE_VENDA_DETALHE_ID, 0) from rdb$database")).toLongLong();
    connection().execSQL(QStringLiteral("insert into PRE_VENDA_DETALHE (CODIGO, FK_PREVENDA, ITEM) values (0, 3, 1)"));
    connection().execSQL(QStringLiteral("insert into PRE_VENDA_DETALHE (FK_PREVENDA, ITEM) values (3, 2)"));
    const auto keys = linhas(connection(), QStringLiteral("select CODIGO from PRE_VENDA_DETALHE where FK_PREVENDA = 3 order by ITEM"));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0][0].toLongLong(), before + 1);
    EXPECT_EQ(keys[1][0].toLongLong(), before + 2);
}

TEST_F(SchemaDatabase, CityName_IsStoredWithoutAccentsOnInsertAndUpdate)
{
    // The name is bound as a parameter, so its apostrophe needs no escaping. It must survive the
    // conversion, which touches only the accented letters.
    connection().execSQL(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (9999901, :D, 'GO', 52)"),
                         {{QStringLiteral("D"), QStringLiteral("SÃO JOÃO D'ALIANÇA")}});
    EXPECT_EQ(escalar(connection(), QStringLiteral("select DESCRICAO from CIDADE where CODIGO = 9999901")).toString(),
              QStringLiteral("SAO JOAO D'ALIANCA"));
    // Covers the update path and more marks: acute, cedilla, circumflex and diaeresis. Mixed case
    // is expected back unchanged, so the conversion must not also turn the name into capitals.
    connection().execSQL(QStringLiteral("update CIDADE set DESCRICAO = :D where CODIGO = 9999901"),
                         {{QStringLiteral("D"), QStringLiteral("Guaraí Ilhéus Açaí Pôrto Müller")}});
    EXPECT_EQ(escalar(connection(), QStringLiteral("select DESCRICAO from CIDADE where CODIGO = 9999901")).toString(),
              QStringLiteral("Guarai Ilheus Acai Porto Muller"));
}

TEST_F(SchemaDatabase, ReceiptItemTotal_IsTheValueLessDiscountPlusOtherCharges)
{
    // 100.50 - 10.25 + 2.00 gives 92.25. TOTAL is not in the column list, so the value can only
    // come from the database.
    connection().execSQL(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM, VDESCONTO, OUTROS)"
                                        " values (1, 1, 1, 100.50, 10.25, 2.00)"));
    // Discount and other charges are left out, and the total must still be 8.10. A plain sum over
    // nulls would give null instead.
    connection().execSQL(QStringLiteral("insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, VALOR_ITEM) values (2, 1, 1, 8.10)"));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select cast(TOTAL as varchar(20)) from NFCE_DETALHE where CODIGO = 1")).toString(),
              QStringLiteral("92.25"));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select cast(TOTAL as varchar(20)) from NFCE_DETALHE where CODIGO = 2")).toString(),
              QStringLiteral("8.10"));
    // Changing the discount alone must refresh the total: 8.10 - 1.10 is 7.00.
    connection().execSQL(QStringLiteral("update NFCE_DETALHE set VDESCONTO = 1.10 where CODIGO = 2"));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select cast(TOTAL as varchar(20)) from NFCE_DETALHE where CODIGO = 2")).toString(),
              QStringLiteral("7.00"));
}

TEST_F(SchemaDatabase, QuoteLineTotalAfterDiscount_IsKeptByTheDatabase)
{
    // 50.00 - 4.50 gives 45.50 in TOTAL_C_DESCONTO, which the insert does not mention.
    connection().execSQL(QStringLiteral("insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, TOTAL, DESCONTO) values (1, 1, 50.00, 4.50)"));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select cast(TOTAL_C_DESCONTO as varchar(20)) from ORCAMENTO_ITEM where CODIGO = 1")).toString(),
              QStringLiteral("45.50"));
}

TEST_F(SchemaDatabase, SlipRegisterRow_WithoutAKeyGetsOneAboveTheNumberedRows)
{
    // Rows numbered by the programs as maximum plus one, then an insert that gives no key.
    connection().execSQL(QStringLiteral("insert into BOLETO_GERENCIADOR (CODIGO, NOSSO_NUMERO) values (41, 'A')"));
    connection().execSQL(QStringLiteral("insert into BOLETO_GERENCIADOR (NOSSO_NUMERO) values ('B')"));
    connection().execSQL(QStringLiteral("insert into BOLETO_GERENCIADOR (NOSSO_NUMERO) values ('C')"));
    // No filter here: the size check also requires that the table began empty. Index 0 is the row
    // numbered 41, and the two rows without a key must follow as 42 and 43.
    const auto keys = linhas(connection(), QStringLiteral("select CODIGO from BOLETO_GERENCIADOR order by CODIGO"));
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[1][0].toInt(), 42);
    EXPECT_EQ(keys[2][0].toInt(), 43);
}

TEST_F(SchemaDatabase, ClosingRow_InsertedWithoutStatusIsListedAsNotClosed)
{
    connection().execSQL(QStringLiteral("insert into MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) values ('1', '2', 1)"));
    // In SQL a null SITUACAO compared with 'E' is neither true nor false, so such a row would not
    // be counted. Getting 1 proves that the database filled in a status, and one other than 'E'.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from MDFE_ENCERRAR where SITUACAO <> 'E'")).toInt(), 1);
}

} // namespace
} // namespace schematest
