// The event batch writer: every kind against its schemas, the Id, the author and receiving-body
// rules, the recipient groups of the EPEC, the alerts and the options it leaves as it found them.
#include "EventosTestes.h"

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/model/UtilNFe.h"
#include "platform/security/SchemaValidator.h"
#include "support/Artifacts.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace eventostestes;
using namespace Qt::StringLiterals;
using nfe::TEventoNFe;
using nfe::TInfEvento;

namespace {

// One row of the schema table: a kind of event, the model to build it with, and the schemas its
// message has to satisfy. A new kind gets covered by adding a row to kCasos, provided
// preencheDetalhe fills whatever its detail schema requires.
struct CasoEsquema {
    // Used both as the suffix of the generated test name and as the file name of the stored
    // message, so it must be unique and hold only letters, digits and underscores; GoogleTest
    // refuses other characters in a parameter name.
    const char *nome;
    TpcnTpEvento tipo;
    // The two EPEC rows share one kind and differ here: the detail of teEPECNFe is laid out
    // differently for model 55 and model 65, and each layout has its own detail schema.
    int modelo;
    const char *esquemaDetalhe;
    const char *esquemaLote; // the kind's own batch schema; empty when none is published
};

// An entry names the detail schema separately from the batch schema because the general envelope
// is checked for every row, the detail is checked on its own, and the kind's own batch schema is
// checked where the row gives one.
const CasoEsquema kCasos[] = {
    {"Cancelamento", teCancelamento, 55, "e110111_v1.00.xsd", "envEventoCancNFe_v1.00.xsd"},
    {"CartaCorrecao", teCCe, 55, "e110110_v1.00.xsd", ""},
    {"Confirmacao", teManifDestConfirmacao, 55, "e210200_v1.00.xsd", ""},
    {"Ciencia", teManifDestCiencia, 55, "e210210_v1.00.xsd", ""},
    {"Desconhecimento", teManifDestDesconhecimento, 55, "e210220_v1.00.xsd", ""},
    {"OperacaoNaoRealizada", teManifDestOperNaoRealizada, 55, "e210240_v1.00.xsd", ""},
    {"EPEC_NFe", teEPECNFe, 55, "e110140NFe_v1.00.xsd", ""},
    {"EPEC_NFCe", teEPECNFe, 65, "e110140NFCe_v1.00.xsd", ""},
    {"ComprovanteEntrega", teComprEntregaNFe, 55, "e110130_v1.00.xsd", "envEventoEntregaNFe_v1.00.xsd"},
    {"CancComprovanteEntrega", teCancComprEntregaNFe, 55, "e110131_v1.00.xsd", "envEventoCancEntregaNFe_v1.00.xsd"},
    {"InsucessoEntrega", teInsucessoEntregaNFe, 55, "e110192_v1.00.xsd", "envEventoInsucessoNFe_v1.00.xsd"},
    {"CancInsucessoEntrega", teCancInsucessoEntregaNFe, 55, "e110193_v1.00.xsd",
     "envEventoCancInsucessoNFe_v1.00.xsd"},
    {"AtorInteressado", teAtorInteressadoNFe, 55, "e110150_v1.00.xsd", "envEventoAtorInteressado_v1.00.xsd"},
    {"CancSubstituicao", teCancSubst, 65, "e110112_v1.00.xsd", "envEventoCancSubst_v1.00.xsd"},
    {"PedidoProrrogacao1", tePedProrrog1, 55, "e111500_v1.00.xsd", ""},
    {"PedidoProrrogacao2", tePedProrrog2, 55, "e111501_v1.00.xsd", ""},
    {"CancPedidoProrrogacao1", teCanPedProrrog1, 55, "e111502_v1.00.xsd", ""},
    {"CancPedidoProrrogacao2", teCanPedProrrog2, 55, "e111503_v1.00.xsd", ""},
    {"ConciliacaoFinanceira", teConcFinanceira, 55, "e110750_v1.00.xsd", "envEventoEConf_v1.00.xsd"},
    {"CancConciliacaoFinanceira", teCancConcFinanceira, 55, "e110751_v1.00.xsd", "envEventoCancEConf_v1.00.xsd"},
};

class EventXsd : public ::testing::TestWithParam<CasoEsquema> {};

// Builds a signed batch of one event and validates it three ways: the whole message against the
// general envelope, the detEvento element alone against the schema of its kind, and both steps
// together through eventSchemaErrors. It also pins the form of the Id and the absence of alerts.
TEST_P(EventXsd, OneEventBatchValidatesAgainstTheBatchAndTheKindSchemas)
{
    const CasoEsquema &c = GetParam();
    TEventoNFe lote;
    lote.idLote = 42;
    // This is a reference to the item inside the batch, not a copy, so the Id that GerarXml fills
    // in can be read from it further down.
    TInfEvento &evento = lote.Evento.New()->InfEvento;
    preencheEvento(evento, c.tipo);
    evento.chNFe = chave(c.modelo);
    if (c.tipo == teCancSubst || c.tipo == teCanPedProrrog1 || c.tipo == teCanPedProrrog2)
        preencheEvento(evento, c.tipo); // the referenced Id and key follow the key set above
    const QString xml = loteAssinado(lote);
    testsupport::guardaArtefato(u"nfe-eventos/"_s + QString::fromLatin1(c.nome) + u".xml"_s, xml.toUtf8());

    EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
    // 2 characters of "ID", 6 of the event type, 44 of the key and 2 of the sequence make 54.
    EXPECT_EQ(evento.id.size(), 54);
    EXPECT_EQ(evento.id, u"ID"_s + evento.TipoEvento() + evento.chNFe + u"01"_s);
    EXPECT_FALSE(xml.contains(u'\n') || xml.contains(u'\r'));
    EXPECT_EQ(erros(xml, u"envEvento_v1.00.xsd"_s), QStringList());
    EXPECT_EQ(errosDetalhe(xml, QString::fromLatin1(c.esquemaDetalhe)),
              QStringList());
    // The same through the validation of an event: the envelope, then the detail of its type.
    const QString detalhe = kPastaEsquemas + QString::fromLatin1(c.esquemaDetalhe);
    // The validator asks the callback which schema goes with a detail, handing it the event type,
    // the version and the element name. The expectations inside check those three values against
    // the event that was written, and the callback then returns the path of this row's detail
    // schema.
    EXPECT_EQ(security::eventSchemaErrors(xml.toUtf8(), kPastaEsquemas + u"envEvento_v1.00.xsd"_s,
                                          [&](const QString &tipo, const QString &versao, const QString &elemento) {
                                              EXPECT_EQ(tipo, evento.TipoEvento());
                                              EXPECT_EQ(versao, u"1.00"_s);
                                              EXPECT_EQ(elemento, u"detEvento"_s);
                                              return detalhe;
                                          }),
              QStringList());
    // The dereference looks at the first character and not at the pointer, so each row has to give
    // a string here and never a null pointer.
    if (*c.esquemaLote) {
        EXPECT_EQ(erros(xml, QString::fromLatin1(c.esquemaLote)), QStringList());
    }
}

// The generator turns nome into the test name, so a failure reads as Tipos/EventXsd with the kind
// at the end instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Tipos, EventXsd, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

// The text of the first element of that name in the batch; "<ausente>" when there is none.
QString campo(const QString &xml, const QString &nome)
{
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(xml.toUtf8());
    // The node points into the local document, which is why the text is returned and not the node.
    const TDAZuXmlNode *no = DescendentePorNome(doc.Root(), nome);
    return no ? ConteudoNo(no) : u"<ausente>"_s;
}

// Looks for nome among the direct children of the first pai, whereas campo searches at any depth.
// The difference matters where a tag may sit at two levels: with vNF inside dest, asking for it
// under detEvento gives "<ausente>", although campo would find it.
QString filhoDe(const QString &xml, const QString &pai, const QString &nome)
{
    TDAZuXmlDocument doc;
    doc.CarregarDeTexto(xml.toUtf8());
    const TDAZuXmlNode *no = FilhoPorNome(DescendentePorNome(doc.Root(), pai), nome);
    return no ? ConteudoNo(no) : u"<ausente>"_s;
}

// Adds one event to the caller's batch, fills it with the standard values, lets ajusta change them
// and writes the batch. The result of GerarXml is dropped on purpose of use: a batch with alerts
// still yields its text, and the caller reads the alerts and the Id from lote.
QString umEvento(TpcnTpEvento tipo, const std::function<void(TInfEvento &)> &ajusta, TEventoNFe &lote)
{
    preencheEvento(lote.Evento.New()->InfEvento, tipo);
    // Runs after preencheEvento so that a test's own values win over the standard ones. The index
    // is that of the item just added, which keeps this right for a batch that already holds
    // events.
    ajusta(lote.Evento[lote.Evento.Count() - 1].InfEvento);
    lote.GerarXml();
    return lote.XmlEnvio;
}

// The expected text comes from the schema file itself, so a change of the schema or of
// CondicaoUsoCCe shows up here without a third copy of the text in the test.
TEST(EventRequest, CorrectionLetterConditionIsTheSchemasFixedTextByteForByte)
{
    QFile xsd(security::schemaPath(kPastaEsquemas + u"e110110_v1.00.xsd"_s));
    ASSERT_TRUE(xsd.open(QIODevice::ReadOnly));
    // Captures the attribute's value from the opening words up to the closing quote; the opening
    // words tell this enumeration apart from others in the same schema.
    const QRegularExpression enumeracao(u"<xs:enumeration value=\"(A Carta de Correcao e[^\"]*)\"/>"_s);
    const QRegularExpressionMatch m = enumeracao.match(QString::fromUtf8(xsd.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const QString fixo = m.captured(1);

    EXPECT_EQ(nfe::TDetEvento::CondicaoUsoCCe().toUtf8(), fixo.toUtf8());
    // Guards the extraction: if the pattern caught a shorter or longer text, the length would
    // differ from 525.
    EXPECT_EQ(fixo.size(), 525);
    TEventoNFe lote;
    const QString xml = umEvento(teCCe, [](TInfEvento &e) { e.detEvento.SetxCondUso({}); }, lote);
    EXPECT_EQ(campo(xml, u"xCondUso"_s).toUtf8(), fixo.toUtf8());
    // Searches the raw message as well, because a parser could hide escaping or other differences
    // between the written bytes and the text.
    EXPECT_TRUE(xml.contains(u"<xCondUso>"_s + fixo + u"</xCondUso>"_s));
}

// Uses a sequence of two digits to complement the "01" of the other tests: "ID", "110110", the 44
// digits of the key and "12" again give 54 characters, so the sequence takes two places whether or
// not it needs padding.
TEST(EventRequest, IdCarriesTheKindTheKeyDigitsAndTheSequence)
{
    TEventoNFe lote;
    umEvento(teCCe, [](TInfEvento &e) { e.nSeqEvento = 12; }, lote);
    const TInfEvento &e = lote.Evento[0].InfEvento;
    EXPECT_EQ(e.id, u"ID110110"_s + e.chNFe + u"12"_s);
    EXPECT_EQ(e.id.size(), 54);
    EXPECT_TRUE(lote.ListaDeAlertas.isEmpty());
}

// The Id and the chNFe element treat the same field differently. The Id takes the digits alone and
// so equals that of the plain key, while the element repeats the spaced text and raises the alert.
TEST(EventRequest, KeyWithSeparatorsIsDigitsInTheIdButWrittenAsGivenAndAlerted)
{
    TEventoNFe lote;
    const QString k = chave();
    const QString comEspacos = FormatarChaveEmGrupos(k);
    const QString xml = umEvento(teCancelamento, [&](TInfEvento &e) { e.chNFe = comEspacos; }, lote);
    EXPECT_EQ(lote.Evento[0].InfEvento.id, u"ID110111"_s + k + u"01"_s);
    EXPECT_EQ(campo(xml, u"chNFe"_s), comEspacos);
    EXPECT_TRUE(lote.ListaDeAlertas.join(u'\n').contains(u"Chave de NF-e inválida"_s));
}

// Each case spoils one field of an otherwise good cancellation and expects GerarXml to return
// false with a matching alert. Callers can therefore rely on the return value to decide whether to
// go on to signing.
TEST(EventRequest, AlertsMakeTheWritingFailSoTheBatchIsNeverSigned)
{
    struct Caso {
        const char *nome;
        std::function<void(TInfEvento &)> ajusta;
        // A fragment looked for in all the alerts joined together, so a case still passes when the
        // same bad value raises further alerts.
        QString alerta;
    };
    // The first case replaces the last digit by the next one, with 9 becoming 0, so the key keeps
    // its 44 digits and only the check digit is wrong. The second cuts the key to 40 digits, which
    // shortens the Id from 54 to 50 characters and brings out the Id's own alert.
    const Caso casos[] = {
        {"chave invalida", [](TInfEvento &e) { e.chNFe = e.chNFe.left(43) + QString::number((e.chNFe.right(1).toInt() + 1) % 10); }, u"Chave de NF-e inválida"_s},
        {"chave curta", [](TInfEvento &e) { e.chNFe = e.chNFe.left(40); }, u"ID de Evento inválido"_s},
        {"justificativa curta", [](TInfEvento &e) { e.detEvento.xJust = u"curta"_s; }, u"xJust"_s},
        {"CNPJ invalido", [](TInfEvento &e) { e.CNPJ = u"78393592000147"_s; }, u"Conteúdo inválido"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TEventoNFe lote;
        preencheEvento(lote.Evento.New()->InfEvento, teCancelamento);
        c.ajusta(lote.Evento[0].InfEvento);
        EXPECT_FALSE(lote.GerarXml());
        EXPECT_TRUE(lote.ListaDeAlertas.join(u'\n').contains(c.alerta)) << lote.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_FALSE(lote.XmlEnvio.isEmpty()); // the element is written unchanged, for the alert to be read
    }
    // The control: the same filling without an adjustment is accepted, so the refusals above come
    // from the spoiled fields.
    TEventoNFe bom;
    preencheEvento(bom.Evento.New()->InfEvento, teCancelamento);
    EXPECT_TRUE(bom.GerarXml());
}

// Checks which tag, CPF or CNPJ, identifies the author. With series 920 in the key, the
// cancellation and the correction letter write a CPF, while the four kinds that answer for the
// recipient keep the CNPJ they were given. With series 1 the form of the document itself decides.
TEST(EventRequest, AuthorDocumentFollowsTheKeysSeriesAndTheKind)
{
    // Three zeros and the 11 digits of the CPF fill the 14 places that the key reserves for the
    // issuer.
    const QString emissorCPF = u"000"_s + kCPF; // a CPF issuer as the key carries it
    struct Caso {
        const char *nome;
        TpcnTpEvento tipo;
        int serie;
        // Left empty, the author is taken from the issuer's document in the key.
        QString documento;   // the event's CNPJ field
        QString tag, valor;  // what is written
    };
    // The second row hands over the padded 14 digits and still expects the bare 11 of the CPF. The
    // last row gives a punctuated CPF and expects digits only.
    const Caso casos[] = {
        {"serie 920, documento da chave", teCancelamento, 920, {}, u"CPF"_s, kCPF},
        {"serie 920, CNPJ de 14 digitos informado", teCCe, 920, emissorCPF, u"CPF"_s, kCPF},
        {"serie 920, confirmacao mantem o CNPJ", teManifDestConfirmacao, 920, kCNPJ, u"CNPJ"_s, kCNPJ},
        {"serie 920, ciencia mantem o CNPJ", teManifDestCiencia, 920, kCNPJ, u"CNPJ"_s, kCNPJ},
        {"serie 920, desconhecimento mantem o CNPJ", teManifDestDesconhecimento, 920, kCNPJ, u"CNPJ"_s, kCNPJ},
        {"serie 920, nao realizada mantem o CNPJ", teManifDestOperNaoRealizada, 920, kCNPJ, u"CNPJ"_s, kCNPJ},
        {"serie 1, documento da chave", teCancelamento, 1, {}, u"CNPJ"_s, kCNPJ},
        {"serie 1, CPF informado", teManifDestCiencia, 1, u"111.444.777-35"_s, u"CPF"_s, kCPF},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TEventoNFe lote;
        // A series 920 key must carry a CPF issuer for the first row to find one, so the issuer
        // follows the series.
        const QString emissor = c.serie == 920 ? emissorCPF : kCNPJ;
        const QString xml = umEvento(c.tipo, [&](TInfEvento &e) {
            e.chNFe = chave(55, c.serie, 77, emissor);
            e.CNPJ = c.documento;
        }, lote);
        EXPECT_EQ(filhoDe(xml, u"infEvento"_s, c.tag), c.valor);
        // The two tags exclude each other; writing both would be as wrong as writing the wrong
        // one.
        EXPECT_EQ(filhoDe(xml, u"infEvento"_s, c.tag == u"CPF" ? u"CNPJ"_s : u"CPF"_s), u"<ausente>"_s);
        EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(erros(xml, u"envEvento_v1.00.xsd"_s).filter(u"CNPJ"_s + u"|CPF"_s), QStringList());
    }
}

// A receiving body of 0 means "take the state from the key". The same state then selects the
// offset written in dhEvento, so the three states were picked for their three different offsets.
TEST(EventRequest, ReceivingBodyZeroIsTheKeysStateWithThatStatesTimeZone)
{
    // The time zone settings are shared by the whole process, hence the copy kept here and put
    // back at the end.
    TTimeZoneConf antes = TimeZoneConfNFe();
    // Under this mode the offset follows the state. With another mode the expected offsets below
    // need not hold.
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    struct Caso {
        int cUF;
        const char *fuso;
    };
    for (const Caso c : {Caso{35, "-03:00"}, Caso{13, "-04:00"}, Caso{12, "-05:00"}}) {
        SCOPED_TRACE(c.cUF);
        TEventoNFe lote;
        const QString xml = umEvento(teCancelamento, [&](TInfEvento &e) {
            e.chNFe = chave(55, 1, 5, kCNPJ, c.cUF);
            e.SetcOrgao(0);
        }, lote);
        EXPECT_EQ(lote.Evento[0].InfEvento.cOrgao(), c.cUF);
        EXPECT_EQ(campo(xml, u"cOrgao"_s), QString::number(c.cUF));
        // The clock reading stays 10:20:30 for all three states. The event's time is taken as
        // local to the state and only the offset is attached, without converting the hour.
        EXPECT_EQ(campo(xml, u"dhEvento"_s), u"2026-01-15T10:20:30"_s + QString::fromLatin1(c.fuso));
    }
    // A key from which no state can be read gives 0, while a body set explicitly is returned
    // whatever the key holds.
    TInfEvento semChave;
    semChave.chNFe = u"AB123"_s;
    EXPECT_EQ(semChave.cOrgao(), 0);
    semChave.SetcOrgao(91);
    EXPECT_EQ(semChave.cOrgao(), 91);
    // Puts the shared settings back so that tests run later in the same process see the mode they
    // started with.
    TimeZoneConfNFe() = antes;
}

// One kind, two layouts. For model 55 the values go inside dest; for model 65 without a recipient
// there is no dest and the values stand directly in the detail, without the ST value.
TEST(EventRequest, EpecRecipientGroupDependsOnTheModelInTheKey)
{
    {
        SCOPED_TRACE("NF-e: dest always, with the values inside");
        TEventoNFe lote;
        // Clearing dest first removes the CPF set by the standard filling, so only the state and
        // the CNPJ given here can reach the message.
        const QString xml = umEvento(teEPECNFe, [](TInfEvento &e) { e.detEvento.dest = {}; e.detEvento.dest.UF = u"SP"_s; e.detEvento.dest.CNPJCPF = kCNPJ; }, lote);
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"vNF"_s), u"1234.56"_s);
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"vICMS"_s), u"222.22"_s);
        // The builder sets 10.5, and the message must show two decimals.
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"vST"_s), u"10.50"_s);
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"CNPJ"_s), kCNPJ);
        EXPECT_EQ(filhoDe(xml, u"detEvento"_s, u"vNF"_s), u"<ausente>"_s);
    }
    {
        SCOPED_TRACE("NFC-e without recipient: no dest, values in the detail");
        TEventoNFe lote;
        // The event still has vST set from the standard filling, so its absence below shows that
        // the writer leaves it out for this model and not that there was nothing to write.
        const QString xml = umEvento(teEPECNFe, [](TInfEvento &e) {
            e.chNFe = chave(65);
            e.detEvento.dest = {};
        }, lote);
        EXPECT_EQ(campo(xml, u"dest"_s), u"<ausente>"_s);
        EXPECT_EQ(filhoDe(xml, u"detEvento"_s, u"vNF"_s), u"1234.56"_s);
        EXPECT_EQ(filhoDe(xml, u"detEvento"_s, u"vICMS"_s), u"222.22"_s);
        EXPECT_EQ(campo(xml, u"vST"_s), u"<ausente>"_s);
    }
    {
        SCOPED_TRACE("state EX: foreign Id even with digits");
        TEventoNFe lote;
        // The CPF from the standard filling is deliberately left in dest. State EX has to win over
        // it: idEstrangeiro is written and the CPF is not.
        const QString xml = umEvento(teEPECNFe, [](TInfEvento &e) {
            e.detEvento.dest.UF = u"EX"_s;
            e.detEvento.dest.idEstrangeiro = u"PASS12345"_s;
        }, lote);
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"idEstrangeiro"_s), u"PASS12345"_s);
        EXPECT_EQ(filhoDe(xml, u"dest"_s, u"CPF"_s), u"<ausente>"_s);
        EXPECT_EQ(errosDetalhe(xml, u"e110140NFe_v1.00.xsd"_s), QStringList());
    }
}

// Tests both sides of the limit with one batch: 20 events pass, 21 fail with a single alert, and
// the excess event is written all the same.
TEST(EventRequest, TwentyOneEventsAreAllWrittenWithOneAlert)
{
    TEventoNFe lote;
    for (int i = 1; i <= 21; ++i) {
        TInfEvento &e = lote.Evento.New()->InfEvento;
        preencheEvento(e, teCCe);
        e.nSeqEvento = i;
    }
    // Removes the 21st event, whose index is 20, leaving the 20 that are allowed.
    lote.Evento.Delete(20);
    EXPECT_TRUE(lote.GerarXml()) << lote.ListaDeAlertas.join(u'\n').toStdString(); // twenty are allowed
    preencheEvento(lote.Evento.New()->InfEvento, teCCe);
    // The standard filling sets sequence 1, which would repeat the first event's Id; 21 keeps the
    // sequences distinct.
    lote.Evento[20].InfEvento.nSeqEvento = 21;
    EXPECT_FALSE(lote.GerarXml());
    ASSERT_EQ(lote.ListaDeAlertas.size(), 1) << lote.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(lote.ListaDeAlertas[0].contains(u"Número de ocorrências maior que o máximo permitido - Máximo 20"_s));
    // The space after the name makes this count opening tags that carry attributes, so each event
    // counts once and its closing tag not at all.
    EXPECT_EQ(lote.XmlEnvio.count(u"<evento "_s), 21);
    testsupport::guardaArtefato(u"invalid/nfe-eventos/21-eventos.xml"_s, lote.XmlEnvio.toUtf8());
}

// Some details must keep their accents even while RetirarAcentos is on. Such events are placed
// before a correction letter, so if the option stayed off after them, the letter would come out
// with its accents.
TEST(EventRequest, AccentOptionIsRestoredAfterTheDetailsThatNeedAccents)
{
    TEventoNFe lote;
    // The rest proves something only when removal is on from the start.
    ASSERT_TRUE(lote.Opcoes().RetirarAcentos);
    preencheEvento(lote.Evento.New()->InfEvento, teAtorInteressadoNFe);
    preencheEvento(lote.Evento.New()->InfEvento, teCancConcFinanceira);
    TInfEvento &cce = lote.Evento.New()->InfEvento;
    preencheEvento(cce, teCCe);
    cce.detEvento.xCorrecao = u"Endereço de entrega: Praça da Sé"_s;
    cce.nSeqEvento = 2;
    lote.GerarXml();
    const QString xml = lote.XmlEnvio;
    EXPECT_TRUE(xml.contains(u"O emitente ou destinatário da NF-e"_s));
    EXPECT_TRUE(xml.contains(u"<descEvento>Cancelamento Conciliação Financeira</descEvento>"_s));
    EXPECT_TRUE(xml.contains(u"<xCorrecao>Endereco de entrega: Praca da Se</xCorrecao>"_s)) << xml.toStdString();
    EXPECT_TRUE(lote.Opcoes().RetirarAcentos);

    // And the next writing of another batch by the same writer removes them too.
    lote.Evento.Clear();
    TInfEvento &outra = lote.Evento.New()->InfEvento;
    preencheEvento(outra, teCCe);
    outra.detEvento.xCorrecao = u"Observação: remessa para conserto"_s;
    lote.GerarXml();
    EXPECT_TRUE(lote.XmlEnvio.contains(u"Observacao: remessa para conserto"_s));
}

// The condition text follows tpAutorizacao: it appears with taPermite and is missing with the
// other two values. When it appears it is the writer's own wording, whatever the detail holds.
TEST(EventRequest, InterestedActorWritesItsConditionOnlyWhenItPermits)
{
    struct Caso {
        TAutorizacao autorizacao;
        const char *tpAutorizacao;
        bool condicao;
    };
    for (const Caso c : {Caso{taNaoInformar, "<ausente>", false}, Caso{taNaoPermite, "0", false},
                         Caso{taPermite, "1", true}}) {
        SCOPED_TRACE(c.tpAutorizacao);
        TEventoNFe lote;
        const QString xml = umEvento(teAtorInteressadoNFe, [&](TInfEvento &e) {
            e.detEvento.tpAutorizacao = c.autorizacao;
            // Sets a text of the test's own, which must not show up in any of the three messages.
            e.detEvento.SetxCondUsoSemPadrao(u"texto proprio que nao se escreve"_s);
        }, lote);
        EXPECT_EQ(campo(xml, u"tpAutorizacao"_s), QString::fromLatin1(c.tpAutorizacao));
        EXPECT_EQ(campo(xml, u"xCondUso"_s) != u"<ausente>"_s, c.condicao);
        EXPECT_FALSE(xml.contains(u"texto proprio"_s));
        EXPECT_EQ(errosDetalhe(xml, u"e110150_v1.00.xsd"_s), QStringList());
    }
    // The standard filling already adds one actor, so this New() makes two and goes over the
    // maximum of 1.
    TEventoNFe dois;
    umEvento(teAtorInteressadoNFe, [](TInfEvento &e) { e.detEvento.autXML.New()->CNPJCPF = kCPF; }, dois);
    EXPECT_TRUE(dois.ListaDeAlertas.join(u'\n').contains(u"Máximo 1"_s));
}

// xJustMotivo is filled in for both reasons, so its absence with tmRecusa is the writer's
// decision. The detail must satisfy its schema with the text and without it.
TEST(EventRequest, DeliveryFailureWritesTheReasonTextOnlyForOtherReasons)
{
    for (const TtpMotivo motivo : {tmRecusa, tmOutro}) {
        SCOPED_TRACE(int(motivo));
        TEventoNFe lote;
        const QString xml = umEvento(teInsucessoEntregaNFe, [&](TInfEvento &e) {
            e.detEvento.tpMotivo = motivo;
            e.detEvento.xJustMotivo = u"Cliente ausente em tres tentativas seguidas"_s;
        }, lote);
        EXPECT_EQ(campo(xml, u"xJustMotivo"_s) != u"<ausente>"_s, motivo == tmOutro);
        EXPECT_EQ(errosDetalhe(xml, u"e110192_v1.00.xsd"_s), QStringList());
    }
}

// The sample holds all three forms of line break, CR LF, a lone CR and a lone LF, and the search
// covers the entire message, not just the corrected text.
TEST(EventRequest, LineBreaksAreRemovedFromTheMessage)
{
    TEventoNFe lote;
    const QString xml = umEvento(teCCe, [](TInfEvento &e) {
        e.detEvento.xCorrecao = u"Primeira linha da correcao\r\nsegunda linha\rterceira\nquarta"_s;
    }, lote);
    EXPECT_FALSE(xml.contains(u'\n') || xml.contains(u'\r'));
}

// Writes the same batch twice, first unsigned and then through loteAssinado, which attaches a
// signature to the event. The order matters, as the signature stays on the event afterwards.
TEST(EventRequest, SignatureIsWrittenOnlyForEventsThatCarryOne)
{
    TEventoNFe lote;
    preencheEvento(lote.Evento.New()->InfEvento, teCancelamento);
    lote.GerarXml();
    EXPECT_FALSE(lote.XmlEnvio.contains(u"Signature"_s));
    EXPECT_FALSE(erros(lote.XmlEnvio, u"envEvento_v1.00.xsd"_s).isEmpty()); // the schema wants it
    const QString assinado = loteAssinado(lote);
    // The dummy digest does not depend on the Id, so an empty Id gives the expected value.
    EXPECT_EQ(campo(assinado, u"DigestValue"_s), assinaturaFicticia({}).DigestValue);
    EXPECT_EQ(erros(assinado, u"envEvento_v1.00.xsd"_s), QStringList());
}

// The name follows the kind passed in, not the kind of the event in the batch, which is a
// correction letter throughout. One group of kinds is named after the batch number, here 15, and
// the other after the key of the event.
TEST(EventRequest, FileNamesByKind)
{
    TEventoNFe lote;
    lote.idLote = 15;
    preencheEvento(lote.Evento.New()->InfEvento, teCCe);
    const QString k = lote.Evento[0].InfEvento.chNFe;
    EXPECT_EQ(lote.ObterNomeArquivo(teCCe), u"15-cce.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teCancelamento), u"15-can-eve.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teCancSubst), u"15-can-eve.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teManifDestCiencia), u"15-man-des.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teEPECNFe), k + u"-ped-epec.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(tePedProrrog2), k + u"-ped-prorr.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teCanPedProrrog1), k + u"-can-prorr.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teComprEntregaNFe), k + u"-comp-entr.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teCancComprEntregaNFe), k + u"-can-entr.xml"_s);
    EXPECT_EQ(lote.ObterNomeArquivo(teAtorInteressadoNFe), k + u"-ator-inter.xml"_s);
    // These kinds have no file name and must throw. A caller that saves messages of any kind has
    // to be ready for EventoException.
    for (const TpcnTpEvento t : {teConcFinanceira, teInsucessoEntregaNFe, teCancConcFinanceira, teEncerramento}) {
        try {
            lote.ObterNomeArquivo(t);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // kinds are still tried.
            ADD_FAILURE() << int(t);
        } catch (const nfe::EventoException &e) {
            EXPECT_EQ(e.message(), u"Obter nome do arquivo de Evento não Implementado!"_s);
        }
    }
}

// Two sets of descriptions exist: DescEvento gives the text that goes into the message, and
// DescricaoTipoEvento a separate wording for the same kind. They must not be swapped, as "Carta de
// Correcao" and "CARTA DE CORREÇÃO ELETRÔNICA" show.
TEST(EventRequest, DescriptionsOfTheKinds)
{
    TInfEvento e;
    e.tpEvento = teCCe;
    EXPECT_EQ(e.DescEvento(), u"Carta de Correcao"_s);
    EXPECT_EQ(e.TipoEvento(), u"110110"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCCe), u"CARTA DE CORREÇÃO ELETRÔNICA"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCancelamento), u"CANCELAMENTO DE NF-e"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teManifDestCiencia), u"CIÊNCIA DA OPERAÇÃO"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCancSubst), u"Cancelamento por substituicao"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teMDFeCancelado2), u"MDF-e Cancelado"_s);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teGTV), u"Não Definido"_s);
    // For a kind without a description the two differ again: the message text is empty, while the
    // other call answers "Não Definido".
    e.tpEvento = teGTV;
    EXPECT_EQ(e.DescEvento(), QString());
    // On a detail by itself, setting an empty condition brings back the fixed text of the
    // correction letter, even after another text was set.
    nfe::TDetEvento d;
    d.SetxCondUso(u"outra"_s);
    EXPECT_EQ(d.xCondUso(), u"outra"_s);
    d.SetxCondUso({});
    EXPECT_EQ(d.xCondUso(), nfe::TDetEvento::CondicaoUsoCCe());
}

} // namespace
