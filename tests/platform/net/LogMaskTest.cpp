// The client's log shows requests and answers but never a credential.
#include "platform/net/HttpClient.h"
#include "platform/net/LogMask.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

using namespace net;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

TEST(LogMask, MasksSecretNamedValuesAndKnownSecrets)
{
    struct Case {
        const char *text;
        const char *masked;
    };
    const Case cases[] = {
        {"grant_type=client_credentials&client_id=abc123&client_secret=xyz789",
         "grant_type=client_credentials&client_id=***&client_secret=***"},
        {"https://h/pix/v1/cob/1?gw-dev-app-key=K3y9&x=1", "https://h/pix/v1/cob/1?gw-dev-app-key=***&x=1"},
        {R"({"access_token": "eyJhbGciOi", "token_type":"Bearer","expires_in":3600})",
         R"({"access_token": "***", "token_type":"***","expires_in":3600})"},
        {R"({"chave":"12345678909","senha":"p\"w"})", R"({"chave":"12345678909","senha":"***"})"},
        {"texto com OUTRO-SEGREDO no meio", "texto com *** no meio"},
        {"nada secreto aqui", "nada secreto aqui"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(maskSecrets(c.text, {"OUTRO-SEGREDO"}), QByteArray(c.masked));
    }
}

// A service key with a quote, a backslash, a slash, a blank and an accent takes a different
// shape in each kind of text a log may hold; every one is masked.
TEST(LogMask, MasksEveryFormOfAKnownSecret)
{
    const QByteArray key = QString::fromUtf8("Ab\"c\\d/é Z7").toUtf8();
    const QByteArray basic = QByteArray("usuario:").append(key).toBase64();
    struct Case {
        const char *name;
        QByteArray text;
        QByteArray masked;
    };
    const Case cases[] = {
        {"literal", "chave " + key + " fim", "chave *** fim"},
        {"json as Qt writes it", R"({"erro":"chave Ab\"c\\d/é Z7 fim"})", R"({"erro":"chave *** fim"})"},
        {"json in ASCII", R"({"erro":"chave Ab\"c\\d/\u00e9 Z7 fim"})", R"({"erro":"chave *** fim"})"},
        {"json in ASCII, upper-case digits", R"({"erro":"Ab\"c\\d/\u00E9 Z7"})", R"({"erro":"***"})"},
        {"json with escaped slash", R"({"erro":"Ab\"c\\d\/\u00e9 Z7"})", R"({"erro":"***"})"},
        {"url-encoded", "https://h/x?k=Ab%22c%5Cd%2F%C3%A9%20Z7&y=1", "https://h/x?k=***&y=1"},
        {"url-encoded, lower-case digits", "k=Ab%22c%5cd%2f%c3%a9%20Z7", "k=***"},
        {"form-encoded", "k=Ab%22c%5Cd%2F%C3%A9+Z7&y=1", "k=***&y=1"},
        {"xml, named and decimal", "<erro>chave Ab&quot;c\\d/&#233; Z7 fim</erro>", "<erro>chave *** fim</erro>"},
        {"xml, numeric and hexadecimal", "Ab&#34;c\\d/&#xE9; Z7", "***"},
        {"html", "<p>Ab&quot;c\\d/&eacute; Z7</p>", "<p>***</p>"},
        {"json of xml text", R"({"erro":"Ab&quot;c\\d/&#233; Z7"})", R"({"erro":"***"})"},
        {"latin-1 byte", "chave Ab\"c\\d/\xE9 Z7 fim", "chave *** fim"},
        {"json with a latin-1 byte", "{\"erro\":\"Ab\\\"c\\\\d/\xE9 Z7\"}", R"({"erro":"***"})"},
        {"base64", "valor " + key.toBase64() + " fim", "valor *** fim"},
        {"base64 of user:key without a header", "credencial " + basic + " fim", "credencial *** fim"},
        {"basic authorization header", "Authorization: Basic " + basic, "Authorization: Basic ***"},
        {"any authorization header", "proxy-authorization: Bearer abc.def", "proxy-authorization: Bearer ***"},
        {"user information of a URL", "Falha em https://usuario:outra@127.0.0.1:1/api ao conectar",
         "Falha em https://127.0.0.1:1/api ao conectar"},
        {"nothing secret", "https://127.0.0.1/api/docs/nfenfce/upload ENVIADO.", "https://127.0.0.1/api/docs/nfenfce/upload ENVIADO."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskSecrets(c.text, {key}), c.masked);
    }
    EXPECT_EQ(maskSecrets("chave " + key, {key}, "****"), QByteArray("chave ****"));
}

TEST(LogMask, ClientLogNeverShowsCredentials)
{
    HttpTestServer server;
    server.enqueue(HttpReply::json(200, R"({"access_token":"tok-SECRETO-1","expires_in":3600})"));
    server.enqueue(HttpReply::json(201, R"({"status":"ATIVA","chave":"chave-publica"})"));
    QStringList lines;
    HttpClient client;
    client.setLogHook([&](const QString &line) { lines << line; });
    client.addSecret("tok-SECRETO-1");
    client.options().basicUser = "id-cliente";
    client.options().basicPassword = "pw-SECRETA";

    Request token("POST", server.baseUrl() + "/oauth/token");
    token.setHeader("Authorization", "Basic " + QByteArray("id:segredo-basic").toBase64());
    token.setForm({{"grant_type", "client_credentials"}, {"client_secret", "cs-SECRETO"}});
    client.send(token);
    Request cob("PUT", server.baseUrl() + "/cob/1?gw-dev-app-key=dev-SECRETA");
    cob.setHeader("Authorization", "Bearer tok-SECRETO-1");
    cob.setJson(R"({"chave":"chave-publica"})");
    client.send(cob);

    ASSERT_EQ(lines.size(), 4);
    const QString all = lines.join('\n');
    const QList<QByteArray> secrets = {"tok-SECRETO-1", "pw-SECRETA", "cs-SECRETO", "dev-SECRETA", "segredo-basic",
                                       QByteArray("id:segredo-basic").toBase64(),
                                       QByteArray("id-cliente:pw-SECRETA").toBase64()};
    for (const QByteArray &secret : secrets)
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret.constData();
    EXPECT_TRUE(lines[0].startsWith("POST " + server.baseUrl() + "/oauth/token"));
    EXPECT_TRUE(lines[0].contains("Authorization: ***"));
    EXPECT_TRUE(lines[1].startsWith("HTTP 200"));
    EXPECT_TRUE(lines[2].contains("chave-publica"));
    EXPECT_TRUE(lines[3].contains("ATIVA"));
}
