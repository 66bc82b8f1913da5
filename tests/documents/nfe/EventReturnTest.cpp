// The event-answer reader: the authority's batch answers, and events read back from batch
// messages, bare signed events and authorised-event files.
#include "EventosTestes.h"

#include "documents/nfe/RetEventoNFe.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace eventostestes;
using namespace Qt::StringLiterals;
using nfe::TRetEventoNFe;

namespace {

// Reads a text into a fresh object. The check is EXPECT because ASSERT needs a function returning
// void, so after a failed read the caller still receives the object and its own checks run too.
TRetEventoNFe lido(const QString &xml)
{
    TRetEventoNFe r;
    r.XmlRetorno = xml;
    EXPECT_TRUE(r.LerXml());
    return r;
}

// Covers the header of the answer and then both events, whose order in the list must follow the
// message. Each event also keeps its own piece of the XML for later storage or inspection.
TEST(EventReturn, TwoAnswersAreReadInOrderEachWithItsOwnXml)
{
    const QString xml = dado(u"retEnvEvento-dois.xml"_s);
    // Validates the sample first, so that a failure further down points to the reader and not to a
    // malformed sample.
    ASSERT_EQ(erros(xml, u"retEnvEvento_v1.00.xsd"_s), QStringList());
    const TRetEventoNFe r = lido(xml);
    EXPECT_EQ(r.versao, u"1.00"_s);
    EXPECT_EQ(r.idLote, 42);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.verAplic, u"SP_EVENTOS_PL_100"_s);
    EXPECT_EQ(r.cOrgao, 35);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.xMotivo, u"Lote de Evento Processado"_s);
    ASSERT_EQ(r.retEvento.Count(), 2);

    const TRetInfEvento &a = r.retEvento[0].RetInfEvento;
    EXPECT_EQ(a.Id, u"ID135260000000011"_s);
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.chNFe, kChave1);
    EXPECT_EQ(a.tpEvento, teCancelamento);
    EXPECT_EQ(a.xEvento, u"Cancelamento registrado"_s);
    EXPECT_EQ(a.nSeqEvento, 1);
    EXPECT_EQ(a.CNPJDest, u"11222333000181"_s);
    EXPECT_EQ(a.nProt, u"135260000000011"_s);
    // relogio drops the offset, so this compares the clock reading alone.
    EXPECT_EQ(relogio(a.dhRegEvento), u"2026-01-15T10:21:05"_s);
    EXPECT_TRUE(a.chNFePend.isEmpty());

    const TRetInfEvento &b = r.retEvento[1].RetInfEvento;
    EXPECT_EQ(b.tpEvento, teCCe);
    EXPECT_EQ(b.chNFe, kChave2);
    EXPECT_EQ(b.CNPJDest, kCPF); // the CPF goes where the CNPJ would
    EXPECT_EQ(b.emailDest, u"cliente@example.com"_s);

    // Each fragment must start at its own infEvento and hold its own protocol number but not the
    // other's. A reader that stored the whole batch for each event would fail here.
    EXPECT_TRUE(a.XML.startsWith(u"<infEvento"_s)) << a.XML.toStdString();
    EXPECT_TRUE(a.XML.contains(u"135260000000011"_s));
    EXPECT_FALSE(a.XML.contains(u"135260000000012"_s));
    EXPECT_TRUE(b.XML.contains(u"135260000000012"_s));
    EXPECT_FALSE(b.XML.contains(u"135260000000011"_s));
}

// Comparing whole lists pins the number of pending keys and their order as well as their values.
TEST(EventReturn, PendingKeysBelongToTheirAnswer)
{
    const QString xml = dado(u"retEnvEvento-epec.xml"_s);
    ASSERT_EQ(erros(xml, u"retEnvEPEC_v1.00.xsd"_s), QStringList());
    const TRetEventoNFe r = lido(xml);
    ASSERT_EQ(r.retEvento.Count(), 1);
    const TRetInfEvento &a = r.retEvento[0].RetInfEvento;
    EXPECT_EQ(a.cStat, 136);
    EXPECT_EQ(a.cOrgaoAutor, 35);
    EXPECT_EQ(a.tpEvento, teEPECNFe);
    EXPECT_EQ(a.chNFePend, (QStringList{kChave2, kChave3, kChave4}));
}

// One file fills both halves of the reader: InfEvento from the event that was sent and retEvento
// from the answer to it. The signature member stays empty, since it is reserved for a signature
// found directly under the root.
TEST(EventReturn, AuthorisedEventFileGivesTheEventAndItsAnswerButNoRootSignature)
{
    const QString xml = dado(u"procEventoNFe-cancelamento.xml"_s);
    ASSERT_EQ(erros(xml, u"procEventoNFe_v1.00.xsd"_s), QStringList());
    const TRetEventoNFe r = lido(xml);
    EXPECT_EQ(r.InfEvento.id, u"ID110111"_s + kChave1 + u"01"_s);
    EXPECT_EQ(r.InfEvento.tpEvento, teCancelamento);
    EXPECT_EQ(r.InfEvento.chNFe, kChave1);
    EXPECT_EQ(r.InfEvento.CNPJ, kCNPJ);
    EXPECT_EQ(r.InfEvento.cOrgao(), 35);
    EXPECT_EQ(r.InfEvento.versaoEvento, u"1.00"_s);
    EXPECT_EQ(relogio(r.InfEvento.dhEvento), u"2026-01-15T10:20:30"_s);
    EXPECT_EQ(r.InfEvento.detEvento.descEvento, u"Cancelamento"_s);
    EXPECT_EQ(r.InfEvento.detEvento.nProt, u"135260000000001"_s);
    EXPECT_EQ(r.InfEvento.detEvento.xJust, u"Pedido cancelado pelo cliente antes da entrega"_s);
    // Only a correction letter stands for the fixed condition text.
    EXPECT_EQ(r.InfEvento.detEvento.xCondUso(), QString());
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento[0].RetInfEvento.cStat, 135);
    EXPECT_TRUE(r.signature.URI.isEmpty());
}

// Here the event is itself the root, so its signature does land in the signature member. There is
// no answer in such a file and retEvento stays empty.
TEST(EventReturn, BareSignedEventGivesTheEventAndItsSignature)
{
    const TRetEventoNFe r = lido(dado(u"evento-cce.xml"_s));
    EXPECT_EQ(r.InfEvento.tpEvento, teCCe);
    EXPECT_EQ(r.InfEvento.detEvento.xCondUso(), nfe::TDetEvento::CondicaoUsoCCe());
    EXPECT_EQ(r.InfEvento.detEvento.xCorrecao, u"Corrigido o endereco de entrega do destinatario"_s);
    // The reference is "#" followed by the Id of the event it signs.
    EXPECT_EQ(r.signature.URI, u"#ID110110"_s + kChave2 + u"01"_s);
    // The sample file carries the same dummy values that assinaturaFicticia produces; changing the
    // filler there means changing evento-cce.xml too.
    EXPECT_EQ(r.signature.DigestValue, assinaturaFicticia({}).DigestValue);
    EXPECT_EQ(r.signature.SignatureValue, assinaturaFicticia({}).SignatureValue);
    EXPECT_EQ(r.signature.X509Certificate, assinaturaFicticia({}).X509Certificate);
    EXPECT_EQ(r.retEvento.Count(), 0);
}

// Every kind written by the batch writer reads back field for field, the EPEC values of both
// models, the substitution key, the items, the payments and the state of a delivery failure
// included.
class EventReturnDeCadaTipo : public ::testing::TestWithParam<std::pair<const char *, std::pair<TpcnTpEvento, int>>> {};

// Writes an event, reads the message back and compares the two field by field. A field added to
// the writer alone, or to the reader alone, is noticed here once comparaEventos compares it.
TEST_P(EventReturnDeCadaTipo, BatchMessageReadsBackTheSameEvent)
{
    const auto [tipo, modelo] = GetParam().second;
    nfe::TEventoNFe lote;
    nfe::TInfEvento &evento = lote.Evento.New()->InfEvento;
    preencheEvento(evento, tipo);
    // preencheEvento builds the event for its default key, so the model 65 case swaps the key and
    // removes the recipient, which selects the layout with the values directly in the detail.
    if (modelo == 65) {
        evento.chNFe = chave(65);
        evento.detEvento.dest = {};
    }
    // loteAssinado also fills evento.id, which comparaEventos needs for its first comparison.
    const TRetEventoNFe r = lido(loteAssinado(lote));
    // Changed after the writing, not before: the message was produced with an ST value present,
    // and the reader must still come back with 0.
    if (modelo == 65)
        evento.detEvento.vST = 0; // the NFC-e's EPEC has no ST value
    comparaEventos(evento, r.InfEvento);
    // comparaEventos skips the condition for this kind, so its fixed text is checked here.
    if (tipo == teAtorInteressadoNFe) {
        EXPECT_TRUE(r.InfEvento.detEvento.xCondUso().startsWith(u"O emitente ou destinatário da NF-e"_s));
    }
    EXPECT_EQ(r.idLote, 0);
    EXPECT_TRUE(r.signature.URI.isEmpty()); // it sits inside the evento, not at the root
}

// The first string of each entry is only the test name; the inner pair holds the kind and the
// model that the test body unpacks.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EventReturnDeCadaTipo,
    ::testing::Values(std::pair{"CartaCorrecao", std::pair{teCCe, 55}}, std::pair{"Cancelamento", std::pair{teCancelamento, 55}},
                      std::pair{"EPEC_NFe", std::pair{teEPECNFe, 55}}, std::pair{"EPEC_NFCe", std::pair{teEPECNFe, 65}},
                      std::pair{"CancSubstituicao", std::pair{teCancSubst, 55}},
                      std::pair{"PedidoProrrogacao", std::pair{tePedProrrog1, 55}},
                      std::pair{"CancPedidoProrrogacao", std::pair{teCanPedProrrog2, 55}},
                      std::pair{"ComprovanteEntrega", std::pair{teComprEntregaNFe, 55}},
                      std::pair{"AtorInteressado", std::pair{teAtorInteressadoNFe, 55}},
                      std::pair{"InsucessoEntrega", std::pair{teInsucessoEntregaNFe, 55}},
                      std::pair{"ConciliacaoFinanceira", std::pair{teConcFinanceira, 55}},
                      std::pair{"CancConciliacaoFinanceira", std::pair{teCancConcFinanceira, 55}}),
    [](const auto &info) { return std::string(info.param.first); });

// The false results cover a null text, blanks, plain words and a message cut off in the middle,
// and also well-formed XML when it is an envEvento without an event.
TEST(EventReturn, UnreadableTextsGiveFalse)
{
    for (const QString &texto : {QString(), u"   "_s, u"isto nao e XML"_s, u"<retEnvEvento><cStat>128"_s}) {
        SCOPED_TRACE(texto.toStdString());
        TRetEventoNFe r;
        r.XmlRetorno = texto;
        EXPECT_FALSE(r.LerXml());
    }
    TRetEventoNFe semEvento;
    semEvento.XmlRetorno = u"<envEvento versao=\"1.00\"><idLote>1</idLote></envEvento>"_s;
    EXPECT_FALSE(semEvento.LerXml());
    // An unrelated root still gives true and leaves the fields untouched, so true says only that
    // the text could be read. Callers must look at cStat or at the events to know whether an
    // answer arrived.
    TRetEventoNFe outro;
    outro.XmlRetorno = u"<retConsStatServ><cStat>107</cStat></retConsStatServ>"_s;
    EXPECT_TRUE(outro.LerXml());
    EXPECT_EQ(outro.cStat, 0);
}

// Reading again with the same object appends to retEvento, 2 and then 1 making 3, while the header
// fields take the new values. A caller that wants the latest answer alone needs a fresh object.
TEST(EventReturn, ASecondReadKeepsTheEarlierAnswers)
{
    TRetEventoNFe r;
    r.XmlRetorno = dado(u"retEnvEvento-dois.xml"_s);
    ASSERT_TRUE(r.LerXml());
    r.XmlRetorno = dado(u"retEnvEvento-epec.xml"_s);
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 3);
    EXPECT_EQ(r.idLote, 43);
    EXPECT_EQ(r.retEvento[2].RetInfEvento.chNFePend.size(), 3);
}

} // namespace
