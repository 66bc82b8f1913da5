// The web-service frame of the base, with no document component above it, speaking to the
// services of other document kinds on the local tax authority: the CT-e status under the CT-e
// namespace and body element, the MDF-e synchronous reception with its message zipped, both
// through the certificate's TLS connection.
#include "documents/dfe/DAZuDFe.h"
#include "documents/dfe/DFeWebService.h"
#include "platform/base/Paths.h"
#include "platform/net/SoapClient.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <gtest/gtest.h>

using namespace dfe;
using namespace Qt::StringLiterals;
using testsupport::SimuladorSefaz;

namespace {

// A call of another kind's service as its component makes it: the kind's body element, no SOAP
// header (the 4.00 and 3.00 layouts send none), the address and action the authority gives.
class TServicoOutroModelo : public TDFeWebService {
public:
    TServicoOutroModelo(TDAZuDFe &owner, const SimuladorSefaz &sefaz, const SimuladorSefaz::Servico &servico,
                        QString mensagem)
        : TDFeWebService(owner), m_sefaz(sefaz), m_servico(servico), m_mensagem(std::move(mensagem))
    {
        FPBodyElement = QString::fromLatin1(servico.elementoDados);
        FPHeaderElement.clear();
    }

protected:
    QString NomeDaClasse() const override { return u"TServicoOutroModelo"_s; }
    void DefinirURL() override
    {
        FPURL = m_sefaz.url(m_servico.nome);
        FPVersaoServico = u"4.00"_s;
    }
    void DefinirServicoEAction() override
    {
        FPServico = m_sefaz.namespaceDe(m_servico.nome);
        FPSoapAction = m_sefaz.acao(m_servico.nome);
    }
    void DefinirDadosMsg() override
    {
        // The synchronous receptions take the document zipped: gzip in Base64.
        FPDadosMsg = m_servico.compactacao == SimuladorSefaz::Compactacao::Sempre
                         ? QString::fromLatin1(testsupport::gzip(m_mensagem.toUtf8()).toBase64())
                         : m_mensagem;
    }
    bool TratarResposta() override
    {
        FPRetWS = QString::fromUtf8(net::extractSoapResult(FPRetornoWS.toUtf8(), {m_servico.elementoResposta}));
        ExigirResposta();
        return FPRetWS.contains(u"<cStat>107</cStat>"_s) || FPRetWS.contains(u"<cStat>100</cStat>"_s);
    }

private:
    const SimuladorSefaz &m_sefaz;
    SimuladorSefaz::Servico m_servico;
    QString m_mensagem;
};

const QString kStatusCTe = u"<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                           "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>"_s;
const QString kMDFe = u"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe1\" versao=\"3.00\"/></MDFe>"_s;

class ServicoOutroModelo : public ::testing::Test {
protected:
    // The programs' folder of the build: the authority validates against its Schemas.
    base::ProgramFolderOverride programa{QStringLiteral(RIDA_BIN_DIR)};
    testsupport::TempDir pasta;
    SimuladorSefaz sefaz;
    TDAZuDFe componente;
    QList<QByteArray> recebidas;

    ServicoOutroModelo()
    {
        TConfiguracoes &conf = componente.Configuracoes();
        conf.Arquivos().SetPathSalvar(pasta.file(u"salvar"_s));
        conf.Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1({}, u"a1"_s));
        conf.Certificados().SetSenha(u"a1"_s);
        componente.SSL().ArquivoCA = sefaz.caFile();
    }

    // The answer of a status or reception: the code the failure mode gives, in the kind's namespace.
    SimuladorSefaz::Atendimento responde(const char *raizRet, const char *versao, const char *ns, bool status)
    {
        return [=, this](const QByteArray &m) {
            recebidas << m;
            using namespace testsupport::sefaz;
            const SimuladorSefaz::Situacao s = sefaz.situacao();
            return raiz(raizRet, versao,
                        campo("tpAmb", sefaz.tpAmb()) + campo("verAplic", sefaz.verAplic()) +
                            campo("cStat", status ? s.cStat : u"100"_s) + campo("xMotivo", status ? s.xMotivo : u"Autorizado o uso do MDF-e"_s) +
                            campo("cUF", sefaz.cUF()) + campo("dhRecbto", sefaz.dataHora()),
                        ns);
        };
    }
};

} // namespace

TEST_F(ServicoOutroModelo, CTeStatusGoesUnderTheCTeNamespaceAndBodyElement)
{
    SimuladorSefaz::Servico status =
        SimuladorSefaz::servicoCTe(u"CTeStatusServicoV4"_s, u"cteStatusServicoCT"_s, "cteStatusServicoCTResult");
    status.schema = u"cte/schemas/v4_0/consStatServCTe_v4.00.xsd"_s;
    status.atende = responde("retConsStatServCTe", "4.00", testsupport::sefaz::kNamespaceCTe, true);
    sefaz.registraServico(status);

    TServicoOutroModelo s(componente, sefaz, status, kStatusCTe);
    EXPECT_TRUE(s.Executar()) << s.RetornoWS().toStdString();
    EXPECT_EQ(testsupport::sefaz::valor(s.RetWS().toUtf8(), u"xMotivo"_s), u"Serviço em Operação"_s);
    EXPECT_EQ(testsupport::sefaz::erroDeSchema(s.RetWS().toUtf8(), u"cte/schemas/v4_0/retConsStatServCTe_v4.00.xsd"_s),
              QString());
    ASSERT_EQ(sefaz.servidor().requests().size(), 1);
    const auto pedido = sefaz.servidor().requests().first();
    EXPECT_EQ(QString::fromUtf8(pedido.body), s.EnvelopeSoap());
    EXPECT_TRUE(s.EnvelopeSoap().contains(
        u"<cteDadosMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\">"_s + kStatusCTe + u"</cteDadosMsg>"_s))
        << s.EnvelopeSoap().toStdString();
    EXPECT_TRUE(pedido.header("Content-Type").contains(
        "action=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4/cteStatusServicoCT\""));
    EXPECT_EQ(recebidas, (QList<QByteArray>{kStatusCTe.toUtf8()}));
    testsupport::guardaArtefato(u"webservice/retConsStatServCTe.xml"_s, s.RetWS().toUtf8());

    // Paralysed: the same call answers 108 and the service says it is not in operation.
    sefaz.setFalha(SimuladorSefaz::Falha::Paralisado108);
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(testsupport::sefaz::valor(s.RetWS().toUtf8(), u"cStat"_s), u"108"_s);
}

TEST_F(ServicoOutroModelo, MDFeReceptionTakesTheDocumentZipped)
{
    SimuladorSefaz::Servico recepcao =
        SimuladorSefaz::servicoMDFe(u"MDFeRecepcaoSinc"_s, u"mdfeRecepcao"_s, "mdfeRecepcaoResult");
    recepcao.compactacao = SimuladorSefaz::Compactacao::Sempre;
    recepcao.atende = responde("retMDFe", "3.00", testsupport::sefaz::kNamespaceMDFe, false);
    sefaz.registraServico(recepcao);

    TServicoOutroModelo s(componente, sefaz, recepcao, kMDFe);
    EXPECT_TRUE(s.Executar()) << s.RetornoWS().toStdString();
    EXPECT_EQ(recebidas, (QList<QByteArray>{kMDFe.toUtf8()})) << "unzipped before its answer";
    EXPECT_EQ(sefaz.lotesCompactados(), 1);
    EXPECT_FALSE(s.EnvelopeSoap().contains(u"<MDFe"_s)) << "the document went zipped";
    EXPECT_TRUE(s.EnvelopeSoap().contains(u"<mdfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc\">"_s));

    // A lost answer: the reception ran at the authority, the call ends in a transmission error.
    sefaz.setFalha(SimuladorSefaz::Falha::PerderResposta);
    EXPECT_THROW(s.Executar(), EDAZuDFeException);
    EXPECT_EQ(recebidas.size(), 2);
}
