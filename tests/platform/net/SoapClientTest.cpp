// The SOAP 1.2 client on its own: the envelope, the answer's content, faults, the TLS choice and
// the proxy settings as they reach the wire.
#include "platform/net/SoapClient.h"
#include "support/HttpTestServer.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace net;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

namespace {

// Checks the SOAP layer without the tax simulator. The envelope tests are pure text work: what
// buildSoapEnvelope writes, what extractSoapResult cuts out again and which reason soapFaultText
// finds. The client tests then look at the TLS choice through the options it produces, and at real
// exchanges with a small local server that plays the service, a proxy, or a port where nobody
// listens any more. Each builds its own client, so no setting passes from one to another.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
const QByteArray kConsulta =
    R"(<consStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>)";

// The reader stops at the end or at the first error, and a document cut short counts as an error
// too. The whole text must therefore be read before the result means anything.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

TEST(SoapEnvelope, HoldsTheMessageInNfeDadosMsgOfTheServiceNamespace)
{
    // The message goes in with its own XML declaration, which would make the envelope malformed if
    // it were copied into the body.
    const QByteArray envelope = buildSoapEnvelope("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kConsulta, kNs);
    ASSERT_TRUE(wellFormed(envelope)) << envelope.constData();
    EXPECT_TRUE(envelope.contains(R"(xmlns:soap12="http://www.w3.org/2003/05/soap-envelope")"));
    // Compares one unbroken piece of text, so the message must sit directly inside its element,
    // with no space or change around it.
    EXPECT_TRUE(envelope.contains("<soap12:Body><nfeDadosMsg xmlns=\"" + kNs.toUtf8() + "\">" + kConsulta +
                                  "</nfeDadosMsg></soap12:Body>"));
    EXPECT_EQ(envelope.count("<?xml"), 1) << "the message's own declaration stays out of the body";
    EXPECT_FALSE(envelope.contains("Header"));
}

TEST(SoapEnvelope, HeaderIsWrittenOnlyWhenGiven)
{
    // The third argument names the body element and has to be given here to reach the fourth, the
    // header's content.
    const QByteArray envelope = buildSoapEnvelope(kConsulta, kNs, "nfeDadosMsg", "<cUF>35</cUF><versaoDados>4.00</versaoDados>");
    ASSERT_TRUE(wellFormed(envelope));
    EXPECT_TRUE(envelope.contains("<soap12:Header><nfeCabecMsg xmlns=\"" + kNs.toUtf8() +
                                  "\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap12:Header>"));
}

TEST(SoapEnvelope, ResultIsCutOutAsSentWhateverThePrefix)
{
    const QByteArray ret = R"(<retConsStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><cStat>107</cStat></retConsStatServ>)";
    struct Case {
        const char *name;
        QByteArray answer;
        QByteArray expected;
    };
    // The answers differ in prefix, in the depth of the element and in which listed name they use.
    // An empty element and a missing one both give an empty result, so a caller cannot tell them
    // apart by it.
    const Case cases[] = {
        {"soap12 prefix", buildSoapEnvelope(ret, kNs, "nfeResultMsg"), ret},
        {"env prefix, element prefixed",
         R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body><ns2:nfeResultMsg xmlns:ns2="x">)" + ret +
             "</ns2:nfeResultMsg></env:Body></env:Envelope>",
         ret},
        {"second name of the list",
         "<Envelope><Body><nfeDistDFeInteresseResponse><nfeDistDFeInteresseResult>" + ret +
             "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></Body></Envelope>",
         ret},
        {"empty element", "<Envelope><Body><nfeResultMsg/></Body></Envelope>", {}},
        {"no such element", "<Envelope><Body><outra/></Body></Envelope>", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is byte for byte: the inner document must keep its own namespace
        // declaration and must not be written anew.
        EXPECT_EQ(extractSoapResult(c.answer, {"nfeResultMsg", "nfeDistDFeInteresseResult"}), c.expected);
    }
}

TEST(SoapEnvelope, FaultReasonIsRead)
{
    // SOAP 1.2 holds the reason in Reason/Text, SOAP 1.1 in faultstring; both have to be found,
    // whatever the prefix. An envelope without a fault gives an empty text.
    EXPECT_EQ(soapFaultText(R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body><s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang="pt-BR">Servidor indisponível</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>)"),
              QStringLiteral("Servidor indisponível"));
    EXPECT_EQ(soapFaultText(R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Erro</faultstring></soap:Fault></soap:Body></soap:Envelope>)"),
              QStringLiteral("Erro"));
    EXPECT_TRUE(soapFaultText(buildSoapEnvelope(kConsulta, kNs, "nfeResultMsg")).isEmpty());
}

TEST(SoapClientSettings, TlsChoiceBelow12IsRaisedAndReadBack)
{
    struct Case {
        SslType requested;
        SslType stored;
        TlsMinimum used;
    };
    // TLS 1.2 is the floor. TLSv1_1 is stored as TLSv1_2 and reads back as such, TLSv1_3 stays as
    // it is, and choices that name no single TLS version, such as All or SSHv2, also become
    // TLSv1_2.
    const Case cases[] = {
        {SslType::All, SslType::TLSv1_2, TlsMinimum::Tls12},     {SslType::SSLv2, SslType::TLSv1_2, TlsMinimum::Tls12},
        {SslType::SSLv3, SslType::TLSv1_2, TlsMinimum::Tls12},   {SslType::TLSv1, SslType::TLSv1_2, TlsMinimum::Tls12},
        {SslType::TLSv1_1, SslType::TLSv1_2, TlsMinimum::Tls12}, {SslType::TLSv1_2, SslType::TLSv1_2, TlsMinimum::Tls12},
        {SslType::TLSv1_3, SslType::TLSv1_3, TlsMinimum::Tls13}, {SslType::SSHv2, SslType::TLSv1_2, TlsMinimum::Tls12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.requested));
        SoapClient client;
        client.setSslType(c.requested);
        EXPECT_EQ(client.sslType(), c.stored);
        EXPECT_EQ(client.httpOptions().tlsMinimum, c.used);
    }
}

TEST(SoapClientSettings, ActionGoesInTheContentType)
{
    HttpTestServer server;
    // The reply is queued before the client sends, so the server has it ready when the request
    // arrives.
    server.enqueue(HttpReply{200, {{"Content-Type", "application/soap+xml; charset=utf-8"}},
                             buildSoapEnvelope("<retConsStatServ/>", kNs, "nfeResultMsg"), 0});
    SoapClient client;
    const QByteArray answer = client.send(server.baseUrl() + "/ws", kNs + "/nfeStatusServicoNF", buildSoapEnvelope(kConsulta, kNs));
    EXPECT_EQ(extractSoapResult(answer, {"nfeResultMsg"}), "<retConsStatServ/>");
    // SOAP 1.2 carries the action as a parameter of the content type, where SOAP 1.1 used a header
    // of its own.
    EXPECT_EQ(server.lastRequest().header("Content-Type"),
              "application/soap+xml; charset=utf-8; action=\"" + kNs.toUtf8() + "/nfeStatusServicoNF\"");
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(client.httpResultCode(), 200);
    EXPECT_EQ(client.internalErrorCode(), 0);
}

// A plain HTTP server stands as the proxy: the client must ask it to open a tunnel (CONNECT) to
// the real address, with the proxy's credentials; the proxy refusing ends the exchange.
TEST(SoapClientSettings, ProxyHostPortAndCredentialsReachTheProxy)
{
    HttpTestServer proxy;
    // Refuses whatever it is asked, so the exchange ends at the proxy and the host in the address
    // is never contacted.
    proxy.setHandler([](const auto &) { return HttpReply::text(403, "proxy recusou"); });
    SoapClient client;
    client.settings().proxyHost = QStringLiteral("127.0.0.1");
    client.settings().proxyPort = QString::number(proxy.port());
    client.settings().proxyUser = QStringLiteral("usuario.proxy");
    client.settings().proxyPass = QStringLiteral("senha-do-proxy");
    client.settings().timeOutMs = 5000;
    QStringList log;
    client.setLogHook([&](const QString &line) { log.append(line); });
    try {
        client.send(QStringLiteral("https://sefaz.exemplo.gov.br/ws/NFeStatusServico4"), kNs + "/nfeStatusServicoNF",
                    buildSoapEnvelope(kConsulta, kNs));
        ADD_FAILURE() << "the proxy refused, yet an answer came";
    } catch (const SoapError &e) {
        // The 403 comes from the proxy and not from the service, so it counts as a failed
        // connection and not as an HTTP error.
        EXPECT_EQ(e.kind(), SoapError::Kind::Connection) << e.what();
    }
    ASSERT_FALSE(proxy.requests().isEmpty());
    const auto connect = proxy.requests().first();
    EXPECT_EQ(connect.method, "CONNECT");
    // The address names no port; 443 is the default of https and must be written out in the tunnel
    // request.
    EXPECT_EQ(connect.target, "sefaz.exemplo.gov.br:443");
    // Basic credentials are the base64 form of user and password joined by a colon.
    EXPECT_EQ(connect.header("Proxy-Authorization"), "Basic " + QByteArray("usuario.proxy:senha-do-proxy").toBase64());
    EXPECT_NE(client.internalErrorCode(), 0);
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("senha-do-proxy"))) << line.toStdString();
}

TEST(SoapClientErrors, ConnectionRefusedSaysSo)
{
    // The server takes a port and gives it up at the end of the block. The number is then a real
    // one on which nobody listens, so the system refuses the connection at once.
    quint16 closedPort = 0;
    {
        HttpTestServer gone;
        closedPort = gone.port();
    }
    SoapClient client;
    try {
        client.send(QStringLiteral("http://127.0.0.1:%1/ws").arg(closedPort), kNs + "/nfeStatusServicoNF",
                    buildSoapEnvelope(kConsulta, kNs));
        FAIL() << "no server, yet an answer";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.kind(), SoapError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar a http://127.0.0.1:%1/ws: conexão recusada.")
                                               .arg(closedPort)))
            << e.what();
    }
    // No HTTP answer came, so the status is 0 and only the internal code tells of the failure.
    EXPECT_EQ(client.httpResultCode(), 0);
    EXPECT_NE(client.internalErrorCode(), 0);
}
