// Filling an event batch from ini text and files, and from event XML files read back.
#include "EventosTestes.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace eventostestes;
using namespace Qt::StringLiterals;
using nfe::TEventoNFe;

namespace {

// Fills event batches from ini text, ini files and event XML and checks the fields that come out.
// LerFromIni replaces the events in the batch with those of the numbered sections, while LerXML
// adds one event for each successful call. The last test joins both directions: for a range of
// event types it writes and signs a sample, saves it, reads it back and expects the same message
// when it is written again. The small helpers prepare ini text, save a file and cut the signed
// event out of a batch.
QString ini(const QString &corpo)
{
    return corpo.trimmed().replace(u"\n    "_s, u"\n"_s) + u'\n';
}

// Sections are read in number order and the first gap ends the reading: EVENTO003 is missing, so
// EVENTO004 is not reached and two events remain.
TEST(EventIni, EventsUntilTheFirstMissingSection)
{
    TEventoNFe lote;
    lote.Evento.New(); // what was there is dropped
    ASSERT_TRUE(lote.LerFromIni(ini(u"[EVENTO]\nidLote=123\n"
                                    u"[EVENTO001]\nchNFe=%1\ncOrgao=35\nCNPJ=%2\ndhEvento=15/01/2026 10:20:30\n"
                                    u"tpEvento=110111\nnProt=135260000000001\nxJust=Pedido cancelado pelo cliente\n"
                                    u"[EVENTO002]\nchNFe=%3\nCNPJ=%2\ndhEvento=15/01/2026 11:00:00\ntpEvento=110110\nnSeqEvento=3\n"
                                    u"xCorrecao=Corrigido o endereco de entrega\n"
                                    u"[EVENTO004]\nchNFe=%1\ntpEvento=110111\n"_s.arg(kChave1, kCNPJ, kChave2))));
    EXPECT_EQ(lote.idLote, 123);
    ASSERT_EQ(lote.Evento.Count(), 2);
    const nfe::TInfEvento &a = lote.Evento[0].InfEvento;
    EXPECT_EQ(a.chNFe, kChave1);
    EXPECT_EQ(a.cOrgao(), 35);
    EXPECT_EQ(a.CNPJ, kCNPJ);
    // Dates in the ini put the day first: 15/01/2026 is 15 January.
    EXPECT_EQ(relogio(a.dhEvento), u"2026-01-15T10:20:30"_s);
    EXPECT_EQ(a.tpEvento, teCancelamento);
    // The section gives no sequence number, event version or application version, so these three
    // are defaults; the second event does give nSeqEvento and keeps its 3.
    EXPECT_EQ(a.nSeqEvento, 1);
    EXPECT_EQ(a.versaoEvento, u"1.00"_s);
    EXPECT_EQ(a.detEvento.verAplic, u"1.0"_s);
    EXPECT_EQ(a.detEvento.nProt, u"135260000000001"_s);
    EXPECT_EQ(a.detEvento.xJust, u"Pedido cancelado pelo cliente"_s);
    const nfe::TInfEvento &b = lote.Evento[1].InfEvento;
    EXPECT_EQ(b.tpEvento, teCCe);
    EXPECT_EQ(b.nSeqEvento, 3);
    // The ini has no such text: the conditions of use are fixed and follow from the event type.
    EXPECT_EQ(b.detEvento.xCondUso(), nfe::TDetEvento::CondicaoUsoCCe());

    // Both write a batch the schema accepts.
    lote.Evento[0].InfEvento.detEvento.xJust = u"Pedido cancelado pelo cliente antes da entrega"_s;
    EXPECT_EQ(erros(loteAssinado(lote), u"envEvento_v1.00.xsd"_s), QStringList());
}

TEST(EventIni, SectionWithoutKeyOrWithTheEndMarkGivesNoEvent)
{
    // Three ways to end the list at once: no chNFe, the mark FIM in it, or an empty one. In the
    // second text EVENTO002 has a valid key, but FIM before it stops the reading.
    for (const QString &texto : {u"[EVENTO]\nidLote=1\n[EVENTO001]\ncOrgao=35\n"_s,
                                 u"[EVENTO001]\nchNFe=FIM\n[EVENTO002]\nchNFe=%1\n"_s.arg(kChave1),
                                 u"[EVENTO001]\nchNFe=\ntpEvento=110111\n"_s}) {
        SCOPED_TRACE(texto.toStdString());
        TEventoNFe lote;
        // An ini without events is still a successful read; only the count tells that nothing came
        // in.
        EXPECT_TRUE(lote.LerFromIni(texto));
        EXPECT_EQ(lote.Evento.Count(), 0);
    }
}

TEST(EventIni, CorrectionLetterFlagMakesEveryEventOne)
{
    TEventoNFe lote;
    // The second argument overrides the ini: tpEvento=110111 asks for a cancellation, yet the
    // event becomes a correction letter.
    ASSERT_TRUE(lote.LerFromIni(u"[CCE]\nidLote=7\n[EVENTO001]\nchNFe=%1\ntpEvento=110111\n"
                                u"xCorrecao=Corrigido o endereco de entrega\n"_s.arg(kChave1), true));
    EXPECT_EQ(lote.idLote, 7); // from [CCE] when [EVENTO] has none
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(lote.Evento[0].InfEvento.tpEvento, teCCe);
    EXPECT_EQ(lote.Evento[0].InfEvento.detEvento.xCondUso(), nfe::TDetEvento::CondicaoUsoCCe());

    TEventoNFe semLote;
    semLote.LerFromIni(u"[EVENTO001]\nchNFe=%1\n"_s.arg(kChave1));
    // With neither [EVENTO] nor [CCE] the batch number is 0.
    EXPECT_EQ(semLote.idLote, 0);
    TEventoNFe ambos;
    ambos.LerFromIni(u"[EVENTO]\nidLote=9\n[CCE]\nidLote=7\n"_s);
    // When both sections give a number, the one in [EVENTO] wins.
    EXPECT_EQ(ambos.idLote, 9);
}

TEST(EventIni, EpecTakesTheSharedRecipientAndItsValues)
{
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerFromIni(u"[EVENTO001]\nchNFe=%1\ntpEvento=110140\ncOrgaoAutor=35\ndhEmi=15/01/2026 10:20:30\n"
                                u"tpNF=0\nIE=123456789012\nvNF=1234,56\nvICMS=222.22\nvST=abc\n"
                                u"[DEST]\nDestUF=SP\nDestCNPJCPF=%2\nDestIE=987654321\n"_s.arg(kChave1, kCPF)));
    const nfe::TDetEvento &d = lote.Evento[0].InfEvento.detEvento;
    EXPECT_EQ(d.cOrgaoAutor, 35);
    // Not in the ini: the default author is the issuing company.
    EXPECT_EQ(d.tpAutor, taEmpresaEmitente);
    EXPECT_EQ(d.tpNF, tnEntrada);
    EXPECT_EQ(d.IE, u"123456789012"_s);
    EXPECT_EQ(d.dest.UF, u"SP"_s);
    // One key serves both kinds of document; here it carries a CPF.
    EXPECT_EQ(d.dest.CNPJCPF, kCPF);
    EXPECT_EQ(d.dest.IE, u"987654321"_s);
    // Written with a decimal comma in the ini, while vICMS uses a point; both forms are read.
    EXPECT_EQ(d.vNF, base::Currency::fromString(u"1234.56"_s));
    EXPECT_EQ(d.vICMS, base::Currency::fromString(u"222.22"_s));
    // The text abc is no number and gives zero, without an error.
    EXPECT_EQ(d.vST, 0);
}

TEST(EventIni, ListsOfActorsPaymentsAndItems)
{
    TEventoNFe lote;
    // The list sections carry no event number here, and each list is checked in the event whose
    // type uses it. Numbering has two digits for autXML and three for detPag and itemPedido, and
    // the value FIM closes a list.
    ASSERT_TRUE(lote.LerFromIni(
        u"[EVENTO001]\nchNFe=%1\ntpEvento=110150\ntpAutorizacao=1\n"
        u"[autXML01]\nCNPJCPF=78.393.592/0001-46\n[autXML02]\nCNPJCPF=111.444.777-35\n[autXML03]\nCNPJCPF=FIM\n"
        u"[EVENTO002]\nchNFe=%1\ntpEvento=110750\n"
        u"[detPag001]\nvPag=150.00\ntPag=17\nindPag=1\ndPag=15/01/2026\ntBand=02\n[detPag002]\nvPag=FIM\n"
        u"[EVENTO003]\nchNFe=%1\ntpEvento=111500\nnProt=135260000000001\n"
        u"[itemPedido001]\nnumItem=1\nqtdeItem=2.5\n[itemPedido002]\nnumItem=3\nqtdeItem=1\n"
        u"[EVENTO004]\nchNFe=%1\ntpEvento=110192\n"_s.arg(kChave1)));
    ASSERT_EQ(lote.Evento.Count(), 4);
    const nfe::TDetEvento &ator = lote.Evento[0].InfEvento.detEvento;
    ASSERT_EQ(ator.autXML.Count(), 2);
    // The punctuation of 78.393.592/0001-46 is removed, so the value equals the bare digits of
    // kCNPJ.
    EXPECT_EQ(ator.autXML[0].CNPJCPF, kCNPJ);
    EXPECT_EQ(ator.autXML[1].CNPJCPF, kCPF);
    EXPECT_EQ(ator.tpAutorizacao, taPermite);
    const nfe::TDetEvento &conc = lote.Evento[1].InfEvento.detEvento;
    ASSERT_EQ(conc.detPag.Count(), 1);
    EXPECT_EQ(conc.detPag[0].vPag, 150);
    EXPECT_EQ(conc.detPag[0].tPag, fpPagamentoInstantaneo);
    EXPECT_EQ(conc.detPag[0].indPag, ipPrazo);
    EXPECT_EQ(conc.detPag[0].tBand, bcMasterCard);
    EXPECT_EQ(conc.detPag[0].dPag.date(), QDate(2026, 1, 15));
    const nfe::TDetEvento &prorr = lote.Evento[2].InfEvento.detEvento;
    ASSERT_EQ(prorr.itemPedido.Count(), 2);
    EXPECT_EQ(prorr.itemPedido[0].numItem, 1);
    EXPECT_EQ(prorr.itemPedido[0].qtdeItem, base::Currency::fromString(u"2.5"_s));
    EXPECT_EQ(prorr.itemPedido[1].numItem, 3);
    const nfe::TDetEvento &insucesso = lote.Evento[3].InfEvento.detEvento;
    // EVENTO004 gives only key and type, so author, attempt and reason are all defaults.
    EXPECT_EQ(insucesso.cOrgaoAutor, 92);
    EXPECT_EQ(insucesso.nTentativa, 1);
    EXPECT_EQ(insucesso.tpMotivo, tmNaoEncontrado);
    // That default belongs to the event type: the first event, of another type and also without
    // the key, stays at 0.
    EXPECT_EQ(lote.Evento[0].InfEvento.detEvento.cOrgaoAutor, 0);
}

// With six digits, the first three are the event and the last three the item: itemPedido001002 is
// item 2 of event 1. Each event must get its own items and none of the other's.
TEST(EventIni, EachProrrogationEventReadsItsOwnItems)
{
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerFromIni(u"[EVENTO001]\nchNFe=%1\ntpEvento=111500\n"
                                u"[itemPedido001001]\nnumItem=1\nqtdeItem=2\n[itemPedido001002]\nnumItem=2\nqtdeItem=4\n"
                                u"[EVENTO002]\nchNFe=%2\ntpEvento=111501\n"
                                u"[itemPedido002001]\nnumItem=7\nqtdeItem=9\n"_s.arg(kChave1, kChave2)));
    ASSERT_EQ(lote.Evento.Count(), 2);
    const nfe::TDetEvento &a = lote.Evento[0].InfEvento.detEvento;
    const nfe::TDetEvento &b = lote.Evento[1].InfEvento.detEvento;
    ASSERT_EQ(a.itemPedido.Count(), 2);
    EXPECT_EQ(a.itemPedido[1].numItem, 2);
    EXPECT_EQ(a.itemPedido[1].qtdeItem, 4);
    ASSERT_EQ(b.itemPedido.Count(), 1);
    EXPECT_EQ(b.itemPedido[0].numItem, 7);
    EXPECT_EQ(b.itemPedido[0].qtdeItem, 9);
}

TEST(EventIni, IniFileAndItsErrors)
{
    testsupport::TempDir dir;
    QFile f(dir.file(u"evento.ini"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"[EVENTO]\r\nidLote=5\r\n[EVENTO001]\r\nchNFe=%1\r\ntpEvento=210210\r\n"_s.arg(kChave1).toUtf8());
    // Closed so that the whole text is on disk before LerFromIni opens the file by name.
    f.close();
    TEventoNFe lote;
    // The same method takes ini text or a file name; here it gets the name and has to read the
    // file.
    ASSERT_TRUE(lote.LerFromIni(f.fileName()));
    EXPECT_EQ(lote.idLote, 5);
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(lote.Evento[0].InfEvento.tpEvento, teManifDestCiencia);

    const QString ausente = dir.file(u"nao-existe.ini"_s);
    try {
        lote.LerFromIni(ausente);
        // Reached only if the call before it did not throw.
        ADD_FAILURE();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Arquivo: "_s + ausente + u" não encontrado."_s);
    }
    try {
        // A key without any section, refused as ini text rather than reported as a missing file.
        lote.LerFromIni(u"idLote=3"_s);
        ADD_FAILURE();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"String INI informada não é válida."_s);
    }
    EXPECT_EQ(lote.Evento.Count(), 1); // a refused text changes nothing
}

// ---- events read back from XML ----

QString gravar(const testsupport::TempDir &dir, const QString &nome, const QString &xml)
{
    QFile f(dir.file(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    return f.fileName();
}

// The signed evento element of the batch as a file of its own.
QString eventoSozinho(const QString &lote)
{
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(lote.toUtf8());
    return QString::fromUtf8(XmlDoNo(DescendentePorNome(doc.Root(), u"evento"_s)));
}

TEST(EventIni, AuthorisedEventFileAddsTheEventWithItsAnswer)
{
    testsupport::TempDir dir;
    const QString xml = dado(u"procEventoNFe-cancelamento.xml"_s);
    const QString arquivo = gravar(dir, u"proc.xml"_s, xml);
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXML(arquivo));
    ASSERT_TRUE(lote.LerXML(arquivo));
    ASSERT_EQ(lote.Evento.Count(), 2); // the same file twice: two events
    // The two halves of the file go to separate places: what was requested into InfEvento, what
    // was answered into RetInfEvento.
    const nfe::TInfEventoCollectionItem &item = lote.Evento[0];
    EXPECT_EQ(item.InfEvento.tpEvento, teCancelamento);
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.nProt, u"135260000000011"_s);
    EXPECT_EQ(relogio(item.RetInfEvento.dhRegEvento), u"2026-01-15T10:21:05"_s);
    // The answer keeps its own fragment, starting at infEvento, while the item's XML holds the
    // whole procEventoNFe.
    EXPECT_TRUE(item.RetInfEvento.XML.startsWith(u"<infEvento"_s));
    EXPECT_TRUE(item.signature.URI.isEmpty());
    EXPECT_TRUE(item.XML.contains(u"<procEventoNFe"_s));
}

TEST(EventIni, FailedReadAddsNothing)
{
    TEventoNFe lote;
    // Text that is not XML, or no text at all, is reported by false and not by an exception.
    EXPECT_FALSE(lote.LerXMLFromString(u"isto nao e XML"_s));
    EXPECT_FALSE(lote.LerXMLFromString(QString()));
    EXPECT_EQ(lote.Evento.Count(), 0);

    testsupport::TempDir dir;
    QFile latin(dir.file(u"latin1.xml"_s));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // The two escaped bytes are accented letters in ISO-8859-1 and do not form valid UTF-8; no
    // declaration announces another encoding.
    latin.write("<evento><infEvento><xJust>Devolu\xe7\xe3o</xJust></infEvento></evento>");
    latin.close();
    EXPECT_THROW(lote.LerXML(latin.fileName()), base::Error); // a fiscal XML is UTF-8 or refused
    EXPECT_THROW(lote.LerXML(dir.file(u"ausente.xml"_s)), base::Error);
    EXPECT_EQ(lote.Evento.Count(), 0);
}

// A written event, saved as its signed evento file and read back, is the same event, and the
// batch written from it again is the same message, signature included.
class EventIniIdaEVolta : public ::testing::TestWithParam<TpcnTpEvento> {};

TEST_P(EventIniIdaEVolta, WrittenEventReadBackFromItsFileIsTheSameEvent)
{
    TEventoNFe original;
    // The batch number is not part of an evento file, so it is set by hand here and on the batch
    // read back; otherwise the two messages would differ.
    original.idLote = 77;
    preencheEvento(original.Evento.New()->InfEvento, GetParam());
    const QString lote = loteAssinado(original);
    testsupport::TempDir dir;
    const QString arquivo = gravar(dir, u"evento.xml"_s, eventoSozinho(lote));
    // Named after the event type, so the cases do not overwrite each other's artefact.
    testsupport::guardaArquivoArtefato(u"nfe-eventos/evento-"_s + original.Evento[0].InfEvento.TipoEvento() + u".xml"_s,
                                       arquivo);

    TEventoNFe lido;
    lido.idLote = 77;
    ASSERT_TRUE(lido.LerXML(arquivo));
    ASSERT_EQ(lido.Evento.Count(), 1);
    comparaEventos(original.Evento[0].InfEvento, lido.Evento[0].InfEvento);
    // The signature refers to the signed element by its id, so the URI read back must be that id
    // with # in front.
    EXPECT_EQ(lido.Evento[0].signature.URI, u"#"_s + original.Evento[0].InfEvento.id);
    // Nothing is signed again: the signature read from the file has to be written back as it was.
    EXPECT_TRUE(lido.GerarXml()) << lido.ListaDeAlertas.join(u'\n').toStdString();
    // Compares the complete messages, so a field lost in reading or written differently fails here
    // even if comparaEventos does not look at it.
    EXPECT_EQ(lido.XmlEnvio, lote);
}

// Each case is named after its event type. GoogleTest needs these names to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tipos, EventIniIdaEVolta,
                         ::testing::Values(teCCe, teCancelamento, teManifDestOperNaoRealizada, teEPECNFe, teCancSubst,
                                           tePedProrrog1, teComprEntregaNFe, teInsucessoEntregaNFe,
                                           teConcFinanceira, teCancConcFinanceira),
                         [](const auto &info) { return TpEventoToStr(info.param).toStdString(); });

} // namespace
