// Parameters and fields of every kind round-trip exactly through a real embedded database.
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlText.h"
#include "support/TestDatabase.h"

using base::Currency;
using db::FieldType;

namespace {

// Sends values through named parameters into an embedded Firebird database and reads them back
// through fields, checking that value, type and text survive. The suite creates T_TIPOS once, and
// roundTrip serves most tests: it inserts a row, commits it and selects it again by key. No test
// here deletes rows, so they share the table and depend on distinct IDs. The remaining tests look
// at field metadata, at parameters that keep or convert their values, and at the parser that
// replaces :NAME with a question mark.
class ParamsTest : public testsupport::DatabaseTest {
protected:
    // This hides the base class's function of the same name, so that one has to be called by hand,
    // before connection() is first used.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db::ScriptRunner runner(connection());
        // Firebird lets a new table be filled only after the statement that created it is
        // committed, and no other commit follows here.
        runner.setCommitEach(true);
        runner.run(QStringLiteral(
            "CREATE TABLE T_TIPOS (ID INTEGER NOT NULL PRIMARY KEY, PEQ SMALLINT, GRANDE BIGINT,"
            " N182 NUMERIC(18,2), N184 NUMERIC(18,4), N153 NUMERIC(15,3), D DOUBLE PRECISION,"
            " TXT VARCHAR(60), FIXO CHAR(3), DT DATE, HR TIME, TS TIMESTAMP, FLAG BOOLEAN,"
            " MEMO BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0, MEMO1252 BLOB SUB_TYPE TEXT CHARACTER SET WIN1252,"
            " TXT1252 VARCHAR(10) CHARACTER SET WIN1252);"));
    }

    // Writes one column through a parameter and reads it back through a field.
    db::Field &roundTrip(const QString &column, const QVariant &value)
    {
        // Static because each test has a new fixture object while the table keeps its rows: a
        // count restarted per test would repeat a primary key.
        static int id = 0;
        ++id;
        db::Query insert(connection());
        insert.setSql(QStringLiteral("INSERT INTO T_TIPOS (ID, %1) VALUES (:ID, :V)").arg(column));
        insert.paramByName(QStringLiteral("ID")).setAsInteger(id);
        // The variant is passed on as it is; an invalid one is how the null test writes NULL.
        insert.paramByName(QStringLiteral("V")).setValue(value);
        EXPECT_EQ(insert.execSQL(), 1);
        connection().commit();
        m_read = std::make_unique<db::Query>(connection());
        m_read->setSql(QStringLiteral("SELECT %1 FROM T_TIPOS WHERE ID = :ID").arg(column));
        // Lower case finds :ID as well, since parameter names are matched without regard to case.
        m_read->paramByName(QStringLiteral("id")).setAsInteger(id);
        m_read->open();
        EXPECT_EQ(m_read->recordCount(), 1);
        return m_read->field(0);
    }

    // Owns the query behind the field that roundTrip returns by reference. The next roundTrip
    // replaces it, so a returned field must not be used after that call.
    std::unique_ptr<db::Query> m_read;
};

TEST_F(ParamsTest, CurrencyRoundTripsExactlyThroughEveryNumericScale)
{
    // value is written with a decimal point, while text is what asString gives: a decimal comma
    // and no trailing zeros, so 0.1 in a column of two decimals reads 0,1. The first amount,
    // counted in hundredths, passes 2^53, beyond which a double cannot hold every whole number.
    struct Case {
        const char *column;
        const char *value;
        const char *text;
    } cases[] = {
        {"N182", "123456789012345.67", "123456789012345,67"},
        {"N182", "-0.01", "-0,01"},
        {"N182", "0.1", "0,1"},
        {"N184", "99999999999.9999", "99999999999,9999"},
        {"N184", "-12345.6789", "-12345,6789"},
        {"N153", "123456789012.345", "123456789012,345"},
        {"N153", "0.005", "0,005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        const Currency value = Currency::fromString(QString::fromLatin1(c.value));
        db::Field &f = roundTrip(QString::fromLatin1(c.column), QVariant::fromValue(value));
        EXPECT_EQ(f.dataType(), FieldType::Numeric);
        EXPECT_EQ(f.asCurrency(), value);
        EXPECT_EQ(f.asString(), QString::fromLatin1(c.text));
        EXPECT_EQ(f.value().value<Currency>(), value);
    }
}

TEST_F(ParamsTest, ValuesOfEveryKindRoundTrip)
{
    // 70000 bytes run through every byte value and exceed 65535, the most a single Firebird blob
    // segment can hold, so the value cannot travel in one piece.
    const QByteArray binary = [] {
        QByteArray b;
        for (int i = 0; i < 70000; ++i)
            b.append(char(i % 256));
        return b;
    }();
    // 80000 bytes in UTF-8, again more than one segment. The closing "fim" would be missing if the
    // text were cut.
    const QString longText = QString(40000, QChar(u'ç')) + QStringLiteral("fim");
    // Many of these are edge values: -32768 and 9223372036854775807 are limits of 16 and 64 bits,
    // and 0.1 + 0.2 differs from 0.3 in its last bits, so rounding would show. Firebird counts
    // dates from 17 November 1858, so that day is number 0 and must not pass for null. "é" in a
    // CHAR(3) has to come back without its padding.
    const struct Case {
        const char *column;
        QVariant value;
        FieldType type;
    } cases[] = {
        {"PEQ", -32768, FieldType::SmallInt},
        {"GRANDE", qlonglong(9223372036854775807LL), FieldType::BigInt},
        {"D", 0.1 + 0.2, FieldType::Double},
        {"TXT", QStringLiteral("Ação, João e Pão — ñ €"), FieldType::String},
        {"FIXO", QStringLiteral("é"), FieldType::String},
        {"DT", QDate(1858, 11, 17), FieldType::Date},
        {"DT", QDate(2024, 2, 29), FieldType::Date},
        {"HR", QTime(23, 59, 59, 999), FieldType::Time},
        {"TS", QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1, 5)), FieldType::DateTime},
        {"FLAG", true, FieldType::Boolean},
        {"MEMO", longText, FieldType::Memo},
        {"MEMO1252", QStringLiteral("Ação é só €"), FieldType::Memo},
        {"TXT1252", QStringLiteral("Ação €"), FieldType::String},
        {"BIN", binary, FieldType::Blob},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        db::Field &f = roundTrip(QString::fromLatin1(c.column), c.value);
        EXPECT_EQ(f.dataType(), c.type);
        EXPECT_EQ(f.value(), c.value);
    }
}

TEST_F(ParamsTest, NullOfEveryKindStaysNull)
{
    for (const char *column : {"PEQ", "N182", "TXT", "DT", "TS", "MEMO", "BIN", "FLAG"}) {
        SCOPED_TRACE(column);
        db::Field &f = roundTrip(QString::fromLatin1(column), QVariant());
        // A null also reads as an empty text and a default Currency, so only isNull tells it from
        // a stored empty value.
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(f.asString(), QString());
        EXPECT_EQ(f.asCurrency(), Currency());
    }
}

TEST_F(ParamsTest, FieldMetadataTellsTypeAndSize)
{
    db::Query q(connection());
    // The condition is never true, so type, size and the NOT NULL flag must come from the
    // statement's columns and not from a fetched row.
    q.setSql(QStringLiteral("SELECT ID, TXT, FIXO, N153 FROM T_TIPOS WHERE 1 = 0"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("txt")).size(), 60);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FIXO")).size(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("N153")).scale(), 3);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ID")).required());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("TXT")).required());
}

TEST_F(ParamsTest, ParameterKeepsItsValueBetweenOpenings)
{
    // 1000 lies well above the keys that roundTrip has counted up to. The row is never committed:
    // q sees it because it shares the connection, and the rollback at the end removes it.
    connection().execSQL(QStringLiteral("INSERT INTO T_TIPOS (ID, TXT) VALUES (1000, 'mil')"));
    db::Query q(connection());
    q.setSql(QStringList{QStringLiteral("SELECT TXT FROM T_TIPOS"), QStringLiteral("WHERE ID = :ID")});
    q.paramByName(QStringLiteral("ID")).setAsInteger(1000);
    q.open();
    // Closing gives up the rows but not the parameter's value, so the second open finds row 1000
    // without setting it again.
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("TXT")).asString(), QStringLiteral("mil"));
    // A new text with the same parameter keeps its value too.
    q.setSql(QStringLiteral("SELECT TXT || '!' AS T FROM T_TIPOS WHERE ID = :id"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("mil!"));
    connection().rollback();
}

TEST_F(ParamsTest, TextParameterConvertsToTheColumnsType)
{
    db::Query q(connection());
    q.setSql(QStringLiteral("SELECT CAST(:N AS NUMERIC(18,2)) AS N, CAST(:I AS INTEGER) AS I FROM RDB$DATABASE"));
    // Three decimals go into a cast that keeps two, and the half is rounded away from zero: 2,125
    // becomes 2,13.
    q.paramByName(QStringLiteral("N")).setAsCurrency(Currency::fromString(QStringLiteral("2,125")));
    q.paramByName(QStringLiteral("I")).setAsString(QStringLiteral("42"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asCurrency(), Currency::fromString(QStringLiteral("2,13")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("I")).asInteger(), 42);
}

TEST(SqlText, NamesInsideStringsAndCommentsAreNotParameters)
{
    // Only :A, :a_2 and the last :A lie outside quotes and comments, and each becomes one question
    // mark. The names are put in upper case and follow the order of the marks. A is listed twice
    // because the marks are positional and its value is needed at the first and the third.
    const db::sqltext::Parsed p = db::sqltext::parseParams(QStringLiteral(
        "select ':X', \":Y\" from t -- :Z\n where a = :A and /* :B */ b = :a_2 and c = :A"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("A"), QStringLiteral("A_2"), QStringLiteral("A")}));
    EXPECT_EQ(p.sql, QStringLiteral("select ':X', \":Y\" from t -- :Z\n where a = ? and /* :B */ b = ? and c = ?"));
}

} // namespace
