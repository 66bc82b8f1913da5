// Where the transport prints go and what of the printer's settings they carry: the preview when
// MostraPreview asks for it, the named printer with its copies otherwise; the logo, the system
// line and site at the foot, and the margins, for the DACTE, the DAMDFE and their event prints.
#include "ImpressaoTestes.h"
#include "TransporteTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/TempDir.h"
#include "documents/print/DAZuCTeDACTeRL.h"
#include "documents/print/DAZuMDFeDAMDFeRL.h"
#include "documents/print/Desenho.h"
#include "platform/report/Render.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace docprint;
using namespace impressaotestes;
using namespace transportetestes;

namespace {

// Sends the DACTE and DAMDFE components' prints to a preview, a printer or a PDF and reads back
// what came out. The first test counts previews through a handler it installs in the report module
// and puts back at the end, and reads printer jobs from a recorded list. The second gives both
// components the same settings through their common base type, then checks text and images in the
// PDF files and item positions in the prepared pages.
TEST(SaidaTransporte, PreviewWhenAskedElseTheNamedPrinterWithItsCopies)
{
    ImpressorasDoPrograma impressoras;
    int previas = 0;
    // The call hands back the previous handler, kept for the last line. The lambda holds a
    // reference to the local `previas`, so it must not stay installed after the test returns.
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport>) { ++previas; });
    cte::TCTe c;
    cteRodoviario(c, 1);
    mdfe::TMDFe m;
    mdfeRodoviario(m, 1);
    TDAZuCTeDACTeRL dacte;
    TDAZuMDFeDAMDFeRL damdfe;
    dacte.Impressora = damdfe.Impressora = QStringLiteral("Impressora da loja");
    dacte.MostraPreview = damdfe.MostraPreview = true;
    dacte.ImprimirDACTE(&c);
    damdfe.ImprimirDAMDFe(&m);
    EXPECT_EQ(previas, 2);
    EXPECT_TRUE(impressoras.trabalhos.isEmpty());
    dacte.MostraPreview = damdfe.MostraPreview = false;
    // Copies are raised on the DACTE alone. The manifest keeps its own count, so the two jobs must
    // start with "2 " and "1 ".
    dacte.NumCopias = 2;
    dacte.ImprimirDACTE(&c);
    damdfe.ImprimirDAMDFe(&m);
    // Still 2 after four prints: the last two went to the printer without a preview.
    EXPECT_EQ(previas, 2);
    ASSERT_EQ(impressoras.trabalhos.size(), 2);
    EXPECT_TRUE(impressoras.trabalhos[0].startsWith(QStringLiteral("2 ")));
    EXPECT_TRUE(impressoras.trabalhos[1].startsWith(QStringLiteral("1 ")));
    // A job reads as copies, a space, then the printed file. Taking everything from the first
    // space on keeps a path that has spaces in it whole.
    const QString recebido = impressoras.trabalhos[0].section(u' ', 1);
    EXPECT_TRUE(textoCorrido(recebido).contains(semEspacos(c.Emit.xNome)));
    report::setPreviewHandler(anterior);
}

TEST(SaidaTransporte, LogoSystemLineSiteAndMarginsReachEveryPrint)
{
    testsupport::TempDir pasta;
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(20, 80, 160));
    ASSERT_TRUE(logo.save(pasta.file(QStringLiteral("logo.png"))));
    cte::TCTe c;
    cteRodoviario(c, 1);
    mdfe::TMDFe m;
    mdfeRodoviario(m, 1);
    cte::TEventoCTe eventos;
    cte::TInfEventoCollectionItem &e = *eventos.Evento.New();
    e.InfEvento.chCTe = chaveCTe(c);
    e.InfEvento.tpEvento = dfe::teCancelamento;
    TDAZuCTeDACTeRL dacte;
    TDAZuMDFeDAMDFeRL damdfe;
    // The list type is spelled out because `&dacte` and `&damdfe` are different pointer types and
    // the compiler can't deduce a common one.
    for (dfe::TAjustesImpressora *a : std::initializer_list<dfe::TAjustesImpressora *>{&dacte, &damdfe}) {
        a->PathPDF = pasta.path();
        a->Logo = pasta.file(QStringLiteral("logo.png"));
        a->Sistema = QStringLiteral("TRANSPORTE FACIL SISTEMAS | (11) 4002-8922 (11) 4002-8923");
        a->Site = QStringLiteral("www.transportefacil.com.br");
        a->MargemEsquerda = 12;
    }
    dacte.ImprimirDACTEPDF(&c);
    damdfe.ImprimirDAMDFePDF(&m);
    // The three paths come from different places: asked of the component per CT-e, left in a field
    // by the manifest print, and returned by the event print. The first two prints must therefore
    // run before this line.
    const QStringList pdfs{dacte.ArquivoPDF(c), damdfe.ArquivoPDF, dacte.ImprimirEVENTOPDF(eventos, &c)};
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        EXPECT_EQ(reporttest::pdfImageCount(pdf), 1);
        const QString texto = textoCorrido(pdf);
        EXPECT_TRUE(texto.contains(semEspacos(dacte.Sistema)));
        EXPECT_TRUE(texto.contains(QStringLiteral("www.transportefacil.com.br")));
    }
    // Nothing is drawn left of the left margin.
    for (const auto &paginas : {dacte.Paginas(c), damdfe.Paginas(m)})
        for (const report::PreparedPage &p : paginas->pages)
            for (const report::PreparedItem &item : p.items)
                if (item.kind != report::PreparedItem::Kind::Line) {
                    // 12 is the left margin set above, converted to page units; the 0.01 absorbs
                    // rounding. Lines are left out of the check.
                    EXPECT_GE(item.rect.left(), unidades(12) - 0.01);
                }
}

} // namespace
