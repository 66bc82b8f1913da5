// GS1 check digits: published example codes and the ways a typed code goes wrong.
#include "platform/fiscalutil/Gtin.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char *codigo;
    bool valido;
};

// Valid codes: barcodes printed on retail goods and the GS1 check-digit rule worked by hand
// (7891000315507: its first twelve digits weigh 1, 3, 1, 3 ... and sum to 73, so the check
// digit is 7).
const Caso kCasos[] = {
    {"96385074", true},        // GTIN-8
    {"036000291452", true},    // GTIN-12 (UPC-A)
    {"7891000315507", true},   // EAN-13, weighted sum 73
    {"4006381333931", true},   // EAN-13
    {"7891234567895", true},   // EAN-13, weighted sum 135
    {"10012345678902", true},  // GTIN-14
    {"7891000315508", false},  // wrong check digit
    {"7891000315507 ", false}, // trailing blank
    {" 7891000315507", false}, // leading blank
    {"78910003155", false},    // cut to 11 digits
    {"789100031550", false},   // 12 digits whose last is not their check digit
    {"789100031550A", false},  // a letter
    {"", false},
    {"123456789012345", false}, // 15 digits
    {"７８９１０００３１５５０７", false}, // full-width digits are not ASCII digits
};

TEST(Gtin, GtinValido_AcceptsPrintedCodesAndRefusesMistypedOnes)
{
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(fiscalutil::gtinValido(QString::fromUtf8(c.codigo)), c.valido);
    }
}

TEST(Gtin, GtinDigito_ForEveryLengthAndMinusOneForBadInput)
{
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("9638507")), 4);
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("03600029145")), 2);
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("789100031550")), 7);
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("1001234567890")), 2);
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("12345")), -1);
    EXPECT_EQ(fiscalutil::gtinDigito(QStringLiteral("78910003155x")), -1);
}

} // namespace
