// Money arithmetic: exact decimals and the half-away-from-zero rule.
#include "platform/base/Currency.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

using base::Currency;

namespace {
// Checks exact money values by building them from text, numbers or scaled integers, applying an
// operation and comparing the text or integer that results. Most amounts enter through this
// helper, so text that cannot be parsed raises base::Error instead of becoming a wrong amount.
// Expected texts use a point and drop trailing zeros, whatever form the input had. The tests share
// no state and can run in any order.
Currency C(const char *text) { return Currency::fromString(QString::fromUtf8(text)); }
}

TEST(Currency, RoundsHalfAwayFromZero)
{
    // Rounding looks at the whole value once: 2.1249 gives 2.12, while going digit by digit
    // through 2.125 would give 2.13.
    struct Case { const char *in; int decimals; const char *out; } cases[] = {
        {"2.125", 2, "2.13"},   {"-2.125", 2, "-2.13"}, {"0.005", 2, "0.01"},
        {"-0.005", 2, "-0.01"}, {"2.1249", 2, "2.12"},  {"0.0049", 2, "0"},
        {"1.5", 0, "2"},        {"-1.5", 0, "-2"},      {"2.5", 0, "3"},
        {"12.34565", 4, "12.3457"}, {"99999999999.9999", 2, "100000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(C(c.in).round(c.decimals).toString(), QString::fromLatin1(c.out));
    }
}

TEST(Currency, DivisionAndMultiplicationStayExactToFourDecimals)
{
    const Currency third = Currency(10) / 3;
    EXPECT_EQ(third.toString(), "3.3333");
    EXPECT_EQ((third * 3).toString(), "9.9999");
    EXPECT_EQ((C("2.50") * C("3.333")).toString(), "8.3325");
    EXPECT_EQ((C("0.0001") * C("0.5")).toString(), "0.0001"); // 0.00005 rounds away from zero
    EXPECT_EQ((C("-0.0001") * C("0.5")).toString(), "-0.0001");
    EXPECT_EQ((C("1") / C("-8")).toString(), "-0.125");
    EXPECT_THROW(Currency(1) / Currency(0), base::Error);
}

TEST(Currency, ParsesBrazilianAndMachineText)
{
    // A lone point or comma is the decimal mark; with both present the last one is, so 1,234.5 is
    // 1234.5. Repeated points only group digits.
    struct Case { const char *in; const char *out; } cases[] = {
        {"1.234,56", "1234.56"}, {"1234.56", "1234.56"}, {"1234,56", "1234.56"},
        {"-0,5", "-0.5"},        {"R$ 10,00", "10"},     {"1.234.567", "1234567"}, {"1,2", "1.2"},
        {"1,234.5", "1234.5"},   {" 7 ", "7"},            {"0,00005", "0.0001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(C(c.in).toString(), QString::fromLatin1(c.out));
    }
    // Grouping is strict after the first group: 12.34.567 has a group of two digits and
    // 1.2345.678,9 one of four.
    for (const char *bad : {"", "abc", "1,2,3", "12a", "-", "1.2.3,4,5", "12.34.567", "1.2345.678,9"}) {
        SCOPED_TRACE(bad);
        Currency out;
        EXPECT_FALSE(Currency::tryParse(QString::fromLatin1(bad), out));
        EXPECT_THROW(C(bad), base::Error);
    }
}

TEST(Currency, FirebirdScaledIntegersRoundTrip)
{
    EXPECT_EQ(Currency::fromScaled(123456, -2).toString(), "1234.56");
    EXPECT_EQ(Currency::fromScaled(-1234567, -3).toString(), "-1234.567");
    // 12345678 with scale -6 is 12.345678, which must be rounded to the four decimals kept.
    EXPECT_EQ(Currency::fromScaled(12345678, -6).toString(), "12.3457");
    EXPECT_EQ(Currency::fromScaled(7, 0).toString(), "7");
    EXPECT_EQ(C("1234.565").toScaled(-2), 123457);
    EXPECT_EQ(C("-1234.565").toScaled(-2), -123457);
    EXPECT_EQ(C("1.5").toScaled(-6), 1500000);
    EXPECT_EQ(C("99999999999.9999").toScaled(-4), 999999999999999);
}

TEST(Currency, FromDoubleUsesTheShortestDecimalForm)
{
    EXPECT_EQ(Currency::fromDouble(1.00005).toString(), "1.0001");
    EXPECT_EQ(Currency::fromDouble(-2.675).round(2).toString(), "-2.68");
    // The sum is slightly above 0.3 in binary; the excess lies far beyond the fourth decimal.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_DOUBLE_EQ(C("1234.5678").toDouble(), 1234.5678);
}

TEST(Currency, OverflowRaisesInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    EXPECT_THROW(max + Currency::fromRaw(1), base::Error);
    // The minimum has no positive counterpart in 64 bits.
    EXPECT_THROW(-Currency::fromRaw(std::numeric_limits<int64_t>::min()), base::Error);
    EXPECT_THROW(C("99999999999.9999") * C("99999999999.9999"), base::Error);
    // Scaled by 10000, the factors multiply to about 10^22, past 64 bits, yet the result near
    // 10^14 fits and must not raise.
    EXPECT_NO_THROW(C("99999999999.9999") * 1000);
    EXPECT_THROW(Currency::fromUnits(std::numeric_limits<int64_t>::max()), base::Error);
    EXPECT_THROW(C("99999999999999999999"), base::Error);
}

TEST(Currency, ComparesAndTruncates)
{
    EXPECT_LT(C("-0.01"), Currency(0));
    EXPECT_EQ(C("10,00"), Currency(10));
    EXPECT_EQ(C("2.129").trunc(2).toString(), "2.12");
    EXPECT_EQ(C("-2.129").trunc(2).toString(), "-2.12");
    EXPECT_EQ(C("-3").abs(), Currency(3));
}
