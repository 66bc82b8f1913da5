// pt-BR FormatFloat masks, FormatDateTime patterns and the StrTo*Def parsers.
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/FormatDecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using base::Currency;

namespace {

// Checks how numbers, money and dates are written as pt-BR text and read back with a fallback
// value. Tables pair a mask or pattern with its exact output, and one long generated run compares
// the plain number writer with an expectation worked out in integers. Doubles are expected to
// behave like the decimal a person typed, and ties go away from zero. Tests that need other
// separators change their own copy of the settings, and the one whose result depends on today's
// date fixes the clock.
struct FloatCase {
    const char *mask;
    double value;
    const char *expected;
};

// Mask rows. The section is chosen by the rounded value: -0.001 under 0.00;(0.00) prints 0,00
// without brackets, and 0.001 under 0.00;;Zero prints Zero. Digits fill the placeholders from the
// right, so literals inside a mask keep their place: 12345678 under 00000-000 puts 678 after the
// dash and 12345 before it.
const FloatCase kFloatCases[] = {
    {"#,##0.00", -0.5, "-0,50"},
    {"#,##0.00", 1234.56, "1.234,56"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", 0, "0,00"},
    {"#,##0.00", -0.004, "0,00"},        // rounds to zero: no "-0,00"
    {"#,##0.00", -0.005, "-0,01"},       // half away from zero
    {"#,##0.00", 2.675, "2,68"},         // the decimal value, not its binary neighbour 2.67499...
    {"#,##0.00", 1.005, "1,01"},
    {"#,##0.00", 999.995, "1.000,00"},   // carry through every digit and a new group
    {"000000", 42, "000042"},
    {"000000", 1234567, "1234567"},      // more digits than placeholders: none lost
    {"#0.00%", 12.5, "12,50%"},          // '%' printed, not multiplied
    {"0%", 45.5, "46%"},
    {"0.000 KBs", 1.5, "1,500 KBs"},
    {"00000-000", 12345678, "12345-678"},
    {"0.00", 3, "3,00"},
    {"0.##", 3, "3"},
    {"0.##", 3.1, "3,1"},
    {"#.##", 0.5, ",5"},
    {",0.00", 1234.5, "1.234,50"},
    {"R$ ,0.00", -5, "-R$ 5,00"},
    {"###,##00.00", 5, "05,00"},
    {"###,##00.00", 12345.678, "12.345,68"},
    {"##00.00", 123.456, "123,46"},
    {"#", 0, ""},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0.0000", 1.00005, "1,0001"},
    {"0.00;(0.00)", -5, "(5,00)"},
    {"0.00;(0.00)", -0.001, "0,00"},
    {"0.00;-0.00;Zero", 0, "Zero"},
    {"0.00;;Zero", -5, "-5,00"},         // empty negative section: the positive one with a sign
    {"0.00;;Zero", 0.001, "Zero"},
    {"\"Total: \"0.00", 5, "Total: 5,00"},
    {"'#;0'0", 7, "#;07"},              // quoted text keeps placeholders and ';' literal
    {"", 1234.5, "1234,5"},
    {"0", 1e20, "100000000000000000000"},
    // Plain masks (one required integer digit, every decimal required), as the text files use them.
    {"#0.00", 2.675, "2,68"},             // the shortest digits of the value are rounded
    {"#0.00", -0.004, "0,00"},
    {"#0.00", 9.995, "10,00"},
    {"0.000000", 1.5, "1,500000"},
    {"#0", 0.5, "1"},
};

} // namespace

TEST(Format, FormatFloatMasksMatchTheProgramsOutput)
{
    for (const FloatCase &c : kFloatCases) {
        // Seventeen significant digits identify a double exactly, so a failure shows the very
        // value that was formatted.
        SCOPED_TRACE(QStringLiteral("mask \"%1\" value %2").arg(c.mask).arg(c.value, 0, 'g', 17).toStdString());
        EXPECT_EQ(base::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected));
        // Currency ends near 9.2e14, so the 1e20 row runs only as a double. The other rows must
        // give the same text by both routes, including 1.00005, which is already rounded to 1.0001
        // when it becomes money.
        if (std::fabs(c.value) < 1e14) {
            EXPECT_EQ(base::formatFloat(QString::fromUtf8(c.mask), Currency::fromDouble(c.value)),
                      QString::fromUtf8(c.expected));
        }
    }
}

TEST(Format, FormatFloatCurrencyKeepsEveryDigitAtTheLimits)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(base::formatFloat("#,##0.0000", max), "922.337.203.685.477,5807");
    // The minimum is one unit further from zero than the maximum in the last decimal, so its
    // digits cannot come from negating it in 64 bits.
    EXPECT_EQ(base::formatFloat("#,##0.0000", min), "-922.337.203.685.477,5808");
    // Rounding carries through every nine and adds a digit, from eleven to twelve before the
    // comma.
    EXPECT_EQ(base::formatFloat("0.00", Currency::fromString("99999999999,9999")), "100000000000,00");
    EXPECT_EQ(base::formatFloat("0.0000", max), "922337203685477,5807");
    EXPECT_EQ(base::formatFloat("#0.00", min), "-922337203685477,58");
    // Money holds four decimals; the two further ones the mask asks for are filled with zeros.
    EXPECT_EQ(base::formatFloat("#0.000000", min), "-922337203685477,580800");
}

TEST(Format, FormatFloatHonoursOtherSettingsAndNonFiniteValues)
{
    // In a mask the comma and the point are fixed symbols for grouping and decimals. The settings
    // change only the characters printed, so the same mask gives 1,234.50 here and 1.234,50 by
    // default.
    base::FormatSettings us = base::FormatSettings::ptBR();
    us.decimalSeparator = u'.';
    us.thousandSeparator = u',';
    EXPECT_EQ(base::formatFloat("#,##0.00", 1234.5, us), "1,234.50");
    EXPECT_EQ(base::formatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(base::formatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// Plain numbers from doubles typed with a few decimals: at every count of decimals asked, the
// digits are those of the decimal typed, rounded half away from zero, whichever way the writer
// takes (values that are whole at the decimals asked and values that must be rounded).
TEST(Format, FormatPlainDoubleGivesTheTypedDecimalRounded)
{
    // The fixed seed makes each run produce the same numbers, so a failure can be repeated. It
    // must not be zero, because this shift and xor generator would then return zero forever.
    std::uint64_t semente = 88172645463325252ull;
    const auto proximo = [&semente] {
        semente ^= semente << 13;
        semente ^= semente >> 7;
        semente ^= semente << 17;
        return semente;
    };
    // Indexed by a count of decimals or by a difference of two counts, at most 7, so eight entries
    // are enough.
    static constexpr std::int64_t potencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    for (int i = 0; i < 50000; ++i) {
        // At most 11 digits, so n stays below 10^11. Multiplied by 10^7, the largest power used
        // below, it stays under 10^18 and fits in 64 bits. Raising either limit needs this checked
        // again.
        const int digitosTotal = 1 + int(proximo() % 11);
        std::int64_t n = std::int64_t(proximo() % std::uint64_t(std::pow(10.0, digitosTotal)));
        const int casas = int(proximo() % 7);
        const bool negativo = proximo() % 4 == 0;
        // Both operands are whole numbers a double holds exactly, so the quotient is the double
        // nearest to the decimal, the same one that typing it would give.
        const double valor = (negativo ? -double(n) : double(n)) / double(potencias[casas]);
        for (int pedidas = 0; pedidas <= 7; ++pedidas) {
            // The expected digits: n scaled to `pedidas` decimals, half away from zero.
            std::int64_t m = n;
            if (pedidas >= casas) {
                // More decimals asked than typed: only zeros are appended, nothing is rounded.
                m = n * potencias[pedidas - casas];
            } else {
                const std::int64_t divisor = potencias[casas - pedidas];
                // Doubling the remainder finds the half without fractions. For 2.675 at two
                // decimals, n is 2675 and the divisor 10: 267 with remainder 5, and 5 * 2 >= 10
                // makes it 268, printed as 2,68.
                m = n / divisor + (n % divisor * 2 >= divisor ? 1 : 0);
            }
            std::string esperado = std::to_string(m / potencias[pedidas]);
            if (pedidas > 0) {
                std::string fracao = std::to_string(m % potencias[pedidas]);
                // The fraction loses its leading zeros as an integer: 205 at two decimals splits
                // into 2 and 5, and one zero is put back to give 2,05.
                esperado += ',' + std::string(size_t(pedidas) - fracao.size(), '0') + fracao;
            }
            // The sign depends on the rounded number, so -0.004 at two decimals is expected as
            // 0,00. A negative zero also loses its sign.
            if (negativo && m != 0)
                esperado.insert(0, 1, '-');
            char texto[base::kPlainNumberMax];
            // The text is taken by the returned length, so the test does not depend on a
            // terminating zero in the buffer.
            const qsizetype tamanho = base::formatPlain(texto, valor, pedidas, ',');
            // An assertion that stops the test, since the loops make 400000 comparisons and one
            // fault could otherwise report thousands of times.
            ASSERT_EQ(std::string(texto, size_t(tamanho)), esperado) << "valor " << n << "/10^" << casas;
        }
    }
    char texto[base::kPlainNumberMax];
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, -0.0, 2, ','))), "0,00");
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, 2.675, 2, ','))), "2,68");
    // Products a few bits away from their decimal value, off and on a half.
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, 0.21 * 3, 2, ','))), "0,63");
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, -0.21 * 3, 4, ','))), "-0,6300");
    // Halving is exact in binary, so this is the double nearest to 9.995: a tie in decimal that
    // carries up to 10,00.
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, 19.99 * 0.5, 2, ','))), "10,00");
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, -0.001, 2, ','))), "0,00");
    EXPECT_EQ(std::string(texto, size_t(base::formatPlain(texto, 1e15, 1, '.'))), "1000000000000000.0");
    // Compared as a signed number: cast to size_t like the lengths above, -1 would become an
    // enormous count. A caller has to test for it before using the length.
    EXPECT_EQ(base::formatPlain(texto, std::nan(""), 2, ','), -1);
}

TEST(Format, MoneyRoundTripsThroughText)
{
    const Currency v = base::strToCurrDef("1.234,56", Currency(0));
    // The raw integer counts ten-thousandths, so 1234.56 is 12345600.
    EXPECT_EQ(v, Currency::fromRaw(12345600));
    EXPECT_EQ(base::formatMoney(v), "1.234,56");
    EXPECT_EQ(base::formatMoney(-v), "-1.234,56");
    EXPECT_EQ(base::formatMoney(Currency::fromString("0,005")), "0,01");
}

TEST(Format, FixedAndShortestWriteTheEntryFieldsForms)
{
    // fixo has exactly the decimals asked, padded or rounded; curto keeps the digits the value has
    // and ignores casas. Thus -0,001 loses its sign when fixed at two decimals but keeps it in the
    // short form.
    const struct {
        const char *valor;
        int casas;
        const char *fixo, *curto;
    } casos[] = {
        {"1234,5", 2, "1234,50", "1234,5"},  {"-0,001", 2, "0,00", "-0,001"}, {"0,005", 2, "0,01", "0,005"},
        {"0,0015", 3, "0,002", "0,0015"},    {"10", 0, "10", "10"},           {"2,5", 0, "3", "2,5"},
        {"-2,125", 2, "-2,13", "-2,125"},    {"1,2345", 4, "1,2345", "1,2345"}, {"0", 3, "0,000", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        const Currency v = Currency::fromString(QString::fromLatin1(c.valor));
        EXPECT_EQ(base::formatFixed(v, c.casas), QString::fromLatin1(c.fixo));
        EXPECT_EQ(base::formatShortest(v), QString::fromLatin1(c.curto));
    }
}

TEST(Format, StrToDefParsersAcceptPtBrFormsAndFallBack)
{
    EXPECT_EQ(base::strToIntDef(" 42 ", -1), 42);
    EXPECT_EQ(base::strToIntDef("-7", 0), -7);
    EXPECT_EQ(base::strToIntDef("4,2", -1), -1);
    EXPECT_EQ(base::strToIntDef("", -1), -1);
    // Beyond the 32-bit range the default is returned rather than a truncated number; the 64-bit
    // parser on the next line accepts the same text.
    EXPECT_EQ(base::strToIntDef("99999999999", -1), -1);
    EXPECT_EQ(base::strToInt64Def("99999999999", -1), 99999999999LL);
    EXPECT_EQ(base::strToInt64Def("12a", -1), -1);

    EXPECT_DOUBLE_EQ(base::strToFloatDef("1.234,56", 0), 1234.56);
    EXPECT_DOUBLE_EQ(base::strToFloatDef("1234,56", 0), 1234.56);
    EXPECT_DOUBLE_EQ(base::strToFloatDef("1234.56", 0), 1234.56);
    EXPECT_DOUBLE_EQ(base::strToFloatDef("-0,5", 0), -0.5);
    EXPECT_DOUBLE_EQ(base::strToFloatDef("0,00001", 1), 0.00001); // more decimals than money keeps
    // The groups after a point must have three digits, so this is rejected as a whole instead of
    // being read up to the fault.
    EXPECT_DOUBLE_EQ(base::strToFloatDef("1.2.3,4", 9), 9);
    EXPECT_DOUBLE_EQ(base::strToFloatDef("abc", 9), 9);

    EXPECT_EQ(base::strToCurrDef("R$ 10,00", Currency(0)), Currency(10));
    EXPECT_EQ(base::strToCurrDef("dez", Currency(3)), Currency(3));
}

TEST(Format, FormatDateTimePatterns)
{
    // Day, month, hour, minute and second are all single digits, so patterns with and without
    // leading zeros give different text.
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
    // The meaning of m depends on what precedes it: in mm/dd/yyyy hh:mm:ss the first pair is the
    // month and the second the minutes. Letters in quotes are copied, so the word "de" is not
    // taken for a day. Three y's still print four digits.
    const struct {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"yyyymmdd", "20240305"},
        {"hh:nn", "09:07"},
        {"hh:mm", "09:07"},                  // 'm' right after an hour is minutes
        {"mmyyyy", "032024"},
        {"MMYYYY", "032024"},
        {"YYMM", "2403"},
        {"yyyy-mm-dd\"T\"hh:nn:ss", "2024-03-05T09:07:03"},
        {"ddmmyyyyhhnnss", "05032024090703"},
        {"mm/dd/yyyy hh:mm:ss", "03/05/2024 09:07:03"},
        {"dd '_' MM '_' yyy", "05 _ 03 _ 2024"},
        {"hh:nn:ss.zzz", "09:07:03.045"},
        {"dddd, d 'de' mmmm 'de' yyyy", "terça-feira, 5 de março de 2024"},
        {"ddd mmm", "ter mar"},
        {"ddddd hh:nn", "05/03/2024 09:07"},
        {"h:nn am/pm", "9:07 am"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(base::formatDateTime(QString::fromUtf8(c.pattern), t), QString::fromUtf8(c.expected));
    }
    // The marker switches h to the twelve-hour clock, so 21:30 becomes 9:30, and its case in the
    // pattern is kept in the output.
    EXPECT_EQ(base::formatDateTime("h:nn AM/PM", QDateTime(QDate(2024, 3, 9), QTime(21, 30))), "9:30 PM");
    EXPECT_EQ(base::formatDateTime("ddd dddd", QDate(2024, 3, 9)), QString::fromUtf8("sáb sábado"));
    EXPECT_EQ(base::formatDateTime("dddd", QDate(2024, 3, 3)), "domingo");
    EXPECT_EQ(base::formatDateTime("hh:nn", QTime(23, 59)), "23:59");
    // An invalid date gives empty text, not zeros or separators.
    EXPECT_EQ(base::formatDateTime("dd/mm/yyyy", QDate()), "");

    base::FormatSettings dashed = base::FormatSettings::ptBR();
    // The slash in a pattern stands for the configured date separator, so the output changes while
    // the pattern does not.
    dashed.dateSeparator = u'-';
    EXPECT_EQ(base::formatDateTime("dd/mm/yyyy", t, dashed), "05-03-2024");
}

TEST(Format, StrToDateDefReadsShortDatesAndRejectsImpossibleOnes)
{
    // Two-digit years are placed relative to the current year. With the clock held in 2026 the
    // window starts in 1976, so 76 is 1976 and 75 is 2075; on the real clock these expectations
    // would go stale.
    const base::ClockOverride clock(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    const QDate def(2000, 1, 1);
    EXPECT_EQ(base::strToDateDef("05/03/2024", def), QDate(2024, 3, 5));
    EXPECT_EQ(base::strToDateDef(" 5/3/2024 ", def), QDate(2024, 3, 5));
    EXPECT_EQ(base::strToDateDef("05/03/24", def), QDate(2024, 3, 5));
    EXPECT_EQ(base::strToDateDef("05/03/76", def), QDate(1976, 3, 5)); // fifty years back
    EXPECT_EQ(base::strToDateDef("05/03/75", def), QDate(2075, 3, 5));
    EXPECT_EQ(base::strToDateDef("29/02/2024", def), QDate(2024, 2, 29));
    EXPECT_EQ(base::strToDateDef("29/02/2023", def), def);
    EXPECT_EQ(base::strToDateDef("2024-03-05", def), def);
    EXPECT_EQ(base::strToDateDef("05/03", def), def);
    // The default is handed back as given, even when it is itself an invalid date.
    EXPECT_EQ(base::strToDateDef("aa/bb/cccc", QDate()), QDate());
    EXPECT_EQ(base::formatDateTime("dd/mm/yyyy", base::strToDateDef("31/12/1999", def)), "31/12/1999");
}
