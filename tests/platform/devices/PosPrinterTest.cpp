// Receipt printer: one receipt with every tag against golden bytes per dialect, the rules of the
// tag language, code pages, and jobs reaching a printer on a pseudo-terminal.
#include "Golden.h"

#include "platform/base/Error.h"
#include "platform/devices/CodePage.h"
#include "platform/devices/PosPrinter.h"
#include "support/DeviceSimulators.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace devices;

namespace {

// Every tag of the language, in the letter cases the programs write them, an unknown tag and a
// lone "<" that must print as text, accented text for the code page.
const QString kReceipt = QString::fromUtf8(
    "</zera>\n"
    "</ce><n>LOJA EXEMPLO LTDA</n>\n"
    "<c>Rua das Flores, 100 - Centro</c>\n"
    "</ae>\n"
    "</linha_dupla>\n"
    "<ce>CUPOM NÃO FISCAL</ce>\n"
    "</linha_simples>\n"
    "Pão de queijo     2 x 3,50     7,00\n"
    "<N><ad>TOTAL R$ 7,00</AD></n>\n"
    "<mp_espaco> preço < 10 e <b>ção</b>\n"
    "<ean13>7891234567895</ean13>\n"
    "<EAN8>12345670</EAN8>\n"
    "<code128>ABC-123</code128>\n"
    "<code39>ABC123</code39>\n"
    "<inter>12345678</inter>\n"
    "<upca>036000291452</upca>\n"
    "<qrcode>https://www.sefaz.exemplo/nfce?p=123</qrcode>\n"
    "</CE>Volte sempre\n"
    "</pular_linhas>\n"
    "</corte>");

std::unique_ptr<PosPrinter> printer(PosPrinterModel model)
{
    auto p = std::make_unique<PosPrinter>();
    p->setModelo(model);
    p->setColunasFonteNormal(42);
    p->setLinhasEntreCupons(5);
    p->setPaginaDeCodigo(CodePage::pc850);
    return p;
}

struct GoldenCase {
    const char *name;
    PosPrinterModel model;
};

class ReceiptGolden : public testing::TestWithParam<GoldenCase> {};

// The golden bytes follow Epson's ESC/POS reference (ESC @, ESC t 2 for 850, ESC E, ESC M,
// ESC a, ESC d n + GS V 0, GS k m n, GS ( k) and Bematech's ESC/Bema programmer's manual for the
// MP-4200 (ESC E/F, SI/DC2, ESC w), Daruma's DR700 manual (ESC j alignment, ESC b bar codes);
// the plain-text file pads the alignments within 42 columns.
TEST_P(ReceiptGolden, EveryTagMatchesTheGoldenBytes)
{
    const auto p = printer(GetParam().model);
    devicestest::expectGolden(QStringLiteral("recibo-%1.bin").arg(QLatin1String(GetParam().name)), p->render(kReceipt));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ReceiptGolden,
                         testing::Values(GoldenCase{"epson", PosPrinterModel::ppEscPosEpson},
                                         GoldenCase{"bematech", PosPrinterModel::ppEscBematech},
                                         GoldenCase{"daruma", PosPrinterModel::ppEscDaruma},
                                         GoldenCase{"texto", PosPrinterModel::ppTexto}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PosPrinter, ElginAndEpsonSettingsGiveTheSameBytes)
{
    EXPECT_EQ(posPrinterModelFromName(QStringLiteral("ELGIN")), PosPrinterModel::ppEscPosEpson);
    const auto elgin = printer(posPrinterModelFromName(QStringLiteral("ELGIN")));
    const auto epson = printer(posPrinterModelFromName(QStringLiteral("EPSON")));
    EXPECT_EQ(elgin->render(kReceipt), epson->render(kReceipt));
}

// Vox, GPrinter, Star's ESC/POS emulation, ZJiang and Epson P2 take Epson's commands for text,
// styles, cuts and codes; only the stored logo differs for the last three.
TEST(PosPrinter, EscPosCompatibleModelsPrintReceiptsAsEpson)
{
    const QByteArray epson = printer(PosPrinterModel::ppEscPosEpson)->render(kReceipt);
    for (PosPrinterModel model : {PosPrinterModel::ppEscVox, PosPrinterModel::ppEscGPrinter, PosPrinterModel::ppEscPosStar,
                                  PosPrinterModel::ppEscZJiang, PosPrinterModel::ppEscEpsonP2}) {
        SCOPED_TRACE(int(model));
        EXPECT_EQ(printer(model)->render(kReceipt), epson);
    }
    const PosStoredLogo logo{1, 32, 2, 1};
    EXPECT_EQ(dialectOf(PosPrinterModel::ppEscPosStar).storedLogo(logo), QByteArray("\x1Cp\x01\x01"));
    EXPECT_EQ(dialectOf(PosPrinterModel::ppEscVox).storedLogo(logo), dialectOf(PosPrinterModel::ppEscPosEpson).storedLogo(logo));
}

TEST(PosPrinter, ModelNamesSelectTheirDialectAndAnythingElseIsText)
{
    const std::pair<const char *, PosPrinterModel> cases[] = {
        {"DARUMA", PosPrinterModel::ppEscDaruma},  {"BEMATECH", PosPrinterModel::ppEscBematech},
        {"DIEBOLD", PosPrinterModel::ppEscDiebold}, {"VOX", PosPrinterModel::ppEscVox},
        {"POSSTAR", PosPrinterModel::ppEscPosStar}, {"JIANG", PosPrinterModel::ppEscZJiang},
        {"GPRINTER", PosPrinterModel::ppEscGPrinter}, {"EPSONP2", PosPrinterModel::ppEscEpsonP2},
        {"TEXTO", PosPrinterModel::ppTexto},        {"epson", PosPrinterModel::ppTexto},
        {"", PosPrinterModel::ppTexto},
    };
    for (const auto &[name, model] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(posPrinterModelFromName(QString::fromLatin1(name)), model);
    }
}

TEST(PosPrinter, EmptyColumnSettingGivesTheFortyTwoColumnRule)
{
    PosPrinter p;
    p.setColunasFonteNormal(QString().toInt()); // the terminal's COLUNAS left empty
    EXPECT_EQ(p.ColunasFonteNormal(), 42);
    const QByteArray body = renderMarkup(QStringLiteral("</linha_simples>\n</linha_dupla>"),
                                         dialectOf(PosPrinterModel::ppTexto), PosLayout{});
    EXPECT_EQ(body, QByteArray(42, '-') + '\n' + QByteArray(42, '=') + '\n');
    p.setColunasFonteNormal(48);
    EXPECT_TRUE(p.render(QStringLiteral("</linha_simples>")).contains(QByteArray(48, '-') + '\n'));
}

TEST(PosPrinter, NoCutTagMeansNoCutCommand)
{
    const std::pair<PosPrinterModel, QByteArray> cuts[] = {
        {PosPrinterModel::ppEscPosEpson, "\x1D" "V\x00"_qba}, {PosPrinterModel::ppEscBematech, "\x1Bw"},
        {PosPrinterModel::ppEscDaruma, "\x1Bm"},             {PosPrinterModel::ppEscDiebold, "\x1Bi"},
    };
    for (const auto &[model, cut] : cuts) {
        SCOPED_TRACE(int(model));
        const auto p = printer(model);
        const QByteArray without = p->render(QStringLiteral("<n>Pedido 12</n>\nItem 1"));
        EXPECT_FALSE(without.contains(cut));
        const QByteArray with = p->render(QStringLiteral("<n>Pedido 12</n>\nItem 1\n</corte>"));
        EXPECT_TRUE(with.endsWith(dialectOf(model).feed(5) + cut)) << with.toHex(' ').toStdString();
    }
}

TEST(PosPrinter, TagsIgnoreLetterCaseAndUnknownOnesPrintAsText)
{
    const PosDialect &epson = dialectOf(PosPrinterModel::ppEscPosEpson);
    const PosLayout layout;
    EXPECT_EQ(renderMarkup(QStringLiteral("<N>a</N>"), epson, layout), renderMarkup(QStringLiteral("<n>a</n>"), epson, layout));
    EXPECT_EQ(renderMarkup(QStringLiteral("</LINHA_SIMPLES>"), epson, layout), QByteArray(42, '-') + '\n');
    EXPECT_EQ(renderMarkup(QStringLiteral("<mp_espaco>x<y"), epson, layout), QByteArray("<mp_espaco>x<y\n"));
    EXPECT_EQ(renderMarkup(QStringLiteral("a > b <"), epson, layout), QByteArray("a > b <\n"));
    // Tags off: everything is text.
    EXPECT_EQ(renderMarkup(QStringLiteral("<n>a</n>"), epson, layout, false), QByteArray("<n>a</n>\n"));
}

TEST(PosPrinter, LoneClosingAlignmentHoldsUntilChangedAndPairsRestore)
{
    const PosDialect &text = dialectOf(PosPrinterModel::ppTexto);
    PosLayout layout;
    layout.columns = 10;
    // "</ce>" alone centres every following line; "<ad>...</ad>" returns to what was before.
    EXPECT_EQ(renderMarkup(QStringLiteral("</ce>\nab\n<ad>xy</ad>\ncd\n</ae>\nef"), text, layout),
              QByteArray("    ab\n        xy\n    cd\nef\n"));
    const PosDialect &epson = dialectOf(PosPrinterModel::ppEscPosEpson);
    EXPECT_EQ(renderMarkup(QStringLiteral("<ce>a</ce>"), epson, layout), QByteArray("\x1B" "a\x01" "a\x1B" "a\x00\n", 8));
}

TEST(PosPrinter, ResetTagRestoresTheJobSetUp)
{
    const auto p = printer(PosPrinterModel::ppEscPosEpson);
    p->setEspacoEntreLinhas(30);
    EXPECT_EQ(p->render(QStringLiteral("</zera>")), QByteArray("\x1B@\x1Bt\x02\x1B" "3\x1E" "\x1B@\x1Bt\x02\x1B" "3\x1E"));
}

// Upper halves from the Unicode consortium's CP437/CP850/CP852/CP860 mappings: "ç" is 0x87 on
// all four DOS pages, "ã" is 0xC6 on 850 and 0x84 on 860, 437 has no "ã" and prints "a".
TEST(CodePages, PortugueseLettersPerPage)
{
    const QString text = QString::fromUtf8("Ação é €");
    const std::pair<CodePage, QByteArray> cases[] = {
        {CodePage::pc437, "A\x87" "ao \x82 ?"},
        {CodePage::pc850, "A\x87\xC6o \x82 ?"},
        {CodePage::pc852, "A\x87" "ao \x82 ?"},
        {CodePage::pc860, "A\x87\x84o \x82 ?"},
        {CodePage::pc1252, "A\xE7\xE3o \xE9 \x80"},
        {CodePage::pcUTF8, text.toUtf8()},
    };
    for (const auto &[page, bytes] : cases) {
        SCOPED_TRACE(int(page));
        EXPECT_EQ(encodeForPrinter(text, page), bytes);
    }
    EXPECT_EQ(codePageFromName(QStringLiteral("pc860")), CodePage::pc860);
    EXPECT_EQ(codePageFromName(QStringLiteral("PCUTF8")), CodePage::pcUTF8);
    EXPECT_EQ(codePageFromName(QStringLiteral("outra")), CodePage::pcNone);
}

TEST(CodePages, EveryByteOfTheDosPagesRoundTrips)
{
    QByteArray all;
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F)
            all.append(char(b));
    for (CodePage page : {CodePage::pc437, CodePage::pc850, CodePage::pc852, CodePage::pc860}) {
        SCOPED_TRACE(int(page));
        const QString text = decodeFromPrinter(all, page);
        EXPECT_EQ(text.count(u'?'), 1); // only 0x3F itself: every byte is a character of its own
        EXPECT_EQ(encodeForPrinter(text, page), all);
    }
}

TEST(PosPrinter, PrintsToASerialPrinterOnAPseudoTerminal)
{
    testsupport::CapturingPrinter device;
    auto p = printer(PosPrinterModel::ppEscPosEpson);
    p->Device().baud = 115200;
    p->setPorta(device.port());
    p->Ativar();
    ASSERT_TRUE(p->Ativo());
    p->Buffer << QStringLiteral("<n>Pedido 12</n>") << QStringLiteral("</corte>");
    p->Imprimir();
    EXPECT_TRUE(p->Buffer.isEmpty());
    p->AbrirGaveta();
    const QByteArray expected = p->render(QStringLiteral("<n>Pedido 12</n>\n</corte>")) + "\x1Bp\x00\x19\xFA"_qba;
    EXPECT_EQ(device.waitForBytes(expected.size()), expected);
}

TEST(PosPrinter, PrintingWhileInactiveFails)
{
    PosPrinter p;
    p.Buffer << QStringLiteral("x");
    try {
        p.Imprimir();
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora não está ativa."));
    }
}

TEST(PosPrinter, PortChangeOfAnActivePrinterIsRefusedButLetterCaseIsTheSamePort)
{
    testsupport::TempDir dir;
    PosPrinter p;
    p.setPorta(dir.file(QStringLiteral("cupom.prn")));
    p.Ativar();
    EXPECT_NO_THROW(p.setPorta(dir.file(QStringLiteral("cupom.prn")).toUpper()));
    EXPECT_EQ(p.Porta(), dir.file(QStringLiteral("cupom.prn")));
    try {
        p.setPorta(QStringLiteral("COM2"));
        FAIL() << "expected an error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível mudar a porta com a impressora ativa."));
    }
    p.Desativar();
    p.setPorta(QStringLiteral("COM2"));
    EXPECT_EQ(p.Porta(), QStringLiteral("COM2"));
}

TEST(PosPrinter, StoredLogoAndPictureUseThePrinterCommands)
{
    testsupport::TempDir dir;
    QImage picture(10, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(9, 1, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(dir.file(QStringLiteral("logo.png"))));
    auto p = printer(PosPrinterModel::ppEscPosEpson);
    p->setPorta(dir.file(QStringLiteral("saida.prn")));
    p->setControlePorta(true); // opened per job: the file holds the last job only
    p->Ativar();
    p->ImprimirImagemArquivo(dir.file(QStringLiteral("logo.png")));
    QFile out(dir.file(QStringLiteral("saida.prn")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // GS v 0, 2 bytes wide, 2 dots high: first dot of row 1, tenth dot of row 2.
    EXPECT_EQ(out.readAll(), QByteArray("\x1Dv0\x00\x02\x00\x02\x00\x80\x00\x00\x40", 12));
    out.close();
    p->ConfigLogo() = PosStoredLogo{48, 49, 1, 2};
    p->ImprimirLogo();
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("\x1D(L\x06\x00" "0E01\x01\x02", 11));
    EXPECT_THROW(p->ImprimirImagemArquivo(dir.file(QStringLiteral("nao-existe.png"))), base::Error);
}

} // namespace
