// Authorising NF-e at the local tax authority: the answer codes of the taxpayer's manual for a
// signed sample, a duplicate, another key with the same number, a broken schema and a tampered
// signature; the asynchronous batch with its receipt, and an answer lost on the way back.
#include "SefazTestSupport.h"

#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"

using namespace sefaztest;
using namespace testsupport::sefaz;
using net::SoapError;
using testsupport::SimuladorSefaz;

namespace {

// Sends NF-e documents and queries through `envia` to the simulated authority `sefaz`, then checks
// both the returned XML and the protocol number the simulator holds for the key. Most tests pass
// one document through `autoriza` and read its result with `protocolo`, because the batch and the
// document each have their own cStat. Steps within a test depend on order: the duplicate,
// same-number and query cases need the state left by an earlier authorisation.
const QString kAmostra = QStringLiteral("35180834128745000152550010000474491454651420-nfe.xml");
const QString kChave = QStringLiteral("35180834128745000152550010000474491454651420");
const QString kOutraAmostra = QStringLiteral("35180834128745000152550010000474641681223493-nfe.xml");
const QString kRetEnvi = QStringLiteral("nfe-pl010/retEnviNFe_v4.00.xsd");
const QString kRetReci = QStringLiteral("nfe-pl010/retConsReciNFe_v4.00.xsd");
const QString kRetSit = QStringLiteral("nfe-pl010/retConsSitNFe_v4.00.xsd");

// The key is the only variable part, so the same request serves before and after authorisation and
// only the simulator's state changes the answer.
QByteArray consultaProtocolo(const QString &chave)
{
    return R"(<consSitNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ>)" +
           campo("chNFe", chave) + "</consSitNFe>";
}

// The receipt goes in as given, which lets a test also ask for one that the simulator did not
// issue.
QByteArray consultaRecibo(const QString &recibo)
{
    return R"(<consReciNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb>)" +
           campo("nRec", recibo) + "</consReciNFe>";
}

} // namespace

class SefazAutorizacao : public SefazTest {
protected:
    // Sends a batch of one with the synchronous flag set, so the protocol comes back in this same
    // answer rather than through a receipt. `invalido` is handed on to `envia`; here only the
    // broken schema and changed signature cases set it.
    Retorno autoriza(const QByteArray &nfe, const QString &caso, bool invalido = false)
    {
        return envia("NFeAutorizacao4", lote({nfe}, true), caso, kRetEnvi, invalido);
    }
    // `value(0)` gives an empty array when the answer has no protNFe, so callers can test for a
    // missing protocol instead of indexing out of range.
    static QByteArray protocolo(const Retorno &ret) { return elementos(ret.xml, "protNFe").value(0); }
};

TEST_F(SefazAutorizacao, SignedSampleIsAuthorisedAndItsProtocolIsSigned)
{
    const QByteArray nfe = nfeAssinada(kAmostra);
    const Retorno ret = autoriza(nfe, "autorizacao-100");
    // 104 speaks for the batch alone; whether the document was authorised is told by the 100
    // inside its protocol.
    EXPECT_EQ(ret.campo("cStat"), "104");
    const QByteArray prot = protocolo(ret);
    ASSERT_FALSE(prot.isEmpty()) << ret.xml.constData();
    EXPECT_EQ(valor(prot, "cStat"), "100");
    EXPECT_EQ(valor(prot, "xMotivo"), "Autorizado o uso da NF-e");
    EXPECT_EQ(valor(prot, "chNFe"), kChave);
    EXPECT_EQ(valor(prot, "nProt").size(), 15);
    // The digest ties the protocol to the exact content that was signed, not just to the key.
    EXPECT_EQ(valor(prot, "digVal"), valor(nfe, "DigestValue"));
    EXPECT_EQ(atributo(prot, "infProt", "Id"), "ID" + valor(prot, "nProt"));
    EXPECT_TRUE(prot.contains("<Signature")) << "the authority signs its protocol";
    EXPECT_EQ(erroDeAssinatura(prot), QString());
    EXPECT_EQ(sefaz.protocolo(kChave), valor(prot, "nProt"));
    // The document with its protocol is what the issuer keeps.
    testsupport::guardaArtefato("sefaz/autorizacao-100-nfeProc.xml",
                                R"(<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">)" + nfe + prot +
                                    "</nfeProc>");
}

TEST_F(SefazAutorizacao, SecondSendOfTheSameKeyAnswers204WithTheFirstProtocol)
{
    const QByteArray nfe = nfeAssinada(kAmostra);
    // The first protocol number is kept because the rejection of the second send has to quote it.
    const QString nProt = valor(protocolo(autoriza(nfe, "duplicidade-primeira")), "nProt");
    const QByteArray prot = protocolo(autoriza(nfe, "duplicidade-204"));
    EXPECT_EQ(valor(prot, "cStat"), "204");
    EXPECT_TRUE(valor(prot, "xMotivo").startsWith("Rejeição: Duplicidade de NF-e [nProt:" + nProt + "]"))
        << valor(prot, "xMotivo").toStdString();
    EXPECT_TRUE(valor(prot, "nProt").isEmpty()) << "a rejection carries no protocol number";
    // A refused duplicate must not replace the number recorded by the first send.
    EXPECT_EQ(sefaz.protocolo(kChave), nProt);
}

TEST_F(SefazAutorizacao, SameNumberWithAnotherKeyAnswers539NamingTheKeyThatHasIt)
{
    const QString nProt = valor(protocolo(autoriza(nfeAssinada(kAmostra), "numero-primeira")), "nProt");
    const QString outraChave = outraChaveMesmoNumero(kChave);
    // The edit is made before signing, so the altered document has a valid signature and is
    // refused for its number, not with 297.
    const QByteArray outra = nfeAssinada(kAmostra, [&](QByteArray nfe) {
        // Besides every copy of the key, the fields derived from it must change. Counting from 0,
        // characters 35 to 42 are cNF and the last is cDV: in kChave they are 45465142 and 0, the
        // literals replaced here.
        return nfe.replace(kChave.toUtf8(), outraChave.toUtf8())
            .replace("<cNF>45465142</cNF>", "<cNF>" + outraChave.mid(35, 8).toUtf8() + "</cNF>")
            .replace("<cDV>0</cDV>", "<cDV>" + outraChave.right(1).toUtf8() + "</cDV>");
    });
    const QByteArray prot = protocolo(autoriza(outra, "numero-539"));
    EXPECT_EQ(valor(prot, "cStat"), "539");
    EXPECT_EQ(valor(prot, "chNFe"), outraChave);
    EXPECT_TRUE(valor(prot, "xMotivo").contains("[chNFe:" + kChave + "][nProt:" + nProt + "]"))
        << valor(prot, "xMotivo").toStdString();
    EXPECT_TRUE(sefaz.protocolo(outraChave).isEmpty());
}

TEST_F(SefazAutorizacao, SchemaFailureAnswers225AndSignatureChangeAnswers297)
{
    // The two cases differ in when the edit happens. Renaming natOp before signing leaves the
    // signature matching and breaks only the schema; changing cNF from 45465142 to 45465143 after
    // signing leaves a digest that no longer matches.
    const struct {
        const char *caso;
        QByteArray nfe;
        const char *cStat;
    } casos[] = {
        {"schema-225", nfeAssinada(kAmostra, [](QByteArray nfe) {
             return nfe.replace("<natOp>", "<naturezaOp>").replace("</natOp>", "</naturezaOp>");
         }),
         "225"},
        {"assinatura-297", nfeAssinada(kAmostra).replace("<cNF>45465142</cNF>", "<cNF>45465143</cNF>"), "297"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const Retorno ret = autoriza(c.nfe, c.caso, true);
        const QByteArray prot = protocolo(ret);
        // A refusal can concern the whole batch and bring no protNFe; the code is then the batch's
        // own cStat, otherwise the one in the protocol.
        const QString cStat = prot.isEmpty() ? ret.campo("cStat") : valor(prot, "cStat");
        EXPECT_EQ(cStat, c.cStat) << ret.xml.constData();
        EXPECT_TRUE(sefaz.protocolo(kChave).isEmpty());
    }
}

TEST_F(SefazAutorizacao, AsynchronousBatchGivesAReceiptThenItsProtocols)
{
    // With the synchronous flag false the answer holds only a receipt, and the two protocols must
    // be fetched with it later.
    const Retorno recebido =
        envia("NFeAutorizacao4", lote({nfeAssinada(kAmostra), nfeAssinada(kOutraAmostra)}, false, "77"),
              "lote-103", kRetEnvi);
    EXPECT_EQ(recebido.campo("cStat"), "103");
    EXPECT_EQ(recebido.campo("xMotivo"), "Lote recebido com sucesso");
    const QString recibo = recebido.campo("nRec");
    // The queries below all build on this receipt, so the test stops here if it is malformed.
    ASSERT_EQ(recibo.size(), 15);

    // Holds the batch as still in processing, so the 105 answer does not depend on timing. The
    // same receipt gives the protocols once the flag is cleared.
    sefaz.setLoteEmProcessamento(true);
    const Retorno processando = envia("NFeRetAutorizacao4", consultaRecibo(recibo), "recibo-105", kRetReci);
    EXPECT_EQ(processando.campo("cStat"), "105");
    EXPECT_TRUE(elementos(processando.xml, "protNFe").isEmpty());

    sefaz.setLoteEmProcessamento(false);
    const Retorno processado = envia("NFeRetAutorizacao4", consultaRecibo(recibo), "recibo-104", kRetReci);
    EXPECT_EQ(processado.campo("cStat"), "104");
    const QList<QByteArray> protocolos = elementos(processado.xml, "protNFe");
    ASSERT_EQ(protocolos.size(), 2);
    for (const QByteArray &prot : protocolos)
        EXPECT_EQ(valor(prot, "cStat"), "100");

    // A well-formed receipt of 15 digits that belongs to no batch, so it is refused as unknown and
    // not for its form.
    const Retorno desconhecido = envia("NFeRetAutorizacao4", consultaRecibo("351999999999999"), "recibo-106", kRetReci);
    EXPECT_EQ(desconhecido.campo("cStat"), "106");
}

TEST_F(SefazAutorizacao, ProtocolQueryAnswers100WithTheProtocolOr217)
{
    // This query has to come before the authorisation: the same request answers 217 only while the
    // key is unknown.
    const Retorno antes = envia("NFeConsultaProtocolo4", consultaProtocolo(kChave), "consulta-217", kRetSit);
    EXPECT_EQ(antes.campo("cStat"), "217");
    EXPECT_EQ(antes.campo("xMotivo"), "Rejeição: NF-e não consta na base de dados da SEFAZ");
    const QByteArray autorizado = protocolo(autoriza(nfeAssinada(kAmostra), "consulta-autorizacao"));
    const Retorno depois = envia("NFeConsultaProtocolo4", consultaProtocolo(kChave), "consulta-100", kRetSit);
    EXPECT_EQ(depois.campo("cStat"), "100");
    EXPECT_EQ(protocolo(depois), autorizado) << "the protocol kept, byte for byte";
}

// The connection closes after the authority has authorised: the client sees a failure, and the
// protocol query finds the document authorised.
TEST_F(SefazAutorizacao, LostAnswerLeavesTheDocumentAuthorised)
{
    sefaz.setFalha(SimuladorSefaz::Falha::PerderResposta);
    try {
        autoriza(nfeAssinada(kAmostra), "resposta-perdida");
        FAIL() << "the answer was meant to be lost";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Connection) << e.what();
    }
    // No HTTP status was received, so the client reports 0 rather than an error code of the
    // server.
    EXPECT_EQ(cliente.httpResultCode(), 0);
    // The failure mode stays on until it is changed; without this the query's answer would be lost
    // too.
    sefaz.setFalha(SimuladorSefaz::Falha::Nenhuma);
    const Retorno ret = envia("NFeConsultaProtocolo4", consultaProtocolo(kChave), "resposta-perdida-consulta", kRetSit);
    EXPECT_EQ(ret.campo("cStat"), "100");
    EXPECT_EQ(valor(protocolo(ret), "nProt"), sefaz.protocolo(kChave));
    // Two empty strings would satisfy the comparison above, so this makes sure that a protocol
    // number really exists.
    EXPECT_FALSE(sefaz.protocolo(kChave).isEmpty());
}
