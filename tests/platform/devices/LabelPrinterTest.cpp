// Label printer: one label in each language against its golden file, the EAN-13 check digit
// enforced before anything is sent, and the job reaching a printer on a pseudo-terminal.
#include "Golden.h"

#include "platform/base/Error.h"
#include "platform/devices/LabelPrinter.h"
#include "support/Artifacts.h"
#include "support/DeviceSimulators.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace devices;

namespace {

// The label the product screen prints with a two-across layout: code, description cut to its
// characters, price, and the bar code; the second column at the label width (40 mm).
void drawShelfLabel(LabelPrinter &p)
{
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("2"), 1, 1, 2, 3, QStringLiteral("000123"));
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("3"), 1, 1, 6, 3, QStringLiteral("PÃO FRANCÊS \"KG\""));
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("4"), 2, 2, 11, 3, QStringLiteral("R$ 12,90"));
    p.ImprimirBarras(LabelOrientation::orNormal, LabelBarcode::barEAN13, 3, 1, 16, 3, QStringLiteral("7891234567895"), 8);
    p.ImprimirTexto(LabelOrientation::or90, QStringLiteral("2"), 1, 1, 2, 43, QStringLiteral("^SEGUNDA_~"), true);
}

struct LanguageCase {
    const char *name;
    LabelLanguage language;
};

class LabelGolden : public testing::TestWithParam<LanguageCase> {};

// Expected commands written from the makers' programming manuals: PPLA records
// "rotation font h v 000 row col data" in 0.1 mm after <STX>m <STX>L D11 Hnn, ending Qnnnn E;
// PPLB/EPL2 "A x,y,rot,font,h,v,N,"data"" and "B x,y,rot,E30,narrow,wide,height,B,"data"" in
// dots, ending "P copies"; ZPL II ^FO/^A/^FD/^FS, ^BY + ^BE for EAN-13, ^PQ copies.
TEST_P(LabelGolden, ALabelMatchesItsGoldenFile)
{
    LabelPrinter p;
    p.setModelo(GetParam().language);
    p.setDPI(LabelDpi::dpi203);
    p.setTemperatura(15);
    p.setVelocidade(-1);
    p.setLimparMemoria(true);
    p.setBackFeed(LabelBackFeed::bfNone);
    p.setUnidade(LabelUnit::etqMilimetros);
    drawShelfLabel(p);
    devicestest::expectGolden(QStringLiteral("etiqueta-%1.txt").arg(QLatin1String(GetParam().name)), p.render(2));
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelGolden,
                         testing::Values(LanguageCase{"ppla", LabelLanguage::etqPpla},
                                         LanguageCase{"pplb", LabelLanguage::etqPplb},
                                         LanguageCase{"zpl", LabelLanguage::etqZPLII},
                                         LanguageCase{"epl2", LabelLanguage::etqEpl2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LabelPrinter, WrongEan13CheckDigitIsRefusedBeforePrinting)
{
    testsupport::TempDir dir;
    LabelPrinter p;
    p.setModelo(LabelLanguage::etqZPLII);
    p.setPorta(dir.file(QStringLiteral("etiqueta.prn")));
    p.Ativar();
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("0"), 1, 1, 2, 2, QStringLiteral("Arroz"));
    for (const char *bad : {"7891234567891", "78912345678", "78912345678a5", "", "78912345678951"}) {
        SCOPED_TRACE(bad);
        try {
            p.ImprimirBarras(LabelOrientation::orNormal, LabelBarcode::barEAN13, 3, 1, 10, 2, QString::fromLatin1(bad), 8);
            FAIL() << "expected an error";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Código de barras EAN-13 inválido: \"%1\".").arg(QLatin1String(bad)));
        }
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("etiqueta.prn"))));
    // Twelve digits get their check digit (5), as the printer itself would compute it.
    p.ImprimirBarras(LabelOrientation::orNormal, LabelBarcode::barEAN13, 3, 1, 10, 2, QStringLiteral("789123456789"), 8);
    EXPECT_TRUE(p.render().contains("^FD789123456789^FS"));
    testsupport::guardaArtefato(QStringLiteral("invalid/devices/etiqueta-sem-ean-invalido.zpl"), p.render());
}

TEST(LabelPrinter, StripsGoToTheSerialPrinterAndPrintingReactivates)
{
    testsupport::CapturingPrinter device;
    LabelPrinter p;
    p.setModelo(labelLanguageFromName(QStringLiteral("etqPplb")));
    p.setPorta(device.port());
    p.Ativar();
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("2"), 1, 1, 1, 1, QStringLiteral("A"));
    const QByteArray first = p.render(3);
    p.Imprimir(3, 0);
    p.Desativar();
    // The next strip is drawn while inactive, as the label screen does, and Imprimir activates.
    p.ImprimirTexto(LabelOrientation::orNormal, QStringLiteral("2"), 1, 1, 1, 41, QStringLiteral("B"));
    const QByteArray second = p.render(1);
    p.Imprimir(1, 0);
    EXPECT_TRUE(p.Ativo());
    EXPECT_EQ(device.waitForBytes(first.size() + second.size()), first + second);
    EXPECT_TRUE(first.contains("A8,8,0,2,1,1,N,\"A\"\nP3\n"));
    EXPECT_TRUE(second.contains("A328,8,0,2,1,1,N,\"B\"\nP1\n"));
}

TEST(LabelPrinter, ResolutionScalesPositionsAndNamesSelectSettings)
{
    LabelPrinter p;
    p.setModelo(LabelLanguage::etqEpl2);
    p.setDPI(labelDpiFromName(QStringLiteral("dpi300")));
    p.ImprimirTexto(LabelOrientation::orNormal, 3, 1, 1, 10, 25.4, QStringLiteral("x"));
    EXPECT_TRUE(p.render().contains("A300,118,0,3,1,1,N,\"x\"")) << p.render().toStdString();
    EXPECT_EQ(labelLanguageFromName(QStringLiteral("etqZPLII")), LabelLanguage::etqZPLII);
    EXPECT_EQ(labelLanguageFromName(QStringLiteral("ZPL")), LabelLanguage::etqNenhum);
    EXPECT_EQ(labelBackFeedFromName(QStringLiteral("bfOff")), LabelBackFeed::bfOff);
    p.setBackFeed(LabelBackFeed::bfOff);
    EXPECT_TRUE(p.render().contains("\nJB\n"));
    LabelPrinter none;
    none.setPorta(QStringLiteral("COM1"));
    try {
        none.Ativar();
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Linguagem da impressora de etiquetas não definida."));
    }
}

} // namespace
