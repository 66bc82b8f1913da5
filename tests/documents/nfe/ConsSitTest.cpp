// The protocol-query answer: authorised, cancelled the old way, unknown, and with its events.
#include "EventosTestes.h"

#include "documents/nfe/RetConsSitNFe.h"
#include "platform/security/SchemaValidator.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;
using namespace eventostestes;
using namespace Qt::StringLiterals;
using nfe::TRetConsSitNFe;

namespace {

// Loads a sample answer and checks it against the retConsSitNFe 4.00 schema. The check is an
// EXPECT, so a schema error is reported but the text still comes back and the calling test goes on
// to parse it.
QString resposta(const QString &nome)
{
    const QString xml = dado(nome);
    EXPECT_EQ(security::schemaErrors(xml.toUtf8(), QStringLiteral(RIDA_BIN_DIR "/Schemas/nfe-pl010/retConsSitNFe_v4.00.xsd")),
              QStringList());
    return xml;
}

TEST(ConsSit, AuthorisedAnswerFillsTheProtocol)
{
    TRetConsSitNFe r(u"4.00"_s);
    r.XmlRetorno = resposta(u"retConsSitNFe-100.xml"_s);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u"4.00"_s);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.verAplic, u"SP_NFE_PL009_V4"_s);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.chNfe, kChave1);
    EXPECT_EQ(relogio(r.dhRecbto), u"2026-01-20T08:00:00"_s);
    EXPECT_EQ(r.protNFe.nProt, u"135260000000001"_s);
    EXPECT_EQ(r.protNFe.cStat, 100);
    EXPECT_EQ(r.protNFe.chDFe, kChave1);
    EXPECT_EQ(r.protNFe.tpAmb, TDAZuTipoAmbiente::taHomologacao);
    // The digest is held as base64 text, not raw bytes: 20 bytes, the length of a SHA-1 digest,
    // become 28 characters.
    EXPECT_EQ(r.protNFe.digVal, QString::fromLatin1(QByteArray(20, '\x44').toBase64()));
    EXPECT_EQ(r.protNFe.xMotivo, u"Autorizado o uso da NF-e"_s);
    // The protocol has its own receipt time, 10 January here, while the answer's header says 20
    // January; mixing up the two levels would fail one of these checks.
    EXPECT_EQ(relogio(r.protNFe.dhRecbto), u"2026-01-10T09:05:00"_s);
    EXPECT_TRUE(r.XMLprotNFe.startsWith(u"<protNFe"_s));
    EXPECT_TRUE(r.XMLprotNFe.endsWith(u"</protNFe>"_s));
    // A cStat of 0 means that no cancellation was read.
    EXPECT_EQ(r.retCancNFe.cStat, 0);
    // The event list must exist even when the answer has no events, and the ASSERT stops the test
    // before the pointer is dereferenced.
    ASSERT_TRUE(r.procEventoNFe);
    EXPECT_EQ(r.procEventoNFe->Count(), 0);
}

TEST(ConsSit, CancelledTheOldWayFillsProtocolAndCancellation)
{
    TRetConsSitNFe r;
    r.XmlRetorno = resposta(u"retConsSitNFe-101.xml"_s);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 101);
    EXPECT_EQ(r.protNFe.nProt, u"135260000000001"_s);
    EXPECT_EQ(r.retCancNFe.cStat, 101);
    EXPECT_EQ(r.retCancNFe.nProt, u"135260000000009"_s);
    EXPECT_EQ(r.retCancNFe.cUF, 35);
    EXPECT_EQ(r.retCancNFe.chNFE, kChave1);
    EXPECT_EQ(r.retCancNFe.tpAmb, taHomologacao);
    EXPECT_EQ(r.retCancNFe.verAplic, u"SP_NFE_PL_006"_s);
    EXPECT_EQ(relogio(r.retCancNFe.dhRecbto), u"2026-01-11T14:00:00"_s);
    EXPECT_TRUE(r.retCancNFe.versao.isEmpty());
}

TEST(ConsSit, OtherStatusReadsOnlyTheHeader)
{
    TRetConsSitNFe r;
    r.XmlRetorno = resposta(u"retConsSitNFe-217.xml"_s);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.xMotivo, u"Rejeicao: NF-e nao consta na base de dados da SEFAZ"_s);
    EXPECT_TRUE(r.protNFe.nProt.isEmpty());
    EXPECT_EQ(r.protNFe.cStat, 0);
    EXPECT_TRUE(r.XMLprotNFe.isEmpty());
    EXPECT_EQ(r.retCancNFe.cStat, 0);
}

TEST(ConsSit, EventsAreReadInOrderAndReplacedByTheNextRead)
{
    TRetConsSitNFe r;
    r.XmlRetorno = resposta(u"retConsSitNFe-eventos.xml"_s);
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.procEventoNFe->Count(), 2);
    // Both references point into the list owned by r, so they must not be used after the second
    // LerXml below, which empties that list.
    const nfe::TRetEventoNFe &cce = (*r.procEventoNFe)[0].RetEventoNFe;
    const nfe::TRetEventoNFe &canc = (*r.procEventoNFe)[1].RetEventoNFe;
    EXPECT_EQ(cce.InfEvento.tpEvento, teCCe);
    EXPECT_EQ(canc.InfEvento.tpEvento, teCancelamento);
    ASSERT_EQ(cce.retEvento.Count(), 1);
    ASSERT_EQ(canc.retEvento.Count(), 1);
    EXPECT_EQ(cce.retEvento[0].RetInfEvento.nProt, u"135260000000021"_s);
    EXPECT_EQ(canc.retEvento[0].RetInfEvento.nProt, u"135260000000022"_s);
    EXPECT_TRUE(cce.XML.startsWith(u"<procEventoNFe"_s));
    // Each event keeps only its own slice of the answer: the first contains protocol number ...21
    // and not ...22, which belongs to its neighbour.
    EXPECT_TRUE(cce.XML.contains(u"135260000000021"_s));
    EXPECT_FALSE(cce.XML.contains(u"135260000000022"_s));
    EXPECT_EQ(cce.XmlRetorno, cce.XML);

    // The same object is read again on purpose: a 217 answer has no events, so the two from the
    // first read must not linger.
    r.XmlRetorno = resposta(u"retConsSitNFe-217.xml"_s);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.procEventoNFe->Count(), 0);
}

TEST(ConsSit, UnreadableAnswersGiveFalse)
{
    // Covers empty text, text that is not XML, and XML cut off inside an element; LerXml reports
    // each by returning false.
    for (const QString &texto : {QString(), u"sem xml"_s, u"<retConsSitNFe><cStat>100"_s}) {
        SCOPED_TRACE(texto.toStdString());
        TRetConsSitNFe r;
        r.XmlRetorno = texto;
        EXPECT_FALSE(r.LerXml());
    }
}

} // namespace
