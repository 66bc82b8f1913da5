// Our barcode encoders, drawn by the renderer and read back by an independent decoder (zbarimg).
#include "support/relatorio/ReportFixtures.h"

#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using reporttest::decodeBarcodes;

// Encodes texts as barcodes, draws each on a one-page report, saves the page as an image and
// compares what a separate decoder reads with the expected text. Encoder and renderer are thus
// checked together: a wrong bar pattern and a badly drawn one both fail. The cases share one
// parameterised test, which picks the encoder by symbology, and a last test covers the input that
// the encoders turn down with a null pattern.
enum class Symbology { Code128, Ean13, Itf, Qr };

// The decoded text is kept apart from the input because an encoder may add to it: twelve EAN-13
// digits come back as thirteen.
struct BarcodeCase {
    const char *name;
    Symbology symbology;
    const char *text;
    const char *decoded;
};
// ctest and gtest list the case by its name, not its bytes.
void PrintTo(const BarcodeCase &c, std::ostream *os) { *os << c.name; }

std::shared_ptr<report::BarPattern> encode(Symbology s, const QString &text)
{
    switch (s) {
    case Symbology::Code128: return report::encodeCode128(text);
    case Symbology::Ean13: return report::encodeEan13(text);
    case Symbology::Itf: return report::encodeInterleaved2of5(text);
    case Symbology::Qr: return report::encodeQr(text);
    }
    // Reached only by a value outside the enum; the test then stops at its null check.
    return nullptr;
}

class BarcodeTest : public testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeTest, DrawnCodeDecodesToItsText)
{
    const BarcodeCase &c = GetParam();
    auto bars = encode(c.symbology, QString::fromUtf8(c.text));
    ASSERT_TRUE(bars);
    report::PreparedReport r;
    // The item below refers to its font by index 0, so the list needs one entry even though only
    // bars are drawn.
    r.fonts.push_back(report::FontDef());
    report::PreparedPage page{100, 60, {}};
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Bars;
    item.font = 0;
    item.bars = bars;
    // More than one row means a two-dimensional code, drawn as a square. A linear code gets 1.5
    // units per column, so a longer text makes it wider instead of its bars thinner: 100 columns
    // take 150 units.
    const bool square = bars->rows > 1;
    item.rect = QRectF(20, 20, square ? 150 : bars->columns * 1.5, square ? 150 : 60);
    page.items.push_back(item);
    r.pages.push_back(page);
    testsupport::TempDir dir;
    const QString png = dir.file(QStringLiteral("code.png"));
    ASSERT_TRUE(report::renderPage(r, 0, 300).save(png));
    testsupport::guardaArquivoArtefato(QStringLiteral("codigos-de-barras/%1.png").arg(QLatin1String(c.name)), png);
    // Comparing whole lists also fails when the decoder finds nothing or sees a second code in the
    // image.
    EXPECT_EQ(decodeBarcodes(png), QStringList{QString::fromUtf8(c.decoded)});
}

// Each name becomes part of a test name and the image's file name, so it must be unique and use
// only letters, digits or underscores. The check digit of 789100010010: 17 from the odd places
// plus 3 times 10 from the even ones gives 47, and 3 more reach 50.
INSTANTIATE_TEST_SUITE_P(Codes, BarcodeTest, testing::Values(
    BarcodeCase{"Code128Text", Symbology::Code128, "ABC-123", "ABC-123"},
    BarcodeCase{"Code128OddDigitRun", Symbology::Code128, "7891234567895", "7891234567895"},
    BarcodeCase{"Code128DigitsInsideText", Symbology::Code128, "Pedido 00123456 ok", "Pedido 00123456 ok"},
    BarcodeCase{"Code128TwoDigits", Symbology::Code128, "12", "12"},
    BarcodeCase{"Code128Punctuation", Symbology::Code128, "a{|}~ Z/%", "a{|}~ Z/%"},
    BarcodeCase{"Ean13FromTwelveDigits", Symbology::Ean13, "789100010010", "7891000100103"},
    BarcodeCase{"Ean13WithCheckDigit", Symbology::Ean13, "7896004000015", "7896004000015"},
    BarcodeCase{"Interleaved2of5", Symbology::Itf, "0123456789", "0123456789"},
    BarcodeCase{"Interleaved2of5LeadingZeros", Symbology::Itf, "00987654321000", "00987654321000"},
    BarcodeCase{"QrCode", Symbology::Qr, "https://exemplo.com.br/estoque?item=42", "https://exemplo.com.br/estoque?item=42"}),
    [](const testing::TestParamInfo<BarcodeCase> &info) { return std::string(info.param.name); });

TEST(BarcodeEncoders, RefuseWhatTheSymbologyCannotCarry)
{
    EXPECT_FALSE(report::encodeCode128(QStringLiteral("ação")));
    EXPECT_FALSE(report::encodeCode128(QString()));
    EXPECT_FALSE(report::encodeEan13(QStringLiteral("123")));
    // The length of twelve is right here, so it is the letter that gets refused.
    EXPECT_FALSE(report::encodeEan13(QStringLiteral("78910001001A")));
    // These twelve digits need a final 3, as in the decoded case above; a given check digit is
    // verified and not silently replaced.
    EXPECT_FALSE(report::encodeEan13(QStringLiteral("7891000100104"))) << "wrong check digit";
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count cannot be carried.
    EXPECT_FALSE(report::encodeInterleaved2of5(QStringLiteral("123"))) << "odd count";
    EXPECT_FALSE(report::encodeInterleaved2of5(QStringLiteral("12A4")));
    EXPECT_FALSE(report::encodeInterleaved2of5(QString()));
    EXPECT_FALSE(report::encodeQr(QString()));
}

} // namespace
