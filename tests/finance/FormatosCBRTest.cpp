// The bank-slip screens' text formats: the progressive ones as the user types (each prefix of the
// number), the display ones on whole values, the state-registration masks.
#include "finance/FormatosCBR.h"

#include <gtest/gtest.h>

namespace {

using finance::FormataCEP;
using finance::FormataCNAE;
using finance::FormataCPFCNPJ;
using finance::FormataFone;
using finance::FormataIE;

// Checks the text formats as plain string-to-string calls, with no data module and no window. The
// progressive test walks a table whose rows pair a function pointer with an input and the exact
// text expected, so covering another prefix takes one more row. The display and state-registration
// tests call their functions directly; FormataIE takes the state as a second argument and would
// not fit the table's pointer type.
struct Caso {
    QString (*formato)(const QString &);
    const char *entrada, *esperado;
};

TEST(FormatosCBR, ProgressiveFormatsFollowTheCharactersTypedSoFar)
{
    // Rows with punctuated input check that a mask leaves its own output unchanged, which matters
    // because it runs again on text it has already formatted. The CNPJ row of 17 characters comes
    // back with 14, the excess dropped. MascaraCPFCNPJ changes shape between 11 and 12 digits, but
    // a letter selects the CNPJ shape even at five characters.
    const Caso casos[] = {
        {finance::MascaraCNPJ, "11", "11"},
        {finance::MascaraCNPJ, "112", "11.2"},
        {finance::MascaraCNPJ, "112223", "11.222.3"},
        {finance::MascaraCNPJ, "112223330", "11.222.333/0"},
        {finance::MascaraCNPJ, "1122233300018", "11.222.333/0001-8"},
        {finance::MascaraCNPJ, "11.222.333/0001-81", "11.222.333/0001-81"},
        {finance::MascaraCNPJ, "11222333000181999", "11.222.333/0001-81"},
        {finance::MascaraCNPJ, "12abc34501de35", "12.ABC.345/01DE-35"},
        {finance::MascaraCPF, "987", "987"},
        {finance::MascaraCPF, "9876", "987.6"},
        {finance::MascaraCPF, "9876543", "987.654.3"},
        {finance::MascaraCPF, "98765432100", "987.654.321-00"},
        {finance::MascaraCPF, "987.654.321-00", "987.654.321-00"},
        {finance::MascaraCPFCNPJ, "98765432100", "987.654.321-00"},
        {finance::MascaraCPFCNPJ, "987654321001", "98.765.432/1001"},
        {finance::MascaraCPFCNPJ, "12ABC", "12.ABC"},
        {finance::MascaraCEP, "01310", "01310"},
        {finance::MascaraCEP, "013109", "01310-9"},
        {finance::MascaraCEP, "01310930", "01310-930"},
        {finance::MascaraCEST, "1234567", "12.345.67"},
        {finance::MascaraCEST, "12", "12.   .  "},
        {finance::MascaraNCM, "22030000", "22.03.00.0.0"},
        {finance::MascaraNCM, "2203000", "22.03.00.0"},
        {finance::MascaraTelefone, "3334444", "333-4444"},
        {finance::MascaraTelefone, "33334444", "3333-4444"},
        {finance::MascaraTelefone, "2133334444", "(21)3333-4444"},
        {finance::MascaraTelefone, "21987654321", "(21)98765-4321"},
        {finance::MascaraTelefone, "123456", "12345-6"},
        {finance::MascaraTelefone, "1234", "1234"},
    };
    for (const Caso &c : casos) {
        // Every row fails on the same source line, so the trace is what tells which input was
        // being formatted.
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(c.formato(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado));
    }
}

TEST(FormatosCBR, DisplayFormatsOfWholeValues)
{
    EXPECT_EQ(FormataCPFCNPJ("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(FormataCPFCNPJ("98765432100"), "987.654.321-00");
    // Fifteen digits keep the CNPJ grouping from the right, and the extra digit widens the first
    // group to three.
    EXPECT_EQ(FormataCPFCNPJ("123456789012345"), "123.456.789/0123-45");
    EXPECT_EQ(FormataCPFCNPJ("1234567890"), "1234567890    ") << "the digits and four blanks";
    EXPECT_EQ(FormataCPFCNPJ("12ABC34501DE35"), "12.ABC.345/01DE-35");
    EXPECT_EQ(FormataFone("21987654321"), "(21)98765-4321");
    EXPECT_EQ(FormataFone("33334444"), "3333-4444");
    EXPECT_EQ(FormataFone("3334444"), "333-4444");
    EXPECT_EQ(FormataCNAE("4711302"), "4711-3/02");
    EXPECT_EQ(FormataCEP(" 64000000 "), "64000-000");
    // FormataCEP chooses by length: 11, 14 and 15 digits get the same shapes as in FormataCPFCNPJ,
    // while three digits match none and come back as they were.
    EXPECT_EQ(FormataCEP("98765432100"), "987.654.321-00");
    EXPECT_EQ(FormataCEP("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(FormataCEP("123456789012345"), "123.456.789/0123-45");
    EXPECT_EQ(FormataCEP("123"), "123");
    EXPECT_EQ(finance::FormataNCM("22030000"), "22.03.00.0.0");
    EXPECT_EQ(finance::FormataCEST("0300100"), "03.001.00");
}

TEST(FormatosCBR, StateRegistrationByTheStatesMask)
{
    EXPECT_EQ(FormataIE("111222333444", "SP"), "111.222.333.444");
    EXPECT_EQ(FormataIE("111222333444", "sp"), "111.222.333.444");
    // This number and the next both have 13 digits yet are grouped 3-3-3/4 and 2-3-3/3-2, so the
    // state chooses the mask, not the length.
    EXPECT_EQ(FormataIE("0623079040081", "MG"), "062.307.904/0081");
    EXPECT_EQ(FormataIE("0100482300112", "AC"), "01.004.823/001-12");
    EXPECT_EQ(FormataIE("123456789", "XX"), "1234") << "no mask: the first four characters";
    EXPECT_EQ(FormataIE("123456789", ""), "1234");
    EXPECT_EQ(FormataIE("111222333", "SP"), "111.222.333") << "a short number gets no separator past its end";
    EXPECT_EQ(FormataIE("", "SP"), "");
}

} // namespace
