// The event print: a correction letter and a cancellation of a published NF-e drawn on A4 (one
// page each), read back with pdftotext and their key's Code 128 with zbarimg; on the receipt
// printer the same texts; without a layout the component's refusal.
#include "ImpressaoTestes.h"
#include "support/relatorio/ReportFixtures.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/EventoNFe.h"
#include "documents/print/DAZuNFeDANFeESCPOS.h"
#include "documents/print/DAZuNFeDANFeRL.h"
#include "platform/base/Error.h"
#include "platform/devices/CodePage.h"
#include "platform/devices/PosPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace dfe;

using namespace docfiscal;
using namespace docprint;
using namespace impressaotestes;

namespace {

// Builds NF-e events in memory with their registration answer already filled in, prints them and
// looks for their texts. The helper evento appends one event to a batch; the tests then print the
// batch directly, after a trip through its XML, with the homologation environment set, or on a
// captured receipt printer. Key, issuer and original protocol come from the same loaded sample, so
// the printed values can be compared with it.
const QString kAmostra = QStringLiteral("35180834128745000152550010000476121675985748-nfe.xml");

// Appends one event to lote, so calling it twice gives a batch of two. teCCe gets a correction
// text; whatever other type is passed is filled in as a cancellation, with the note's protocol and
// a justification.
void evento(nfe::TEventoNFe &lote, const TNFe &nota, TpcnTpEvento tipo, int sequencia)
{
    // A reference to the entry just added to the batch, so the assignments below change the batch
    // itself.
    nfe::TInfEventoCollectionItem &item = *lote.Evento.New();
    nfe::TInfEvento &e = item.InfEvento;
    e.chNFe = ChaveNFe(nota);
    e.CNPJ = nota.Emit.CNPJCPF;
    e.tpEvento = tipo;
    e.nSeqEvento = sequencia;
    e.versaoEvento = QStringLiteral("1.00");
    e.dhEvento = QDateTime(QDate(2018, 8, 20), QTime(9, 15, 0));
    if (tipo == teCCe) {
        e.detEvento.xCorrecao = QStringLiteral("O peso bruto correto dos volumes é 12,500 kg e não 11,500 kg.");
        e.detEvento.SetxCondUso(QString());
    } else {
        e.detEvento.nProt = nota.procNFe.nProt;
        e.detEvento.xJust = QStringLiteral("Pedido cancelado pelo cliente antes da saída da mercadoria.");
    }
    // The answer's side of the event. Status and reason are expected on paper joined as "135 -
    // Evento registrado e vinculado a NF-e".
    item.RetInfEvento.cStat = 135;
    item.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    // A different number for each type, so finding it on a page also shows that the right event
    // was drawn there.
    item.RetInfEvento.nProt = tipo == teCCe ? QStringLiteral("135180000111222") : QStringLiteral("135180000333444");
    item.RetInfEvento.dhRegEvento = QDateTime(QDate(2018, 8, 20), QTime(9, 15, 42));
}

TEST(EventoNFe, CorrectionLetterAndCancellationPrintOnePageEachWithTheirTexts)
{
    const TNFe nota = lerNFe(kAmostra);
    nfe::TEventoNFe lote;
    evento(lote, nota, teCCe, 1);
    evento(lote, nota, teCancelamento, 1);
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    // The note is passed along because the event carries only its key and the issuer's CNPJ; the
    // names of issuer and recipient expected below are in the note.
    const QString pdf = danfe.ImprimirEVENTOPDF(lote, &nota);
    // One file holds both events and is named after the first: 110110 for the correction letter,
    // the key, and sequence 1 written as 01.
    EXPECT_EQ(pdf, pasta.path() + u'/' + QStringLiteral("110110") + ChaveNFe(nota) + QStringLiteral("01-procEventoNFe.pdf"));
    testsupport::guardaArquivoArtefato(QStringLiteral("print/evento-cce-cancelamento.pdf"), pdf);
    ASSERT_EQ(paginasDoPdf(pdf), 2);

    const QString carta = textoCorrido(pdf, 1);
    for (const QString &t : {QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"), QStringLiteral("135180000111222"),
                             QStringLiteral("O peso bruto correto dos volumes é 12,500 kg"),
                             QStringLiteral("CONDIÇÕES DE USO"), QStringLiteral("Carta de Correcao"),
                             QStringLiteral("135 - Evento registrado e vinculado a NF-e"), nota.Emit.xNome,
                             nota.Dest.xNome, FormatarChaveEmGrupos(ChaveNFe(nota))})
        EXPECT_TRUE(carta.contains(semEspacos(t))) << t.toStdString();
    // The first 60 characters are enough to show that the conditions of use were printed, without
    // tying the check to the whole long text.
    EXPECT_TRUE(carta.contains(semEspacos(nfe::TDetEvento::CondicaoUsoCCe().left(60))));
    const QString cancelamento = textoCorrido(pdf, 2);
    for (const QString &t : {QStringLiteral("CANCELAMENTO DE NF-e"), QStringLiteral("JUSTIFICATIVA"),
                             QStringLiteral("Pedido cancelado pelo cliente"), nota.procNFe.nProt,
                             QStringLiteral("135180000333444")})
        EXPECT_TRUE(cancelamento.contains(semEspacos(t))) << t.toStdString();
    // Written without blanks because cancelamento has none; with normal spacing this negative
    // check would pass whatever was printed.
    EXPECT_FALSE(cancelamento.contains(QStringLiteral("CONDIÇÕESDEUSO")));
    EXPECT_TRUE(reporttest::decodeBarcodes(pngDaPagina(pdf, 2, 300)).contains(ChaveNFe(nota)));
}

TEST(EventoNFe, EventReadBackFromItsBatchXmlPrintsTheSameTexts)
{
    const TNFe nota = lerNFe(kAmostra);
    nfe::TEventoNFe lote;
    lote.idLote = 1;
    evento(lote, nota, teCCe, 1);
    ASSERT_TRUE(lote.GerarXml()) << lote.XmlEnvio.toStdString();
    nfe::TEventoNFe lido;
    // lido is filled from the generated XML alone, so a text found in the print has survived both
    // the writing and the reading.
    ASSERT_TRUE(lido.LerXMLFromString(lote.XmlEnvio));
    ASSERT_EQ(lido.Evento.Count(), 1);
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const QString pdf = danfe.ImprimirEVENTOPDF(lido);
    // evento sets no id, so the expected name uses the one the batch holds after GerarXml; mid(2)
    // skips its first two characters.
    EXPECT_EQ(QFileInfo(pdf).fileName(), lote.Evento[0].InfEvento.id.mid(2) + QStringLiteral("-procEventoNFe.pdf"));
    const QString texto = textoCorrido(pdf);
    // The time is the event's own, 09:15:00, and not the 09:15:42 that evento puts in the
    // registration answer.
    for (const QString &t : {QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"), QStringLiteral("O peso bruto correto"),
                             FormatarChaveEmGrupos(ChaveNFe(nota)), QStringLiteral("20/08/2018 09:15:00")})
        EXPECT_TRUE(texto.contains(semEspacos(t))) << t.toStdString();
}

TEST(EventoNFe, HomologationEventIsMarkedAndWithoutLayoutRefused)
{
    const TNFe nota = lerNFe(kAmostra);
    nfe::TEventoNFe lote;
    evento(lote, nota, teCCe, 2);
    // Set after evento, which leaves the environment alone, and before printing, since the mark
    // depends on it.
    lote.Evento[0].InfEvento.tpAmb = taHomologacao;
    testsupport::TempDir pasta;
    TDAZuNFeDANFeRL danfe;
    danfe.PathPDF = pasta.path();
    const QString pdf = ImprimirEventoPDF(&danfe, lote);
    EXPECT_TRUE(textoCorrido(pdf).contains(QStringLiteral("SEMVALORFISCAL")));
    EXPECT_TRUE(textoCorrido(pdf).contains(QStringLiteral("HOMOLOGAÇÃO")));
    try {
        ImprimirEvento(nullptr, lote);
        FAIL() << "imprimiu sem DANFE";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Componente DANFE não associado."));
    }
}

TEST(EventoNFe, ReceiptPrinterLayoutPrintsTheEventAndRefusesItsPdf)
{
    const TNFe nota = lerNFe(kAmostra);
    nfe::TEventoNFe lote;
    evento(lote, nota, teCancelamento, 1);
    // Declared before the layout, which holds only a pointer to its printer, so the printer is
    // still there for as long as the layout lives.
    BobinaCapturada bobina;
    TDAZuNFeDANFeESCPOS danfe;
    danfe.PosPrinter = &bobina.impressora;
    danfe.ImprimirEVENTO(lote);
    const QString texto = bobina.texto();
    // Unlike the PDF checks, these keep their blanks, so each phrase has to come out of the
    // printer in one piece.
    EXPECT_TRUE(texto.contains(QStringLiteral("CANCELAMENTO DE NF-e")));
    EXPECT_TRUE(texto.contains(QStringLiteral("135180000333444")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pedido cancelado pelo cliente")));
    // The same layout that has just printed the event must throw when asked for a PDF.
    EXPECT_THROW(danfe.ImprimirEVENTOPDF(lote), base::Error);
}

} // namespace
