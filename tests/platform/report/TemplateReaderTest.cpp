// Hostile and damaged templates: DOCTYPE and entity declarations refused, numeric values clamped.
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/TemplateReader.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// `defaults` with the attributes of `overrides` put in their place (an attribute may appear once).
QByteArray attributes(QList<QByteArray> defaults, const QByteArray &overrides)
{
    const QList<QByteArray> given = overrides.split(' ');
    for (const QByteArray &o : given) {
        const QByteArray name = o.left(o.indexOf('=') + 1);
        defaults.removeIf([&](const QByteArray &d) { return !name.isEmpty() && d.startsWith(name); });
    }
    return (defaults + given).join(' ');
}

// A page with one data band of the given attributes holding one memo of the given attributes.
QByteArray templateWith(const QByteArray &pageAttrs, const QByteArray &bandAttrs, const QByteArray &memoAttrs)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport><TfrxReportPage Name=\"Page1\" " + pageAttrs
         + "><TfrxMasterData " + attributes({"Name=\"Dados\"", "Top=\"10\"", "Height=\"20\""}, bandAttrs)
         + "><TfrxMemoView "
         + attributes({"Name=\"Memo1\"", "Left=\"0\"", "Top=\"0\"", "Width=\"100\"", "Height=\"18\"", "Text=\"linha\""},
                      memoAttrs)
         + "/></TfrxMasterData></TfrxReportPage></TfrxReport>";
}

// The entity bomb of the probe, scaled down: one long entity used many times, in attributes and text.
QByteArray entityBomb()
{
    const QByteArray big(10000, 'A');
    QByteArray uses;
    for (int i = 0; i < 500; ++i)
        uses += "<TfrxMemoView Name=\"M" + QByteArray::number(i) + "\" Text=\"&grande;\"/>";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE TfrxReport [<!ENTITY grande \"" + big
         + "\">]>\n<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"D\" Height=\"20\">" + uses
         + "&grande;</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

struct Refused {
    const char *name;
    QByteArray xml;
};

class TemplateDeclarationTest : public testing::TestWithParam<Refused> {};

TEST_P(TemplateDeclarationTest, IsRefusedNamingTheTemplate)
{
    testsupport::guardaArtefato(QStringLiteral("invalid/relatorios/%1.fr3").arg(QLatin1String(GetParam().name)),
                                GetParam().xml);
    try {
        report::readTemplate(GetParam().xml, QStringLiteral("RelHostil.fr3"));
        FAIL() << "a template with a DOCTYPE was read";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("RelHostil.fr3"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("DOCTYPE"))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateDeclarationTest,
    testing::Values(
        Refused{"EntityBomb", entityBomb()},
        Refused{"NestedEntities",
                "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]><TfrxReport><TfrxReportPage Name=\"&c;\"/></TfrxReport>"},
        Refused{"ExternalEntity",
                "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY s SYSTEM \"file:///etc/passwd\">]>"
                "<TfrxReport><Variables><item Name=\"X\" Value=\"a\"/>&s;</Variables></TfrxReport>"},
        Refused{"ExternalDtd",
                "<?xml version=\"1.0\"?><!DOCTYPE TfrxReport SYSTEM \"http://127.0.0.1:9/rel.dtd\"><TfrxReport/>"},
        Refused{"PlainDoctype", "<?xml version=\"1.0\"?><!DOCTYPE TfrxReport><TfrxReport/>"}),
    [](const testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

TEST(TemplateReaderTest, CharacterReferencesInAttributes_StillRead)
{
    const report::Template t = report::readTemplate(
        templateWith("", "", "Text=\"P&amp;D&#32;&#231;&#32;&lt;x&gt;\""),
        QStringLiteral("RelRef.fr3"));
    ASSERT_EQ(t.pages.size(), 1u);
    EXPECT_EQ(t.pages[0].bands.at(0).objects.at(0).text, QStringLiteral("P&D ç <x>"));
    EXPECT_TRUE(t.notes.isEmpty());
}

// A numeric attribute and where it lands after reading.
struct NumericCase {
    const char *name;
    QByteArray page, band, memo;
    std::function<double(const report::Template &)> read;
    double expected;
    bool noted;
};

double rowCount(const report::Template &t) { return t.pages[0].bands[0].rowCount; }
double columns(const report::Template &t) { return t.pages[0].bands[0].columns; }
double bandHeight(const report::Template &t) { return t.pages[0].bands[0].height; }
double paperHeight(const report::Template &t) { return t.pages[0].heightMm; }
double memoWidth(const report::Template &t) { return t.pages[0].bands[0].objects[0].width; }
double fontSize(const report::Template &t) { return t.pages[0].bands[0].objects[0].font.pointSize; }

class NumericAttributeTest : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericAttributeTest, IsKeptInItsSaneRange)
{
    const NumericCase &c = GetParam();
    const report::Template t = report::readTemplate(templateWith(c.page, c.band, c.memo), QStringLiteral("RelNum.fr3"));
    ASSERT_EQ(t.pages.size(), 1u);
    ASSERT_EQ(t.pages[0].bands.size(), 1u);
    ASSERT_EQ(t.pages[0].bands[0].objects.size(), 1u);
    const double value = c.read(t);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_DOUBLE_EQ(value, c.expected);
    if (c.noted) {
        ASSERT_EQ(t.notes.size(), 1) << t.notes.join(u'|').toStdString();
        EXPECT_TRUE(t.notes[0].contains(QStringLiteral("RelNum.fr3"))) << t.notes[0].toStdString();
        EXPECT_TRUE(t.notes[0].contains(QStringLiteral("fora do intervalo"))) << t.notes[0].toStdString();
    } else {
        EXPECT_TRUE(t.notes.isEmpty()) << t.notes.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, NumericAttributeTest,
    testing::Values(
        NumericCase{"RowCountPlain", "", "RowCount=\"3\"", "", rowCount, 3, false},
        NumericCase{"RowCountTwoBillion", "", "RowCount=\"2000000000\"", "", rowCount, 10000, true},
        NumericCase{"RowCountNegative", "", "RowCount=\"-5\"", "", rowCount, 0, true},
        NumericCase{"RowCountNan", "", "RowCount=\"nan\"", "", rowCount, 0, true},
        NumericCase{"RowCountInf", "", "RowCount=\"inf\"", "", rowCount, 0, true},
        NumericCase{"RowCount1e300", "", "RowCount=\"1e300\"", "", rowCount, 10000, true},
        NumericCase{"RowCountOverflow", "", "RowCount=\"1e400\"", "", rowCount, 0, true},
        NumericCase{"RowCountNotANumber", "", "RowCount=\"muitos\"", "", rowCount, 0, false},
        NumericCase{"ColumnsZeroMeansOne", "", "Columns=\"0\"", "", columns, 1, false},
        NumericCase{"ColumnsHuge", "", "Columns=\"1e9\"", "", columns, 100, true},
        NumericCase{"BandHeightNan", "", "Height=\"NaN\"", "", bandHeight, 0, true},
        NumericCase{"BandHeightDecimalComma", "", "Height=\"20,5\"", "", bandHeight, 20.5, false},
        NumericCase{"PaperHeightMinusInf", "PaperHeight=\"-inf\"", "", "", paperHeight, 297, true},
        NumericCase{"PaperHeightKilometre", "PaperHeight=\"1000000\"", "", "", paperHeight, 10000, true},
        NumericCase{"MemoWidth1e300", "", "", "Width=\"1e300\"", memoWidth, 100000, true},
        NumericCase{"FontSizeNan", "", "", "Font.Size=\"nan\"", fontSize, 10, true}),
    [](const testing::TestParamInfo<NumericCase> &info) { return std::string(info.param.name); });

// A program folder whose Relatorio holds the templates a test writes.
class TemplateFileTest : public testing::Test {
protected:
    TemplateFileTest() : m_folder(m_dir.path()) { QDir(m_dir.path()).mkpath(QStringLiteral("Relatorio")); }
    void writeTemplate(const QString &name, const QByteArray &xml)
    {
        QFile f(m_dir.file(QStringLiteral("Relatorio/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    testsupport::TempDir m_dir;
    base::ProgramFolderOverride m_folder;
};

TEST_F(TemplateFileTest, EngineShowsTheCorrectionAndLaysOutAFinitePageCount)
{
    writeTemplate(QStringLiteral("RelLinhas.fr3"), templateWith("", "RowCount=\"2000000000\"", "Text=\"[Line]\""));
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelLinhas.fr3")));
    EXPECT_TRUE(engine.notice().contains(QStringLiteral("RowCount"))) << engine.notice().toStdString();
    EXPECT_TRUE(engine.notice().contains(QStringLiteral("RelLinhas.fr3"))) << engine.notice().toStdString();
    const int pages = engine.pageCount();
    EXPECT_GT(pages, 1);
    EXPECT_LE(pages, 10000);
}

TEST_F(TemplateFileTest, EngineReportsARefusedTemplateAsUnreadable)
{
    writeTemplate(QStringLiteral("RelBomba.fr3"), entityBomb());
    report::Engine engine;
    EXPECT_FALSE(engine.loadFromFile(QStringLiteral("RelBomba.fr3")));
    EXPECT_TRUE(engine.notice().contains(QStringLiteral("RelBomba.fr3"))) << engine.notice().toStdString();
    EXPECT_TRUE(engine.notice().contains(QStringLiteral("DOCTYPE"))) << engine.notice().toStdString();
}

} // namespace
