// The DACTE of the published CT-e and of a road CT-e and a CT-e OS built here, through the CT-e
// component's list as the screens print: the PDF read back with pdftotext (key in groups of four,
// protocol, parties, values, every carried document once) and its Code 128 and QR code read with
// zbarimg at 300 dpi; documents continued on further sheets "Folha n/m"; the marks; the files of a
// list; the stream; the refusal without a printer.
#include "ImpressaoTestes.h"
#include "TransporteTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuCTeDACTeRL.h"
#include "documents/print/Formatos.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

using namespace docprint;
using namespace impressaotestes;
using namespace transportetestes;

namespace {

// A CT-e component with its DACTE linked and writing into a folder of the test.
struct ComponenteComDACTE {
    // The component prints through the linked DACTE, and the PDFs land in this case's own folder,
    // so a test may count the files it finds there.
    ComponenteComDACTE()
    {
        componente.SetDACTE(&dacte);
        dacte.PathPDF = pasta.path();
    }
    // Members die in reverse order of declaration, dacte before componente. Clearing the link
    // here, while both still exist, keeps the component from holding a pointer to a destroyed
    // DACTE.
    ~ComponenteComDACTE() { componente.SetDACTE(nullptr); }

    // Prints the CT-e at `indice` through its list item, then asks the DACTE which file name
    // belongs to that CT-e. A copy is kept as an artifact named after the running test. The path
    // is returned without checking that the file exists.
    QString pdfDe(int indice)
    {
        componente.Conhecimentos().Items(indice).ImprimirPDF();
        const QString pdf = dacte.ArquivoPDF(componente.Conhecimentos().Items(indice).CTe());
        testsupport::guardaArquivoArtefato(QStringLiteral("print/dacte/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"),
                                           pdf);
        return pdf;
    }

    testsupport::TempDir pasta;
    cte::TDAZuCTe componente;
    TDAZuCTeDACTeRL dacte;
};

// The line feed between sheets keeps the last word of one from joining the first word of the next,
// which would make comoPalavra miss both.
QString texto(const QString &pdf)
{
    return reporttest::pdfPages(pdf).join(u'\n');
}

// How many times `palavra` stands alone in the laid-out text.
int comoPalavra(const QString &t, const QString &palavra)
{
    // Only a whole token counts. A 44-digit key printed in groups of four splits into eleven
    // tokens and so adds nothing to the count of the unbroken key.
    return int(t.split(QRegularExpression(QStringLiteral("\\s+"))).count(palavra));
}

// The key's Code 128 and, when the document has one, the QR code read from the first sheet.
void confereCodigos(const QString &pdf, const cte::TCTe &c)
{
    // The list holds every code read from the sheet, so each expected one is looked for with
    // contains, in whatever order zbarimg reports them.
    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(chaveCTe(c))) << lidos.join(u',').toStdString();
    // A document without QR code data is checked for its key's Code 128 alone.
    if (!c.infCTeSupl.qrCodCTe.isEmpty()) {
        EXPECT_TRUE(lidos.contains(c.infCTeSupl.qrCodCTe)) << lidos.join(u',').toStdString();
    }
}

// The parameter is the name of a published sample, turned into a path by amostra().
class DACTeAmostra : public ::testing::TestWithParam<QString> {};

TEST_P(DACTeAmostra, PdfShowsKeyProtocolIssuerPartiesEveryNFeOnce_AndItsCodesRead)
{
    ComponenteComDACTE c;
    // A failed load must end the case here, because Items(0) below needs a loaded document.
    ASSERT_TRUE(c.componente.Conhecimentos().LoadFromFile(amostra(GetParam())));
    const cte::TCTe &cte = c.componente.Conhecimentos().Items(0).CTe();
    const QString pdf = c.pdfDe(0);
    // The text and barcode tools read this file, so nothing after this line makes sense without
    // it.
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    // Two readings of the same PDF: `t` keeps the spaces, needed for the grouped key and for
    // counting words, while `corrido` has none, so a long name that the layout breaks over two
    // lines is still found.
    const QString t = texto(pdf);
    const QString corrido = textoCorrido(pdf);
    EXPECT_TRUE(t.contains(docfiscal::FormatarChaveEmGrupos(chaveCTe(cte))));
    // A sample without a protocol has no number to look for.
    if (!cte.procCTe.nProt.isEmpty()) {
        EXPECT_TRUE(t.contains(cte.procCTe.nProt));
    }
    // The expected name loses its spaces too, otherwise it could not match the run-together text.
    EXPECT_TRUE(corrido.contains(semEspacos(cte.Emit.xNome))) << "emitente";
    // Model 67 is the CT-e OS, whose party is the service taker; the other models are checked by
    // sender and recipient.
    if (cte.ide.modelo == 67)
        EXPECT_TRUE(corrido.contains(semEspacos(cte.toma.xNome))) << "tomador";
    else {
        EXPECT_TRUE(corrido.contains(semEspacos(cte.rem.xNome))) << "remetente";
        EXPECT_TRUE(corrido.contains(semEspacos(cte.dest.xNome))) << "destinatário";
    }
    EXPECT_TRUE(t.contains(valor(cte.vPrest.vTPrest))) << "valor da prestação";
    // Each carried key as many times as the document carries it (a sample may repeat one).
    QMap<QString, int> chaves;
    // operator[] starts a new key at zero, so a key listed twice in the sample ends at 2 and must
    // then be printed twice. A sample without NF-e leaves the map empty and the loop below checks
    // nothing.
    for (int i = 0; i < cte.infCTeNorm.infDoc.infNFe.Count(); ++i)
        ++chaves[cte.infCTeNorm.infDoc.infNFe[i].chave];
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        EXPECT_EQ(comoPalavra(t, it.key()), it.value()) << it.key().toStdString();
    confereCodigos(pdf, cte);
}

// The test name suffix skips the first four characters of the file name, takes the 44 of the key
// and keeps the key's last 12. GoogleTest accepts only letters, digits and underscores in names
// and wants them unique, so two samples must not share those 12 digits.
INSTANTIATE_TEST_SUITE_P(AmostrasPublicadas, DACTeAmostra, ::testing::ValuesIn(amostrasCTe()),
                         [](const auto &info) { return info.param.mid(4, 44).right(12).toStdString(); });

TEST(DACTe, RoadCTeShowsPartiesValuesQuantitiesTaxesCarriedKeysAndCodes)
{
    ComponenteComDACTE c;
    // The reference points at the item inside the list, so filling it changes the very document
    // that pdfDe(0) prints.
    cte::TCTe &cte = c.componente.Conhecimentos().Add().CTe();
    // The 3 is the number of NF-e carried; the loop at the end looks for keys 1 to 3.
    cteRodoviario(cte, 3);
    const QString pdf = c.pdfDe(0);
    // Three keys must fit on one sheet, which is also what the "Folha 1/1" below relies on.
    EXPECT_EQ(paginasDoPdf(pdf), 1);
    const QString t = texto(pdf);
    const QString corrido = textoCorrido(pdf);
    // These texts are searched with their spaces, so each has to come out unbroken on the sheet.
    // Amounts are expected in Brazilian form, point for thousands and comma for decimals.
    for (const QString &esperado :
         {docfiscal::FormatarChaveEmGrupos(chaveCTe(cte)), QStringLiteral("135260009876543"), QStringLiteral("Folha 1/1"),
          QStringLiteral("1.234,56"), QStringLiteral("1.200,00"), QStringLiteral("45.678,90"), QStringLiteral("148,15"),
          QStringLiteral("3.250,50"), QStringLiteral("PESO BRUTO / KG"), QStringLiteral("VOLUMES / UND"),
          QStringLiteral("PEDAGIO"), QStringLiteral("RODOVIÁRIO"), QStringLiteral("5353"), QStringLiteral("REMETENTE"),
          QStringLiteral("APOL-778899"), QStringLiteral("12345678"), QStringLiteral("ABC1D23")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    // Names and the free remarks may wrap, so they are compared without spaces.
    for (const QString &nome : {cte.Emit.xNome, cte.rem.xNome, cte.dest.xNome, cte.Compl.xObs})
        EXPECT_TRUE(corrido.contains(semEspacos(nome))) << nome.toStdString();
    // Exactly one: a key left out counts 0 and a key printed twice counts 2.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(comoPalavra(t, chaveNFe(n)), 1) << n;
    confereCodigos(pdf, cte);
}

TEST(DACTe, TwoHundredNFeKeysContinueOnFurtherSheetsEachKeyOnce)
{
    ComponenteComDACTE c;
    cte::TCTe &cte = c.componente.Conhecimentos().Add().CTe();
    cteRodoviario(cte, 200);
    const QString pdf = c.pdfDe(0);
    const int folhas = paginasDoPdf(pdf);
    // With a single sheet the case would say nothing about continuation, so it stops here.
    ASSERT_GE(folhas, 2);
    const QString t = texto(pdf);
    // Each sheet is read by itself, so a header missing from a continuation sheet is not hidden by
    // the first one. With three sheets the second must show "Folha2/3", the space being gone from
    // the text.
    for (int folha = 1; folha <= folhas; ++folha) {
        const QString pagina = textoCorrido(pdf, folha);
        EXPECT_TRUE(pagina.contains(QStringLiteral("Folha%1/%2").arg(folha).arg(folhas))) << folha;
        EXPECT_TRUE(pagina.contains(semEspacos(docfiscal::FormatarChaveEmGrupos(chaveCTe(cte))))) << folha;
    }
    // The count runs over all sheets joined: a key lost at a sheet break gives 0, and one repeated
    // on both sides of the break gives 2.
    for (int n = 1; n <= 200; ++n)
        EXPECT_EQ(comoPalavra(t, chaveNFe(n)), 1) << n;
    // The last sheet's key still reads.
    EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, folhas, 300)).contains(chaveCTe(cte)));
}

TEST(DACTe, CTeOSShowsTakerServiceVehicleTAFAndReferencedDocuments)
{
    ComponenteComDACTE c;
    cte::TCTe &cte = c.componente.Conhecimentos().Add().CTe();
    cteOS(cte);
    const QString pdf = c.pdfDe(0);
    const QString t = texto(pdf);
    const QString corrido = textoCorrido(pdf);
    // The two numbers 551 and 552 are the referenced documents, and the plate and the twelve-digit
    // number belong to the vehicle and its TAF.
    for (const QString &esperado : {QStringLiteral("DACTE OS"), QStringLiteral("123456789012"), QStringLiteral("ONI2B34"),
                                    QStringLiteral("2.500,00"), QStringLiteral("551"), QStringLiteral("552"),
                                    QStringLiteral("TOMADOR DO SERVIÇO")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    for (const QString &nome : {cte.toma.xNome, cte.infCTeNorm.infServico.xDescServ})
        EXPECT_TRUE(corrido.contains(semEspacos(nome))) << nome.toStdString();
    // The sender's box belongs to the ordinary CT-e and must not appear on the CT-e OS layout.
    EXPECT_FALSE(t.contains(QStringLiteral("REMETENTE")));
    confereCodigos(pdf, cte);
}

// One situation and the marks it must and must not print. The marks are written without spaces
// because they are searched in textoCorrido.
struct CasoMarca {
    const char *nome;
    // Receives both objects because some marks come from the document (environment, emission type,
    // protocol status) and others from flags of the DACTE. It runs after the document is filled,
    // so its changes are not overwritten.
    std::function<void(cte::TCTe &, TDAZuCTeDACTeRL &)> preparar;
    QStringList presentes;
    QStringList ausentes;
};

TEST(DACTe, MarksFollowEnvironmentEmissionCancellationAndEPEC)
{
    const QString homolog = QStringLiteral("SEMVALORFISCAL"), canc = QStringLiteral("CT-eCANCELADO"),
                  cont = QStringLiteral("DACTEEMCONTINGÊNCIA"), epec = QStringLiteral("EPECREGULARMENTERECEBIDA");
    // Cancellation is reached two ways, by the DACTE's flag and by protocol status 101. An EPEC
    // emission prints the contingency mark in both cases, and EPECEnviado decides between
    // "received" and "not yet received"; FS-DA shows contingency without the received text.
    const std::vector<CasoMarca> casos{
        {"producao", [](cte::TCTe &, TDAZuCTeDACTeRL &) {}, {}, {homolog, canc, cont}},
        {"homologacao", [](cte::TCTe &c, TDAZuCTeDACTeRL &) { c.ide.tpAmb = dfe::taHomologacao; }, {homolog}, {canc}},
        {"cancelada", [](cte::TCTe &, TDAZuCTeDACTeRL &d) { d.Cancelada = true; }, {canc}, {homolog}},
        {"protocolo101", [](cte::TCTe &c, TDAZuCTeDACTeRL &) { c.procCTe.cStat = 101; }, {canc}, {}},
        {"epecEnviado", [](cte::TCTe &c, TDAZuCTeDACTeRL &d) { c.ide.tpEmis = dfe::teDPEC; d.EPECEnviado = true; },
         {cont, epec}, {canc}},
        {"epecPendente", [](cte::TCTe &c, TDAZuCTeDACTeRL &) { c.ide.tpEmis = dfe::teDPEC; },
         {cont, QStringLiteral("EPECAINDANÃORECEBIDA")}, {epec}},
        {"contingenciaFSDA", [](cte::TCTe &c, TDAZuCTeDACTeRL &) { c.ide.tpEmis = dfe::teFSDA; }, {cont}, {epec}},
    };
    for (const CasoMarca &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh component for each case, so that a flag such as Cancelada does not carry over to
        // the next one.
        ComponenteComDACTE c;
        cte::TCTe &cte = c.componente.Conhecimentos().Add().CTe();
        cteRodoviario(cte, 2);
        caso.preparar(cte, c.dacte);
        // pdfDe is not used here: it names the artifact after the test, and all the cases would
        // then share one name.
        c.componente.Conhecimentos().Items(0).ImprimirPDF();
        const QString pdf = c.dacte.ArquivoPDF(cte);
        testsupport::guardaArquivoArtefato(QStringLiteral("print/dacte/marca-%1.pdf").arg(QLatin1String(caso.nome)), pdf);
        const QString corrido = textoCorrido(pdf);
        for (const QString &p : caso.presentes)
            EXPECT_TRUE(corrido.contains(p)) << p.toStdString();
        // The absent marks prove that one situation does not bring in the mark of another, for
        // instance that a cancelled CT-e in production is not stamped as having no fiscal value.
        for (const QString &a : caso.ausentes)
            EXPECT_FALSE(corrido.contains(a)) << a.toStdString();
    }
}

TEST(DACTe, ReceiptStubOnlyWhenAsked)
{
    ComponenteComDACTE c;
    cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1);
    // The text is read before the second print, which produces the PDF of the same CT-e again.
    const QString sem = textoCorrido(c.pdfDe(0));
    // Only the start of the declaration is searched, so the stub is noticed even if its wording
    // goes on differently.
    EXPECT_FALSE(sem.contains(QStringLiteral("DECLAROQUERECEBI")));
    // The flag is set between two prints of the same DACTE and must take effect on the next one.
    c.dacte.ExibeResumoCanhoto = true;
    const QString com = textoCorrido(c.pdfDe(0));
    EXPECT_TRUE(com.contains(QStringLiteral("DECLAROQUERECEBIOSVOLUMES")));
    EXPECT_TRUE(com.contains(QStringLiteral("ASSINATURA/CARIMBO")));
}

TEST(DACTe, ListPdfWritesOneFilePerCTeNamedAfterTheKeyUnderPathPDF)
{
    ComponenteComDACTE c;
    // The third argument differs for each CT-e so that their keys differ. Equal keys would give
    // equal file names, and fewer than three files would remain.
    for (int n = 0; n < 3; ++n)
        cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1 + n, 2001 + n);
    c.dacte.UsaSeparadorPathPDF = true;
    // Read after the flag is set: from then on PathPDF comes back with the trailing separator,
    // which is why the key can be appended to it directly below.
    const QString pasta = c.dacte.PathPDF;
    EXPECT_EQ(pasta, c.pasta.path() + u'/');
    c.componente.Conhecimentos().ImprimirPDF();
    for (int n = 0; n < 3; ++n) {
        const QString esperado = pasta + chaveCTe(c.componente.Conhecimentos().Items(n).CTe()) + QStringLiteral("-cte.pdf");
        EXPECT_TRUE(QFileInfo::exists(esperado)) << esperado.toStdString();
        EXPECT_EQ(c.dacte.ArquivoPDF(c.componente.Conhecimentos().Items(n).CTe()), esperado);
    }
    // The exact count shows that the list wrote nothing besides the three named files.
    EXPECT_EQ(QDir(c.pasta.path()).entryList(QDir::Files).size(), 3);
}

TEST(DACTe, StreamOfTheListHoldsEverySheetAfterWhatItHeld)
{
    ComponenteComDACTE c;
    cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1, 3001);
    cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1, 3002);
    QBuffer lista;
    // The buffer is opened by the caller; the print call only receives the device.
    lista.open(QIODevice::WriteOnly);
    c.componente.Conhecimentos().ImprimirPDF(lista);
    // The page counter works on a file, so the stream's bytes are first saved in the test's
    // folder.
    const QString arquivo = c.pasta.file(QStringLiteral("lista.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lista.data());
    // Closing flushes the bytes, otherwise the page count could read a truncated PDF.
    f.close();
    EXPECT_TRUE(lista.data().startsWith("%PDF"));
    // One sheet from each CT-e, gathered in a single PDF.
    EXPECT_EQ(paginasDoPdf(arquivo), 2);
    // The item's stream is emptied first: only its own document is in it.
    QBuffer item;
    item.open(QIODevice::WriteOnly);
    item.write("resto de outro documento");
    c.componente.Conhecimentos().Items(1).ImprimirPDF(item);
    EXPECT_TRUE(item.data().startsWith("%PDF"));
    // One sheet has to weigh less than the two of the list, so the other CT-e was not written
    // along with it.
    EXPECT_LT(item.data().size(), lista.data().size());
}

TEST(DACTe, NoLayoutPrintsNothingAndNoPrinterIsRefused)
{
    ComponenteComDACTE c;
    cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1);
    // This layout choice means that nothing is generated: the call below must return without an
    // exception and leave the folder empty.
    c.dacte.TipoDACTE = dfe::tiSemGeracao;
    c.componente.Conhecimentos().ImprimirPDF();
    EXPECT_TRUE(QDir(c.pasta.path()).entryList(QDir::Files).isEmpty());

    // No SetDACTE here, so the list has nothing to print with even though it holds a valid CT-e.
    cte::TDAZuCTe semImpressora;
    cteRodoviario(semImpressora.Conhecimentos().Add().CTe(), 1);
    // Reaching ADD_FAILURE means that the call returned normally. The message is compared in full,
    // so changing its text breaks this test.
    try {
        semImpressora.Conhecimentos().ImprimirPDF();
        ADD_FAILURE() << "imprimiu sem DACTE";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Componente DACTE não associado."));
    }
}

TEST(DACTe, PrintWithoutPrintersWritesTheSpoolPdf)
{
    ComponenteComDACTE c;
    cteRodoviario(c.componente.Conhecimentos().Add().CTe(), 1);
    testsupport::TempDir programa;
    // Declared after `programa`, so the override ends before the folder it points to is removed.
    // While it lives, the spool is written under the temporary folder.
    base::ProgramFolderOverride pasta(programa.path());
    c.dacte.Impressora = QStringLiteral("Impressora da transportadora");
    c.componente.Conhecimentos().Imprimir();
    // Imprimir does not write under PathPDF, so the path is asked from the DACTE after the print.
    const QString spool = c.dacte.UltimoArquivoPDF();
    // Start and end are checked apart, which leaves what stands between the Spool folder and the
    // key open.
    EXPECT_TRUE(spool.startsWith(programa.path() + QStringLiteral("/Spool/"))) << spool.toStdString();
    EXPECT_TRUE(spool.endsWith(chaveCTe(c.componente.Conhecimentos().Items(0).CTe()) + QStringLiteral("-cte.pdf")));
    EXPECT_TRUE(QFileInfo::exists(spool));
}

} // namespace
