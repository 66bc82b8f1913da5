// The component against the local tax-authority simulator: a DAZuNFeServicos.ini beside the
// program points the lookup at 127.0.0.1, the settings load the certificate into the SSL object,
// and a status request is validated, sent and answered.
#include "documents/model/UtilNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/net/SoapClient.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefaz.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QDateTime>
#include <QTimeZone>
#include <QFile>

#include <gtest/gtest.h>

using namespace nfe;
using namespace Qt::StringLiterals;

namespace {

// Takes a TDAZuNFe through its whole way out to a server and back, against a simulator that each
// test owns. SetUp puts into a temporary program folder what the component finds there by itself:
// a link to the schemas and an ini that names the simulator's address and SOAP action. The first
// test looks up that address, then validates, sends and saves a status message; the others sign
// through the same SSL object and read the clock in the configured zone. Settings and SSL object
// belong to one component, so certificate data and password are set before the SSL object is used.
class EndpointLookupSefaz : public ::testing::Test {
protected:
    testsupport::TempDir pasta;
    // Declared after pasta because its initializer reads pasta.path(). Members are destroyed in
    // reverse order, so the override ends before the folder object does.
    base::ProgramFolderOverride programa{pasta.path()};
    testsupport::SimuladorSefaz sefaz;

    void SetUp() override
    {
        // The schemas the programs carry, beside the program as installed.
        ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR) + u"/Schemas"_s, pasta.file(u"Schemas"_s)));
        QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QString servico = u"NFeStatusServico4"_s;
        // The lookup takes two steps: NFe_SP_H gives the address and, through SoapAction, the name
        // of the section that holds the action.
        ini.write((u"[NFe_SP_H]\r\nNfeStatusServico_4.00="_s + sefaz.url(servico) +
                   u"\r\nSoapAction=SOAP_TESTE\r\n[SOAP_TESTE]\r\nNfeStatusServico_4.00="_s + sefaz.acao(servico) +
                   u"\r\n"_s)
                      .toUtf8());
    }
};

TEST_F(EndpointLookupSefaz, StatusRequestThroughTheComponent)
{
    TDAZuNFe c;
    TConfiguracoesNFe &conf = c.Configuracoes();
    conf.Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1({}, u"a1"_s));
    conf.Certificados().SetSenha(u"a1"_s);
    c.SSL().ArquivoCA = sefaz.caFile();
    EXPECT_EQ(c.SSL().Certificado().cnpj(), u"12345678000195"_s);

    // In and out: the lookup replaces it with the version of the key it matched, and the message
    // below is written with that value.
    double versao = docfiscal::VersaoDFToDbl(conf.Geral().VersaoDF);
    QString url, wsdl, acao;
    // The test sets neither state nor environment, so the defaults of the settings must lead to
    // the NFe_SP_H section written in SetUp.
    c.LerServicoDeParams(c.GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
                         u"NfeStatusServico"_s, versao, url, wsdl, acao);
    EXPECT_EQ(url, sefaz.url(u"NFeStatusServico4"_s));
    EXPECT_EQ(acao, sefaz.acao(u"NFeStatusServico4"_s));
    ASSERT_DOUBLE_EQ(versao, 4.00);

    const QString mensagem = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s +
                             c.VersaoComoTexto(versao) + u"\"><tpAmb>"_s +
                             QString::number(conf.WebServices().AmbienteCodigo()) + u"</tpAmb><cUF>"_s +
                             QString::number(conf.WebServices().UFCodigo()) + u"</cUF><xServ>STATUS</xServ></consStatServ>"_s;
    QString schema;
    // A copy, because LerVersaoSchema may change its argument, and versao is already written into
    // the message.
    double vs = versao;
    c.LerVersaoSchema(c.SchemaDoServico(u"NfeStatusServico"_s), vs, schema);
    ASSERT_FALSE(schema.isEmpty());
    QString erro;
    EXPECT_TRUE(c.SSL().Validar(mensagem, schema, erro)) << erro.toStdString();
    ASSERT_TRUE(c.Gravar(u"status-ped.xml"_s, mensagem));

    const QByteArray resposta = c.SSL().Enviar(
        net::buildSoapEnvelope(mensagem.toUtf8(), testsupport::SimuladorSefaz::namespaceServico(u"NFeStatusServico4"_s)),
        url, acao);
    const QByteArray ret = net::extractSoapResult(resposta, {"nfeResultMsg"});
    EXPECT_TRUE(ret.contains("<cStat>107</cStat>")) << ret.toStdString();
    ASSERT_TRUE(c.Gravar(u"status-ret.xml"_s, QString::fromUtf8(ret)));
    testsupport::guardaArquivoArtefato(u"nfe/status-ret.xml"_s, conf.Arquivos().PathSalvar() + u"status-ret.xml"_s);
}

TEST_F(EndpointLookupSefaz, SigningThroughTheSSLObjectRunsTheHookAndVerifies)
{
    TDAZuNFe c;
    c.Configuracoes().Certificados().SetDadosPFX(testsupport::TestCertificateAuthority::instance().issueA1({}, u"a1"_s));
    c.Configuracoes().Certificados().SetSenha(u"a1"_s);
    QStringList chamadas;
    // The hook gets the XML by reference before the digest is computed, so its change is covered
    // by the signature; a change made after signing would fail the verification below.
    c.OnAntesDeAssinar() = [&](QString &xml, const QString &doc, const QString &inf, const QString &, const QString &,
                               const QString &) {
        chamadas << doc + u'/' + inf;
        xml.replace(u"<obs/>"_s, u"<obs>antes</obs>"_s);
    };
    const QString xml = u"<NFe><infNFe Id=\"NFe1\"><obs/></infNFe></NFe>"_s;
    const QString assinado = c.SSL().Assinar(xml, u"NFe"_s, u"infNFe"_s);
    EXPECT_EQ(chamadas, QStringList{u"NFe/infNFe"_s});
    EXPECT_TRUE(assinado.contains(u"<obs>antes</obs>"_s));
    EXPECT_TRUE(security::verifyXmlSignature(assinado.toUtf8(), u"infNFe"_s).valid);
    // A changed password drops the loaded certificate: the next use opens it again, and fails.
    c.Configuracoes().Certificados().SetSenha(u"errada"_s);
    // Asked before Certificado(), which would itself try to load the certificate with the wrong
    // password.
    EXPECT_FALSE(c.SSL().CertificadoCarregado());
    EXPECT_ANY_THROW(c.SSL().Certificado());
}

TEST_F(EndpointLookupSefaz, AgoraNoFusoConfigurado)
{
    TDAZuNFe c;
    // Holds the clock at 12:00 UTC, so each expected hour below can be worked out.
    base::ClockOverride relogio(QDateTime(QDate(2024, 3, 15), QTime(12, 0), QTimeZone::utc()));
    auto &fuso = c.Configuracoes().WebServices().TimeZoneConf;
    EXPECT_EQ(c.AgoraNoFusoConfigurado(), base::Clock::now());
    fuso.ModoDeteccao = dfe::tzManual;
    fuso.TimeZoneStr = u"-05:00"_s;
    // 12:00 less five hours is 07:00. The expected value has no zone, so the result must carry the
    // wall clock of the configured zone as local time, not as an offset.
    EXPECT_EQ(c.AgoraNoFusoConfigurado(), QDateTime(QDate(2024, 3, 15), QTime(7, 0)));
    fuso.ModoDeteccao = dfe::tzPCN;
    c.Configuracoes().WebServices().SetUF(u"AM"_s);
    // In this mode the zone follows the state: AM is four hours behind UTC, giving 08:00, and the
    // -05:00 still held in TimeZoneStr has no effect.
    EXPECT_EQ(c.AgoraNoFusoConfigurado(), QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
}

} // namespace
