// Amounts in words: the worked table of the receipts with the currency word following the whole
// amount, the edges of the domain (zero, below half a cent, the largest amount, one more digit),
// the rounding of the cents and EXTENSO upper-cased with its accents.
#include "orders/ValorPorExtenso.h"

#include <gtest/gtest.h>

using base::Currency;
using orders::Extenso;
using orders::ValorPorExtenso;

namespace {

struct Caso {
    const char *valor;
    const char *extenso;
};

TEST(ValorPorExtenso, WorkedTable_CurrencyWordFollowsTheWholeAmount)
{
    const Caso casos[] = {
        {"1.00", "um real"},
        {"2.00", "dois reais"},
        {"21.00", "vinte e um reais"},
        {"100.00", "cem reais"},
        {"101.00", "cento e um reais"},
        {"1000.00", "um mil reais"},
        // One in the lowest group is no longer singular: the amount as a whole is plural.
        {"1001.00", "um mil, um reais"},
        {"1100.00", "um mil, cem reais"},
        {"12345.67", "doze mil, trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {"1000000.00", "um milhão de reais"},
        {"2000000.00", "dois milhões de reais"},
        {"1500000.00", "um milhão, quinhentos mil reais"},
        {"1000001.00", "um milhão, um reais"},
        {"0.01", "um centavo"},
        {"0.50", "cinquenta centavos"},
        {"1.01", "um real e um centavo"},
        {"2.25", "dois reais e vinte e cinco centavos"},
        {"999.99", "novecentos e noventa e nove reais e noventa e nove centavos"},
        {"1000000000.00", "um bilhão de reais"},
        {"3000000001000.00", "três trilhões, um mil reais"},
        {"17.00", "dezessete reais"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(ValorPorExtenso(QString::fromLatin1(c.valor)), QString::fromUtf8(c.extenso));
    }
}

TEST(ValorPorExtenso, EdgesOfTheDomain)
{
    const Caso casos[] = {
        {"0", "zero"},
        {"0.00", "zero"},
        {"0.004", ""}, // below half a cent: no words, as the table says
        {"0.499", "cinquenta centavos"}, // cents rounded, not cut
        {"0.005", ""},                   // a tie goes to the even cent
        {"0.015", "dois centavos"},
        {"999999999999999.00",
         "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, "
         "novecentos e noventa e nove mil, novecentos e noventa e nove reais"},
        {"1000000000000000.00", "Erro: valor superior a 999 trilhões."},
        {"-5.00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(ValorPorExtenso(QString::fromLatin1(c.valor)), QString::fromUtf8(c.extenso));
    }
}

TEST(ValorPorExtenso, Extenso_UpperCasedWithAccents_FromCurrency)
{
    EXPECT_EQ(Extenso(Currency(3)), QStringLiteral("TRÊS REAIS"));
    EXPECT_EQ(Extenso(Currency(1000000)), QStringLiteral("UM MILHÃO DE REAIS"));
    EXPECT_EQ(Extenso(Currency()), QStringLiteral("ZERO"));
    EXPECT_EQ(ValorPorExtenso(Currency::fromString(QStringLiteral("12345.67"))),
              QStringLiteral("doze mil, trezentos e quarenta e cinco reais e sessenta e sete centavos"));
    // The longest amount a receipt can hold is never cut: more than the old 200 characters.
    const QString longo = Extenso(Currency::fromString(QStringLiteral("777777777777.77")));
    EXPECT_TRUE(longo.endsWith(QStringLiteral("SETENTA E SETE CENTAVOS"))) << longo.toStdString();
    EXPECT_EQ(ValorPorExtenso(QStringLiteral("777777777777777.77")).size(), 204);
}

} // namespace
