// The scrambler: round trips, fixed output shape and the refusals of bad input.
#include "core/Dados.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Checks the scrambler behind TDados::Crypt, where action "C" scrambles and "D" restores, and
// EhTextoCrypt, which recognises the result. This helper builds inputs from character codes, so
// the round trips can reach codes that are awkward to type in a literal. The other tests fix the
// output's shape and what is refused.
QString texto(std::initializer_list<int> codigos)
{
    QString s;
    for (int c : codigos)
        s += QChar(char16_t(c));
    return s;
}

TEST(Crypt, RoundTripsEveryCharacterCode1To255AloneAndInSequence)
{
    QString todos;
    for (int c = 1; c <= 255; ++c) {
        SCOPED_TRACE(c);
        const QString um = texto({c});
        EXPECT_EQ(TDados::Crypt("D", TDados::Crypt("C", um)), um);
        todos += um;
    }
    EXPECT_EQ(TDados::Crypt("D", TDados::Crypt("C", todos)), todos);
    // Descending order gives each code a different predecessor, which matters because the
    // scrambling is chained.
    QString invertido;
    for (int c = 255; c >= 1; --c)
        invertido += QChar(char16_t(c));
    EXPECT_EQ(TDados::Crypt("D", TDados::Crypt("C", invertido)), invertido);
}

TEST(Crypt, RoundTripsCode255AfterAPairOf255)
{
    // The chaining value 255 followed by the code 255 adds up to 0 modulo 255, like code 0:
    // search a text whose scrambled form has the pair FF and append 255 after it.
    for (int c = 1; c <= 255; ++c) {
        for (int d = 1; d <= 255; ++d) {
            const QString prefixo = texto({c, d});
            if (TDados::Crypt("C", prefixo).endsWith(QLatin1String("FF"))) {
                const QString s = prefixo + QChar(char16_t(255));
                EXPECT_EQ(TDados::Crypt("D", TDados::Crypt("C", s)), s);
                return;
            }
        }
    }
    // Reached only when none of the 255 × 255 prefixes fits; without it the test would pass having
    // checked nothing.
    FAIL() << "no text ends in the pair FF";
}

TEST(Crypt, ScramblesToUpperHexPairsAfterTheSameStartPair)
{
    const QString a = TDados::Crypt("C", "SENHA123");
    EXPECT_EQ(a, TDados::Crypt("C", "SENHA123"));
    // One start pair plus one pair per character: 8 characters give 18 digits.
    EXPECT_EQ(a.size(), 2 + 2 * 8);
    EXPECT_EQ(a, a.toUpper());
    EXPECT_EQ(TDados::Crypt("C", "X").size(), 4);
    EXPECT_EQ(TDados::Crypt("C", "X").left(2), TDados::Crypt("C", "OUTRA").left(2));
    EXPECT_NE(TDados::Crypt("C", "ABC"), TDados::Crypt("C", "ABD"));
    EXPECT_TRUE(TDados::EhTextoCrypt(a));
}

TEST(Crypt, EmptyTextOrUnknownActionGivesEmptyText)
{
    // Actions are case-sensitive: "c" and "d" count as unknown and give empty text without
    // raising.
    const struct {
        const char *acao;
        const char *fonte;
    } casos[] = {{"C", ""}, {"D", ""}, {"c", "ABC"}, {"d", "A7B1"}, {"X", "ABC"}, {"", "ABC"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.acao) + "/" + c.fonte);
        EXPECT_TRUE(TDados::Crypt(c.acao, c.fonte).isEmpty());
    }
}

TEST(Crypt, UnscramblingAcceptsLowerCaseDigits)
{
    const QString s = TDados::Crypt("C", "abc");
    EXPECT_EQ(TDados::Crypt("D", s.toLower()), QStringLiteral("abc"));
}

TEST(Crypt, UnscramblingRefusesTextThatIsNotHexPairs)
{
    // "A7" is a proper hex pair but still refused: even a one-character text scrambles to two
    // pairs.
    for (const char *ruim : {"ZZ12", "A7G1", "A7", "A7 1", "senha"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(TDados::Crypt("D", ruim), base::Error);
    }
}

TEST(Crypt, RecognisesOnlyItsOwnScrambledForm)
{
    EXPECT_FALSE(TDados::EhTextoCrypt("123"));
    EXPECT_FALSE(TDados::EhTextoCrypt("1234"));   // hex, but not the start pair
    // Recognition is stricter than unscrambling, which accepts lower-case digits.
    EXPECT_FALSE(TDados::EhTextoCrypt(TDados::Crypt("C", "AB").toLower()));
    // The extra digit makes the length odd, so the text no longer divides into pairs.
    EXPECT_FALSE(TDados::EhTextoCrypt(TDados::Crypt("C", "AB") + "1"));
    EXPECT_FALSE(TDados::EhTextoCrypt(""));
}

} // namespace
