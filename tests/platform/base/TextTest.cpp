// Text helpers: digits, the database's accent mapping, fixed-width padding, upper case, Copy/Pos.
#include "platform/base/Text.h"

#include <gtest/gtest.h>

using namespace base;

TEST(Text, OnlyDigitsKeepsAsciiDigitsInOrder)
{
    EXPECT_EQ(onlyDigits("123.456.789-09"), "12345678909");
    EXPECT_EQ(onlyDigits("(11) 9 8765-4321"), "11987654321");
    EXPECT_EQ(onlyDigits(QString::fromUtf8("abc ١٢٣")), ""); // other scripts' digits are not digits here
}

TEST(Text, RemoveAccentsUsesTheDatabaseMapping)
{
    EXPECT_EQ(removeAccents(QString::fromUtf8("ÁÀÂÃÄ áàâãä ÉÈÊË éèêë ÍÌÎÏ íìîï")),
              "AAAAA aaaaa EEEE eeee IIII iiii");
    EXPECT_EQ(removeAccents(QString::fromUtf8("ÓÒÔÕÖ óòôõö ÚÙÛÜ úùûü Ç ç")), "OOOOO ooooo UUUU uuuu C c");
    EXPECT_EQ(removeAccents(QString::fromUtf8("São João d'Aliança")), "Sao Joao d'Alianca");
    // Letters the mapping leaves alone stay as they are.
    EXPECT_EQ(removeAccents(QString::fromUtf8("Ñ Å Ø ý")), QString::fromUtf8("Ñ Å Ø ý"));
    // A decomposed accent (e + combining acute) is removed as well, not left dangling.
    EXPECT_EQ(removeAccents(QString::fromUtf8("Jose\u0301")), "Jose");
}

TEST(Text, UpperCaseKeepsAccentsAndSize)
{
    EXPECT_EQ(upperCase(QString::fromUtf8("ação é Ótima")), QString::fromUtf8("AÇÃO É ÓTIMA"));
    EXPECT_EQ(upperCase(QString::fromUtf8("straße")), QString::fromUtf8("STRAßE"));
    EXPECT_EQ(upperCase(QString::fromUtf8("5µm")), QString::fromUtf8("5µM"));
}

TEST(Text, PaddingFillsOrCutsToTheExactWidth)
{
    const struct {
        QString got;
        const char *expected;
    } cases[] = {
        {padLeft("42", 6, u'0'), "000042"},
        {padRight("QTD", 6), "QTD   "},
        {padLeft("VALOR", 8), "   VALOR"},
        {padRight("PRODUTO LONGO", 7), "PRODUTO"}, // a longer text keeps its first characters
        {padLeft("12345678901234567", 14, u'0'), "12345678901234"},
        {padLeft("x", 0), ""},
        {padRight("x", -3), ""},
        {padRight(QString::fromUtf8("Ação"), 6, u'.'), "Ação.."}, // width in characters, not bytes
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

TEST(Text, CopyAndPosAreOneBasedAndNeverThrow)
{
    EXPECT_EQ(copy("20240305", 1, 4), "2024");
    EXPECT_EQ(copy("20240305", 5, 2), "03");
    EXPECT_EQ(copy("20240305", 7, 10), "05");
    EXPECT_EQ(copy("abc", 0, 2), "ab");
    EXPECT_EQ(copy("abc", 4, 1), "");
    EXPECT_EQ(copy("abc", 2, -1), "");
    EXPECT_EQ(pos("|", "a|b|c"), 2);
    EXPECT_EQ(pos("x", "abc"), 0);
    EXPECT_EQ(pos("", "abc"), 0);
}
