// Seed rows of a new database: present once, with the values the programs look for.
#include "SchemaDatabase.h"

#include <QRegularExpression>
#include <QSet>

namespace schematest {
namespace {

// Queries the freshly built database and compares what comes back with literal expected rows and
// counts. Each test reads through the fixture's connection, using linhas for row sets and escalar
// for single values, and none of them writes, so they do not depend on each other's order. Small
// tables are compared whole, which catches a missing, an extra or a duplicated row in one step.
// Large tables are checked by totals, by chosen samples and, for CFOP, by rules applied to each
// row. A deliberate change to the seed data therefore needs the matching literal changed here.
TEST_F(SchemaDatabase, Seed_HasTheSettingsRowAndTheDefaultsOnce)
{
    // There is no where clause, so the comparison also proves that CONFIG holds a single row. The
    // empty QVariant stands for a null DATA_ATUALIZACAO.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select VERSAO, DATA_ATUALIZACAO from CONFIG")),
              (QList<QVariantList>{{500, QVariant()}}));
    const auto consumer = linhas(connection(), QStringLiteral(
        "select CODIGO, EMPRESA, REFERENCIA, TIPO, FANTASIA, CLI, ATIVO, ISENTO, CODMUN, DT_CADASTRO"
        " from PESSOA where RAZAO = 'CONSUMIDOR FINAL'"));
    // Stops the test here unless exactly one row matched, since the lines below index consumer[0]
    // directly. Their second index follows the order of the select list, so a column inserted in
    // the middle shifts all that come after it.
    ASSERT_EQ(consumer.size(), 1);
    EXPECT_EQ(consumer[0][0].toInt(), 1);
    EXPECT_EQ(consumer[0][1].toInt(), 1);
    EXPECT_EQ(consumer[0][2].toInt(), 1);
    EXPECT_EQ(consumer[0][3].toString(), QStringLiteral("FÍSICA"));
    EXPECT_EQ(consumer[0][4].toString(), QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(consumer[0][5].toString(), QStringLiteral("S"));
    EXPECT_EQ(consumer[0][6].toString(), QStringLiteral("S"));
    EXPECT_EQ(consumer[0][7].toString(), QStringLiteral("2"));
    EXPECT_EQ(consumer[0][8].toInt(), 0);
    EXPECT_EQ(consumer[0][9].toDate(), QDate(2019, 4, 24));
    EXPECT_EQ(linhas(connection(), QStringLiteral("select EMPRESA, CODIGO, DESCRICAO, ATIVO from GRUPO")),
              (QList<QVariantList>{{1, 1, QStringLiteral("DIVERSOS"), QStringLiteral("S")}}));
    EXPECT_EQ(linhas(connection(), QStringLiteral("select CODIGO, DESCRICAO, ATIVO from MARCA")),
              (QList<QVariantList>{{1, QStringLiteral("DIVERSOS"), QStringLiteral("S")}}));
    EXPECT_EQ(linhas(connection(), QStringLiteral("select CODIGO, DESCRICAO, FK_USUARIO from UNIDADE")),
              (QList<QVariantList>{{QStringLiteral("UN"), QStringLiteral("UNIDADE"), 1}}));
    // The order by is needed because list comparison depends on position and the database promises
    // no row order without it. The single-row tables above can do without.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select CODIGO, DESCRICAO from MOTIVO_DESONERACAO order by CODIGO")),
              (QList<QVariantList>{{2, QStringLiteral("USUO NA AGROPECUARIA")},
                                   {8, QStringLiteral("OUTROS")},
                                   {11, QStringLiteral("ORGÃO DE FOMENTO E DESENVOLVIMENTO AGRO")}}));
}

// A query that yields one number, and the number it must yield.
struct CountCase {
    const char *sql;
    int count;
};

// Where a total is followed by a count over listed codes, the two work together: the total catches
// surplus rows and the second catches wrong codes. For CSOSN both are 10, so with distinct codes
// the table holds the listed ten and nothing else. For CST_ICMS 11 of the 15 rows are pinned by
// code, and the other four only by the total.
TEST_F(SchemaDatabase, Seed_HasTheOfficialCodeTables)
{
    const CountCase cases[] = {
        {"select count(*) from CST_ICMS", 15},
        {"select count(*) from CST_ICMS where CODIGO in ('00','10','20','30','40','41','50','51','60','70','90')", 11},
        {"select count(*) from CSOSN", 10},
        {"select count(*) from CSOSN where CODIGO in ('101','102','103','201','202','203','300','400','500','900')", 10},
        {"select count(*) from CTS_PIS_COFINS", 33},
        {"select count(*) from CTS_PIS_COFINS where TIPO = 'S' and CODIGO between '01' and '49'", 10},
        {"select count(*) from CST_IPI", 14},
        {"select count(*) from CST_IPI where TIPO = 'E' and CODIGO < '50'", 7},
        {"select count(*) from TB_ESTADO", 27},
        {"select count(*) from CIDADE", 5570},
        {"select count(*) from CIDADE where CODUF = 35 and UF = 'SP'", 645},
        {"select count(*) from TABELA_ICMS", 27},
        {"select count(*) from VEICULO_TIPO", 7},
        {"select count(*) from VEICULO_CARROCERIA", 6},
        {"select count(*) from PAISES where CODIGO = 1058", 1},
        // the codes the programs' defaults and mappings use
        {"select count(*) from CFOP where ATIVO = 'S' and CODIGO in (1102, 1403, 2102, 5102, 5405, 5411, 5202, 5929, 6102, 6929)", 10},
    };
    for (const CountCase &c : cases) {
        // The cases share one assertion line, so the query text in the trace is what tells which
        // of them failed.
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(escalar(connection(), QString::fromLatin1(c.sql)).toInt(), c.count);
    }
}

// Expected flags of one CFOP code. The letter E occurs in two columns with different rules: in
// tipo it goes with first digits 1 to 3, in operacao with every first digit but 1 and 5. So 1102
// is E/I, 2102 is E/E, 5102 is S/I and 6102 is S/E. The digit does not settle movEs: 5102 has S
// while 5929 has N.
struct CfopCase {
    int code;
    const char *tipo;
    const char *operacao;
    const char *movEs;
};

// The whole national table: a sample of every group, the direction and scope the first digit
// gives, codes that a document may carry, and no two codes of a group that read the same.
TEST_F(SchemaDatabase, Seed_CfopTableIsTheOfficialOne)
{
    // An exact total, so adding or removing a single code in the seed fails here even if the row
    // is well formed.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from CFOP")).toInt(), 554);
    const CfopCase samples[] = {
        {1102, "E", "I", "S"}, {2102, "E", "E", "S"}, {3102, "E", "E", "S"}, {3949, "E", "E", "S"},
        {5102, "S", "I", "S"}, {6102, "S", "E", "S"}, {7102, "S", "E", "S"}, {7358, "S", "E", "N"},
        {5353, "S", "I", "N"}, {6932, "S", "E", "N"}, {5405, "S", "I", "S"}, {5929, "S", "I", "N"},
        {5949, "S", "I", "S"}, {1949, "E", "I", "S"}, {5656, "S", "I", "S"}, {5667, "S", "I", "S"},
        {5933, "S", "I", "N"}, {6933, "S", "E", "N"}, {5124, "S", "I", "S"}, {5551, "S", "I", "N"},
        {5303, "S", "I", "N"}, {5253, "S", "I", "N"}, {6404, "S", "E", "S"}, {6107, "S", "E", "S"},
        {5904, "S", "I", "N"}, {5910, "S", "I", "S"}, {5927, "S", "I", "S"}, {2933, "E", "E", "N"},
    };
    for (const CfopCase &c : samples) {
        SCOPED_TRACE(c.code);
        const auto found = linhas(connection(), QStringLiteral("select TIPO, OPERACAO, MOV_ES, ATIVO from CFOP where CODIGO = :C"),
                                                {{QStringLiteral("C"), c.code}});
        // Guards the indexing of found[0]. As a fatal assertion inside the loop it ends the whole
        // test, so the samples after a missing code and the checks further down are not run.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0][0].toString(), QLatin1String(c.tipo));
        EXPECT_EQ(found[0][1].toString(), QLatin1String(c.operacao));
        EXPECT_EQ(found[0][2].toString(), QLatin1String(c.movEs));
        EXPECT_EQ(found[0][3].toString(), QStringLiteral("S"));
    }
    // Titles of the groups and codes that never were in the table.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from CFOP where CODIGO in"
                                                   " (5100, 1000, 5350, 5358, 5404, 5406, 6405, 6406, 5999, 4102, 8102)")).toInt(), 0);
    // These two descriptions differ only in their last word, SUBSTITUTO against SUBSTITUÍDO, so a
    // text cut short or copied from the neighbouring code shows up here.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select DESCRICAO from CFOP where CODIGO in (5403, 5405) order by CODIGO")),
              (QList<QVariantList>{{QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERAÇÃO COM MERCADORIA"
                                                   " SUJEITA AO REGIME DE ST, NA CONDIÇÃO DE CONTRIBUINTE SUBSTITUTO")},
                                   {QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERAÇÃO COM MERCADORIA"
                                                   " SUJEITA AO REGIME DE ST, NA CONDIÇÃO DE CONTRIBUINTE SUBSTITUÍDO")}}));

    // The pattern of the fiscal document schemas: no group heading (x.x00) and no other first digit.
    const QRegularExpression documentCode(QStringLiteral("^[123567][0-9]([0-9][1-9]|[1-9][0-9])$"));
    // Holds the first digit joined to the description. Because the digit is part of the entry,
    // 1102 and 2102 may share a text, but two codes starting with 1 may not.
    QSet<QString> seen;
    for (const QVariantList &row : linhas(connection(), QStringLiteral("select CODIGO, DESCRICAO, TIPO, OPERACAO, MOV_ES, ATIVO from CFOP"))) {
        const QString code = row[0].toString();
        SCOPED_TRACE(code.toStdString());
        // The last two digits must not both be zero: 5101 passes by the first alternative and 5350
        // by the second, while 5300 fits neither.
        EXPECT_TRUE(documentCode.match(code).hasMatch());
        const QChar group = code.at(0);
        // For code 6102 the group is 6, which is in neither "123" nor "15", so the row must read S
        // here and E in the next check.
        EXPECT_EQ(row[2].toString(), QStringLiteral("123").contains(group) ? QStringLiteral("E") : QStringLiteral("S"));
        EXPECT_EQ(row[3].toString(), QStringLiteral("15").contains(group) ? QStringLiteral("I") : QStringLiteral("E"));
        EXPECT_TRUE(row[4].toString() == QStringLiteral("S") || row[4].toString() == QStringLiteral("N"));
        EXPECT_EQ(row[5].toString(), QStringLiteral("S"));
        const QString description = row[1].toString();
        EXPECT_FALSE(description.trimmed().isEmpty());
        // toUpper works on Unicode letters, so a lower-case accented letter such as ç is caught as
        // well.
        EXPECT_EQ(description, description.toUpper());
        EXPECT_EQ(description, description.trimmed());
        // Looked up before the insert below, otherwise each row would find itself.
        EXPECT_TRUE(!seen.contains(group + description)) << "described as another code of its group: " << description.toStdString();
        seen.insert(group + description);
    }
}

TEST_F(SchemaDatabase, Seed_CitiesCarryTheirIbgeCodesAndUnaccentedNames)
{
    // Ties one city's name, state and numeric state code together. The name is expected in
    // capitals and without accents, as in the two lookups that follow.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select DESCRICAO, UF, CODUF from CIDADE where CODIGO = 3170206")),
              (QList<QVariantList>{{QStringLiteral("UBERLANDIA"), QStringLiteral("MG"), 31}}));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select DESCRICAO from CIDADE where CODIGO = 3550308")).toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(escalar(connection(), QStringLiteral("select DESCRICAO from CIDADE where CODIGO = 5300108")).toString(), QStringLiteral("BRASILIA"));
    // Integer division drops the last five digits of the seven-digit city code and leaves the
    // state: 3170206 / 100000 is 31, the CODUF expected for Uberlândia above. The count is of rows
    // that break this, hence zero.
    EXPECT_EQ(escalar(connection(), QStringLiteral("select count(*) from CIDADE where CODUF <> CODIGO / 100000")).toInt(), 0);
}

TEST_F(SchemaDatabase, Seed_InterstateRatesFollowTheSenateRule)
{
    // ORIGEM picks the row and the column name picks the destination. Casting to varchar compares
    // the stored decimals as text, "7.00" with both places, instead of going through a
    // floating-point value.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select cast(BA as varchar(10)), cast(RJ as varchar(10)), cast(ES as varchar(10)),"
                                                  " cast(P_I as varchar(10)), cast(T_O as varchar(10)) from TABELA_ICMS where ORIGEM = 'SP'")),
              (QList<QVariantList>{{QStringLiteral("7.00"), QStringLiteral("12.00"), QStringLiteral("7.00"),
                                    QStringLiteral("7.00"), QStringLiteral("7.00")}}));
    // The table is not symmetric: SP to BA is 7.00 above, while BA to SP is 12.00. Swapping row
    // and column in the seed would fail one of the two checks.
    EXPECT_EQ(linhas(connection(), QStringLiteral("select cast(SP as varchar(10)), cast(PE as varchar(10)) from TABELA_ICMS where ORIGEM = 'BA'")),
              (QList<QVariantList>{{QStringLiteral("12.00"), QStringLiteral("12.00")}}));
}

} // namespace
} // namespace schematest
