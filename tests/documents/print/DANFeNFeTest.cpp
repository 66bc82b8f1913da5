// The A4 DANFE of the published NF-e: the PDF read back with pdftotext (key in groups of four,
// protocol, parties, every item once, totals) and its Code 128 read with zbarimg at 300 dpi;
// page continuation, landscape, the homologation, contingency and cancelled marks, and the
// file names and refusals of the printing operations.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "documents/print/Formatos.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using namespace dfe;

using namespace docfiscal;
using namespace docprint;
using namespace impressaotestes;

namespace {

// Prints NF-e documents through a TDAZuNFeDANFeRL and judges the finished PDF from outside, by its
// text, its page count and its decoded bar codes. The usual path is to load a TNFe with lerNFe,
// alter it if the case needs it, point PathPDF at a temporary folder, call ImprimirPDF and read
// back the path it returns. Grouped keys and formatted values are sought in text that keeps its
// spacing, while names and descriptions are compared with blanks removed on both sides. The two
// parameterised fixtures hold no state, and the tests build their own document and layout object,
// so a setting changed in one does not reach another.
class DANFeAmostra : public ::testing::TestWithParam<QString> {};

TEST_P(DANFeAmostra, PdfShowsKeyProtocolPartiesEveryItemOnceAndTotals_AndItsBarcodeReads)
{
    const TNFe nfe = lerNFe(GetParam());
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-") + QFileInfo(pdf).fileName(), pdf);

    const QString chave = ChaveNFe(nfe);
    const QString texto = reporttest::pdfPages(pdf).join(u'\n');
    // Second view of the same PDF, with blanks removed. What is sought in it must go through
    // semEspacos first, or a name of several words would not be found.
    const QString corrido = textoCorrido(pdf);
    EXPECT_TRUE(texto.contains(FormatarChaveEmGrupos(chave))) << "chave em grupos de quatro";
    EXPECT_TRUE(texto.contains(nfe.procNFe.nProt)) << "protocolo";
    EXPECT_TRUE(texto.contains(dataHora(nfe.procNFe.dhRecbto))) << "data do protocolo";
    EXPECT_TRUE(corrido.contains(semEspacos(nfe.Emit.xNome))) << "emitente";
    EXPECT_TRUE(corrido.contains(semEspacos(nfe.Dest.xNome))) << "destinatário";
    EXPECT_TRUE(texto.contains(valor(nfe.Total.ICMSTot.vNF))) << "valor total da nota";
    EXPECT_TRUE(texto.contains(valor(nfe.Total.ICMSTot.vProd))) << "valor dos produtos";

    // Each description as often as the document has it: none lost at a page break, none twice.
    QMap<QString, int> esperado;
    // Counts by description without blanks, so items that repeat a description share one entry and
    // the expected number is how often it occurs in the document.
    for (int i = 0; i < nfe.Det.Count(); ++i)
        ++esperado[semEspacos(nfe.Det[i].Prod.xProd)];
    // Takes out the hits that belong to longer descriptions. With PARAFUSO once and PARAFUSO INOX
    // twice, the text holds PARAFUSO three times; the longer one accounts for 2 * 1 of them, which
    // leaves the expected 1. Without this step a description contained in another would look
    // repeated.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
        int vezes = ocorrencias(corrido, it.key());
        // Another item whose description contains this one counts apart.
        for (auto outro = esperado.cbegin(); outro != esperado.cend(); ++outro)
            if (outro.key() != it.key() && outro.key().contains(it.key()))
                vezes -= outro.value() * ocorrencias(outro.key(), it.key());
        EXPECT_EQ(vezes, it.value()) << it.key().toStdString();
    }

    // The list may hold other codes besides the key; the check only asks that the full key is
    // among those read from page 1.
    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(chave)) << lidos.join(u',').toStdString();
}

// The suffix is the last 12 of the first 44 characters, so
// 35180834128745000152550010000476861118934859-nfe.xml becomes 861118934859. Names given to
// googletest must be unique and free of hyphens and dots, which rules out the whole file name.
INSTANTIATE_TEST_SUITE_P(AmostrasPublicadas, DANFeAmostra, ::testing::ValuesIn(amostrasNFe()),
                         [](const auto &info) { return info.param.left(44).right(12).toStdString(); });

TEST(DANFeNFe, FortyOneItemsContinueOnTheSecondSheet)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476861118934859-nfe.xml"));
    // Guards the index used below: Det counts from zero, so the last of 41 items is Det[40].
    ASSERT_EQ(nfe.Det.Count(), 41);
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    ASSERT_EQ(paginasDoPdf(pdf), 2);
    const QStringList paginas = reporttest::pdfPages(pdf);
    // Must hold before paginas[1] is read; a fatal assertion stops the test here instead of
    // indexing past the end.
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("FOLHA 1/2")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("FOLHA 2/2")));
    // The second sheet repeats the header with the key, and carries the last item.
    EXPECT_TRUE(paginas[1].contains(FormatarChaveEmGrupos(ChaveNFe(nfe))));
    // textoCorrido numbers pages from 1, whereas the paginas list counts from 0, so page 2 here is
    // paginas[1] above.
    EXPECT_TRUE(textoCorrido(pdf, 2).contains(semEspacos(nfe.Det[40].Prod.xProd)));
    // Code and description are joined to tie the match to this very item; the description alone
    // could also belong to an earlier item that rightly stands on sheet 1.
    EXPECT_FALSE(textoCorrido(pdf, 1).contains(semEspacos(nfe.Det[40].Prod.cProd) + semEspacos(nfe.Det[40].Prod.xProd)));
}

TEST(DANFeNFe, LongComplementaryInformationContinuesOnASheetOfItsOwn)
{
    TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    QStringList palavras;
    // Padding to four digits gives obs0001 to obs0900, so no word is contained in another.
    // Unpadded, obs1 would also be found inside obs10 and the count of exactly one at the end
    // would fail.
    for (int i = 1; i <= 900; ++i)
        palavras << QStringLiteral("obs%1").arg(i, 4, 10, QLatin1Char('0'));
    nfe.InfAdic.infCpl = palavras.join(u' ');
    // Drops the sample's own text from this field, leaving the numbered words as the long text
    // under test.
    nfe.InfAdic.infAdFisco.clear();
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    // Handed over before the first fatal assertion, so the PDF is available for inspection even if
    // the page count turns out wrong.
    testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-informacoes-longas.pdf"), pdf);
    const int folhas = paginasDoPdf(pdf);
    // Only a minimum is fixed, because the number of sheets depends on how much text fits; the
    // checks below use the count actually found.
    ASSERT_GE(folhas, 2);
    const QStringList paginas = reporttest::pdfPages(pdf);
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)")));
    // Both %1 markers take the same number, so with 2 sheets the last one must say FOLHA 2/2.
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("FOLHA %1/%1").arg(folhas)));
    // Every word once, none lost at the cut and none repeated.
    const QString corrido = textoCorrido(pdf);
    // Fatal on purpose of the loop's size: the first wrong word ends the test, where a non-fatal
    // check could report up to 900 failures.
    for (const QString &p : palavras)
        ASSERT_EQ(ocorrencias(corrido, p), 1) << p.toStdString();
}

TEST(DANFeNFe, LandscapeTurnsThePageAndKeepsTheBlocks)
{
    const TNFe nfe = lerNFe(QStringLiteral("26180875335849000115550010000016871192213331-nfe.xml"));
    TDAZuNFeDANFeRL danfe;
    danfe.TipoDANFE = tiPaisagem;
    // Paginas gives the composed pages as objects, so the size can be checked in millimetres
    // before any PDF is written; PathPDF is not set yet at this point. The same danfe, still in
    // landscape, then prints the file.
    const auto paginas = danfe.Paginas(nfe);
    ASSERT_EQ(paginas->pageCount(), 1);
    // A4 on its side: 297 mm wide and 210 mm high.
    EXPECT_DOUBLE_EQ(paginas->pages[0].widthMm, 297);
    EXPECT_DOUBLE_EQ(paginas->pages[0].heightMm, 210);
    testsupport::TempDir pasta;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-paisagem.pdf"), pdf);
    const QString texto = reporttest::pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(texto.contains(FormatarChaveEmGrupos(ChaveNFe(nfe))));
    EXPECT_TRUE(texto.contains(QStringLiteral("DADOS ADICIONAIS")));
    EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300)).contains(ChaveNFe(nfe)));
}

// One row of the marks table: how to change the document or the layout, and which texts must and
// must not appear afterwards. An empty list simply checks nothing on that side.
struct CasoMarca {
    // Serves both as the test's name suffix and as part of the artefact's file name, so it has to
    // be unique and made of letters and digits.
    const char *nome;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever they
    // need must come through the two arguments.
    void (*preparar)(TNFe &, TDAZuNFeDANFeRL &);
    // Sought in text that keeps its spacing, so each entry must match the words as they stand on
    // one line of the print.
    QStringList presentes;
    QStringList ausentes;
};

class DANFeMarcas : public ::testing::TestWithParam<CasoMarca> {};

TEST_P(DANFeMarcas, MarkIsPrintedOnlyWhenItApplies)
{
    TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    TDAZuNFeDANFeRL danfe;
    // Runs after loading and before printing, on objects local to this test, so a row's changes
    // show in its own PDF and do not leak into the next row.
    GetParam().preparar(nfe, danfe);
    testsupport::TempDir pasta;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirPDF(nfe);
    testsupport::guardaArquivoArtefato(QStringLiteral("print/danfe-marca-%1.pdf").arg(QLatin1String(GetParam().nome)),
                                       pdf);
    const QString texto = reporttest::pdfPages(pdf).join(u'\n');
    for (const QString &t : GetParam().presentes)
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    for (const QString &t : GetParam().ausentes)
        EXPECT_FALSE(texto.contains(t)) << t.toStdString();
}

// The Normal row is the baseline: the untouched sample must show none of the marks and no ISSQN
// block, which is what gives the other rows their meaning. Cancellation is reached by two separate
// routes, the layout's NFeCancelada flag and a protocol with cStat 101, and both must give the
// same mark.
INSTANTIATE_TEST_SUITE_P(
    Marcas, DANFeMarcas,
    ::testing::Values(
        CasoMarca{"Normal", [](TNFe &, TDAZuNFeDANFeRL &) {}, {},
                  {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("CONTINGÊNCIA"), QStringLiteral("CANCELADA"),
                   QStringLiteral("CÁLCULO DO ISSQN")}},
        CasoMarca{"Homologacao", [](TNFe &n, TDAZuNFeDANFeRL &) { n.Ide.tpAmb = taHomologacao; },
                  {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO")},
                  {QStringLiteral("CANCELADA")}},
        CasoMarca{"Contingencia",
                  [](TNFe &n, TDAZuNFeDANFeRL &) {
                      n.Ide.tpEmis = teContingencia;
                      n.Ide.dhCont = QDateTime(QDate(2018, 8, 20), QTime(10, 0));
                      n.Ide.xJust = QStringLiteral("SERVIDOR DA SEFAZ FORA DO AR");
                      // Replaces the sample's protocol with a default one, since a note issued in
                      // contingency is printed before it has been authorised.
                      n.procNFe = TProcNFe();
                  },
                  {QStringLiteral("DANFE EM CONTINGÊNCIA"), QStringLiteral("SERVIDOR DA SEFAZ FORA DO AR")},
                  {QStringLiteral("SEM VALOR FISCAL")}},
        CasoMarca{"Cancelada", [](TNFe &, TDAZuNFeDANFeRL &d) { d.NFeCancelada = true; },
                  {QStringLiteral("NF-e CANCELADA")}, {QStringLiteral("SEM VALOR FISCAL")}},
        CasoMarca{"CanceladaPeloProtocolo", [](TNFe &n, TDAZuNFeDANFeRL &) { n.procNFe.cStat = 101; },
                  {QStringLiteral("NF-e CANCELADA")}, {}},
        CasoMarca{"ComServicos",
                  [](TNFe &n, TDAZuNFeDANFeRL &) {
                      // The municipal registration is one of the texts expected beside the ISSQN
                      // block, so it is set together with the service totals.
                      n.Emit.IM = QStringLiteral("4455667");
                      n.Total.ISSQNtot.vServ = Currency::fromString(QStringLiteral("150.00"));
                      n.Total.ISSQNtot.vBC = Currency::fromString(QStringLiteral("150.00"));
                      // 7.50 is 5% of the 150.00 base; it is entered with a point and expected on
                      // paper with a comma, as 7,50.
                      n.Total.ISSQNtot.vISS = Currency::fromString(QStringLiteral("7.50"));
                  },
                  {QStringLiteral("CÁLCULO DO ISSQN"), QStringLiteral("4455667"), QStringLiteral("7,50")},
                  {QStringLiteral("CANCELADA")}}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(DANFeNFe, PdfNameIsTheKeyOrTheDocumentName)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    // Mixes both separators on purpose of the check below, which expects plain slashes. Nothing
    // here creates the PDF and NFe subfolders, so the file can only exist afterwards if printing
    // made them.
    danfe.PathPDF = pasta.path() + QStringLiteral("/PDF\\NFe");
    EXPECT_EQ(danfe.ImprimirPDF(nfe), pasta.path() + QStringLiteral("/PDF/NFe/") + ChaveNFe(nfe) + QStringLiteral("-nfe.pdf"));
    EXPECT_TRUE(QFileInfo::exists(danfe.ArquivoPDF));
    // With a document name set, it replaces the key and the -nfe suffix as well; only .pdf is
    // added. The same layout object is reused, so the name takes effect on the next print.
    danfe.NomeDocumento = QStringLiteral("NFe Numero 47612 Serie 1");
    EXPECT_EQ(danfe.ImprimirPDF(nfe), pasta.path() + QStringLiteral("/PDF/NFe/NFe Numero 47612 Serie 1.pdf"));
    EXPECT_TRUE(QFileInfo::exists(danfe.ArquivoPDF));
}

TEST(DANFeNFe, PdfIntoAStreamReplacesWhatItHeld)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    TDAZuNFeDANFeRL danfe;
    QByteArray bytes("conteudo anterior que deve sumir");
    // The buffer works directly on bytes, so what the print writes can be examined there without
    // asking the buffer for it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Puts the position at the end of the old content. A print that merely went on writing from
    // here would leave the old text in front, and the %PDF- check would fail.
    buffer.seek(buffer.size());
    danfe.ImprimirPDF(nfe, buffer);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_FALSE(bytes.contains("conteudo anterior"));
    testsupport::TempDir pasta;
    testsupport::guardaArtefato(QStringLiteral("print/danfe-stream.pdf"), bytes);
    // The text reader takes a file path, so the bytes go through a temporary file, which is closed
    // before it is read to have everything on disk.
    QFile copia(pasta.file(QStringLiteral("stream.pdf")));
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write(bytes);
    copia.close();
    EXPECT_TRUE(reporttest::pdfPages(copia.fileName()).join(u'\n').contains(FormatarChaveEmGrupos(ChaveNFe(nfe))));
}

TEST(DANFeNFe, WithoutLayoutThePrintIsRefused)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    try {
        ImprimirDocumentos(nullptr, {&nfe});
        // Reached only if no exception came; FAIL records a fatal failure and returns, it does not
        // throw, so the handler below cannot mistake it for the refusal.
        FAIL() << "imprimiu sem DANFE";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Componente DANFE não associado."));
    }
    EXPECT_THROW(ImprimirDocumentosPDF(nullptr, {&nfe}), base::Error);
}

TEST(DANFeNFe, HeadlessPrintWritesSpoolPdf)
{
    const TNFe nfe = lerNFe(QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml"));
    testsupport::TempDir programa;
    // Must be in force before Imprimir, because the expected spool path lies under the program
    // folder.
    base::ProgramFolderOverride pasta(programa.path());
    TDAZuNFeDANFeRL danfe;
    danfe.Impressora = QStringLiteral("Impressora da loja");
    danfe.Imprimir(nfe);
    // Imprimir is called here without taking a path from it, so ArquivoPDF is how the test learns
    // where the print went: the Spool folder, with the key as name.
    EXPECT_EQ(danfe.ArquivoPDF, programa.path() + QStringLiteral("/Spool/") + ChaveNFe(nfe) + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFileInfo::exists(danfe.ArquivoPDF));
    EXPECT_TRUE(reporttest::pdfPages(danfe.ArquivoPDF).join(u'\n').contains(FormatarChaveEmGrupos(ChaveNFe(nfe))));
}

} // namespace
