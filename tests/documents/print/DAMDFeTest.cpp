// The DAMDFE of the published manifests and of a road manifest built here, through the MDF-e
// component's list as the screens print: pdftotext shows the key in groups, the protocol, the
// issuer, vehicles, drivers, route, municipalities, totals with their unit and every document key
// once; zbarimg reads the key's Code 128 and the QR code; the documents continue on further sheets;
// the extra data, the marks and the refusal without a printer.
#include "ImpressaoTestes.h"
#include "TransporteTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/print/DAZuMDFeDAMDFeRL.h"
#include "platform/base/Error.h"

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

struct ComponenteComDAMDFE {
    // Both sides are wired before any manifest exists, so tests only add or load documents and
    // then print.
    ComponenteComDAMDFE()
    {
        componente.SetDAMDFE(&damdfe);
        damdfe.PathPDF = pasta.path();
    }
    // The damdfe member is destroyed before componente, so the link is removed first.
    ~ComponenteComDAMDFE() { componente.SetDAMDFE(nullptr); }

    // Prints one manifest and returns the path that the DAMDFE keeps in ArquivoPDF after the
    // print. That path must equal the one NomeArquivoPDF works out from the manifest, so every
    // test that goes through here also checks the naming.
    QString pdfDe(int indice)
    {
        componente.Manifestos().Items(indice).ImprimirPDF();
        const QString pdf = damdfe.ArquivoPDF;
        EXPECT_EQ(pdf, damdfe.NomeArquivoPDF(componente.Manifestos().Items(indice).MDFe()));
        testsupport::guardaArquivoArtefato(QStringLiteral("print/damdfe/") + testsupport::nomeDoCaso() + QStringLiteral(".pdf"),
                                           pdf);
        return pdf;
    }

    testsupport::TempDir pasta;
    mdfe::TDAZuMDFe componente;
    TDAZuMDFeDAMDFeRL damdfe;
};

// Sheets are separated by a line feed so that comoPalavra sees whole words at the sheet breaks.
QString texto(const QString &pdf)
{
    return reporttest::pdfPages(pdf).join(u'\n');
}

// Compares whole tokens, so the grouped form of a key is not taken for the key itself.
int comoPalavra(const QString &t, const QString &palavra)
{
    return int(t.split(QRegularExpression(QStringLiteral("\\s+"))).count(palavra));
}

// Builds the expected count of each key over all unloading municipalities and the three kinds of
// document: CT-e, NF-e and carried MDF-e. A key listed under two municipalities gets 2.
QMap<QString, int> chavesDosDocumentos(const mdfe::TMDFe &m)
{
    QMap<QString, int> chaves;
    for (int i = 0; i < m.infDoc.infMunDescarga.Count(); ++i) {
        const auto &d = m.infDoc.infMunDescarga[i];
        for (int k = 0; k < d.infCTe.Count(); ++k)
            ++chaves[d.infCTe[k].chCTe];
        for (int k = 0; k < d.infNFe.Count(); ++k)
            ++chaves[d.infNFe[k].chNFe];
        for (int k = 0; k < d.infMDFeTransp.Count(); ++k)
            ++chaves[d.infMDFeTransp[k].chMDFe];
    }
    return chaves;
}

void confereCodigos(const QString &pdf, const mdfe::TMDFe &m)
{
    // Only the first sheet is rendered, so both codes are expected there.
    const QStringList lidos = reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300));
    EXPECT_TRUE(lidos.contains(chaveMDFe(m))) << lidos.join(u',').toStdString();
    if (!m.infMDFeSupl.qrCodMDFe.isEmpty()) {
        EXPECT_TRUE(lidos.contains(m.infMDFeSupl.qrCodMDFe)) << lidos.join(u',').toStdString();
    }
}

class DAMDFeAmostra : public ::testing::TestWithParam<QString> {};

TEST_P(DAMDFeAmostra, PdfShowsKeyProtocolIssuerEveryDocumentOnce_AndItsCodesRead)
{
    ComponenteComDAMDFE c;
    // Without a loaded manifest Items(0) has nothing to give, so a failed load ends the case.
    ASSERT_TRUE(c.componente.Manifestos().LoadFromFile(amostra(GetParam())));
    const mdfe::TMDFe &m = c.componente.Manifestos().Items(0).MDFe();
    const QString pdf = c.pdfDe(0);
    const QString t = texto(pdf);
    EXPECT_TRUE(t.contains(docfiscal::FormatarChaveEmGrupos(chaveMDFe(m))));
    // Only a manifest that carries a protocol number is checked for it.
    if (!m.procMDFe.nProt.isEmpty()) {
        EXPECT_TRUE(t.contains(m.procMDFe.nProt));
    }
    EXPECT_TRUE(textoCorrido(pdf).contains(semEspacos(m.Emit.xNome))) << "emitente";
    // The plate belongs to the road data and may be empty in a sample; a search for an empty text
    // would succeed without proving anything.
    if (!m.rodo.veicTracao.placa.isEmpty()) {
        EXPECT_TRUE(t.contains(m.rodo.veicTracao.placa));
    }
    const QMap<QString, int> chaves = chavesDosDocumentos(m);
    // The expected number comes from the manifest itself, so a sample that repeats a key must show
    // it just as often.
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        EXPECT_EQ(comoPalavra(t, it.key()), it.value()) << it.key().toStdString();
    confereCodigos(pdf, m);
}

// Here five characters precede the key in the file name, hence 5 and not the 4 of the CT-e
// samples. The last 12 of the 44 digits become the test's suffix and have to differ between
// samples.
INSTANTIATE_TEST_SUITE_P(AmostrasPublicadas, DAMDFeAmostra, ::testing::ValuesIn(amostrasMDFe()),
                         [](const auto &info) { return info.param.mid(5, 44).right(12).toStdString(); });

TEST(DAMDFe, RoadManifestShowsVehiclesDriversRouteTotalsInsuranceAndCodes)
{
    ComponenteComDAMDFE c;
    mdfe::TMDFe &m = c.componente.Manifestos().Add().MDFe();
    // The 6 is the number of documents; the size check below confirms that they have six different
    // keys.
    mdfeRodoviario(m, 6);
    const QString pdf = c.pdfDe(0);
    EXPECT_EQ(paginasDoPdf(pdf), 1);
    const QString t = texto(pdf);
    const QString corrido = textoCorrido(pdf);
    // The route is searched as one text, so "SP > SC > PR" checks the order of the states as well
    // as their presence.
    for (const QString &esperado :
         {QStringLiteral("935260000123456"), QStringLiteral("Folha 1/1"), QStringLiteral("ABC1D23"), QStringLiteral("XYZ9K87"),
          QStringLiteral("123.456.789-09"), QStringLiteral("987.654.321-00"), QStringLiteral("SP > SC > PR"),
          QStringLiteral("PESO TOTAL (KG)"), QStringLiteral("12.500,75"), QStringLiteral("98.765,43"),
          QStringLiteral("APOL-778899"), QStringLiteral("AVB-445566"), QStringLiteral("12345678"),
          QStringLiteral("VALOR TOTAL DA CARGA")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    // The two municipalities are likewise expected side by side, in this order and joined by a
    // comma; spaces are dropped because these texts may wrap.
    for (const QString &nome : {m.Emit.xNome, QStringLiteral("JOSE CARLOS DA ESTRADA"), QStringLiteral("CURITIBA, PONTA GROSSA"),
                                m.infAdic.infCpl})
        EXPECT_TRUE(corrido.contains(semEspacos(nome))) << nome.toStdString();
    const QMap<QString, int> chaves = chavesDosDocumentos(m);
    // Six different keys means that none repeats, which is what allows the fixed count of 1 below.
    ASSERT_EQ(chaves.size(), 6);
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        EXPECT_EQ(comoPalavra(t, it.key()), 1) << it.key().toStdString();
    confereCodigos(pdf, m);
}

TEST(DAMDFe, TwoHundredDocumentsContinueOnFurtherSheetsEachOnce)
{
    ComponenteComDAMDFE c;
    mdfe::TMDFe &m = c.componente.Manifestos().Add().MDFe();
    mdfeRodoviario(m, 200);
    const QString pdf = c.pdfDe(0);
    const int folhas = paginasDoPdf(pdf);
    // The case needs a real continuation to test, so a single sheet ends it.
    ASSERT_GE(folhas, 2);
    const QString t = texto(pdf);
    // Every sheet must carry its own number and the total, so the total has to be known when the
    // first sheet is written. Each one is searched alone, without spaces.
    for (int folha = 1; folha <= folhas; ++folha)
        EXPECT_TRUE(textoCorrido(pdf, folha).contains(QStringLiteral("Folha%1/%2").arg(folha).arg(folhas))) << folha;
    const QMap<QString, int> chaves = chavesDosDocumentos(m);
    // If the builder repeated a key the map would hold fewer than 200 entries, and the fixed count
    // of 1 would be wrong.
    ASSERT_EQ(chaves.size(), 200);
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        EXPECT_EQ(comoPalavra(t, it.key()), 1) << it.key().toStdString();
}

TEST(DAMDFe, WithoutExtraDataNeitherTotalValueNorDocumentList)
{
    ComponenteComDAMDFE c;
    mdfe::TMDFe &m = c.componente.Manifestos().Add().MDFe();
    mdfeRodoviario(m, 6);
    // Zero switches off both extras: the total value, with its caption, and the list of documents.
    c.damdfe.ImprimeDadosExtras = 0;
    const QString t = texto(c.pdfDe(0));
    EXPECT_FALSE(t.contains(QStringLiteral("VALOR TOTAL DA CARGA")));
    EXPECT_FALSE(t.contains(QStringLiteral("98.765,43")));
    EXPECT_FALSE(t.contains(QStringLiteral("RELAÇÃO DOS DOCUMENTOS")));
    // With the list gone the key may not appear as a word anywhere else on the sheet.
    EXPECT_EQ(comoPalavra(t, chaveNFe(1)), 0);
    // Only the list is switched back on. The amount must stay away while the key returns once,
    // which shows that the two extras are controlled separately.
    c.damdfe.ImprimeDadosExtras = mdfe::deRelacaoDFe;
    const QString soLista = texto(c.pdfDe(0));
    EXPECT_FALSE(soLista.contains(QStringLiteral("98.765,43")));
    EXPECT_EQ(comoPalavra(soLista, chaveNFe(1)), 1);
}

TEST(DAMDFe, MarksOfHomologationCancellationClosingAndContingency)
{
    struct Caso {
        const char *nome;
        // Takes the manifest and the DAMDFE, since environment and contingency are read from the
        // document while cancellation and closing are flags of the printer component.
        std::function<void(mdfe::TMDFe &, TDAZuMDFeDAMDFeRL &)> preparar;
        QString marca;
    };
    const std::vector<Caso> casos{
        {"homologacao", [](mdfe::TMDFe &m, TDAZuMDFeDAMDFeRL &) { m.Ide.tpAmb = dfe::taHomologacao; },
         QStringLiteral("SEMVALORFISCAL")},
        {"cancelado", [](mdfe::TMDFe &, TDAZuMDFeDAMDFeRL &d) { d.Cancelada = true; }, QStringLiteral("MDF-eCANCELADO")},
        {"encerrado", [](mdfe::TMDFe &, TDAZuMDFeDAMDFeRL &d) { d.Encerrado = true; }, QStringLiteral("MDF-eENCERRADO")},
        {"contingencia", [](mdfe::TMDFe &m, TDAZuMDFeDAMDFeRL &) { m.Ide.tpEmis = dfe::teContingencia; },
         QStringLiteral("DAMDFEEMCONTINGÊNCIA")},
    };
    // Every mark in its form without spaces, so each case can be tested against the marks of the
    // others.
    const QStringList todas{QStringLiteral("SEMVALORFISCAL"), QStringLiteral("MDF-eCANCELADO"), QStringLiteral("MDF-eENCERRADO"),
                            QStringLiteral("DAMDFEEMCONTINGÊNCIA")};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new component for each case, otherwise Cancelada would still be set when the closed
        // manifest is printed.
        ComponenteComDAMDFE c;
        mdfe::TMDFe &m = c.componente.Manifestos().Add().MDFe();
        mdfeRodoviario(m, 2);
        caso.preparar(m, c.damdfe);
        // Printed directly, since pdfDe would file all four marks under the same artifact name.
        c.componente.Manifestos().Items(0).ImprimirPDF();
        testsupport::guardaArquivoArtefato(QStringLiteral("print/damdfe/marca-%1.pdf").arg(QLatin1String(caso.nome)),
                                           c.damdfe.ArquivoPDF);
        const QString corrido = textoCorrido(c.damdfe.ArquivoPDF);
        // The presence of a mark must equal whether it is this case's own. For "cancelado" the
        // four results must be false, true, false, false, so a missing mark and a stray one both
        // fail.
        for (const QString &marca : todas)
            EXPECT_EQ(corrido.contains(marca), marca == caso.marca) << marca.toStdString();
    }
}

TEST(DAMDFe, ListPdfStreamAndPathWithSeparator)
{
    ComponenteComDAMDFE c;
    mdfeRodoviario(c.componente.Manifestos().Add().MDFe(), 3);
    c.damdfe.UsaSeparadorPathPDF = true;
    // Set without a separator, the folder is read back with one once the flag is on.
    EXPECT_EQ(QString(c.damdfe.PathPDF), c.pasta.path() + u'/');
    c.componente.Manifestos().ImprimirPDF();
    // PathPDF already ends in the separator here, so the key follows it directly.
    const QString esperado = c.damdfe.PathPDF + chaveMDFe(c.componente.Manifestos().Items(0).MDFe()) + QStringLiteral("-mdfe.pdf");
    EXPECT_EQ(c.damdfe.ArquivoPDF, esperado);
    EXPECT_TRUE(QFileInfo::exists(esperado));
    QBuffer fluxo;
    fluxo.open(QIODevice::WriteOnly);
    // The overload that takes a device delivers the PDF into it; only the header is checked.
    c.componente.Manifestos().ImprimirPDF(fluxo);
    EXPECT_TRUE(fluxo.data().startsWith("%PDF"));
}

TEST(DAMDFe, NoLayoutWritesNoFile)
{
    ComponenteComDAMDFE c;
    mdfeRodoviario(c.componente.Manifestos().Add().MDFe(), 1);
    c.damdfe.TipoDAMDFe = dfe::tiSemGeracao;
    c.componente.Manifestos().ImprimirPDF();
    EXPECT_TRUE(QDir(c.pasta.path()).entryList(QDir::Files).isEmpty());
    // ArquivoPDF stays empty, so a caller can tell from it that no file was produced.
    EXPECT_TRUE(c.damdfe.ArquivoPDF.isEmpty());
}

TEST(DAMDFe, NoPrinterLinkedIsRefused)
{
    mdfe::TDAZuMDFe semImpressora;
    mdfeRodoviario(semImpressora.Manifestos().Add().MDFe(), 1);
    // Three ways into printing: the whole list, a single item and the event PDF. No event is
    // loaded, yet the message expected is the one about the missing DAMDFE.
    for (const auto &acao : std::vector<std::function<void()>>{[&] { semImpressora.Manifestos().ImprimirPDF(); },
                                                               [&] { semImpressora.Manifestos().Items(0).Imprimir(); },
                                                               [&] { semImpressora.ImprimirEventoPDF(); }}) {
        // The try stands inside the loop, so a refusal of one action does not keep the next from
        // being tested.
        try {
            acao();
            ADD_FAILURE() << "imprimiu sem DAMDFE";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Componente DAMDFE não associado."));
        }
    }
}

} // namespace
