// The summarised DANFE of the NF-e list, one label page per document, to files and into a stream,
// through the list's printing as the screens call it; and the list's DANFE into one stream. The
// PDF read back with pdftotext (each key, issuer, recipient and total) and its Code 128 with zbarimg.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/print/DANFeComponenteNFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "documents/print/Formatos.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using namespace docprint;
using namespace impressaotestes;

namespace {

// Prints a list of two notes through the component's NotasFiscais, as summarised labels or as full
// DANFEs, and compares the output with the notes it loaded. ListaComDANFE wires layout, adapter
// and component together and loads these files in order, so index i of the list, file i and stream
// page i belong to the same note. The tests loop over a fixed 2, so a change in the number of
// samples must be carried into those loops and counts.
const QStringList kAmostras{QStringLiteral("35180834128745000152550010000474491454651420-nfe.xml"),
                            QStringLiteral("26180875335849000115550010000016871192213331-nfe.xml")};

// Member order matters: members are built in the order declared, so the layout exists before the
// adapter that takes it, and they are destroyed in reverse, the component first.
struct ListaComDANFE {
    ListaComDANFE() : danfe(layout)
    {
        layout.PathPDF = pasta.path();
        componente.SetDANFE(&danfe);
        // A failed load is recorded but does not stop the constructor, since googletest's fatal
        // assertions return and cannot be used in a constructor; the tests would then run with
        // fewer notes.
        for (const QString &a : kAmostras)
            EXPECT_TRUE(componente.NotasFiscais().LoadFromFile(QStringLiteral(PRINT_SAMPLES "/nfe/") + a)) << a.toStdString();
    }
    // Unlinks while the component and the adapter are both still alive, as members are destroyed
    // only after this body has run.
    ~ListaComDANFE() { componente.SetDANFE(nullptr); }

    // A reference to the list's own note, not a copy, so it holds only while the component keeps
    // that entry.
    const docfiscal::TNFe &nota(int i) { return componente.NotasFiscais().Items(i).NFe(); }

    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL layout;
    TDANFeComponenteNFe danfe;
    nfe::TDAZuNFe componente;
};

// Needs two views of the same page: texto with spacing for key, protocol and total, corrido
// without blanks for the names. For a PDF of several notes the caller must pass a single page, or
// one note's data could satisfy another's check.
void confereNota(const QString &texto, const QString &corrido, const docfiscal::TNFe &nfe)
{
    EXPECT_TRUE(texto.contains(docfiscal::FormatarChaveEmGrupos(ChaveNFe(nfe)))) << "chave";
    EXPECT_TRUE(texto.contains(nfe.procNFe.nProt)) << "protocolo";
    EXPECT_TRUE(corrido.contains(semEspacos(nfe.Emit.xNome))) << "emitente";
    EXPECT_TRUE(corrido.contains(semEspacos(nfe.Dest.xNome))) << "destinatário";
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ ") + valor(nfe.Total.ICMSTot.vNF))) << "total";
}

TEST(DANFeResumido, EachNFeGetsItsFileWithKeyPartiesTotalAndReadableBarcode)
{
    ListaComDANFE l;
    l.componente.NotasFiscais().ImprimirResumidoPDF();
    for (int i = 0; i < 2; ++i) {
        // The file name is derived from the key rather than returned by the call, so it also
        // proves that each note got a file of its own.
        const QString pdf = l.pasta.file(ChaveNFe(l.nota(i)) + QStringLiteral("-nfe-resumido.pdf"));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-resumido/") + QFileInfo(pdf).fileName(), pdf);
        EXPECT_EQ(paginasDoPdf(pdf), 1);
        confereNota(reporttest::pdfPages(pdf).join(u'\n'), textoCorrido(pdf), l.nota(i));
        EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300)).contains(ChaveNFe(l.nota(i))));
    }
}

TEST(DANFeResumido, StreamHoldsOnePagePerNFeAndNothingOfWhatItHeld)
{
    ListaComDANFE l;
    QBuffer fluxo;
    fluxo.open(QIODevice::ReadWrite);
    // Old content long enough to show through. A print that started at the front without cutting
    // the stream could leave a tail of x, and one that went on from the current position would
    // fail the %PDF check.
    fluxo.write(QByteArray(200000, 'x'));
    l.componente.NotasFiscais().ImprimirResumidoPDF(fluxo);
    ASSERT_TRUE(fluxo.data().startsWith("%PDF"));
    EXPECT_FALSE(fluxo.data().contains("xxxxxxxxxx"));
    const QString arquivo = l.pasta.file(QStringLiteral("resumido-fluxo.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fluxo.data());
    f.close();
    testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-resumido/fluxo-duas-notas.pdf"), arquivo);
    ASSERT_EQ(paginasDoPdf(arquivo), 2);
    // The page list counts from 0 and gives an empty text when out of range; textoCorrido counts
    // from 1, hence i + 1.
    for (int i = 0; i < 2; ++i)
        confereNota(reporttest::pdfPages(arquivo).value(i), textoCorrido(arquivo, i + 1), l.nota(i));
}

TEST(DANFeResumido, ListDanfeIntoOneStreamHasEveryNoteSheets)
{
    ListaComDANFE l;
    QBuffer fluxo;
    fluxo.open(QIODevice::WriteOnly);
    l.componente.NotasFiscais().ImprimirPDF(fluxo);
    const QString arquivo = l.pasta.file(QStringLiteral("lista.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fluxo.data());
    f.close();
    // The expected total is summed from the layout's own page count for each note, so the test
    // does not depend on how many sheets a sample takes.
    int esperadas = 0;
    for (int i = 0; i < 2; ++i)
        esperadas += l.layout.Paginas(l.nota(i))->pageCount();
    EXPECT_EQ(paginasDoPdf(arquivo), esperadas);
    const QString corrido = textoCorrido(arquivo);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(corrido.contains(semEspacos(docfiscal::FormatarChaveEmGrupos(ChaveNFe(l.nota(i)))))) << i;
}

TEST(DANFeResumido, PrintSendsOneLabelPerNFeToTheNamedPrinter)
{
    ListaComDANFE l;
    // Set up before printing, because the jobs are read from its trabalhos afterwards.
    ImpressorasDoPrograma impressoras;
    l.layout.Impressora = QStringLiteral("Impressora da loja");
    l.componente.NotasFiscais().ImprimirResumido();
    ASSERT_EQ(impressoras.trabalhos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Drops everything up to the first blank and keeps the rest as the PDF's path, further
        // blanks included: "x /a b.pdf" gives "/a b.pdf".
        const QString recebido = impressoras.trabalhos[i].section(u' ', 1);
        EXPECT_EQ(paginasDoPdf(recebido), 1);
        EXPECT_TRUE(textoCorrido(recebido).contains(semEspacos(docfiscal::FormatarChaveEmGrupos(ChaveNFe(l.nota(i)))))) << i;
    }
}

TEST(DANFeResumido, WithoutDanfeTheListRefuses)
{
    nfe::TDAZuNFe componente;
    // Both actions run on the same component, which never had SetDANFE called, and both must give
    // the same message.
    for (const auto &acao : std::vector<std::function<void()>>{[&] { componente.NotasFiscais().ImprimirResumido(); },
                                                               [&] { componente.NotasFiscais().ImprimirResumidoPDF(); }}) {
        try {
            acao();
            // Non-fatal, so the second action is still tried when the first one wrongly prints.
            ADD_FAILURE() << "imprimiu sem DANFE";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Componente DANFE não associado."));
        }
    }
}

} // namespace
