// The HTTP client against a real server on 127.0.0.1: methods, headers, bodies, proxy, time-outs.
#include "platform/net/HttpClient.h"
#include "support/Artifacts.h"
#include "support/HttpTestServer.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"

#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace net;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

// Runs net::HttpClient against a local HttpTestServer and judges both ends: the request the server
// recorded, and the Response or HttpError the caller receives. A test queues an answer or sets a
// handler before sending, then reads lastRequest(). Method, address, headers and body belong to
// the Request, while proxy, credentials, time-out and redirects are options of the client. An
// error status is still a Response; an exchange that fails or is refused throws HttpError, whose
// kind tells the cases apart.
TEST(HttpClient, SendsEachMethodWithItsBody)
{
    struct Case {
        QByteArray method;
        QByteArray body;
        bool bodyArrives;
    };
    const Case cases[] = {
        {"GET", {}, false},           {"POST", "p=1", true},  {"PUT", R"({"x":1})", true},
        {"PATCH", R"({"y":2})", true}, {"DELETE", {}, false}, {"HEAD", {}, false},
    };
    HttpTestServer server;
    // A handler answers all six requests alike, where a queue would need one reply for each.
    server.setHandler([](const auto &) { return HttpReply::text(200, "resposta"); });
    HttpClient client;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        Request request(c.method, server.baseUrl() + "/recurso/1?a=b");
        request.body = c.body;
        const Response response = client.send(request);
        const auto seen = server.lastRequest();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.target, "/recurso/1?a=b");
        EXPECT_EQ(seen.body, c.bodyArrives ? c.body : QByteArray());
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, c.method == "HEAD" ? QByteArray() : QByteArray("resposta"));
        // "resposta" has 8 bytes. HEAD reports that length too, although its body is empty. The
        // small letters in the name show that header look-up ignores case.
        EXPECT_EQ(response.header("content-length"), "8");
    }
    // One handle keeps the connection alive across requests.
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST(HttpClient, SendsHeadersAsGivenAndReadsAnswerHeaders)
{
    HttpTestServer server;
    server.enqueue(HttpReply{201, {{"Location", "/cob/1"}, {"X-Trace", "abc"}}, "{}", 0});
    HttpClient client;
    Request request("PUT", server.baseUrl() + "/cob/1");
    request.setHeader("Accept", "*/*");
    request.setHeader("cache-control", "no-cache");
    request.setHeader("Accept-Encoding", "gzip, deflate, br");
    request.setHeader("accept", "application/json");  // replaces, does not repeat
    // Also sets the Content-Type checked below, which no setHeader call here supplies.
    request.setJson("{}");
    const Response response = client.send(request);
    const auto seen = server.lastRequest();
    EXPECT_EQ(seen.header("Accept"), "application/json");
    EXPECT_EQ(seen.headerCount("Accept"), 1);
    EXPECT_EQ(seen.header("Cache-Control"), "no-cache");
    EXPECT_EQ(seen.header("Accept-Encoding"), "gzip, deflate, br");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // libcurl can add "Expect: 100-continue" to uploads by itself and then hold the body back
    // while it waits for the server's consent. The client must not let that header out.
    EXPECT_TRUE(seen.header("Expect").isEmpty());
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.reason, "Created");
    EXPECT_EQ(response.header("location"), "/cob/1");
    EXPECT_EQ(response.header("X-TRACE"), "abc");
}

TEST(HttpClient, ErrorStatusComesBackAsAnswerNotAsException)
{
    HttpTestServer server;
    server.enqueue(HttpReply::json(404, R"({"detail":"nao encontrado"})"));
    HttpClient client;
    const Response response = client.send(Request("GET", server.baseUrl() + "/cob/9"));
    EXPECT_EQ(response.status, 404);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.body, R"({"detail":"nao encontrado"})");
}

TEST(HttpClient, FormBodyDecodesBackToTheSameFields)
{
    // The third value gathers the characters that have a meaning in a form body, plus é, which
    // takes two bytes in UTF-8 and so becomes %C3%A9.
    const FormFields fields = {{"grant_type", "client_credentials"},
                               {"scope", "cob.read cob.write"},
                               {"texto", "a&b=c+d/é%"}};
    HttpTestServer server;
    server.enqueue(HttpReply::text(200, "ok"));
    HttpClient client;
    Request request("POST", server.baseUrl() + "/token");
    request.setForm(fields);
    client.send(request);
    const auto seen = server.lastRequest();
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    // A space is sent as + and a real plus as %2B, so the two stay distinct.
    EXPECT_EQ(seen.body, "grant_type=client_credentials&scope=cob.read+cob.write&texto=a%26b%3Dc%2Bd%2F%C3%A9%25");
    QByteArray plusAsSpace = seen.body;
    // QUrlQuery does not read + as a space, so each one is turned into %20 first. This cannot harm
    // a real plus, which is %2B at this point.
    const QUrlQuery query(QString::fromUtf8(plusAsSpace.replace('+', "%20")));
    for (const auto &[name, value] : fields)
        EXPECT_EQ(query.queryItemValue(name, QUrl::FullyDecoded), value) << name.toStdString();
}

TEST(HttpClient, MultipartCarriesFieldsAndFileContent)
{
    testsupport::TempDir dir;
    // The explicit length keeps the zero byte in the middle from ending the content. The 15 bytes
    // are the 14 written in the literal and its terminating zero.
    QByteArray binary("<?xml?>\0\x01\xff fim", 15);
    QFile file(dir.file("nota.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(binary);
    // Closing flushes the buffered bytes, so the client finds the whole file when it reads it by
    // path.
    file.close();

    HttpTestServer server;
    server.enqueue(HttpReply::json(200, R"({"msg":"100"})"));
    HttpClient client;
    Request request("POST", server.baseUrl() + "/api/docs/nfe");
    // One part of each kind: a plain field, a file read from disk, and bytes from memory that are
    // given a file name.
    request.multipart = {MultipartPart::field("cnpj", "12345678000195"),
                         MultipartPart::file("arquivo", dir.file("nota.xml"), "application/xml"),
                         MultipartPart::bytes("extra", "conteudo", "extra.txt")};
    client.send(request);
    const auto seen = server.lastRequest();
    testsupport::guardaArtefato(QStringLiteral("http/envio-multipart.txt"), seen.body);
    const QByteArray type = seen.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    // In the body each delimiter is two hyphens followed by the boundary named in the header.
    const QByteArray boundary = "--" + type.mid(type.indexOf('=') + 1);
    EXPECT_EQ(seen.body.count(boundary), 4);  // three parts and the closing line
    EXPECT_TRUE(seen.body.contains("Content-Disposition: form-data; name=\"cnpj\"\r\n\r\n12345678000195\r\n"));
    // The file's bytes are compared whole, zero bytes included, up to the line break that ends the
    // part.
    EXPECT_TRUE(seen.body.contains("Content-Disposition: form-data; name=\"arquivo\"; filename=\"nota.xml\"\r\n"
                                   "Content-Type: application/xml\r\n\r\n" + binary + "\r\n"));
    // No type was given for this part, so application/octet-stream is filled in.
    EXPECT_TRUE(seen.body.contains("name=\"extra\"; filename=\"extra.txt\"\r\n"
                                   "Content-Type: application/octet-stream\r\n\r\nconteudo\r\n"));
}

TEST(HttpClient, MissingMultipartFileFailsWithoutSending)
{
    HttpTestServer server;
    HttpClient client;
    Request request("POST", server.baseUrl() + "/upload");
    request.multipart = {MultipartPart::file("arquivo", "/nao/existe/nota.xml")};
    EXPECT_THROW(client.send(request), HttpError);
    // The missing file has to be noticed before any request goes out, so the server never sees a
    // partial upload.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HttpClient, AddressThatIsNotHttpIsRefusedWithoutSending)
{
    HttpTestServer server;
    const QString port = QString::number(server.port());
    // Covers a relative path, other protocols, http without a host, an empty text, and a host and
    // port without a protocol. libcurl would by itself take that last one for http.
    const QString addresses[] = {"api/x", "file:///etc/passwd", "ftp://127.0.0.1:" + port + "/x", "http:///x",
                                 "", "127.0.0.1:" + port + "/x"};
    HttpClient client;
    // Anything that went out, through whatever guess, would reach the server as a proxy.
    client.options().proxy = server.baseUrl();
    QStringList logged;
    client.setLogHook([&](const QString &line) { logged.append(line); });
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        try {
            client.send(Request("POST", address));
            FAIL() << "sent";
        } catch (const HttpError &e) {
            // A refused address is told apart from an unreachable server, which gives
            // Kind::Connection.
            EXPECT_EQ(e.kind(), HttpError::Kind::Other);
            EXPECT_EQ(e.message(), "Endereço inválido: " + address);
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // Stronger than the line above: not even a connection without a request was opened.
    EXPECT_EQ(server.connectionsAccepted(), 0);
    // Logging nothing is accepted too, but a line that is logged must be the refusal, not a
    // request on its way.
    for (const QString &line : logged)
        EXPECT_TRUE(line.startsWith("Endereço inválido: ")) << line.toStdString();
}

TEST(HttpClient, RedirectToAnotherProtocolIsNotFollowed)
{
    // Listens on the port the redirect names, so following it would show up as an accepted
    // connection.
    HttpTestServer other;
    HttpTestServer server;
    server.enqueue(HttpReply{302, {{"Location", QStringLiteral("ftp://127.0.0.1:%1/x").arg(other.port()).toUtf8()}},
                             {}, 0});
    HttpClient client;
    // Redirects are switched on so that the refusal comes from the protocol, not from redirects
    // being off.
    client.options().followRedirects = true;
    client.options().timeoutMs = 5000;  // bounds a wait on a protocol answer that never comes
    // The caller gets an exception here, not the 302 as an answer.
    EXPECT_THROW(client.send(Request("GET", server.baseUrl() + "/desvio")), HttpError);
    EXPECT_EQ(other.connectionsAccepted(), 0);
}

TEST(HttpClient, BasicAuthenticationHeader)
{
    HttpTestServer server;
    server.enqueue(HttpReply::text(200, "ok"));
    HttpClient client;
    client.options().basicUser = "usuario";
    client.options().basicPassword = "s3nh@";
    client.send(Request("GET", server.baseUrl() + "/"));
    // User and password are joined by a colon and encoded in Base64, so the @ needs no escaping.
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Basic " + QByteArray("usuario:s3nh@").toBase64());
}

TEST(HttpClient, SlowServerRaisesTimeout)
{
    HttpTestServer server;
    // The last member delays the answer by 3000 ms, ten times the client's limit, which leaves a
    // wide margin on a slow machine.
    server.enqueue(HttpReply{200, {}, "tarde", 3000});
    HttpClient client;
    client.options().timeoutMs = 300;
    try {
        client.send(Request("GET", server.baseUrl() + "/lento"));
        FAIL() << "no time-out";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Timeout);
        EXPECT_TRUE(e.message().startsWith("Tempo de espera esgotado na comunicação com http://127.0.0.1:"));
    }
}

TEST(HttpClient, ClosedPortRaisesConnectionError)
{
    quint16 port;
    {
        // The server takes a port and goes away at the end of this block. The number outlives it,
        // giving an address where nothing should be listening.
        HttpTestServer gone;
        port = gone.port();
    }
    HttpClient client;
    try {
        client.send(Request("GET", QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        FAIL() << "no error";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith("Não foi possível comunicar com")) << e.what();
    }
}

TEST(HttpClient, ProxyReceivesTheAbsoluteAddress)
{
    HttpTestServer proxy;
    proxy.enqueue(HttpReply::text(200, "via proxy"));
    HttpClient client;
    client.options().proxy = proxy.baseUrl();
    client.options().proxyUser = "px";
    client.options().proxyPassword = "pw";
    // Names under .invalid never resolve, so this answer can only have come through the proxy, and
    // the client must not need to look the host up itself.
    const Response response = client.send(Request("GET", "http://api.exemplo.invalid/pix/v1/cob?x=1"));
    EXPECT_EQ(response.body, "via proxy");
    const auto seen = proxy.lastRequest();
    // Through a proxy the request line carries the full address instead of the path alone, while
    // Host still names the final server.
    EXPECT_EQ(seen.target, "http://api.exemplo.invalid/pix/v1/cob?x=1");
    EXPECT_EQ(seen.header("Host"), "api.exemplo.invalid");
    // The proxy's credentials travel in a header of their own, apart from Authorization.
    EXPECT_EQ(seen.header("Proxy-Authorization"), "Basic " + QByteArray("px:pw").toBase64());
}

using testsupport::gzip;

TEST(HttpClient, CompressedAnswerIsDecodedWhenTheEncodingWasOffered)
{
    const QByteArray json = R"({"access_token":"abc","expires_in":3600})";
    HttpTestServer server;
    // The body is sent compressed and marked as gzip, while the caller below is to receive the
    // plain JSON.
    server.enqueue(HttpReply{200, {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}}, gzip(json), 0});
    HttpClient client;
    Request request("POST", server.baseUrl() + "/oauth/token");
    // The caller sets this header itself, and the client must still decode the answer instead of
    // handing over the compressed bytes.
    request.setHeader("Accept-Encoding", "gzip, deflate, br");
    EXPECT_EQ(client.send(request).body, json);
}
