// The CT-e and MDF-e services on the same local tax authority as the NF-e ones: each served under
// its own namespace and body element, the synchronous receptions zipped, and the failure modes of
// the NF-e services holding for them too.
#include "SefazTestSupport.h"

#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"

using namespace sefaztest;
using namespace testsupport::sefaz;
using net::SoapError;
using testsupport::SimuladorSefaz;

namespace {

// The status request of each kind, as their 4.00 and 3.00 layouts have it.
const QByteArray kStatusCTe = R"(<consStatServCTe xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00">)"
                              "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>";
const QByteArray kStatusMDFe = R"(<consStatServMDFe xmlns="http://www.portalfiscal.inf.br/mdfe" versao="3.00">)"
                               "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>";
const QByteArray kNaoEncerrados =
    R"(<consMDFeNaoEnc xmlns="http://www.portalfiscal.inf.br/mdfe" versao="3.00"><tpAmb>2</tpAmb>)"
    "<xServ>CONSULTAR NÃO ENCERRADOS</xServ><CNPJ>34128745000152</CNPJ></consMDFeNaoEnc>";
const QByteArray kCTe = R"(<CTe xmlns="http://www.portalfiscal.inf.br/cte"><infCte Id="CTe1" versao="4.00"/></CTe>)";
const QByteArray kMDFe = R"(<MDFe xmlns="http://www.portalfiscal.inf.br/mdfe"><infMDFe Id="MDFe1" versao="3.00"/></MDFe>)";

// One registered service of another kind and what a test sends it.
struct Caso {
    const char *nome;
    SimuladorSefaz::Servico servico;
    QByteArray mensagem;
    const char *schemaRetorno;  // empty: the answer is the test's own echo
};

class SefazOutrosModelos : public SefazTest {
protected:
    SefazOutrosModelos()
    {
        for (Caso &c : casos())
            sefaz.registraServico(c.servico);
    }

    // What the services received, as their answers saw it.
    QList<QByteArray> recebidas;

    // The answer of a status service of the kind, with the code the failure mode gives.
    SimuladorSefaz::Atendimento status(const char *raizRet, const char *versao, const char *ns)
    {
        return [=, this](const QByteArray &m) {
            recebidas << m;
            const SimuladorSefaz::Situacao s = sefaz.situacao();
            return raiz(raizRet, versao,
                        campo("tpAmb", sefaz.tpAmb()) + campo("verAplic", sefaz.verAplic()) + campo("cStat", s.cStat) +
                            campo("xMotivo", s.xMotivo) + campo("cUF", sefaz.cUF()) + campo("dhRecbto", sefaz.dataHora()),
                        ns);
        };
    }
    SimuladorSefaz::Atendimento eco()
    {
        return [this](const QByteArray &m) {
            recebidas << m;
            return "<retEco><nProt>" + sefaz.novoProtocolo().toUtf8() + "</nProt></retEco>";
        };
    }

    QList<Caso> &casos()
    {
        if (!m_casos.isEmpty())
            return m_casos;
        auto cteStatus = SimuladorSefaz::servicoCTe("CTeStatusServicoV4", "cteStatusServicoCT", "cteStatusServicoCTResult");
        cteStatus.schema = "cte/schemas/v4_0/consStatServCTe_v4.00.xsd";
        cteStatus.atende = status("retConsStatServCTe", "4.00", kNamespaceCTe);
        auto cteSinc = SimuladorSefaz::servicoCTe("CTeRecepcaoSincV4", "cteRecepcao", "cteRecepcaoResult");
        cteSinc.compactacao = SimuladorSefaz::Compactacao::Sempre;
        cteSinc.atende = eco();
        auto mdfeStatus =
            SimuladorSefaz::servicoMDFe("MDFeStatusServico", "mdfeStatusServicoMDF", "mdfeStatusServicoMDFResult");
        mdfeStatus.schema = "mdfe/schemas/v3_0/consStatServMDFe_v3.00.xsd";
        mdfeStatus.atende = status("retConsStatServMDFe", "3.00", kNamespaceMDFe);
        auto mdfeSinc = SimuladorSefaz::servicoMDFe("MDFeRecepcaoSinc", "mdfeRecepcao", "mdfeRecepcaoResult");
        mdfeSinc.compactacao = SimuladorSefaz::Compactacao::Sempre;
        mdfeSinc.atende = eco();
        auto naoEnc = SimuladorSefaz::servicoMDFe("MDFeConsNaoEnc", "mdfeConsNaoEnc", "mdfeConsNaoEncResult");
        naoEnc.schema = "mdfe/schemas/v3_0/consMDFeNaoEnc_v3.00.xsd";
        naoEnc.atende = [this](const QByteArray &m) {
            recebidas << m;
            return raiz("retConsMDFeNaoEnc", "3.00",
                        campo("tpAmb", sefaz.tpAmb()) + campo("verAplic", sefaz.verAplic()) + campo("cStat", "112") +
                            campo("xMotivo", QStringLiteral("Consulta não encerrados não localizou MDF-e nessa situação")) +
                            campo("cUF", sefaz.cUF()),
                        kNamespaceMDFe);
        };
        m_casos = {
            {"CTeStatusServicoV4", cteStatus, kStatusCTe, "cte/schemas/v4_0/retConsStatServCTe_v4.00.xsd"},
            {"CTeRecepcaoSincV4", cteSinc, kCTe, ""},
            {"MDFeStatusServico", mdfeStatus, kStatusMDFe, "mdfe/schemas/v3_0/retConsStatServMDFe_v3.00.xsd"},
            {"MDFeRecepcaoSinc", mdfeSinc, kMDFe, ""},
            {"MDFeConsNaoEnc", naoEnc, kNaoEncerrados, "mdfe/schemas/v3_0/retConsMDFeNaoEnc_v3.00.xsd"},
        };
        return m_casos;
    }

    // The message as the kind's component sends it: in its body element, zipped (gzip in Base64)
    // for the services that take it so.
    QByteArray envelope(const Caso &c, const QByteArray &mensagem) const
    {
        const bool zip = c.servico.compactacao == SimuladorSefaz::Compactacao::Sempre;
        return net::buildSoapEnvelope(zip ? testsupport::gzip(mensagem).toBase64() : mensagem,
                                      sefaz.namespaceDe(c.nome), c.servico.elementoDados);
    }
    QByteArray resposta(const Caso &c)
    {
        const QByteArray soap = cliente.send(sefaz.url(c.nome), sefaz.acao(c.nome), envelope(c, c.mensagem));
        const QByteArray ret = net::extractSoapResult(soap, {c.servico.elementoResposta});
        testsupport::guardaArtefato(QStringLiteral("sefaz/outros-modelos/%1-ret.xml").arg(c.nome), ret);
        return ret;
    }

private:
    QList<Caso> m_casos;
};

} // namespace

TEST_F(SefazOutrosModelos, EachKindsServiceIsServedUnderItsNamespaceAndBodyElement)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        const QString ns = c.servico.namespaceWsdl + QString::fromLatin1(c.nome);
        EXPECT_EQ(sefaz.namespaceDe(c.nome), ns);
        EXPECT_EQ(sefaz.acao(c.nome), ns + u'/' + c.servico.operacao);
        recebidas.clear();
        const QByteArray ret = resposta(c);
        ASSERT_FALSE(ret.isEmpty()) << cliente.rawAnswer().constData();
        // The answer goes back in the service's result element, under the service's namespace.
        EXPECT_TRUE(cliente.rawAnswer().contains("<" + c.servico.elementoResposta + " xmlns=\"" + ns.toUtf8() + "\">"))
            << cliente.rawAnswer().constData();
        ASSERT_EQ(recebidas.size(), 1);
        EXPECT_EQ(recebidas.first(), c.mensagem) << "the message reaches the answer as sent, unzipped";
        if (*c.schemaRetorno) {
            EXPECT_EQ(erroDeSchema(ret, QString::fromLatin1(c.schemaRetorno)), QString()) << ret.constData();
        }
    }
    EXPECT_EQ(sefaz.lotesCompactados(), 2);
    EXPECT_EQ(envia("NFeStatusServico4",
                    R"(<consStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb>)"
                    "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>",
                    "status-nfe-com-outros-modelos", "nfe-pl010/retConsStatServ_v4.00.xsd")
                  .campo("cStat"),
              "107")
        << "the NF-e services stay as they were";
}

// A message of another kind's form is refused as the authority refuses it: the NF-e action or body
// element on a CT-e service, an unzipped message where the zipped one is expected, a request that
// fails its kind's schema.
TEST_F(SefazOutrosModelos, MessageInAnotherKindsFormIsASoapFault)
{
    const Caso &status = casos()[0], &sinc = casos()[1];
    const struct {
        const char *nome;
        QString url, acao;
        QByteArray envelope;
        const char *falha;
    } erros[] = {
        {"NF-e action", sefaz.url(status.nome), SimuladorSefaz::namespaceServico(status.nome) + "/cteStatusServicoCT",
         envelope(status, kStatusCTe), "Ação SOAP não reconhecida"},
        {"NF-e body element", sefaz.url(status.nome), sefaz.acao(status.nome),
         net::buildSoapEnvelope(kStatusCTe, sefaz.namespaceDe(status.nome)), "Mensagem SOAP sem cteDadosMsg."},
        {"unzipped message", sefaz.url(sinc.nome), sefaz.acao(sinc.nome),
         net::buildSoapEnvelope(kCTe, sefaz.namespaceDe(sinc.nome), "cteDadosMsg"),
         "Mensagem compactada inválida em cteDadosMsg."},
        {"NF-e status on the CT-e service", sefaz.url(status.nome), sefaz.acao(status.nome),
         envelope(status, QByteArray(kStatusCTe).replace("/cte\"", "/nfe\"")), "consStatServCTe"},
    };
    for (const auto &e : erros) {
        SCOPED_TRACE(e.nome);
        EXPECT_THROW(cliente.send(e.url, e.acao, e.envelope), SoapError);
        EXPECT_EQ(cliente.httpResultCode(), 500);
        EXPECT_TRUE(net::soapFaultText(cliente.rawAnswer()).contains(QString::fromUtf8(e.falha)))
            << net::soapFaultText(cliente.rawAnswer()).toStdString();
    }
    EXPECT_TRUE(recebidas.isEmpty()) << "no answer ran";
    EXPECT_EQ(sefaz.lotesCompactados(), 0);
}

TEST_F(SefazOutrosModelos, ParalysedStatusOfEveryKindAnswers108Or109)
{
    const struct {
        SimuladorSefaz::Falha falha;
        const char *cStat;
        const char *motivo;
    } paradas[] = {
        {SimuladorSefaz::Falha::Paralisado108, "108", "Serviço Paralisado Momentaneamente (curto prazo)"},
        {SimuladorSefaz::Falha::Paralisado109, "109", "Serviço Paralisado sem Previsão"},
        {SimuladorSefaz::Falha::Nenhuma, "107", "Serviço em Operação"},
    };
    for (const auto &p : paradas) {
        sefaz.setFalha(p.falha);
        for (const Caso &c : {casos()[0], casos()[2]}) {
            SCOPED_TRACE(std::string(c.nome) + " " + p.cStat);
            const QByteArray ret = resposta(c);
            EXPECT_EQ(valor(ret, "cStat"), p.cStat);
            EXPECT_EQ(valor(ret, "xMotivo"), QString::fromUtf8(p.motivo));
            EXPECT_EQ(erroDeSchema(ret, QString::fromLatin1(c.schemaRetorno)), QString()) << ret.constData();
        }
    }
}

// The lost answer: the reception ran (the protocol number is used up) and the connection closed
// unanswered; the stalled server: only the client's time-out ends the exchange.
TEST_F(SefazOutrosModelos, LostAndStalledAnswersHoldForEveryKind)
{
    sefaz.setFalha(SimuladorSefaz::Falha::PerderResposta);
    for (const Caso &c : {casos()[1], casos()[3]}) {
        SCOPED_TRACE(c.nome);
        try {
            resposta(c);
            ADD_FAILURE() << "the answer was meant to be lost";
        } catch (const SoapError &e) {
            EXPECT_EQ(e.kind(), SoapError::Kind::Connection) << e.what();
        }
    }
    EXPECT_EQ(recebidas, (QList<QByteArray>{kCTe, kMDFe})) << "both receptions were processed";
    sefaz.setFalha(SimuladorSefaz::Falha::Travar);
    cliente.settings().timeOutMs = 1000;
    try {
        resposta(casos()[4]);
        ADD_FAILURE() << "a stalled server answered";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Timeout) << e.what();
    }
    EXPECT_EQ(recebidas.size(), 2) << "the stalled request was never processed";
}
