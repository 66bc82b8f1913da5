// The HTTP client over TLS against a server with certificates made in the test.
#include "platform/net/HttpClient.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

#include <openssl/tls1.h>
#include <gtest/gtest.h>

using namespace net;
using testsupport::HttpReply;
using testsupport::HttpTestServer;
using testsupport::TestCertificate;
using testsupport::TlsSettings;

namespace {

class Https : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    TestCertificate serverCert = TestCertificate::create("127.0.0.1");
    QString serverCa = serverCert.writePem(dir.path(), "servidor");

    void trustServer(HttpClient &client) { client.options().caFile = serverCa; }
};

} // namespace

TEST_F(Https, TrustedServerAnswersOverTls12OrLater)
{
    HttpTestServer server(TlsSettings{serverCert, {}, 0});
    server.enqueue(HttpReply::json(200, "{}"));
    HttpClient client;
    trustServer(client);
    const Response response = client.send(Request("GET", server.baseUrl() + "/seguro"));
    EXPECT_EQ(response.status, 200);
    const QString version = server.lastRequest().tlsVersion;
    EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << version.toStdString();
}

TEST_F(Https, UnknownServerCertificateIsRefused)
{
    HttpTestServer server(TlsSettings{serverCert, {}, 0});
    HttpClient client;
    try {
        client.send(Request("GET", server.baseUrl() + "/"));
        FAIL() << "untrusted certificate accepted";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Tls);
        EXPECT_TRUE(e.message().startsWith("Falha na conexão segura (TLS)")) << e.what();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Https, ServerLimitedToTls11IsRefused)
{
    HttpTestServer server(TlsSettings{serverCert, {}, TLS1_1_VERSION});
    HttpClient client;
    trustServer(client);
    EXPECT_THROW(client.send(Request("GET", server.baseUrl() + "/")), HttpError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Https, ClientCertificateInPemOrPkcs12IsPresented)
{
    const TestCertificate clientCert = TestCertificate::create("Loja Teste:12345678000195");
    const QString clientPem = clientCert.writePem(dir.path(), "cliente");
    const QString clientP12 = clientCert.writePkcs12(dir.path(), "cliente", "senha-do-pfx");
    HttpTestServer server(TlsSettings{serverCert, clientPem, 0});
    server.setHandler([](const auto &) { return HttpReply::text(200, "ok"); });

    struct Case {
        const char *name;
        ClientCertificate certificate;
        bool accepted;
    };
    const Case cases[] = {
        {"pem", {ClientCertificate::Format::Pem, clientPem, dir.file("cliente.key"), {}}, true},
        {"pkcs12", {ClientCertificate::Format::Pkcs12, clientP12, {}, "senha-do-pfx"}, true},
        {"pkcs12 wrong password", {ClientCertificate::Format::Pkcs12, clientP12, {}, "errada"}, false},
        {"none", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        trustServer(client);
        client.options().certificate = c.certificate;
        const int before = int(server.requests().size());
        if (c.accepted) {
            EXPECT_EQ(client.send(Request("GET", server.baseUrl() + "/mtls")).status, 200);
            EXPECT_EQ(server.lastRequest().clientCertificateSubject, "CN=Loja Teste:12345678000195");
        } else {
            EXPECT_THROW(client.send(Request("GET", server.baseUrl() + "/mtls")), HttpError);
            EXPECT_EQ(server.requests().size(), before);
        }
    }
}
