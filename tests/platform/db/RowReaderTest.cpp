// Rows handed over as they are fetched: every typed read gives what the dataset's field gives,
// on the embedded engine and through the default reader of another driver.
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqliteSession.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace {

// Checks that rows delivered one at a time by forEachRow read the same as the fields of an open
// Query on the same statement. comparaComAConsulta walks both in step and is run on the embedded
// database and on SQLite, each filled with the same rows. The fixture fills its table once, and
// its tests only read it. Another test checks the error texts for a parameter without a value and
// for an unknown column.
QString str(const char *s) { return QString::fromUtf8(s); }

// The column order matters, as the full inserts in kLinhas name no columns. The SQLite test has
// its own copy of this statement, so a change here must be made there too.
const char *const kTabela = "CREATE TABLE T_LEITURA (ID INTEGER NOT NULL PRIMARY KEY, PEQUENO SMALLINT, GRANDE BIGINT,"
                            " QTD NUMERIC(18,6), VALOR NUMERIC(18,2), NOME VARCHAR(20), SIGLA CHAR(4), DIA DATE,"
                            " MOMENTO TIMESTAMP, TAXA DOUBLE PRECISION)";
// Row 1 fills every column, with a GRANDE too large for 32 bits. Row 2 is null except for its key.
// Row 3 holds zeros and empty texts, which must not be taken for null, and the smallest step of
// QTD.
const char *const kLinhas[] = {
    "INSERT INTO T_LEITURA VALUES (1, -7, 9000000000, 12.345678, -1234.56, 'Pão açúcar', 'AB', '2026-03-31',"
    " '2026-03-31 10:20:30', 0.125)",
    "INSERT INTO T_LEITURA (ID) VALUES (2)",
    "INSERT INTO T_LEITURA VALUES (3, 0, 0, -0.000001, 0, '', '', '2000-01-01', '2000-01-01 00:00:00', -2.5)",
};
// The order is needed because the statement runs twice and the two results are compared row by
// row.
const char *const kConsulta = "SELECT ID, PEQUENO, GRANDE, QTD, VALOR, NOME, SIGLA, DIA, MOMENTO, TAXA FROM T_LEITURA"
                              " WHERE ID >= :PRIMEIRO ORDER BY ID";

// Every column of every row read both ways: the reader as its rows arrive, the query's fields.
void comparaComAConsulta(db::Connection &c)
{
    db::Query q(c);
    q.setSql(str(kConsulta));
    q.paramByName(str("PRIMEIRO")).setAsInteger(1);
    q.open();
    int linhas = 0;
    c.forEachRow(str(kConsulta), {{str("primeiro"), 1}}, [&](const db::RowReader &r) {
        // A failed ASSERT leaves only this callback, not the whole function: q.next() is then
        // skipped for that row.
        ASSERT_FALSE(q.eof());
        ASSERT_EQ(int(r.fields().size()), q.fieldCount());
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field &f = q.field(i);
            SCOPED_TRACE(QStringLiteral("linha %1, %2").arg(linhas + 1).arg(f.fieldName()).toStdString());
            EXPECT_EQ(r.isNull(i), f.isNull());
            EXPECT_EQ(r.asString(i), f.asString());
            // A NUMERIC's storage form holds its digits.
            if (f.dataType() == db::FieldType::Numeric) {
                // The digits are a whole number without the decimal point: 12.345678 at scale 6 is
                // 12345678. A null reads as 0.
                EXPECT_EQ(r.asScaled(i), f.isNull() ? 0 : r.stored(i).toLongLong());
            } else if (db::isIntegerType(f.dataType())) {
                EXPECT_EQ(r.asScaled(i), f.asInt64());
            }
            if (f.dataType() == db::FieldType::Date || f.dataType() == db::FieldType::DateTime) {
                EXPECT_EQ(r.asDate(i), f.asDate());
            }
        }
        q.next();
        ++linhas;
    });
    // q would not be at its end if the reader had delivered fewer rows, and the count of 3 rules
    // out two results that agree only because both are empty.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(linhas, 3);
}

class RowReaderTest : public testsupport::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner(connection()).run(str(kTabela) + str(";"));
        for (const char *linha : kLinhas)
            connection().execSQL(str(linha));
        connection().commit();
    }
};

TEST_F(RowReaderTest, ReadsEveryKindAsTheDatasetsFieldDoes)
{
    comparaComAConsulta(connection());
    // The blank padding of a CHAR is no part of its text; a NUMERIC's digits come whole.
    QStringList siglas;
    QList<qint64> digitos;
    connection().forEachRow(str("SELECT SIGLA, QTD FROM T_LEITURA WHERE ID <> 2 ORDER BY ID"), {},
                            [&](const db::RowReader &r) {
                                // column finds the index by name, in either case, and the typed
                                // reads take that index.
                                siglas << r.asString(r.column(str("sigla")));
                                digitos << r.asScaled(r.column(str("QTD")));
                            });
    EXPECT_EQ(siglas, (QStringList{str("AB"), str("")}));
    // -0.000001 at scale 6 is -1. Row 2 is left out of this query because both its columns are
    // null.
    EXPECT_EQ(digitos, (QList<qint64>{12345678, -1}));
}

TEST_F(RowReaderTest, MissingColumnOrParameterIsNamed)
{
    // In the first case the column exists, so the error can come only from the missing value for
    // :ID. In the second the statement runs, and the error is raised inside the callback and
    // passes out through forEachRow.
    const struct Caso {
        const char *sql, *coluna, *mensagem;
    } casos[] = {
        {"SELECT ID FROM T_LEITURA WHERE ID = :ID", "ID", "Parâmetro 'ID' não informado."},
        {"SELECT ID FROM T_LEITURA", "NADA", "Campo 'NADA' não encontrado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            connection().forEachRow(str(c.sql), {}, [&](const db::RowReader &r) { r.column(str(c.coluna)); });
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError &e) {
            EXPECT_EQ(e.message(), str(c.mensagem));
        }
    }
}

TEST(RowReaderSqlite, DefaultReaderGivesTheFieldsValues)
{
    // Declared before the connection and so destroyed after it, when the database file is no
    // longer in use.
    testsupport::TempDir pasta;
    db::Connection c(db::driver::createSqliteSession());
    c.params().database = pasta.file(str("leitura.db"));
    c.connect();
    c.execSQL(str("CREATE TABLE T_LEITURA (ID INTEGER NOT NULL PRIMARY KEY, PEQUENO SMALLINT, GRANDE BIGINT,"
                  " QTD NUMERIC(18,6), VALOR NUMERIC(18,2), NOME VARCHAR(20), SIGLA CHAR(4), DIA DATE,"
                  " MOMENTO TIMESTAMP, TAXA DOUBLE PRECISION)"));
    for (const char *linha : kLinhas)
        c.execSQL(str(linha));
    c.commit();
    comparaComAConsulta(c);
}

} // namespace
