// The data module's pure helpers, one table of cases per helper.
#include "core/Dados.h"
#include "core/DadosUtil.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

using base::Currency;

// Amounts are written as decimal text and parsed by Currency itself, so no case depends on how a
// double literal would be stored.
Currency c(const char *texto)
{
    return Currency::fromString(QString::fromLatin1(texto));
}

TEST(DadosUtil, ValidaGTIN_AcceptsOnlyDigitsEndingInTheirCheckDigit)
{
    // The check digit weights the other digits 3, 1, 3 and so on from the right. For 96385074 that
    // is 27+6+9+8+15+0+21 = 86, and 4 more reach 90, hence the final 4. The refused codes include
    // one with its last digit off by one and one with a trailing blank, which is not trimmed.
    const struct {
        const char *codigo;
        bool valido;
    } casos[] = {
        {"7891000315507", true}, {"96385074", true}, {"036000291452", true}, {"10012345678902", true},
        {"7891000315508", false}, {"7891000315507 ", false}, {"78910003155", false}, {"", false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.codigo);
        EXPECT_EQ(TDados::ValidaGTIN(QString::fromLatin1(k.codigo)), k.valido);
    }
}

TEST(DadosUtil, Truncar_CutsTowardZeroToOneThreeOrFourDecimalsElseTwo)
{
    // Only 1, 3 and 4 select their own number of decimals; the 5 and 0 here both fall back to two.
    // The negative cases tell cutting from flooring: -2.789 at one decimal gives -2.7, where a
    // floor would give -2.8.
    const struct {
        const char *valor;
        int casas;
        const char *esperado;
    } casos[] = {
        {"2.789", 2, "2.78"}, {"2.789", 5, "2.78"}, {"-2.789", 1, "-2.7"}, {"2.7899", 3, "2.789"},
        {"2.78999", 4, "2.79"}, // four decimals are all Currency keeps: 2.78999 is stored as 2.79
        {"-2.789", 0, "-2.78"}, {"1234.5678", 4, "1234.5678"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromLatin1(k.valor)).arg(k.casas).toStdString());
        EXPECT_EQ(TDados::Truncar(c(k.valor), k.casas), c(k.esperado));
    }
}

TEST(DadosUtil, TBRound_RoundsHalfAwayFromZero)
{
    // Ties separate this rule from rounding half to even, which would turn 2.345 into 2.34 and 2.5
    // into 2. The case 1.005 would come out as 1.00 in binary floating point, since the nearest
    // double lies just below it. A negative count rounds left of the point, so 125 at -1 becomes
    // 130, and 6 decimals leave the four stored ones alone.
    const struct {
        const char *valor;
        int casas;
        const char *esperado;
    } casos[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"}, {"1.005", 2, "1.01"},
        {"2.5", 0, "3"}, {"-2.5", 0, "-3"}, {"2.12345", 4, "2.1235"}, {"1.2345", 6, "1.2345"},
        {"125", -1, "130"}, {"-125", -1, "-130"}, {"124", -1, "120"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromLatin1(k.valor)).arg(k.casas).toStdString());
        EXPECT_EQ(TDados::TBRound(c(k.valor), k.casas), c(k.esperado));
    }
}

TEST(DadosUtil, DiasAtraso_CountsEveryDayOnceTheGraceIsOver)
{
    // The grace period decides whether the delay counts, not where counting starts. With 3 days, 4
    // May still gives 0, but 5 May gives 4, measured from the due date, not 1. A day before the
    // due date gives 0, not a negative number.
    const QDate vencimento(2026, 5, 1);
    const struct {
        QDate hoje;
        int carencia;
        int dias;
    } casos[] = {
        {QDate(2026, 5, 4), 3, 0}, {QDate(2026, 5, 5), 3, 4}, {QDate(2026, 5, 1), 0, 0}, {QDate(2026, 5, 2), 0, 1},
        {QDate(2026, 4, 20), 0, 0}, {QDate(2026, 6, 1), 3, 31},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.hoje.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TDados::DiasAtraso(vencimento, k.hoje, k.carencia), k.dias);
    }
}

TEST(DadosUtil, Alinha_PadsOnTheSideAskedAndKeepsALongerText)
{
    // With `lado` true the blanks go on the left, with false on the right. `total` is a minimum
    // width: a longer text comes back uncut.
    const struct {
        const char *texto;
        int total;
        bool lado;
        const char *esperado;
    } casos[] = {
        {"AB", 5, true, "   AB"}, {"AB", 5, false, "AB   "}, {"ABCDEF", 5, true, "ABCDEF"}, {"ABCDEF", 5, false, "ABCDEF"},
        {"", 2, true, "  "}, {"AB", 0, true, "AB"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.texto);
        EXPECT_EQ(TDados::Alinha(QString::fromLatin1(k.texto), k.total, k.lado), QString::fromLatin1(k.esperado));
    }
    EXPECT_EQ(TDados::Spaces(3), QStringLiteral("   "));
    // A negative count gives an empty text.
    EXPECT_EQ(TDados::Spaces(-2), QString());
}

TEST(DadosUtil, EhNumeroEhLetra_OnlyAsciiDigitsAndLetters)
{
    // Empty text passes as a number but not as letters, so a caller that needs at least one digit
    // must test for emptiness separately. Points, blanks and accented letters fail both checks.
    const struct {
        const char *texto;
        bool numero, letra;
    } casos[] = {
        {"", true, false}, {"0123456789", true, false}, {"12a", false, false}, {"1.5", false, false}, {" 1", false, false},
        {"abc", false, true}, {"AbC", false, true}, {"ação", false, false}, {"caça", false, false}, {"A B", false, false},
        {"١٢", false, false}, // Arabic-Indic digits are not 0 to 9
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.texto);
        // These literals hold characters of more than one byte; decoding them as Latin-1 would
        // split each into several wrong characters.
        const QString t = QString::fromUtf8(k.texto);
        EXPECT_EQ(TDados::EhNumero(t), k.numero);
        // EhSoNumero is held to the same column as EhNumero, so the two must agree on every case,
        // the empty text included.
        EXPECT_EQ(TDados::EhSoNumero(t), k.numero);
        EXPECT_EQ(TDados::EhLetra(t), k.letra);
    }
}

TEST(DadosUtil, RemoverAcentos_ReplacesAccentsAndCedillaKeepsOtherLetters)
{
    const struct {
        const char *texto, *esperado;
    } casos[] = {
        {"ÀÁÂÃÄÅ àáâãäå", "AAAAAA aaaaaa"}, {"Çç", "Cc"}, {"ÈÉÊË èéêë", "EEEE eeee"}, {"ÌÍÎÏ ìíîï", "IIII iiii"},
        {"Ññ", "Nn"}, {"ÒÓÔÕÖ òóôõö", "OOOOO ooooo"}, {"ÙÚÛÜ ùúûü", "UUUU uuuu"},
        {"Ø Ý ý ÿ", "Ø Ý ý ÿ"}, // letters the routine keeps
        {"UBERLÂNDIA", "UBERLANDIA"}, {"Sa\u0303o", "Sao"}, // a decomposed tilde is removed too
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.texto);
        // The expected text is decoded as UTF-8 too, because the kept letters such as Ø and ý
        // appear in it.
        EXPECT_EQ(RemoverAcentosECedilhasOtimizada(QString::fromUtf8(k.texto)), QString::fromUtf8(k.esperado));
    }
}

TEST(DadosUtil, LimpaStringEFormataCPFCNPJ_MaskOnlyElevenOrFourteenCharacters)
{
    // Points, slash, hyphen and comma go, while the blank and the letter stay.
    EXPECT_EQ(TDados::LimpaString(QStringLiteral("12.345.678/0001-95, x")), QStringLiteral("12345678000195 x"));
    // The mask is chosen by length alone, 14 or 11 characters, without asking for digits:
    // ABCDEFGHIJK is masked like a number. Ten characters, or nothing but blanks, give an empty
    // text.
    const struct {
        const char *valor, *esperado;
    } casos[] = {
        {"12345678000195", "12.345.678/0001-95"}, {"12345678909", "123.456.789-09"}, {"1234567890", ""},
        {"              ", ""}, {"", ""}, {"ABCDEFGHIJK", "ABC.DEF.GHI-JK"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.valor);
        EXPECT_EQ(TDados::FormataCPFCNPJ(QString::fromLatin1(k.valor)), QString::fromLatin1(k.esperado));
    }
}

} // namespace
