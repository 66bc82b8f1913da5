// The CT-e event answer reader and the protocol-query answer reader, on answers made as the
// authority makes them (validated against their schemas) and on the malformed and odd ones.
#include "EventoCTeApoio.h"
#include "documents/cte/events/RetConsSitCTe.h"
#include "documents/cte/events/RetEventoCTe.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

using namespace cte;
using namespace dfe;
using namespace Qt::StringLiterals;
using namespace eventoscte;

namespace {

const QString kNs = u"http://www.portalfiscal.inf.br/cte"_s;

// One answer item for the fixture key. The callers vary only the status; the defaults describe a
// correction letter, type 110110. The Id is fixed and does not follow nProt, so a test that passes
// another number gets an Id that no longer agrees with it.
QString infResposta(int cStat, const QString &tpEvento = u"110110"_s, const QString &nProt = u"135240000000010"_s)
{
    return u"<infEvento Id=\"ID135240000000010\"><tpAmb>2</tpAmb><verAplic>SP-CTe-4.00</verAplic><cOrgao>35</cOrgao>"
           u"<cStat>"_s + QString::number(cStat) + u"</cStat><xMotivo>Evento registrado e vinculado a CT-e</xMotivo>"
           u"<chCTe>"_s + kChave + u"</chCTe><tpEvento>"_s + tpEvento +
           u"</tpEvento><xEvento>Carta de Correcao</xEvento><nSeqEvento>1</nSeqEvento>"
           u"<dhRegEvento>2024-12-10T10:21:00-03:00</dhRegEvento><nProt>"_s + nProt + u"</nProt></infEvento>"_s;
}

// Takes any number of items joined in one text, although the schema accepts a single one.
QString retEvento(const QString &infs)
{
    return u"<retEventoCTe xmlns=\""_s + kNs + u"\" versao=\"4.00\">"_s + infs + u"</retEventoCTe>"_s;
}

// A signed correction letter with two corrections, as the writer makes it.
QString cartaAssinada(const QString &tpEvento = {})
{
    FusoPorEstado fuso;
    TEventoCTe w;
    TInfEvento &e = w.Evento.New()->InfEvento;
    e.chCTe = kChave;
    e.tpAmb = taHomologacao;
    e.dhEvento = QDateTime(QDate(2024, 12, 10), QTime(10, 20, 30));
    e.tpEvento = teCCe;
    e.nSeqEvento = 1;
    // The order matters to the tests: natOp is the second correction and is looked up at index 1.
    for (const char16_t *campo : {u"CFOP", u"natOp"}) {
        TInfCorrecaoCollectionItem *c = e.detEvento.infCorrecao.New();
        c->grupoAlterado = u"ide"_s;
        c->campoAlterado = QString::fromUtf16(campo);
        c->valorAlterado = u"6353"_s;
    }
    w.GerarXml();
    QString xml = w.XmlEnvio;
    // The type is replaced in the finished XML but before signing, so the signature is made over
    // the changed text. The Id keeps the 110110 it was written with, and only the tpEvento element
    // tells the reader another type.
    if (!tpEvento.isEmpty())
        xml.replace(u"<tpEvento>110110</tpEvento>"_s, u"<tpEvento>"_s + tpEvento + u"</tpEvento>"_s);
    return QString::fromUtf8(assinar(xml));
}

// Either part may be empty, which is how the test of unreadable inputs gets a wrapper that holds
// an answer but no event.
QString procEvento(const QString &evento, const QString &ret)
{
    return u"<procEventoCTe xmlns=\""_s + kNs + u"\" versao=\"4.00\">"_s + evento + ret + u"</procEventoCTe>"_s;
}

// The schema's errors in one text, empty when valid.
std::string valida(const QString &xml, const QString &xsd)
{
    return esquemas::validar(xml.toUtf8(), esquema(xsd)).join(u'\n').toStdString();
}

// The fixture is checked against the schema before it is read, so a failure there points to the
// test's own text and not to the reader.
TEST(RetEventoCTe, OneAnswerItem)
{
    TRetEventoCTe r;
    r.XmlRetorno = retEvento(infResposta(135));
    EXPECT_EQ(valida(r.XmlRetorno, u"retEventoCTe_v4.00.xsd"_s), std::string());
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 1);
    const TRetInfEvento &i = r.retEvento[0].RetInfEvento;
    EXPECT_EQ(i.cStat, 135);
    EXPECT_EQ(i.Id, u"ID135240000000010"_s);
    EXPECT_EQ(i.tpAmb, taHomologacao);
    EXPECT_EQ(i.verAplic, u"SP-CTe-4.00"_s);
    EXPECT_EQ(i.cOrgao, 35);
    EXPECT_EQ(i.chCTe, kChave);
    EXPECT_EQ(i.tpEvento, teCCe);
    EXPECT_EQ(i.nSeqEvento, 1);
    EXPECT_EQ(i.nProt, u"135240000000010"_s);
    EXPECT_TRUE(i.dhRegEvento.isValid());
    // Each item keeps its own piece of the XML besides the parsed fields.
    EXPECT_TRUE(i.XML.startsWith(u"<infEvento"_s));
    // The root of this answer has no status or environment of its own, so the reader copies both
    // from the item.
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.tpAmb, taHomologacao);
}

// The status of the whole answer is that of the last item read, 136 here, so a caller with several
// items must look at each one. The second call to LerXml starts the list afresh, otherwise it
// would hold four.
TEST(RetEventoCTe, TwoAnswerItemsLeaveTheLastOnesStatusAndReadingTwiceDoesNotDouble)
{
    TRetEventoCTe r;
    r.XmlRetorno = retEvento(infResposta(135) + infResposta(136));
    // The schema takes one answer item: kept with the invalid ones.
    testsupport::guardaArtefato(u"invalid/cte/retEventoCTe-dois-itens.xml"_s, r.XmlRetorno.toUtf8());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retEvento.Count(), 2);
    EXPECT_EQ(r.retEvento[0].RetInfEvento.cStat, 135);
    EXPECT_EQ(r.cStat, 136);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retEvento.Count(), 2);
}

// Reads event and answer from one wrapper. The event may be named eventoCTe or evento and must
// give the same result, but only the first name is in the schema, so the second is kept with the
// invalid artefacts.
TEST(RetEventoCTe, ProcessedCorrectionLetterGivesCorrectionsSignatureAndAnswer)
{
    const QString evento = cartaAssinada();
    for (const QString &nomeEvento : {u"eventoCTe"_s, u"evento"_s}) {
        SCOPED_TRACE(nomeEvento.toStdString());
        QString ev = evento;
        // The blank after the opening name limits the change to the root tag. In the first pass
        // the name is replaced by itself.
        ev.replace(u"<eventoCTe "_s, u'<' + nomeEvento + u' ').replace(u"</eventoCTe>"_s, u"</"_s + nomeEvento + u'>');
        TRetEventoCTe r;
        r.XmlRetorno = procEvento(ev, retEvento(infResposta(135)));
        if (nomeEvento == u"eventoCTe")
            EXPECT_EQ(valida(r.XmlRetorno, u"procEventoCTe_v4.00.xsd"_s), std::string());
        else
            testsupport::guardaArtefato(u"invalid/cte/procEventoCTe-evento.xml"_s, r.XmlRetorno.toUtf8());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.versao, u"4.00"_s);
        // The Id is "ID", the event type, the key and the sequence number padded to three digits,
        // so sequence 1 ends in 001.
        EXPECT_EQ(r.InfEvento.Id, u"ID110110"_s + kChave + u"001"_s);
        EXPECT_EQ(r.InfEvento.tpEvento, teCCe);
        EXPECT_EQ(r.InfEvento.detEvento.infCorrecao.Count(), 2);
        EXPECT_EQ(r.InfEvento.detEvento.infCorrecao[1].campoAlterado, u"natOp"_s);
        // The signature refers to the event by "#" and its Id, so this also ties the signature
        // that was read to the event that was read.
        EXPECT_EQ(r.signature.URI, u"#"_s + r.InfEvento.Id);
        EXPECT_FALSE(r.signature.DigestValue.isEmpty());
        EXPECT_FALSE(r.signature.SignatureValue.isEmpty());
        ASSERT_EQ(r.retEvento.Count(), 1);
        EXPECT_EQ(r.retEvento[0].RetInfEvento.nProt, u"135240000000010"_s);
        // Taken from the answer inside the wrapper, as the event itself carries no status.
        EXPECT_EQ(r.cStat, 135);
    }
}

// A type without a mapping does not make the read fail. The text still holds both corrections, so
// the count of 0 shows that details are read according to the type. Callers must look at tpEvento
// before they use detEvento.
TEST(RetEventoCTe, UnknownTypeReadsAsNotMappedWithoutDetails)
{
    TRetEventoCTe r;
    r.XmlRetorno = cartaAssinada(u"310620"_s);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.tpEvento, teNaoMapeado);
    EXPECT_EQ(r.InfEvento.detEvento.infCorrecao.Count(), 0);
    EXPECT_TRUE(r.InfEvento.detEvento.descEvento.isEmpty());
}

// The text is a bare event with neither wrapper, answer nor signature, and it still reads. Both
// spellings of the tag end up in the same field.
TEST(RetEventoCTe, DisagreementObservationSpelledEitherWay)
{
    for (const QString &tag : {u"xObs"_s, u"xOBS"_s}) {
        TRetEventoCTe r;
        r.XmlRetorno = u"<eventoCTe xmlns=\""_s + kNs + u"\"><infEvento Id=\"x\"><tpEvento>610110</tpEvento>"
                       u"<detEvento versaoEvento=\"4.00\"><evPrestDesacordo><descEvento>Prestacao do Servico em "
                       u"Desacordo</descEvento><indDesacordoOper>1</indDesacordoOper><"_s + tag +
                       u">Fora do prazo combinado</"_s + tag + u"></evPrestDesacordo></detEvento></infEvento></eventoCTe>"_s;
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.InfEvento.detEvento.xOBS, u"Fora do prazo combinado"_s);
        // Comes from the versaoEvento attribute of detEvento; this root has no version.
        EXPECT_EQ(r.InfEvento.versaoEvento, u"4.00"_s);
    }
}

// Malformed text gives false, and so does a wrapper without its event, even though that one holds
// a complete answer with status 135. Nothing of that answer is kept.
TEST(RetEventoCTe, InputsThatCannotBeRead)
{
    const struct {
        const char *caso;
        QString xml;
        // The last row is well-formed XML with a foreign root: it reads as true, yet its status
        // 107 is not taken. A true result therefore does not prove that an event or an answer was
        // found.
        bool resultado;
    } tabela[] = {
        {"vazio", QString(), false},
        {"malformado", u"<retEventoCTe><infEvento>"_s, false},
        {"texto", u"nao e XML"_s, false},
        {"proc sem evento", procEvento(QString(), retEvento(infResposta(135))), false},
        {"outra raiz", u"<retConsStatServCTe><cStat>107</cStat></retConsStatServCTe>"_s, true},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.caso);
        TRetEventoCTe r;
        r.XmlRetorno = c.xml;
        EXPECT_EQ(r.LerXml(), c.resultado);
        EXPECT_EQ(r.retEvento.Count(), 0);
        EXPECT_EQ(r.cStat, 0);
    }
}

// --- protocol query ---

// With `fisco`, the authority's message after infProt, as the authorisation answers carry it (the
// query schema takes infProt alone).
QString protCTe(int cStat, bool fisco = false)
{
    return u"<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP-CTe-4.00</verAplic><chCTe>"_s + kChave +
           u"</chCTe><dhRecbto>2024-12-10T09:00:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
           u"<digVal>oUPMezJtz8XC+35+OtABvhqAPyQ=</digVal><cStat>"_s + QString::number(cStat) +
           u"</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt>"_s +
           (fisco ? u"<infFisco><cMsg>5</cMsg><xMsg>Mensagem do fisco</xMsg></infFisco>"_s : QString()) +
           u"</protCTe>"_s;
}

// The status passed here is the one of the query itself. The protocol inside the body carries its
// own, and the tests check the two separately.
QString consulta(int cStat, const QString &corpo)
{
    return u"<retConsSitCTe xmlns=\""_s + kNs + u"\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP-CTe-4.00</verAplic>"
           u"<cStat>"_s + QString::number(cStat) + u"</cStat><xMotivo>Situacao</xMotivo><cUF>35</cUF>"_s + corpo +
           u"</retConsSitCTe>"_s;
}

// Each block uses a reader of its own, so nothing is carried over from one kind of answer to the
// next. The optional parts show their absence by a status of 0 or an empty text, while the event
// list exists after a successful read even with nothing in it.
TEST(RetConsSitCTe, AuthorisedCancelledAndDeniedAnswers)
{
    // Its number ends in 9 and that of the protocol in 1, so a mix-up between the two groups would
    // show.
    const QString infCanc = u"<infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat><xMotivo>Cancelado"
                            u"</xMotivo><cUF>35</cUF><chCTe>"_s + kChave +
                            u"</chCTe><dhRecbto>2024-12-11T09:00:00-03:00</dhRecbto><nProt>135240000000009</nProt>"
                            u"</infCanc>"_s;
    const QString evento = procEvento(cartaAssinada(), retEvento(infResposta(135)));
    {
        TRetConsSitCTe r;
        // The list is created by LerXml, so the pointer must not be followed before a read.
        EXPECT_EQ(r.procEventoCTe, nullptr);
        r.XmlRetorno = consulta(100, protCTe(100));
        EXPECT_EQ(valida(r.XmlRetorno, u"retConsSitCTe_v4.00.xsd"_s), std::string());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.versao, u"4.00"_s);
        EXPECT_EQ(r.cStat, 100);
        EXPECT_EQ(r.cUF, 35);
        EXPECT_EQ(r.protCTe.nProt, u"135240000000001"_s);
        // The protocol keeps the key under chDFe, though the element is called chCTe.
        EXPECT_EQ(r.protCTe.chDFe, kChave);
        EXPECT_EQ(r.protCTe.cStat, 100);
        EXPECT_TRUE(r.XMLprotCTe.startsWith(u"<protCTe"_s));
        EXPECT_EQ(r.retCancCTe.cStat, 0);
        ASSERT_NE(r.procEventoCTe, nullptr);
        EXPECT_EQ(r.procEventoCTe->Count(), 0);
    }
    {
        // The events as the authority lists them, each a processed event (one wrapper holding the
        // event and its answer, which the query schema's single wildcard does not take).
        TRetConsSitCTe r;
        // The same event twice: repeated entries are both kept, not merged.
        r.XmlRetorno = consulta(100, protCTe(100, true) + evento + evento);
        testsupport::guardaArtefato(u"invalid/cte/retConsSitCTe-eventos.xml"_s, r.XmlRetorno.toUtf8());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protCTe.cMsg, 5);
        EXPECT_EQ(r.protCTe.xMsg, u"Mensagem do fisco"_s);
        EXPECT_EQ(r.retCancCTe.cStat, 0);
        ASSERT_NE(r.procEventoCTe, nullptr);
        ASSERT_EQ(r.procEventoCTe->Count(), 2);
        // The second entry is checked down to its details, to show that each one is read in full,
        // with its event and its answer.
        EXPECT_EQ((*r.procEventoCTe)[1].RetEventoCTe.InfEvento.detEvento.infCorrecao.Count(), 2);
        EXPECT_EQ((*r.procEventoCTe)[1].RetEventoCTe.cStat, 135);
        // A second read makes the list anew.
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.procEventoCTe->Count(), 2);
    }
    {
        // The old-style cancellation group is none of the 4.00 schema's: kept with the invalid ones.
        TRetConsSitCTe r;
        // Here infCanc stands directly in the answer and goes into retCancCTe, while the protocol
        // beside it is still read into protCTe.
        r.XmlRetorno = consulta(101, protCTe(100) + infCanc);
        testsupport::guardaArtefato(u"invalid/cte/retConsSitCTe-infCanc.xml"_s, r.XmlRetorno.toUtf8());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protCTe.nProt, u"135240000000001"_s);
        EXPECT_EQ(r.retCancCTe.cStat, 101);
        EXPECT_EQ(r.retCancCTe.nProt, u"135240000000009"_s);
        EXPECT_EQ(r.retCancCTe.chCTe, kChave);
    }
    {
        // A denial carries its protocol too.
        TRetConsSitCTe r;
        r.XmlRetorno = consulta(110, protCTe(110));
        EXPECT_EQ(valida(r.XmlRetorno, u"retConsSitCTe_v4.00.xsd"_s), std::string());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protCTe.cStat, 110);
        EXPECT_FALSE(r.XMLprotCTe.isEmpty());
    }
    {
        TRetConsSitCTe r;
        // An answer without a protocol is still a successful read. Callers have to test nProt or
        // XMLprotCTe and not rely on the result of LerXml.
        r.XmlRetorno = consulta(217, QString());
        EXPECT_EQ(valida(r.XmlRetorno, u"retConsSitCTe_v4.00.xsd"_s), std::string());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, 217);
        EXPECT_TRUE(r.protCTe.nProt.isEmpty());
        EXPECT_TRUE(r.XMLprotCTe.isEmpty());
        EXPECT_EQ(r.retCancCTe.cStat, 0);
        ASSERT_NE(r.procEventoCTe, nullptr);
        EXPECT_EQ(r.procEventoCTe->Count(), 0);
    }
}

TEST(RetConsSitCTe, OtherPrefixesAndTextsThatCannotBeRead)
{
    TRetConsSitCTe r;
    // Every element has a prefix, so the reader has to find them without it. The protocol holds
    // only its number, and the missing fields do not make the read fail.
    r.XmlRetorno = u"<c:retConsSitCTe xmlns:c=\""_s + kNs + u"\" versao=\"4.00\"><c:cStat>100</c:cStat>"
                   u"<c:protCTe><c:infProt><c:nProt>135240000000001</c:nProt></c:infProt></c:protCTe></c:retConsSitCTe>"_s;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.protCTe.nProt, u"135240000000001"_s);

    for (const QString &texto : {QString(), u"<retConsSitCTe><cStat>100"_s}) {
        TRetConsSitCTe ruim;
        ruim.XmlRetorno = texto;
        EXPECT_FALSE(ruim.LerXml());
        // A text that cannot be parsed leaves the pointer null, so after a false result it has to
        // be tested before use.
        EXPECT_EQ(ruim.procEventoCTe, nullptr);
    }
    // An event inside the answer that cannot be read makes the answer false.
    TRetConsSitCTe semEvento;
    // The wrapper is there but holds no event. The entry is added to the list before it is read,
    // so the count is 1 although the answer as a whole is false.
    semEvento.XmlRetorno = consulta(100, u"<procEventoCTe versao=\"4.00\"/>"_s);
    EXPECT_FALSE(semEvento.LerXml());
    EXPECT_EQ(semEvento.procEventoCTe->Count(), 1);
}

} // namespace
