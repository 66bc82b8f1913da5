// Where a print goes: the preview when MostraPreview asks for it and the program has one, the named
// printer with its copies when the program has printers, and the item options of the A4 DANFE.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/TempDir.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "documents/print/DAZuSATExtrato.h"
#include "platform/base/Paths.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace docfiscal;
using namespace docprint;
using namespace impressaotestes;

namespace {

// Prints sample NF-e through the A4 DANFE and checks where the output lands and what it contains.
// ImpressorasDoPrograma and the preview handler replace global handlers of the report engine, so a
// destination shows up as a job in a list or as a counter going up. Both must be put back: the
// printers by their destructor, the preview by an explicit call. The option tests skip printers,
// write a PDF and search its text with whitespace removed.
TEST(SaidaDANFe, PrintGoesToTheNamedPrinterWithItsCopiesAndNoSpool)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    testsupport::TempDir programa;
    base::ProgramFolderOverride pasta(programa.path());
    ImpressorasDoPrograma impressoras;
    TDAZuNFeDANFeRL danfe;
    danfe.Impressora = QStringLiteral("Impressora da loja");
    danfe.NumCopias = 2;
    danfe.Imprimir(nfe);
    ASSERT_EQ(impressoras.trabalhos.size(), 1);
    EXPECT_TRUE(impressoras.trabalhos[0].startsWith(QStringLiteral("2 ")));
    EXPECT_TRUE(reporttest::pdfPages(impressoras.trabalhos[0].mid(2)).join(u'\n').contains(QStringLiteral("DANFE")));
    EXPECT_FALSE(QDir(programa.path() + QStringLiteral("/Spool")).exists());

    danfe.Impressora = QStringLiteral("Outra");
    EXPECT_THROW(danfe.Imprimir(nfe), base::Error);
}

// One DANFE object prints twice. With the preview on, the handler is called and the printer gets
// no job; with it off, the preview count stays at 1 and one job arrives.
TEST(SaidaDANFe, PreviewIsShownOnlyWhenAskedAndAvailable)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    ImpressorasDoPrograma impressoras;
    int previas = 0;
    // The lambda counts through a reference to a local variable, so the previous handler must be
    // back in place before the test returns.
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport> paginas) {
        ++previas;
        EXPECT_EQ(paginas->pageCount(), 1);
    });
    TDAZuNFeDANFeRL danfe;
    danfe.Impressora = QStringLiteral("Impressora da loja");
    danfe.MostraPreview = true;
    danfe.Imprimir(nfe);
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(impressoras.trabalhos.isEmpty());
    danfe.MostraPreview = false;
    danfe.Imprimir(nfe);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(impressoras.trabalhos.size(), 1);
    report::setPreviewHandler(anterior);
}

// A shop that has named no printer yet sees the document on the screen where the program has a
// preview, instead of "Nenhuma impressora configurada."; without a preview it is still refused.
TEST(SaidaDANFe, NoPrinterNamedShowsThePreviewWhereThereIsOne)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    ImpressorasDoPrograma impressoras;
    TDAZuNFeDANFeRL danfe;
    // A name made only of blanks counts as no printer named, so the printer installed above is not
    // used in its place.
    danfe.Impressora = QStringLiteral("  ");
    // Has to come before the preview handler is set: at this point there is nowhere to show the
    // document, so the print is refused.
    EXPECT_THROW(danfe.Imprimir(nfe), base::Error);
    int previas = 0;
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport> paginas) {
        ++previas;
        EXPECT_EQ(paginas->pageCount(), 1);
    });
    // The same call that threw above now succeeds, with MostraPreview never set; the handler being
    // present is the one thing that changed.
    danfe.Imprimir(nfe);
    report::setPreviewHandler(anterior);
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(impressoras.trabalhos.isEmpty());
}

// Puts a known EAN and a discount of 1.23 on the first item, then prints it under three option
// pairs. The discount is looked for both by its column heading and by its value, printed with a
// decimal comma as 1,23.
TEST(SaidaDANFe, ItemOptionsEanAndDiscountColumn)
{
    TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476711079516696-nfe.xml"));
    nfe.Det[0].Prod.cEAN = QStringLiteral("7891000315507");
    nfe.Det[0].Prod.vDesc = Currency::fromString(QStringLiteral("1.23"));
    testsupport::TempDir pasta;
    struct Caso {
        bool ean;
        TpcnImprimeDescAcrescItem desconto;
        // With idaiComValor the column is expected because this item does have a discount; without
        // the 1.23 set above, that row would not show what it is meant to show.
        bool temEan, temColuna;
    } casos[] = {{false, idaiNunca, false, false}, {true, idaiComValor, true, true}, {true, idaiSempre, true, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "ean " << c.ean << " desconto " << int(c.desconto));
        // A new object for each case keeps the options of one case out of the next.
        TDAZuNFeDANFeRL danfe;
        danfe.PathPDF = pasta.path();
        danfe.ImprimeCodigoEan = c.ean;
        danfe.ImprimeDescAcrescItem = c.desconto;
        const QString texto = textoCorrido(danfe.ImprimirPDF(nfe));
        EXPECT_EQ(texto.contains(QStringLiteral("7891000315507")), c.temEan);
        EXPECT_EQ(texto.contains(QStringLiteral("VALORDESC.")), c.temColuna);
        EXPECT_EQ(texto.contains(QStringLiteral("1,23")), c.temColuna);
    }
}

// Pairs a logo that exists with one that does not. A missing file must leave the DANFE without a
// picture, not stop it, and the system line and site must be printed in both cases.
TEST(SaidaDANFe, LogoAndSystemLineArePrintedWhenSet)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    testsupport::TempDir pasta;
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(20, 80, 160));
    // Fatal, because the first case relies on this file being there.
    ASSERT_TRUE(logo.save(pasta.file(QStringLiteral("logo.png"))));
    struct Caso {
        const char *logo;
        int imagens;
    } casos[] = {{"logo.png", 1}, {"nao-existe.png", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.logo);
        TDAZuNFeDANFeRL danfe;
        danfe.PathPDF = pasta.path();
        danfe.Logo = pasta.file(QString::fromLatin1(c.logo));
        danfe.Sistema = QStringLiteral("SOFTWARE DA LOJA | (11) 4002-8922 (11) 4002-8923");
        danfe.Site = QStringLiteral("www.softwaredaloja.com.br");
        const QString pdf = danfe.ImprimirPDF(nfe);
        // Counts the pictures embedded in the PDF; the expected 0 for the missing logo also shows
        // that the layout adds none of its own.
        EXPECT_EQ(reporttest::pdfImageCount(pdf), c.imagens);
        const QString texto = textoCorrido(pdf);
        // The system line contains spaces and has to be squeezed to match the text; the site has
        // none and is compared as it is.
        EXPECT_TRUE(texto.contains(semEspacos(danfe.Sistema))) << texto.right(200).toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("www.softwaredaloja.com.br")));
    }
}

} // namespace
