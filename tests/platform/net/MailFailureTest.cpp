// What the user reads when a send fails, how often the sender tries, and what the log keeps.
#include "MailTestSupport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace net;
using mailtest::kPassword;
using testsupport::SmtpTestServer;
using Security = testsupport::SmtpServerSettings::Security;
using Stall = testsupport::SmtpServerSettings::Stall;

namespace {

struct FailureCase {
    const char *name;
    Security server;
    Stall stall;
    QByteArray refused;       // recipient the server refuses
    QString clientPassword;   // what the sender says
    bool clientTls;           // STARTTLS asked for
    bool trustServer;         // the test CA given to the sender
    MailError::Kind kind;
    const char *message;      // expected start of the text; %1 is "127.0.0.1:<port>"
    int connections;          // what the server saw: retries only while nothing was delivered
    int received;             // messages the server took in
};

class MailFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    testsupport::TempDir dir;
    testsupport::TestCertificate certificate = testsupport::TestCertificate::create("127.0.0.1");
};

} // namespace

TEST_P(MailFailure, RaisesItsPortugueseMessageWithoutThePassword)
{
    const FailureCase &c = GetParam();
    testsupport::SmtpServerSettings settings = mailtest::accountServer(c.server, certificate);
    settings.refusedRecipient = c.refused;
    settings.stall = c.stall;
    SmtpTestServer server(settings);

    Mail mail = mailtest::mailFor(server, c.trustServer ? certificate.writePem(dir.path(), "smtp") : QString());
    mail.settings().username = QString::fromLatin1(mailtest::kUser);
    mail.settings().password = c.clientPassword;
    mail.settings().tls = c.clientTls;
    if (c.stall != Stall::Never)
        mail.settings().timeoutMs = 300;  // the stalled server never answers
    QStringList log;
    mail.setLogHook([&log](const QString &line) { log.append(line); });
    MailMessage message = mailtest::simpleMessage();
    message.cc = {{"ninguem@exemplo.com.br"}};

    try {
        mail.send(message);
        FAIL() << "the send did not fail";
    } catch (const MailError &e) {
        const QString expected =
            QString::fromUtf8(c.message).replace("%1", QStringLiteral("127.0.0.1:%1").arg(server.port()));
        EXPECT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
        EXPECT_EQ(e.kind(), c.kind);
        for (const QString &secret : {c.clientPassword, QString::fromLatin1(c.clientPassword.toUtf8().toBase64())}) {
            EXPECT_FALSE(e.message().contains(secret));
            EXPECT_FALSE(log.join(QLatin1Char(10)).contains(secret));
        }
    }
    EXPECT_EQ(server.connectionsAccepted(), c.connections);
    EXPECT_EQ(server.messages().size(), c.received);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailFailure,
    ::testing::Values(
        FailureCase{"WrongPassword", Security::Plain, Stall::Never, {}, "senha-errada", false, true,
                    MailError::Kind::Authentication,
                    "Falha na autenticação no servidor de e-mail %1: usuário ou senha recusados", 1, 0},
        FailureCase{"RefusedRecipient", Security::Plain, Stall::Never, "ninguem@exemplo.com.br",
                    QString::fromLatin1(kPassword), false, true, MailError::Kind::Refused,
                    "O servidor de e-mail recusou o destinatário ninguem@exemplo.com.br.", 1, 0},
        FailureCase{"StalledAfterConnectIsTriedThreeTimes", Security::Plain, Stall::AfterConnect, {},
                    QString::fromLatin1(kPassword), false, true, MailError::Kind::Timeout,
                    "Tempo de espera esgotado na comunicação com o servidor de e-mail %1.", 3, 0},
        FailureCase{"StalledAfterDataIsNeverSentTwice", Security::Plain, Stall::AfterData, {},
                    QString::fromLatin1(kPassword), false, true, MailError::Kind::Timeout,
                    "Tempo de espera esgotado na comunicação com o servidor de e-mail %1.", 1, 1},
        FailureCase{"StartTlsNotOffered", Security::Plain, Stall::Never, {}, QString::fromLatin1(kPassword), true,
                    true, MailError::Kind::Tls, "O servidor de e-mail %1 não aceitou a conexão segura (STARTTLS).",
                    1, 0},
        FailureCase{"UntrustedCertificate", Security::StartTls, Stall::Never, {}, QString::fromLatin1(kPassword),
                    true, false, MailError::Kind::Tls, "Falha na conexão segura (TLS) com o servidor de e-mail %1.",
                    1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MailUnreachable, ClosedPortSaysWhichServer)
{
    quint16 port = 0;
    {
        SmtpTestServer gone;
        port = gone.port();
    }
    Mail mail;
    mail.settings().host = "127.0.0.1";
    mail.settings().port = port;
    try {
        mail.send(mailtest::simpleMessage());
        FAIL() << "the send did not fail";
    } catch (const MailError &e) {
        EXPECT_EQ(e.kind(), MailError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar ao servidor de e-mail 127.0.0.1:%1.")
                                               .arg(port)))
            << e.message().toStdString();
    }
}

TEST(MailInput, BadInputIsRefusedBeforeAnyConnection)
{
    SmtpTestServer server;
    struct Case {
        const char *name;
        std::function<void(MailSettings &, MailMessage &)> change;
        QString message;
    };
    const Case cases[] = {
        {"no recipient", [](MailSettings &, MailMessage &m) { m.to.clear(); },
         "Nenhum destinatário informado para o e-mail."},
        {"no server", [](MailSettings &s, MailMessage &) { s.host = "  "; }, "Servidor de e-mail não informado."},
        {"header in an address",
         [](MailSettings &, MailMessage &m) { m.to = {{"cliente@exemplo.com.br\r\nBcc: outro@exemplo.com.br"}}; },
         "Endereço de e-mail inválido: cliente@exemplo.com.br\r\nBcc: outro@exemplo.com.br"},
        {"address without domain", [](MailSettings &, MailMessage &m) { m.cc = {{"fulano"}}; },
         "Endereço de e-mail inválido: fulano"},
        {"missing attachment",
         [](MailSettings &, MailMessage &m) { m.attachments = {MailAttachment::file("/nao/existe/boleto.pdf")}; },
         "Não foi possível ler o anexo /nao/existe/boleto.pdf."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mail mail = mailtest::mailFor(server);
        MailMessage message = mailtest::simpleMessage();
        c.change(mail.settings(), message);
        try {
            mail.send(message);
            ADD_FAILURE() << "accepted";
        } catch (const MailError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(server.connectionsAccepted(), 0);
}
