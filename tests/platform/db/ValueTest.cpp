// Field conversions as the programs read and wrote them: pt-BR text, exact money, NULL rules.
#include "platform/db/DatabaseError.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

using base::Currency;
using db::FieldType;

namespace {

// Exercises how fields of an in-memory table convert, round, reject and clear values. Each test
// gets a new table whose single row has just been appended, so fields accept writes until the row
// is cancelled. Values go in through the typed setters or setValue and come back through the
// getters, while refusals surface as DatabaseError.
QString str(const char *s) { return QString::fromUtf8(s); }

class ValueTest : public ::testing::Test {
protected:
    // The append must follow open and leaves a row in edit; without it the setters would be
    // refused, as they are after cancel.
    void SetUp() override
    {
        t.addColumn(str("TXT"), FieldType::String, 20);
        t.addColumn(str("INTEIRO"), FieldType::Integer);
        t.addColumn(str("VALOR"), FieldType::Numeric, 0, 2);
        t.addColumn(str("TAXA"), FieldType::Numeric, 0, 6);
        t.addColumn(str("REAL"), FieldType::Double);
        t.addColumn(str("DATA"), FieldType::Date);
        t.addColumn(str("MOMENTO"), FieldType::DateTime);
        t.open();
        t.append();
    }
    db::Field &f(const char *name) { return t.fieldByName(str(name)); }
    db::MemTable t;
};

TEST_F(ValueTest, TextOfNumbersAndDatesIsThePtBrForm)
{
    // The QVariant lets one table feed text, a double, a date and a date-time. Reading "1.234,50"
    // drops the grouping dot and the trailing zero, giving "1234,5"; a bare date in MOMENTO prints
    // no time part.
    const struct Case {
        const char *field;
        QVariant value;
        const char *text;
    } cases[] = {
        {"VALOR", str("1.234,50"), "1234,5"},
        {"VALOR", str("-0,005"), "-0,01"},          // half away from zero to the column's scale
        {"VALOR", 2.675, "2,68"},                    // the decimal value, not its binary neighbour
        {"TAXA", str("0,123456"), "0,123456"},
        {"INTEIRO", str(" 42 "), "42"},
        {"REAL", str("1.234,5"), "1234,5"},
        {"DATA", str("29/02/2024"), "29/02/2024"},
        {"MOMENTO", QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9)), "31/12/2024 23:05:09"},
        {"MOMENTO", QDate(2024, 1, 2), "02/01/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        f(c.field).setValue(c.value);
        EXPECT_EQ(f(c.field).asString(), str(c.text));
    }
    f("VALOR").setAsString(str("0,1"));
    f("REAL").setAsFloat(0.1);
    // Doubles would give 0.30000000000000004 for 0.1 * 3, so this equality holds only with exact
    // decimal money.
    EXPECT_EQ(f("VALOR").asCurrency() * 3, Currency::fromString(str("0,3")));
    EXPECT_EQ(f("VALOR").asInteger(), 0);
}

TEST_F(ValueTest, EmptyTextAndNullDatesClearTheField)
{
    f("VALOR").setAsString(str("10"));
    f("VALOR").setAsString(str(""));
    f("DATA").setAsDate(QDate());
    f("TXT").setAsString(str(""));
    EXPECT_TRUE(f("VALOR").isNull());
    EXPECT_TRUE(f("DATA").isNull());
    EXPECT_FALSE(f("TXT").isNull()); // empty text is a value of a text field
    EXPECT_EQ(f("DATA").asString(), QString());
}

TEST_F(ValueTest, TextThatIsNotANumberIsRefusedAndLeavesTheOldValue)
{
    f("INTEIRO").setAsInteger(7);
    // In "12.34.56,7" the dots do not split the digits into thousands, so it is refused like the
    // letters.
    for (const char *bad : {"abc", "1,5x", "12.34.56,7"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(f("INTEIRO").setAsString(str(bad)), db::DatabaseError);
        EXPECT_THROW(f("VALOR").setAsString(str(bad)), db::DatabaseError);
    }
    EXPECT_THROW(f("DATA").setAsString(str("31/02/2024")), db::DatabaseError);
    EXPECT_EQ(f("INTEIRO").asInteger(), 7);
}

TEST_F(ValueTest, WritingOutsideEditStateIsRefused)
{
    // Ends the edit that SetUp's append began.
    t.cancel();
    EXPECT_THROW(f("TXT").setAsString(str("x")), db::DatabaseError);
    EXPECT_THROW(t.fieldByName(str("NAO_EXISTE")), db::DatabaseError);
}

} // namespace
