// The report engine end to end: templates from Relatorio rendered to PDF and read back with pdftotext.
#include "support/relatorio/ReportFixtures.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Renders templates with the real engine and checks the result, mostly as text read back from the
// exported PDF and sometimes as the prepared pages themselves. Each test gets its own temporary
// program folder and a frozen clock, so paths and printed dates are predictable. A test puts a
// template there, by copying a data file or writing XML inline, loads it, sets datasets and
// variables, and then renders, exports, prints or previews. Notice, printer and preview handlers
// are global, so tests that replace them save the old one and restore it.
class ReportEngineTest : public testing::Test {
protected:
    ReportEngineTest()
        : m_folder(m_dir.path()), m_clock(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Relatorio"));
    }

    // The new name is separate from the source so that a test can install a template under any
    // file name. A failed ASSERT leaves only this helper; the test goes on and fails at its load.
    void installTemplate(const QString &source, const QString &as)
    {
        ASSERT_TRUE(QFile::copy(dataFile(source), m_dir.file(QStringLiteral("Relatorio/") + as)));
    }
    // The file is closed when f goes out of scope at the end, so the content is on disk before the
    // engine reads it.
    void writeTemplate(const QString &name, const QByteArray &xml)
    {
        QFile f(m_dir.file(QStringLiteral("Relatorio/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // The pages' text of the report exported as PDF, kept as "relatorios/<artefato>.pdf".
    QStringList renderPdf(report::Engine &engine, const char *artefato)
    {
        const QString pdf = m_dir.file(QStringLiteral("saida.pdf"));
        engine.exportPdf(pdf);
        // Kept before the test ends, as the temporary folder goes away with the fixture.
        testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/%1.pdf").arg(QLatin1String(artefato)), pdf);
        return pdfPages(pdf);
    }
    // The product listing template over three groups; PARAMETRO as the main window passes it.
    void setUpProdutos(report::Engine &engine)
    {
        installTemplate(QStringLiteral("RelProdutosGrupo.fr3"), QStringLiteral("RelProdutosGrupo.fr3"));
        // Loaded with the old Windows spelling, folder and backslash included, which the engine
        // must resolve on any platform.
        ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Relatorio\\RelProdutosGrupo.fr3")));
        engine.setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
        // Rows come already sorted by group, two, three and one per group. Totals: BEBIDAS 8,99 +
        // 2,50 = 11,49; LIMPEZA 3,49 + 15,90 + 1234,56 = 1253,95; PADARIA 16,80; overall 1282,24.
        // The long description of product 5 does not fit a short line, and the amount above a
        // thousand shows the thousands separator.
        engine.setDataset(QStringLiteral("frxDBProduto"), makeProdutos({
            {1, "REFRIGERANTE COLA 2L", "BEBIDAS", "789100010010", base::Currency::fromString("8,99")},
            {2, "AGUA MINERAL 500ML", "BEBIDAS", "789100010011", base::Currency::fromString("2,50")},
            {3, "DETERGENTE NEUTRO 500ML", "LIMPEZA", "789100010012", base::Currency::fromString("3,49")},
            {4, "SABAO EM PO 1KG", "LIMPEZA", "789100010013", base::Currency::fromString("15,90")},
            {5, "LAVADORA DE ALTA PRESSAO 1400W COM MANGUEIRA DE 5 METROS, BICO REGULAVEL E RESERVATORIO "
                "DE DETERGENTE", "LIMPEZA", "789100010014", base::Currency::fromString("1234,56")},
            {6, "PAO FRANCES KG", "PADARIA", "789100010015", base::Currency::fromString("16,80")}}));
        // Two details for product 1 and one for product 4; the others have none, so the tests can
        // tell that details stay with their own master row.
        engine.setDataset(QStringLiteral("frxDBGrade"), makeGrades({{1, "P", 3}, {1, "G", 7}, {4, "U", 12}}));
        // Ties CODIGO of the product to FK_PRODUTO of the grade: for each product row only the
        // grades with the same number are printed.
        engine.setMasterDetail(QStringLiteral("frxDBProduto"), QStringLiteral("frxDBGrade"), {"CODIGO"}, {"FK_PRODUTO"});
        engine.setVariable(QStringLiteral("PARAMETRO"), QStringLiteral(" ORDERNADO P/ DESCRIÇÃO "));
    }

    // Must stay first: the folder override is built from its path, and being destroyed last it
    // outlives the override.
    testsupport::TempDir m_dir;
    base::ProgramFolderOverride m_folder;
    base::ClockOverride m_clock;
};

TEST_F(ReportEngineTest, GroupedTemplate_PrintsLinesGroupTotalsDetailsAndPageNumbers)
{
    report::Engine engine;
    setUpProdutos(engine);
    const QStringList pages = renderPdf(engine, "produtos-por-grupo");
    ASSERT_EQ(pages.size(), 3) << "each group starts a new page";
    // Joined because these texts may fall on any page; the checks that depend on the page come
    // after.
    const QString all = pages.join(u'\n');
    for (const char *expected : {"MERCADINHO BOA VISTA", "LISTAGEM DE PRODUTOS POR GRUPO", "ORDERNADO P/ DESCRIÇÃO",
                                 "CÓDIGO", "DESCRIÇÃO", "PREÇO", "000001", "REFRIGERANTE COLA 2L", "R$ 8,99",
                                 "R$ 1.234,56", "Grade P: 3 un.", "Grade G: 7 un.", "Grade U: 12 un.",
                                 "Total do grupo BEBIDAS: R$ 11,49", "Total do grupo LIMPEZA: R$ 1.253,95",
                                 "Total do grupo PADARIA: R$ 16,80", "TOTAL GERAL: R$ 1.282,24",
                                 "Produtos listados: 6", "Conferido por: ______________",
                                 "Relatório emitido em 05/03/2026- 14:30:00"}) {
        // Names the missing text in the failure message, which a bare EXPECT_TRUE in a loop would
        // not.
        SCOPED_TRACE(expected);
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected)));
    }
    EXPECT_TRUE(pages[0].contains("GRUPO: BEBIDAS") && pages[0].contains("2 produto(s)"));
    // A group's rows must not spill onto the page of the one before.
    EXPECT_FALSE(pages[0].contains("LIMPEZA"));
    EXPECT_TRUE(pages[1].contains("GRUPO: LIMPEZA") && pages[1].contains("3 produto(s)"));
    EXPECT_TRUE(pages[2].contains("GRUPO: PADARIA") && pages[2].contains("TOTAL GERAL"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The total number of pages is on every page, the first included, so it has to be known
        // before any page is final.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pág.%1 de 3").arg(i + 1)));
        // The page header is kept off the first page, where the title stands.
        EXPECT_EQ(pages[i].contains(QStringLiteral("(continuação)")), i > 0);
    }
    // The detail rows follow their own product only.
    const QString bebidas = pages[0];
    // Text positions stand for the printed order: the cola, its grades P and G, and only then the
    // mineral water.
    EXPECT_LT(bebidas.indexOf("REFRIGERANTE"), bebidas.indexOf("Grade P"));
    EXPECT_LT(bebidas.indexOf("Grade G"), bebidas.indexOf("AGUA MINERAL"));
    EXPECT_FALSE(pages[2].contains("Grade"));
}

TEST_F(ReportEngineTest, GroupOfManyRows_PaginatesWithEveryRowOnceAndTheTotalAtTheEnd)
{
    report::Engine engine;
    setUpProdutos(engine);
    // Setting a dataset under the same name replaces the earlier one; the template, company and
    // variables of setUpProdutos stay.
    engine.setDataset(QStringLiteral("frxDBProduto"), makeManyProdutos(1200, QStringLiteral("MERCEARIA")));
    const QStringList pages = renderPdf(engine, "grupo-de-muitas-linhas");
    ASSERT_GT(pages.size(), 10);
    const int total = int(pages.size());
    // Matches one product line: a six-digit code, then the number within the description.
    // MultilineOption lets ^ match at each line of the page, and the closing \s makes sure the
    // number was read to its end.
    QRegularExpression line(QStringLiteral("^\\s*(\\d{6})\\s+PRODUTO NUMERO (\\d+)\\s"), QRegularExpression::MultilineOption);
    std::vector<int> seen;
    QRegularExpression pageSum(QStringLiteral("Soma da página: ([\\d.,]+)"));
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE(i);
        // Remembers how many rows came before this page, so the footer can be checked against this
        // page's rows alone.
        const size_t before = seen.size();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pág.%1 de %2").arg(i + 1).arg(total)));
        // The group header is repeated on every page, with the count of the whole group.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("GRUPO: MERCEARIA")) && pages[i].contains(QStringLiteral("1200 produto(s)")));
        for (auto m = line.globalMatch(pages[i]); m.hasNext();) {
            const auto match = m.next();
            // Code and description come from the same row: 000017 must stand beside PRODUTO NUMERO
            // 17.
            EXPECT_EQ(match.captured(1).toInt(), match.captured(2).toInt());
            seen.push_back(match.captured(2).toInt());
        }
        // The page footer sums exactly the rows printed on its page.
        base::Currency expected;
        // Rebuilds the prices from the row numbers. fromRaw(1000) is ten cents, as the raw value
        // counts ten-thousandths: row 3 costs 3 + 0,10 = 3,10.
        for (size_t k = before; k < seen.size(); ++k)
            expected += base::Currency(seen[k]) + base::Currency::fromRaw(1000);
        const auto sum = pageSum.match(pages[i]);
        ASSERT_TRUE(sum.hasMatch());
        // Compared as amounts and not as text, so the thousands separator in the printed sum does
        // not matter.
        EXPECT_EQ(base::Currency::fromString(sum.captured(1)), expected);
    }
    // Fatal, so the loop below never reads past the end when rows are missing.
    ASSERT_EQ(seen.size(), 1200u);
    for (int i = 0; i < 1200; ++i)
        ASSERT_EQ(seen[size_t(i)], i + 1) << "rows in order, none lost or repeated across pages";
    // The numbers 1 to 1200 add up to 720.600, and 1200 times 0,10 adds 120, which gives
    // 720.720,00.
    EXPECT_TRUE(pages.last().contains("Total do grupo MERCEARIA: R$ 720.720,00"));
    EXPECT_TRUE(pages.last().contains("TOTAL GERAL: R$ 720.720,00"));
}

TEST_F(ReportEngineTest, NoRows_PrintsTheFramingBandsWithZeroTotals)
{
    report::Engine engine;
    setUpProdutos(engine);
    // An empty table is not the same as a dataset never set: the name is still known, but it has
    // no rows.
    engine.setDataset(QStringLiteral("frxDBProduto"), makeProdutos({}));
    const QStringList pages = renderPdf(engine, "sem-linhas");
    ASSERT_EQ(pages.size(), 1);
    for (const char *expected : {"LISTAGEM DE PRODUTOS POR GRUPO", "TOTAL GERAL: R$ 0,00", "Produtos listados: 0", "Pág.1 de 1"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected)));
    }
    // With no rows there is no group, so the group header must not appear even once.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("GRUPO:")));
}

TEST_F(ReportEngineTest, MissingTemplate_PrintsPlainTableOfTheMasterWithTheNotice)
{
    report::Engine engine;
    QStringList told;
    // Collects each notice, so the test can see that the user is told exactly once.
    const auto previous = report::setNoticeHandler([&told](const QString &n) { told << n; });
    // The leading backslash is accepted too; the notice must still show the resolved path.
    EXPECT_FALSE(engine.loadFromFile(QStringLiteral("\\Relatorio\\RelGrupo.fr3")));
    EXPECT_FALSE(engine.templateFound());
    engine.setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
    // Columns that no template knows: the plain table has to take its headings from the dataset
    // itself.
    auto grupos = std::make_shared<report::Table>(QStringList{"CODIGO", "DESCRICAO", "ATIVO", "LIMITE"});
    // One amount given with a single decimal and one as a whole number, to show that currency is
    // printed with two decimals and a thousands dot: 1.500,50 and 20,00.
    grupos->append({1, QStringLiteral("BEBIDAS"), QStringLiteral("S"), QVariant::fromValue(base::Currency::fromString("1500,5"))});
    grupos->append({2, QStringLiteral("LIMPEZA"), QStringLiteral("N"), QVariant::fromValue(base::Currency(20))});
    engine.setDataset(QStringLiteral("frxDBGrupo"), grupos);
    const QStringList pages = renderPdf(engine, "modelo-ausente-tabela-simples");
    // Restored before the first ASSERT, because the handler refers to the local list told and must
    // not outlive it.
    report::setNoticeHandler(previous);

    ASSERT_EQ(pages.size(), 1);
    const QString expectedNotice = QStringLiteral("Relatório não encontrado: ") + m_dir.file("Relatorio/RelGrupo.fr3");
    EXPECT_EQ(engine.notice(), expectedNotice);
    // The same text reaches the handler and notice(), and it is raised once although the report is
    // also rendered.
    EXPECT_EQ(told, QStringList{expectedNotice});
    const QString page = pages[0];
    // The fallback page takes its title from the template's file name without extension, the
    // company from frxDBEmpresa and the rows from the other dataset.
    for (const char *expected : {"RelGrupo", "MERCADINHO BOA VISTA", "Relatório não encontrado", "CODIGO", "DESCRICAO",
                                 "ATIVO", "LIMITE", "BEBIDAS", "1.500,50", "LIMPEZA", "20,00", "Registros: 2",
                                 "Página 1 de 1", "Emitido em 05/03/2026"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected)));
    }
}

TEST_F(ReportEngineTest, UnreadableTemplate_IsReportedLikeAMissingOne)
{
    // The tags are never closed, so the file exists but cannot be parsed.
    writeTemplate(QStringLiteral("RelQuebrado.fr3"), "<TfrxReport><TfrxReportPage>");
    report::Engine engine;
    EXPECT_FALSE(engine.loadFromFile(QStringLiteral("RelQuebrado.fr3")));
    // The reason differs from that of a missing file, so the user can tell a damaged template from
    // an absent one.
    EXPECT_TRUE(engine.notice().contains(QStringLiteral("não é um arquivo XML válido")));
    engine.setDataset(QStringLiteral("frxDBGrupo"), makeManyProdutos(3, QStringLiteral("X")));
    const QStringList pages = renderPdf(engine, "modelo-ilegivel");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("não é um arquivo XML válido")));
    // The last row proves that the whole dataset is listed in the fallback table.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PRODUTO NUMERO 3")));
}

TEST_F(ReportEngineTest, UnknownObjectsAndProperties_AreSkipped)
{
    report::Engine engine;
    setUpProdutos(engine);
    // Loading goes on past an object type the engine does not draw, and its name is kept so that a
    // caller can see what was left out.
    EXPECT_TRUE(engine.skippedElements().contains(QStringLiteral("TfrxChartView")));
    const QStringList pages = renderPdf(engine, "objetos-desconhecidos");
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("R$ 8,99"))) << "the memo with an unknown property still prints";
}

TEST_F(ReportEngineTest, ChildBandsThatLoop_StopInsteadOfHanging)
{
    // The title calls A, A calls B and B calls A again, so following the links without a limit
    // would never end.
    writeTemplate(QStringLiteral("RelLaco.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1">
<TfrxReportTitle Name="T" Top="0" Height="10" Child="A"/>
<TfrxChild Name="A" Top="20" Height="10" Child="B"><TfrxMemoView Left="0" Top="0" Width="100" Height="10" Text="a"/></TfrxChild>
<TfrxChild Name="B" Top="40" Height="10" Child="A"><TfrxMemoView Left="0" Top="0" Width="100" Height="10" Text="b"/></TfrxChild>
</TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelLaco.fr3")));
    const QString text = renderPdf(engine, "bandas-filhas-em-laco").join(u'\n');
    // Each child band prints a single letter and the page holds no other text, so counting the
    // letters counts the bands: eight of each when the chain stops at 16.
    EXPECT_EQ(text.count(QLatin1Char('a')) + text.count(QLatin1Char('b')), 16) << "the chain is cut after 16 links";
}

TEST_F(ReportEngineTest, Pictures_ComeFromAFieldAFileOrTheTemplateItself)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Saved in the program folder itself, not under Relatorio; the relative FileLink in the
    // template is resolved from there.
    ASSERT_TRUE(image.save(m_dir.file(QStringLiteral("logo.png"))));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The same image in memory, for the picture embedded in the template.
    image.save(&buffer, "PNG");
    // The embedded form: the graphic's class name, length-prefixed, then the graphic's bytes, in hex.
    const QByteArray embedded = (QByteArray(1, char(9)) + "TPngImage" + buffer.data()).toHex().toUpper();
    // Five pictures, one per source: a field of the company dataset, a file, the embedded bytes, a
    // field that holds text, and a file that does not exist.
    writeTemplate(QStringLiteral("RelFotos.fr3"), QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1">
<TfrxReportTitle Name="T" Top="0" Height="120">
<TfrxPictureView Name="P1" Left="0" Top="0" Width="60" Height="60" DataSetName="frxDBEmpresa" DataField="LOGOMARCA"/>
<TfrxPictureView Name="P2" Left="100" Top="0" Width="60" Height="60" FileLink="logo.png"/>
<TfrxPictureView Name="P3" Left="200" Top="0" Width="60" Height="60" Picture.PropData=")") + embedded + R"("/>
<TfrxPictureView Name="P4" Left="300" Top="0" Width="60" Height="60" DataSetName="frxDBEmpresa" DataField="FANTASIA"/>
<TfrxPictureView Name="P5" Left="400" Top="0" Width="60" Height="60" FileLink="nao-existe.png"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    // Sources that give no picture do not make the load fail; they matter only when the band is
    // drawn.
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelFotos.fr3")));
    engine.setDataset(QStringLiteral("frxDBEmpresa"), makeEmpresa());
    const QString pdf = m_dir.file(QStringLiteral("fotos.pdf"));
    engine.exportPdf(pdf);
    testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/imagens.pdf"), pdf);
    // The three readable pictures are in the file; a text field and a missing file draw nothing.
    EXPECT_EQ(pdfImageCount(pdf), 3);
}

TEST_F(ReportEngineTest, TemplateNames_ResolveInTheProgramsReportFolderWhateverTheSpelling)
{
    installTemplate(QStringLiteral("RelProdutosGrupo.fr3"), QStringLiteral("RelProdutosGrupo.fr3"));
    const QString expected = m_dir.file(QStringLiteral("Relatorio/RelProdutosGrupo.fr3"));
    // The same template with a bare name, with the folder, with a leading separator of either kind
    // and in another letter case. All must give one path, spelled as the file is on disk.
    for (const char *name : {"RelProdutosGrupo.fr3", "Relatorio\\RelProdutosGrupo.fr3", "\\Relatorio\\RelProdutosGrupo.fr3",
                             "relprodutosgrupo.FR3", "/Relatorio/RelProdutosGrupo.fr3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(report::templatePath(QString::fromUtf8(name)), expected);
        EXPECT_TRUE(report::templateExists(QString::fromUtf8(name)));
    }
    // A path that is already complete comes back unchanged and is not placed under the report
    // folder again.
    EXPECT_EQ(report::templatePath(expected), expected);
    EXPECT_FALSE(report::templateExists(QStringLiteral("RelOutro.fr3")));
    // A folder copied as "RELATORIO" is found too.
    ASSERT_TRUE(QDir(m_dir.path()).rename(QStringLiteral("Relatorio"), QStringLiteral("RELATORIO")));
    // The result carries the folder's real spelling, which a case-sensitive file system needs to
    // open the file.
    EXPECT_EQ(report::templatePath(QStringLiteral("Relatorio\\RelProdutosGrupo.fr3")),
              m_dir.file(QStringLiteral("RELATORIO/RelProdutosGrupo.fr3")));
}

TEST_F(ReportEngineTest, ChildBandsAndSecondTemplatePage_PrintInOrder)
{
    // The first page sets its own paper and the second does not. The child band is linked by name
    // to the master band, and COUNT(M2) stands in a title that is printed before the rows it
    // counts.
    writeTemplate(QStringLiteral("RelDuas.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
<TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="210">
<TfrxMasterData Name="M" Top="20" Height="20" DataSetName="frxDBProduto" Child="Obs">
<TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="Item [frxDBProduto.&#34;CODIGO&#34;]"/>
</TfrxMasterData>
<TfrxChild Name="Obs" Top="50" Height="20">
<TfrxMemoView Left="20" Top="0" Width="300" Height="18" Text="obs. do item [Line#]"/>
</TfrxChild>
</TfrxReportPage>
<TfrxReportPage Name="Page2">
<TfrxReportTitle Name="T2" Top="0" Height="20"><TfrxMemoView Left="0" Top="0" Width="300" Height="18" Text="Anexo: [COUNT(M2)] itens"/></TfrxReportTitle>
<TfrxMasterData Name="M2" Top="30" Height="20" DataSetName="frxDBProduto"/>
</TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelDuas.fr3")));
    engine.setDataset(QStringLiteral("frxDBProduto"), makeManyProdutos(2, QStringLiteral("A")));
    const auto prepared = engine.prepared();
    ASSERT_EQ(prepared->pageCount(), 2);
    EXPECT_DOUBLE_EQ(prepared->pages[0].widthMm, 148);
    // Page2 gives no paper size, so it gets the default width of 210 and not the 148 of the page
    // before it.
    EXPECT_DOUBLE_EQ(prepared->pages[1].widthMm, 210);
    const QStringList pages = renderPdf(engine, "bandas-filhas-e-segunda-pagina");
    ASSERT_EQ(pages.size(), 2);
    // pdftotext pads lines with spaces to keep the layout; simplified() removes them, so only
    // words and order are compared.
    QStringList lines;
    for (const QString &l : pages[0].split(u'\n', Qt::SkipEmptyParts))
        lines << l.simplified();
    // The child is printed after each master row and not once at the end, and Line# within it is
    // the number of that row.
    EXPECT_EQ(lines.join(u'|').toStdString(), "Item 1|obs. do item 1|Item 2|obs. do item 2");
    // The title already knows the final count of 2, although its rows come below it.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Anexo: 2 itens")));
}

TEST_F(ReportEngineTest, LabelSheet_FillsColumnsLeftToRightThenLines)
{
    // Three columns of 250 with a gap of 4, so labels start 254 apart across and one band height,
    // 96, apart down. The page has only a left and a top margin set, as the positions below depend
    // on those two.
    writeTemplate(QStringLiteral("Etiqueta33.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" LeftMargin="5" TopMargin="10">
<TfrxMasterData Name="Etq" Top="0" Height="96" DataSetName="frxDBProduto" Columns="3" ColumnWidth="250" ColumnGap="4">
<TfrxMemoView Name="D" Left="4" Top="2" Width="240" Height="16" Text="[frxDBProduto.&#34;DESCRICAO&#34;]"/>
<TfrxMemoView Name="P" Left="4" Top="18" Width="240" Height="18" DisplayFormat.FormatStr="R$ #,##0.00" DisplayFormat.Kind="fkNumeric" Text="[frxDBProduto.&#34;PR_VENDA&#34;]"/>
<TfrxBarCodeView Name="B" Left="30" Top="40" Width="180" Height="50" BarType="bcCodeEAN13" Expression="&#60;frxDBProduto.&#34;CODBARRA&#34;&#62;"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Etiqueta33.fr3")));
    engine.setDataset(QStringLiteral("frxDBProduto"), makeManyProdutos(7, QStringLiteral("A")));
    const auto prepared = engine.prepared();
    ASSERT_EQ(prepared->pageCount(), 1);
    // Positions are taken from the prepared pages, as the text of the PDF would not give exact
    // coordinates.
    std::vector<QPointF> labels; // where each description was put
    for (const report::PreparedItem &item : prepared->pages[0].items) {
        // The price is a text item too, so the beginning of the description picks out one item per
        // label.
        if (item.kind == report::PreparedItem::Kind::Text && item.text.startsWith(QStringLiteral("PRODUTO")))
            labels.push_back(item.rect.topLeft());
    }
    ASSERT_EQ(labels.size(), 7u);
    // Margins are in millimetres and band positions in report units, hence the conversion; 4 and 2
    // are the memo's own offset within the label.
    const double left = 5 * report::kUnitsPerMm + 4, top = 10 * report::kUnitsPerMm + 2;
    // Seven labels fill two lines of three and leave one at the start of the third, at top + 2 ×
    // 96.
    const std::vector<QPointF> expected = {{left, top}, {left + 254, top}, {left + 508, top},
                                           {left, top + 96}, {left + 254, top + 96}, {left + 508, top + 96},
                                           {left, top + 192}};
    // A small tolerance is enough, since converting millimetres leaves rounding in the last
    // digits.
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(labels[i].x(), expected[i].x(), 0.01);
        EXPECT_NEAR(labels[i].y(), expected[i].y(), 0.01);
    }
    const QString text = renderPdf(engine, "etiquetas").join(u'\n');
    // The seventh product costs 7 + 0,10, so the last label was rendered with its own row.
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 7,10")));
}

TEST_F(ReportEngineTest, RollPage_GrowsWithItsContentInsteadOfBreaking)
{
    // EndlessHeight turns the paper height of 100 into a starting value: 60 rows need far more,
    // and ordinary paper would break into several pages.
    writeTemplate(QStringLiteral("RelPedidoVenda80mm.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="80" PaperHeight="100" LeftMargin="3" RightMargin="3" TopMargin="5" BottomMargin="5" EndlessHeight="True">
<TfrxMasterData Name="Itens" Top="10" Height="15" DataSetName="frxDBProduto">
<TfrxMemoView Left="0" Top="0" Width="280" Height="15" Text="[frxDBProduto.&#34;DESCRICAO&#34;]"/>
</TfrxMasterData>
<TfrxPageFooter Name="Rodape" Top="40" Height="20">
<TfrxMemoView Left="0" Top="0" Width="280" Height="18" Text="Itens: [COUNT(Itens)]"/>
</TfrxPageFooter></TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelPedidoVenda80mm.fr3")));
    engine.setDataset(QStringLiteral("frxDBProduto"), makeManyProdutos(60, QStringLiteral("A")));
    const auto prepared = engine.prepared();
    ASSERT_EQ(prepared->pageCount(), 1);
    // 60 rows of 15 plus the footer of 20 make 920 units, converted to millimetres, with 5 of
    // margin above and below. The Top values 10 and 40 of the bands add no space; only their
    // heights count.
    EXPECT_NEAR(prepared->pages[0].heightMm, 5 + (60 * 15 + 20) / report::kUnitsPerMm + 5, 0.01);
    const QStringList pages = renderPdf(engine, "bobina");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PRODUTO NUMERO 60")));
    // The footer follows the last row on the same page, so its count covers all the rows.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Itens: 60")));
}

TEST_F(ReportEngineTest, VariableCallback_SeesTheKnownValueAndMayChangeIt)
{
    // FFPG has a default in the template, written as a quoted expression, so its value is the text
    // without the quotes. FPG and SALDO are not declared there.
    writeTemplate(QStringLiteral("RelVar.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><Variables><item Name="FFPG" Value="'Pagamentos:'"/></Variables>
<TfrxReportPage Name="Page1" PaperWidth="80" PaperHeight="100" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5">
<TfrxReportTitle Name="T" Top="0" Height="60">
<TfrxMemoView Name="A" Left="0" Top="0" Width="280" Height="18" Text="[FFPG]"/>
<TfrxMemoView Name="B" Left="0" Top="20" Width="280" Height="18" Text="[FPG]|[SALDO]"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    report::Engine engine;
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("RelVar.fr3")));
    // Set from the program; the callback must be asked about it all the same.
    engine.setVariable(QStringLiteral("SALDO"), QVariant::fromValue(base::Currency::fromString("-12,5")));
    QStringList asked;
    // Runs while the report is prepared. value arrives holding what is known so far, and what the
    // callback leaves there counts when it returns true.
    engine.setVariableCallback([&asked](const QString &name, QVariant &value) {
        asked << name;
        if (name == QLatin1String("FFPG")) {
            // Appends to the template's default, which shows that the callback receives the known
            // value and not an empty one.
            value = value.toString() + QStringLiteral(" DINHEIRO:10,00");
            return true;
        }
        if (name == QLatin1String("FPG")) {
            // Nothing else defines FPG, so the callback alone supplies it.
            value = QStringLiteral(" TOTAL:10,00");
            return true;
        }
        // Declining leaves SALDO at the value given by setVariable.
        return false;
    });
    const QStringList pages = renderPdf(engine, "variaveis");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagamentos: DINHEIRO:10,00")));
    // Printed without a number format, the amount keeps its short form -12,5.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("TOTAL:10,00|-12,5")));
    EXPECT_TRUE(asked.contains(QStringLiteral("SALDO")));
}

TEST_F(ReportEngineTest, PageSetup_ChangesThePaperOfTheNextPreparation)
{
    report::Engine engine;
    setUpProdutos(engine);
    // The size of a receipt roll in millimetres, unlike the paper in the template, so the change
    // cannot be missed.
    report::PageSetup roll;
    roll.widthMm = 78.5;
    roll.heightMm = 2000;
    roll.leftMm = roll.rightMm = 5;
    // Pages are counted from 0. It is set after the template is loaded and before prepared(),
    // which is when the paper is read.
    engine.setPageSetup(0, roll);
    const auto pages = engine.prepared();
    // Fatal, as pages[0] is read next.
    ASSERT_FALSE(pages->pages.empty());
    EXPECT_DOUBLE_EQ(pages->pages[0].widthMm, 78.5);
    EXPECT_DOUBLE_EQ(pages->pages[0].heightMm, 2000);
}

TEST_F(ReportEngineTest, SpreadsheetExport_WritesOneRowPerPrintedBandAsUtf8Csv)
{
    report::Engine engine;
    setUpProdutos(engine);
    const QString path = m_dir.file(QStringLiteral("saida.csv"));
    engine.exportSpreadsheet(path);
    testsupport::guardaArquivoArtefato(QStringLiteral("relatorios/produtos-por-grupo.csv"), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8 and show the
    // accents correctly.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark, which would otherwise stick to the first line. Lines end
    // in CR and LF.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("CÓDIGO;DESCRIÇÃO;CÓD.BARRA;PREÇO")));
    // The report has three pages, but in a sheet a repeated heading would land among the data.
    EXPECT_EQ(lines.count(QStringLiteral("CÓDIGO;DESCRIÇÃO;CÓD.BARRA;PREÇO")), 1) << "the column header once";
    // Three cells against four in the heading: the bar code gives no cell in this row, so the
    // price comes straight after the description.
    EXPECT_TRUE(lines.contains(QStringLiteral("000001;REFRIGERANTE COLA 2L;R$ 8,99")));
    // A band with several texts becomes one line, its cells separated by semicolons.
    EXPECT_TRUE(lines.contains(QStringLiteral("Conferido por: ______________;TOTAL GERAL: R$ 1.282,24;Produtos listados: 6")));
    EXPECT_FALSE(bytes.contains("Pág.")) << "page footers stay out of the spreadsheet";
}

TEST_F(ReportEngineTest, PdfExportToAnUnwritablePlace_FailsWithAMessageAndLeavesNoFile)
{
    report::Engine engine;
    setUpProdutos(engine);
    // Neither folder in this path exists, and the export must not create them.
    const QString path = m_dir.file(QStringLiteral("nao/existe/saida.pdf"));
    try {
        engine.exportPdf(path);
        // Reached only when the export does not throw; FAIL ends the test there.
        FAIL() << "no error";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Não foi possível gravar o arquivo")));
    }
    // The error alone is not enough: no empty or partial file may be left either.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReportEngineTest, Print_GoesToTheInstalledPrinterAndFailsClearlyWithoutOne)
{
    report::Engine engine;
    setUpProdutos(engine);
    // With an empty handler the program has no way to print, and the engine must say so instead of
    // doing nothing.
    const auto previous = report::setPrinterHandler({});
    try {
        engine.print(QStringLiteral("Caixa"));
        FAIL() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressão de relatórios não está disponível neste programa."));
    }
    // What a printer of the computer receives: the prepared pages and at least one copy.
    struct Printed {
        QString printer;
        int pages = 0;
        int copies = 0;
    } printed;
    struct Recording final : report::Printer {
        // The name is written on construction, so merely creating a printer leaves a trace even if
        // nothing is printed.
        Recording(Printed &to, const QString &name) : m_to(to) { m_to.printer = name; }
        void print(const report::PreparedReport &report, int copies) override
        {
            m_to.pages = report.pageCount();
            m_to.copies = copies;
        }
        Printed &m_to;
    };
    // The handler is a factory: the engine asks it for a printer by name and then calls print on
    // what it returns.
    report::setPrinterHandler([&printed](const QString &name) { return std::make_unique<Recording>(printed, name); });
    try {
        engine.print(QString());
        FAIL() << "no error";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhuma impressora configurada."));
    }
    // The name is checked before the factory is called, so the record is still untouched.
    EXPECT_TRUE(printed.printer.isEmpty()) << "no printer is opened without a name";
    // Zero copies is raised to one, as the count of 1 below shows.
    engine.print(QStringLiteral("Caixa"), 0);
    report::setPrinterHandler(previous);
    EXPECT_EQ(printed.printer, QStringLiteral("Caixa"));
    // The printer gets the whole prepared report: one page per product group.
    EXPECT_EQ(printed.pages, 3);
    EXPECT_EQ(printed.copies, 1);
}

TEST_F(ReportEngineTest, Preview_GoesToTheInstalledWindowAndFailsClearlyWithoutOne)
{
    report::Engine engine;
    setUpProdutos(engine);
    const auto previous = report::setPreviewHandler({});
    // Without a preview window the call throws, so a caller cannot mistake it for a shown report.
    EXPECT_THROW(engine.showPreview(), base::Error);
    int shownPages = 0;
    // The handler receives the prepared pages, not the engine, so a window needs nothing else to
    // show them.
    report::setPreviewHandler([&shownPages](std::shared_ptr<const report::PreparedReport> r) { shownPages = r->pageCount(); });
    engine.showPreview();
    // Put back before the check, since this handler writes to a local variable of the test.
    report::setPreviewHandler(previous);
    EXPECT_EQ(shownPages, 3);
}

TEST_F(ReportEngineTest, Clear_ForgetsTemplateAndVariablesButKeepsDatasets)
{
    report::Engine engine;
    setUpProdutos(engine);
    engine.clear();
    // After clear there is no template, so the next rendering takes the same path as a missing
    // one.
    EXPECT_FALSE(engine.templateFound());
    const QStringList pages = renderPdf(engine, "apos-limpar");
    ASSERT_FALSE(pages.isEmpty());
    // The text came from the variable PARAMETRO, so its absence shows that the variable is gone.
    EXPECT_FALSE(pages.join(u'\n').contains(QStringLiteral("ORDERNADO")));
    // The products were set before clear and never again, so finding them here shows that the
    // datasets stayed.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("REFRIGERANTE COLA 2L"))) << "the plain table of the datasets";
}

} // namespace
