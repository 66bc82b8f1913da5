// The SOAP client against the local tax authority over mutual TLS: status, missing certificate,
// time-out, an outdated server, lost answers, server errors, and what nothing may log.
#include "SefazTestSupport.h"

#include "platform/security/Certificate.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"

#include <QElapsedTimer>
#include <QFile>
#include <openssl/tls1.h>

using namespace sefaztest;
using net::SoapError;
using testsupport::SimuladorSefaz;

namespace {

// Drives the fixture's client through good and failing exchanges, most of them a status query sent
// with envia. Each test first bends either the client's settings or the simulator's behaviour,
// then looks at three places: the answer or the SoapError, the codes the client keeps after the
// call, and what the server saw. A call that throws leaves envia before its answer checks, so
// those tests read the client's state directly. Settings, the simulated failure and the request
// count belong to the fixture object, which googletest builds anew for each test.
const QByteArray kStatus =
    R"(<consStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>)";
const QString kRetStatus = QStringLiteral("nfe-pl010/retConsStatServ_v4.00.xsd");

} // namespace

class SefazTransporte : public SefazTest {};

TEST_F(SefazTransporte, StatusAnswers107WithItsFields)
{
    const Retorno ret = envia("NFeStatusServico4", kStatus, "status-107", kRetStatus);
    EXPECT_EQ(ret.campo("cStat"), "107");
    EXPECT_EQ(ret.campo("xMotivo"), "Serviço em Operação");
    EXPECT_EQ(ret.campo("tpAmb"), "2");
    EXPECT_EQ(ret.campo("cUF"), "35");
    // The date is checked for its form only, since its value changes with each run.
    EXPECT_TRUE(QDateTime::fromString(ret.campo("dhRecbto"), Qt::ISODate).isValid()) << ret.campo("dhRecbto").toStdString();
    EXPECT_EQ(cliente.httpResultCode(), 200);
    EXPECT_EQ(cliente.internalErrorCode(), 0);
    const auto pedido = sefaz.servidor().lastRequest();
    // The subject comes from the server's side of the handshake, so this proves that the
    // certificate was really presented and not just configured.
    EXPECT_TRUE(pedido.clientCertificateSubject.contains(kCnpjEmitente)) << pedido.clientCertificateSubject.toStdString();
    EXPECT_TRUE(pedido.tlsVersion == "TLSv1.2" || pedido.tlsVersion == "TLSv1.3") << pedido.tlsVersion.toStdString();
}

// The certificate as the programs hold it once loaded: PEM of the certificate, its chain and the
// key, handed to the TLS layer in memory.
TEST_F(SefazTransporte, LoadedA1CertificateIsPresentedFromMemory)
{
    const security::Certificate a1 = security::Certificate::fromPkcs12(pfx, QString::fromLatin1(kSenhaA1));
    // The PKCS#12 that the constructor set must go, or the test could pass without the PEM
    // settings being used.
    cliente.settings().pfxData.clear();
    cliente.settings().certificatePem = a1.certificatePem() + a1.chainPem();
    cliente.settings().privateKeyPem = a1.privateKeyPem();
    QStringList log;
    cliente.setLogHook([&](const QString &line) { log.append(line); });
    EXPECT_EQ(envia("NFeStatusServico4", kStatus, "status-certificado-pem", kRetStatus).campo("cStat"), "107");
    const QString apresentado = sefaz.servidor().lastRequest().clientCertificateSubject;
    // Compares the end of the subject, so the fields ahead of the common name may vary.
    EXPECT_TRUE(apresentado.endsWith("CN=" + a1.commonName())) << apresentado.toStdString();
    // The search respects case: it looks for the words of the PEM header lines, which would show
    // that certificate or key text had been written to the log.
    EXPECT_FALSE(log.join('\n').contains("PRIVATE KEY"));
    EXPECT_FALSE(log.join('\n').contains("CERTIFICATE"));
}

TEST_F(SefazTransporte, ParalysedServiceAnswers108Or109)
{
    const struct {
        SimuladorSefaz::Falha falha;
        const char *cStat;
        const char *motivo;
    } casos[] = {
        {SimuladorSefaz::Falha::Paralisado108, "108", "Serviço Paralisado Momentaneamente (curto prazo)"},
        {SimuladorSefaz::Falha::Paralisado109, "109", "Serviço Paralisado sem Previsão"},
    };
    // The simulated failure stays set until the next setFalha, so each pass replaces the one
    // before. The code also names the artefacts, which keeps the files of the two cases apart.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cStat);
        sefaz.setFalha(c.falha);
        const Retorno ret = envia("NFeStatusServico4", kStatus, QStringLiteral("status-%1").arg(c.cStat), kRetStatus);
        EXPECT_EQ(ret.campo("cStat"), c.cStat);
        EXPECT_EQ(ret.campo("xMotivo"), QString::fromUtf8(c.motivo));
    }
}

TEST_F(SefazTransporte, WithoutClientCertificateTheConnectionIsRefused)
{
    // Only the certificate is taken away; the trusted CA file stays, so the client still accepts
    // the server and the refusal concerns the client's side.
    cliente.settings().pfxData.clear();
    try {
        envia("NFeStatusServico4", kStatus, "sem-certificado", kRetStatus);
        FAIL() << "answered without a client certificate";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Tls);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A conexão segura (TLS) com %1 foi recusada: verifique o certificado digital")
                                               .arg(sefaz.url("NFeStatusServico4"))))
            << e.what();
    }
    // Zero means that no HTTP status ever arrived. The failure shows only in the internal code,
    // which holds the transfer library's error number.
    EXPECT_EQ(cliente.httpResultCode(), 0);
    EXPECT_NE(cliente.internalErrorCode(), 0);
    // The refusal happens in the handshake, before any request reaches a service.
    EXPECT_EQ(sefaz.requisicoesAtendidas(), 0);
}

TEST_F(SefazTransporte, CertificateOfAnotherCaIsRefused)
{
    // This certificate is complete and has its own key and password, so what sets it apart from
    // the fixture's own is who issued it.
    const testsupport::TestCertificate alheio = testsupport::TestCertificate::create("Outra AC:11222333000181");
    testsupport::TempDir pasta;
    QFile p12(alheio.writePkcs12(pasta.path(), "alheio", "x"));
    ASSERT_TRUE(p12.open(QIODevice::ReadOnly));
    cliente.settings().pfxData = p12.readAll();
    cliente.settings().pfxPassword = "x";
    // Asks for a SoapError without fixing its kind or text.
    EXPECT_THROW(envia("NFeStatusServico4", kStatus, "certificado-alheio", kRetStatus), SoapError);
    EXPECT_EQ(sefaz.requisicoesAtendidas(), 0);
}

// A server whose chain the client does not trust is a fault of the trusted authorities the
// computer was given: the message says so and names the setting, never the shop's certificate.
TEST_F(SefazTransporte, ServerOfAnUntrustedChain_NamesTheCaSetting)
{
    testsupport::TempDir pasta;
    const QString alheia = testsupport::TestCertificate::create("Outra Raiz").writePem(pasta.path(), "outra-raiz");
    // Each case pairs a CA setting with the words that the message must use for it. With no file
    // the text speaks of the system's authorities; with a file it repeats the path.
    const struct {
        const char *nome;
        QString caFile, origem;
    } casos[] = {
        {"the system's store only", QString(), QStringLiteral("nenhum arquivo CA informado, só as autoridades do sistema")},
        {"a CA file of another chain", alheia, QStringLiteral("arquivo CA: ") + alheia},
    };
    const QString url = sefaz.url("NFeStatusServico4");
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        cliente.settings().caFile = k.caFile;
        // This text is handed to the client and must come back word for word in the message, so
        // the user is told which setting to open.
        cliente.settings().caSetting = QStringLiteral("\"Arquivo CA\" (Configurações › Config. Fiscais, aba Certificado)");
        try {
            envia("NFeStatusServico4", kStatus, "servidor-nao-reconhecido", kRetStatus);
            ADD_FAILURE() << "answered by a server of an untrusted chain";
        } catch (const SoapError &e) {
            EXPECT_EQ(e.kind(), SoapError::Kind::Tls);
            // Both values go into one arg call, which replaces them in a single pass; a percent
            // sign in the path or the address is not taken for another placeholder.
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("O certificado do servidor %1 não foi reconhecido como de uma autoridade certificadora confiável (%2). "
                               "Confira a configuração \"Arquivo CA\" (Configurações › Config. Fiscais, aba Certificado).")
                    .arg(url, k.origem)))
                << e.what();
        }
    }
    // Checked after the loop, so the zero covers both cases.
    EXPECT_EQ(sefaz.requisicoesAtendidas(), 0);
}

// No sleep: the simulator holds the answer until it is destroyed; the client gives up on its own.
TEST_F(SefazTransporte, StalledServerEndsInTimeOutAfterTheConfiguredTime)
{
    sefaz.setFalha(SimuladorSefaz::Falha::Travar);
    // Replaces the 10000 ms of the fixture to keep the test short. The message gives the limit in
    // seconds, so 1000 ms must appear as 1.
    cliente.settings().timeOutMs = 1000;
    QElapsedTimer relogio;
    relogio.start();
    try {
        envia("NFeStatusServico4", kStatus, "travado", kRetStatus);
        FAIL() << "a stalled server answered";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Timeout);
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Tempo limite de 1 segundos esgotado sem resposta de %1.").arg(sefaz.url("NFeStatusServico4"))))
            << e.what();
    }
    // Only a lower bound: the client must not give up early, while a slow machine may take longer
    // without failing the test.
    EXPECT_GE(relogio.elapsed(), 1000);
    EXPECT_EQ(cliente.internalErrorCode(), 28);  // libcurl's "operation timed out"
}

TEST_F(SefazTransporte, ServerLimitedToTls11IsRefused)
{
    // The certificate is issued for the address that the client dials, so a wrong host name cannot
    // be the cause of the refusal. The limit to TLS 1.1 is the condition under test.
    const auto &ca = testsupport::TestCertificateAuthority::instance();
    testsupport::HttpTestServer antigo(
        testsupport::TlsSettings{ca.issueServer(QStringLiteral("127.0.0.1")), sefaz.caFile(), TLS1_1_VERSION});
    try {
        // Uses send directly, because envia takes its address from the simulator and this server
        // is a separate one.
        cliente.send(antigo.baseUrl() + "/ws/NFeStatusServico4", sefaz.acao("NFeStatusServico4"),
                     net::buildSoapEnvelope(kStatus, SimuladorSefaz::namespaceServico("NFeStatusServico4")));
        FAIL() << "TLS 1.1 accepted";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Tls) << e.what();
    }
    // The handshake fails before any HTTP, so the server has recorded no request and its last one
    // is blank.
    EXPECT_TRUE(antigo.requests().isEmpty());
    EXPECT_EQ(antigo.lastRequest().tlsVersion, QString());
}

TEST_F(SefazTransporte, ServerErrorsKeepTheRawAnswer)
{
    // Two kinds of server failure: a 503 with a plain body is reported as an HTTP error, while a
    // 500 whose body holds a SOAP fault is reported as a fault, with the fault's own text in the
    // message.
    const struct {
        SimuladorSefaz::Falha falha;
        int status;
        SoapError::Kind kind;
        const char *corpo;
        const char *mensagem;
    } casos[] = {
        {SimuladorSefaz::Falha::ErroServidor, 503, SoapError::Kind::Http, "503 Service Unavailable",
         "respondeu com erro HTTP 503"},
        {SimuladorSefaz::Falha::FalhaSoap, 500, SoapError::Kind::Fault, "<soap12:Fault>",
         "respondeu com falha SOAP (HTTP 500): Erro interno no servidor da SEFAZ."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.status);
        sefaz.setFalha(c.falha);
        try {
            envia("NFeStatusServico4", kStatus, QStringLiteral("erro-%1").arg(c.status), kRetStatus);
            ADD_FAILURE() << "no error";
        } catch (const SoapError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.what();
        }
        // The status and the body stay readable on the client after the exception.
        EXPECT_EQ(cliente.httpResultCode(), c.status);
        EXPECT_TRUE(cliente.rawAnswer().contains(c.corpo)) << cliente.rawAnswer().constData();
        // envia threw before it could store an answer, so the raw body is saved here.
        testsupport::guardaArtefato(QStringLiteral("invalid/sefaz/erro-%1-resposta.txt").arg(c.status), cliente.rawAnswer());
    }
}

TEST_F(SefazTransporte, WrongSoapActionIsAFault)
{
    const QString servico = QStringLiteral("NFeStatusServico4");
    // The address and the envelope are right and only the operation after the namespace is wrong.
    // envia cannot send this, as it looks up the proper action itself.
    EXPECT_THROW(cliente.send(sefaz.url(servico), SimuladorSefaz::namespaceServico(servico) + "/outraOperacao",
                              net::buildSoapEnvelope(kStatus, SimuladorSefaz::namespaceServico(servico))),
                 SoapError);
    EXPECT_EQ(cliente.httpResultCode(), 500);
    EXPECT_TRUE(net::soapFaultText(cliente.rawAnswer()).startsWith("Ação SOAP não reconhecida"));
}

TEST_F(SefazTransporte, NoPasswordKeyOrCertificateReachesTheLog)
{
    QStringList log;
    cliente.setLogHook([&](const QString &line) { log.append(line); });
    cliente.settings().proxyPass = QStringLiteral("senha-do-proxy");  // no proxy host: not used, still never logged
    envia("NFeStatusServico4", kStatus, "status-log", kRetStatus);
    // The absence checks below would pass on an empty log, so the log must first have lines and
    // hold the message that was sent.
    ASSERT_FALSE(log.isEmpty());
    const QString tudo = log.join('\n');
    EXPECT_TRUE(tudo.contains("consStatServ"));
    EXPECT_FALSE(tudo.contains(kSenhaA1));
    EXPECT_FALSE(tudo.contains("senha-do-proxy"));
    // Forty base64 characters stand for the first 30 bytes of the certificate file, enough to
    // recognise it even if the log held only its beginning.
    EXPECT_FALSE(tudo.contains(QString::fromLatin1(pfx.toBase64().left(40))));
    EXPECT_FALSE(tudo.contains("PRIVATE KEY"));
}

// A later document component brings its own service: the table takes it beside the NF-e ones.
TEST_F(SefazTransporte, ServiceAddedFromOutsideIsServed)
{
    SimuladorSefaz::Servico servico;
    servico.nome = QStringLiteral("ServicoDeTeste4");
    servico.operacao = QStringLiteral("servicoDeTeste");
    // The handler returns just the inner document. It echoes the request's value, which proves
    // that the message reached it, and draws its protocol number from the simulator through the
    // captured fixture.
    servico.atende = [this](const QByteArray &mensagem) {
        return "<retTeste><eco>" + testsupport::sefaz::valor(mensagem, "pedido").toUtf8() + "</eco><nProt>" +
               sefaz.novoProtocolo().toUtf8() + "</nProt></retTeste>";
    };
    sefaz.registraServico(servico);
    // The empty schema name makes envia skip the schema check, as this invented answer has none.
    const Retorno ret = envia(servico.nome, "<teste><pedido>ola</pedido></teste>", "servico-externo", {});
    EXPECT_EQ(ret.campo("eco"), "ola");
    EXPECT_EQ(ret.campo("nProt").size(), 15);
    EXPECT_EQ(sefaz.acao(servico.nome), SimuladorSefaz::namespaceServico(servico.nome) + "/servicoDeTeste");
    // The built-in service must still answer after the table has grown.
    EXPECT_EQ(envia("NFeStatusServico4", kStatus, "status-com-servico-externo", kRetStatus).campo("cStat"), "107");
}
