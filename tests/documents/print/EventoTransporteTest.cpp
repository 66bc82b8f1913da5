// The A4 prints of the transport events and voidings: a CT-e cancellation, correction letters
// with their corrections (the published one and one built here), a CT-e number voiding, and the
// MDF-e cancellation and closing printed from the component's event list. pdftotext shows the
// key in groups, the event, its protocol and texts; zbarimg reads the key's Code 128.
#include "ImpressaoTestes.h"
#include "TransporteTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/cte/component/DAZuCTe.h"
#include "documents/print/DAZuCTeDACTeRL.h"
#include "documents/print/DAZuMDFeDAMDFeRL.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace docprint;
using namespace impressaotestes;
using namespace transportetestes;

namespace {

// Fills CT-e and MDF-e events and CT-e voidings with fixed data, including the answer with its
// protocol, prints them on A4 and reads the PDF back. eventoCTe and eventoMDFe supply the part
// shared by the event types, and the tests add the details of each. Some cases hand the batch
// straight to the layout; others use the component's own event list or voiding, where the layout
// must first be linked and the document loaded, so that its party names can be printed. This
// helper keeps the spacing of the text, while textoCorrido is used for what may be compared
// without blanks.
QString texto(const QString &pdf)
{
    return reporttest::pdfPages(pdf).join(u'\n');
}

// Returns the path it was given, so it can be wrapped around the print call itself. The artefact
// takes the PDF's own file name, so two prints with equal names also get equal artefact names.
QString guarda(const QString &pdf)
{
    testsupport::guardaArquivoArtefato(QStringLiteral("print/eventos/") + QFileInfo(pdf).fileName(), pdf);
    return pdf;
}

// Appends an event with its answer already filled in and returns a reference into lote; the caller
// still has to fill detEvento. The document must have its key before this is called.
cte::TInfEventoCollectionItem &eventoCTe(cte::TEventoCTe &lote, const cte::TCTe &c, dfe::TpcnTpEvento tipo)
{
    cte::TInfEventoCollectionItem &e = *lote.Evento.New();
    e.InfEvento.chCTe = chaveCTe(c);
    e.InfEvento.tpEvento = tipo;
    // Goes together with the fixed 01 at the end of Id below; a different sequence would need both
    // changed.
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.versaoEvento = QStringLiteral("4.00");
    e.InfEvento.dhEvento = QDateTime(QDate(2026, 12, 11), QTime(8, 0, 0));
    // Comes after tpEvento, as the code returned by TipoEvento belongs to the event's type. For a
    // cancellation the result is ID110111, the key and 01, the same parts that the PDF's name is
    // later checked for.
    e.InfEvento.Id = QStringLiteral("ID") + e.InfEvento.TipoEvento() + chaveCTe(c) + QStringLiteral("01");
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
    e.RetInfEvento.nProt = QStringLiteral("135260000555666");
    e.RetInfEvento.dhRegEvento = QDateTime(QDate(2026, 12, 11), QTime(8, 0, 5));
    return e;
}

TEST(EventoCTe, CancellationShowsKeyProtocolsAndJustification_AndTheKeyReads)
{
    cte::TCTe c;
    cteRodoviario(c, 1);
    cte::TEventoCTe lote;
    cte::TInfEventoCollectionItem &e = eventoCTe(lote, c, dfe::teCancelamento);
    // The protocol that authorised the CT-e, distinct from the event's own number in RetInfEvento;
    // the print must show both.
    e.InfEvento.detEvento.nProt = c.procCTe.nProt;
    e.InfEvento.detEvento.xJust = QStringLiteral("SERVICO NAO PRESTADO POR DESISTENCIA DO CLIENTE");
    testsupport::TempDir pasta;
    TDAZuCTeDACTeRL dacte;
    dacte.PathPDF = pasta.path();
    // The document is passed so that the issuer's name can be printed; the event itself has only
    // the key.
    const QString pdf = guarda(dacte.ImprimirEVENTOPDF(lote, &c));
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("110111") + chaveCTe(c) + QStringLiteral("01-procEventoCTe.pdf"));
    const QString t = texto(pdf);
    for (const QString &esperado : {docfiscal::FormatarChaveEmGrupos(chaveCTe(c)), QStringLiteral("135260000555666"),
                                    c.procCTe.nProt, QStringLiteral("110111"), QStringLiteral("PRODUÇÃO")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    const QString corrido = textoCorrido(pdf);
    EXPECT_TRUE(corrido.contains(semEspacos(e.InfEvento.detEvento.xJust)));
    EXPECT_TRUE(corrido.contains(semEspacos(c.Emit.xNome)));
    EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300)).contains(chaveCTe(c)));
}

TEST(EventoCTe, CorrectionLetterShowsEveryCorrectionAndTheConditionsOfUse)
{
    cte::TCTe c;
    cteRodoviario(c, 1);
    cte::TEventoCTe lote;
    cte::TInfEventoCollectionItem &e = eventoCTe(lote, c, dfe::teCCe);
    // Each row is group, field and new value. The same table fills the event and then checks the
    // print, so a row added here is tested without further change.
    const char *correcoes[][3] = {{"ide", "natOp", "TRANSPORTE RODOVIARIO DE CARGAS"}, {"rem", "xNome", "FABRICA DE MOVEIS BOA SORTE SA"}};
    for (const auto &[grupo, campo, valor] : correcoes) {
        cte::TInfCorrecaoCollectionItem &k = *e.InfEvento.detEvento.infCorrecao.New();
        // The literals are turned into QString as Latin-1, which suits them as long as they stay
        // plain ASCII.
        k.grupoAlterado = QString::fromLatin1(grupo), k.campoAlterado = QString::fromLatin1(campo);
        k.valorAlterado = QString::fromLatin1(valor);
    }
    // The second corrects a repeated group: its item is named, the first's is not.
    e.InfEvento.detEvento.infCorrecao[1].nroItemAlterado = 2;
    testsupport::TempDir pasta;
    TDAZuCTeDACTeRL dacte;
    dacte.PathPDF = pasta.path();
    // No document is passed here, so the letter has to print from the event alone.
    const QString pdf = guarda(dacte.ImprimirEVENTOPDF(lote));
    const QString corrido = textoCorrido(pdf);
    // Exactly one label for two corrections: the first leaves nroItemAlterado at its default, and
    // no item may be shown for it.
    EXPECT_EQ(ocorrencias(corrido, QStringLiteral("Item:")), 1);
    // Without blanks the labels run together, which fixes the order as well: field xNome, then
    // item 2, then the value.
    EXPECT_TRUE(corrido.contains(QStringLiteral("Campo:xNomeItem:2Valor:")));
    for (const auto &[grupo, campo, valor] : correcoes) {
        EXPECT_TRUE(corrido.contains(semEspacos(QStringLiteral("Grupo: %1").arg(QLatin1String(grupo))))) << grupo;
        EXPECT_TRUE(corrido.contains(semEspacos(QStringLiteral("Campo: %1").arg(QLatin1String(campo))))) << campo;
        EXPECT_TRUE(corrido.contains(semEspacos(QString::fromLatin1(valor)))) << valor;
    }
    EXPECT_TRUE(corrido.contains(semEspacos(cte::TDetEvento::CondicaoUsoCCe().left(60))));
}

TEST(EventoCTe, PublishedCorrectionLetterPrintsItsCorrection)
{
    cte::TEventoCTe lote;
    ASSERT_TRUE(lote.LerXML(amostra(QStringLiteral("cte/cce35150107565416000104570000000012301000012300-ped-eve.xml"))));
    // The single event is required before printing, so a sample that was read as empty fails here
    // and not later as a missing text.
    ASSERT_EQ(lote.Evento.Count(), 1);
    testsupport::TempDir pasta;
    TDAZuCTeDACTeRL dacte;
    dacte.PathPDF = pasta.path();
    const QString pdf = guarda(dacte.ImprimirEVENTOPDF(lote));
    const QString t = texto(pdf);
    // The expected key is written out instead of taken from the event that was read, so a wrong
    // reading cannot confirm itself.
    EXPECT_TRUE(t.contains(docfiscal::FormatarChaveEmGrupos(QStringLiteral("35150107565416000104570000000012301000012300"))));
    EXPECT_TRUE(textoCorrido(pdf).contains(QStringLiteral("Campo:cfop")));
    EXPECT_TRUE(t.contains(QStringLiteral("6353")));
    EXPECT_TRUE(textoCorrido(pdf).contains(QStringLiteral("SEMVALORFISCAL"))) << "homologação";
}

TEST(EventoCTe, VoidingShowsRangeProtocolAndJustification)
{
    cte::TinutCTe inut;
    inut.tpAmb = dfe::taProducao;
    // These fields and the ID below are set by hand and must agree, since nothing here derives one
    // from the other.
    inut.cUF = 35, inut.ano = 26, inut.CNPJ = QStringLiteral("11222333000181"), inut.modelo = 57, inut.serie = 1;
    inut.nCTIni = 1500, inut.nCTFin = 1510;
    inut.xJust = QStringLiteral("FALHA NO SISTEMA PULOU A NUMERACAO");
    // After ID come 35, 26, the CNPJ, 57, the series as 001, and the first and last numbers in
    // nine digits each: 000001500 and 000001510. Without its first two letters it is the stem of
    // the PDF's name.
    inut.ID = QStringLiteral("ID35261122233300018157001000001500000001510");
    inut.RetInutCTe.cStat = 102;
    inut.RetInutCTe.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    inut.RetInutCTe.nProt = QStringLiteral("135260000777888");
    testsupport::TempDir pasta;
    TDAZuCTeDACTeRL dacte;
    dacte.PathPDF = pasta.path();
    const QString pdf = guarda(dacte.ImprimirINUTILIZACAOPDF(inut));
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("35261122233300018157001000001500000001510-procInutCTe.pdf"));
    const QString t = texto(pdf);
    // Numbers are expected in nine digits grouped by points, so 1500 reads 000.001.500, and the
    // CNPJ 11222333000181 reads 11.222.333/0001-81.
    for (const QString &esperado : {QStringLiteral("000.001.500"), QStringLiteral("000.001.510"), QStringLiteral("135260000777888"),
                                    QStringLiteral("11.222.333/0001-81"), QStringLiteral("102 - Inutilizacao")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    EXPECT_TRUE(textoCorrido(pdf).contains(semEspacos(inut.xJust)));
}

// The component prints its own event list and voiding through the linked printer, the event with
// the parties of the loaded document of its key; without a printer it says so.
TEST(EventoCTe, TheComponentPrintsItsEventAndVoidingThroughItsPrinter)
{
    cte::TDAZuCTe componente;
    try {
        // Called before SetDACTE to provoke the refusal. It must be the component's own exception
        // type with this message; the same component is then linked and used for the rest of the
        // test.
        componente.ImprimirEventoPDF();
        ADD_FAILURE() << "printed without a printer";
    } catch (const cte::EDAZuCTeException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Componente DACTE não associado."));
    }
    testsupport::TempDir pasta;
    TDAZuCTeDACTeRL dacte;
    dacte.PathPDF = pasta.path();
    componente.SetDACTE(&dacte);
    // A reference to the document held in the component's list, so filling it loads it there, and
    // the event made from it carries the key of a loaded document.
    cte::TCTe &c = componente.Conhecimentos().Add().CTe();
    cteRodoviario(c, 1);
    // The event goes into the component's own list, which is why ImprimirEventoPDF needs no
    // argument below.
    cte::TInfEventoCollectionItem &e = eventoCTe(componente.EventoCTe(), c, dfe::teCancelamento);
    e.InfEvento.detEvento.nProt = c.procCTe.nProt;
    e.InfEvento.detEvento.xJust = QStringLiteral("CARGA NAO EMBARCADA POR FALTA DE VEICULO");
    const QString evento = guarda(componente.ImprimirEventoPDF());
    ASSERT_TRUE(QFileInfo::exists(evento)) << evento.toStdString();
    // eventoCTe writes no issuer name, so finding it proves that the document was looked up and
    // its parties were used.
    EXPECT_TRUE(textoCorrido(evento).contains(semEspacos(c.Emit.xNome))) << "the loaded document's issuer";

    // A reference to the component's own voiding; the assignments fill it in place and
    // ImprimirInutilizacaoPDF then takes it from there.
    cte::TinutCTe &inut = componente.InutCTe();
    inut.tpAmb = dfe::taHomologacao;
    inut.cUF = 35, inut.ano = 26, inut.CNPJ = QStringLiteral("11222333000181"), inut.modelo = 57, inut.serie = 1;
    inut.nCTIni = 20, inut.nCTFin = 21;
    inut.xJust = QStringLiteral("NUMEROS SALTADOS NA EMISSAO");
    inut.ID = QStringLiteral("ID35261122233300018157001000000020000000021");
    inut.RetInutCTe.cStat = 102;
    inut.RetInutCTe.nProt = QStringLiteral("135260000777999");
    const QString voiding = guarda(componente.ImprimirInutilizacaoPDF());
    ASSERT_TRUE(QFileInfo::exists(voiding)) << voiding.toStdString();
    EXPECT_TRUE(texto(voiding).contains(QStringLiteral("135260000777999")));
}

// Appends directly to the component's event list and returns a reference to the entry. Unlike its
// CT-e counterpart it also sets the document's protocol, so the manifest must be filled in before
// the call.
mdfe::TInfEventoCollectionItem &eventoMDFe(mdfe::TDAZuMDFe &componente, const mdfe::TMDFe &m, dfe::TpcnTpEvento tipo)
{
    mdfe::TInfEventoCollectionItem &e = *componente.EventoMDFe().Evento.New();
    e.InfEvento.chMDFe = chaveMDFe(m);
    e.InfEvento.tpEvento = tipo;
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.versaoEvento = QStringLiteral("3.00");
    e.InfEvento.dhEvento = QDateTime(QDate(2026, 12, 12), QTime(18, 0, 0));
    e.InfEvento.detEvento.nProt = m.procMDFe.nProt;
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a MDF-e");
    e.RetInfEvento.nProt = QStringLiteral("935260000999000");
    e.RetInfEvento.dhRegEvento = QDateTime(QDate(2026, 12, 12), QTime(18, 0, 4));
    return e;
}

TEST(EventoMDFe, ClosingAndCancellationFromTheComponentsEventList)
{
    // codigo is the prefix expected in the PDF's name. textos is compared with text stripped of
    // blanks, so its entries must be written without them.
    struct Caso {
        dfe::TpcnTpEvento tipo;
        QString codigo;
        QStringList textos;
    };
    const std::vector<Caso> casos{
        {dfe::teEncerramento, QStringLiteral("110112"), {QStringLiteral("Data:12/12/2026"), QStringLiteral("UF:PR"),
                                                         QStringLiteral("Município:4106902")}},
        {dfe::teCancelamento, QStringLiteral("110111"), {QStringLiteral("CARGANAOEMBARCADA")}},
    };
    // Component, layout and folder are new for each case, so the event list holds one event and
    // the file found belongs to the case at hand.
    for (const Caso &caso : casos) {
        // Adds the event's code to the failure messages, since both cases run through the same
        // lines.
        SCOPED_TRACE(caso.codigo.toStdString());
        testsupport::TempDir pasta;
        mdfe::TDAZuMDFe componente;
        TDAZuMDFeDAMDFeRL damdfe;
        componente.SetDAMDFE(&damdfe);
        damdfe.PathPDF = pasta.path();
        mdfe::TMDFe &m = componente.Manifestos().Add().MDFe();
        mdfeRodoviario(m, 2);
        mdfe::TInfEventoCollectionItem &e = eventoMDFe(componente, m, caso.tipo);
        e.InfEvento.detEvento.dtEnc = QDate(2026, 12, 12);
        // Set for both types, but only the closing expects them on paper: state 41 appears as PR,
        // while the municipality is printed as its number.
        e.InfEvento.detEvento.cUF = 41, e.InfEvento.detEvento.cMun = 4106902;
        if (caso.tipo == dfe::teCancelamento)
            e.InfEvento.detEvento.xJust = QStringLiteral("CARGA NAO EMBARCADA");
        componente.ImprimirEventoPDF();
        // The path is read from the layout, which shows that the component really printed through
        // the linked damdfe.
        const QString pdf = guarda(damdfe.ArquivoPDF);
        EXPECT_EQ(QFileInfo(pdf).fileName(), caso.codigo + chaveMDFe(m) + QStringLiteral("01-procEventoMDFe.pdf"));
        const QString t = texto(pdf);
        EXPECT_TRUE(t.contains(docfiscal::FormatarChaveEmGrupos(chaveMDFe(m))));
        EXPECT_TRUE(t.contains(QStringLiteral("935260000999000")));
        EXPECT_TRUE(t.contains(m.procMDFe.nProt)) << "protocolo do MDF-e";
        const QString corrido = textoCorrido(pdf);
        EXPECT_TRUE(corrido.contains(semEspacos(m.Emit.xNome))) << "emitente do manifesto da chave";
        for (const QString &esperado : caso.textos)
            EXPECT_TRUE(corrido.contains(esperado)) << esperado.toStdString();
        EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, 1, 300)).contains(chaveMDFe(m)));
        // Unlinks while both are alive: damdfe is declared after componente, so it is destroyed
        // first when the loop body ends.
        componente.SetDAMDFE(nullptr);
    }
}

} // namespace
