// Sending e-mail to a local SMTP server: the message read back by Python's email module, the
// three connection modes, and the failures the user must understand.
#include "MailTestSupport.h"

#include "platform/base/Clock.h"
#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace net;
using mailtest::kPassword;
using mailtest::kUser;
using testsupport::SmtpTestServer;
using Security = testsupport::SmtpServerSettings::Security;

namespace {

class MailFixture : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::TestCertificate certificate = testsupport::TestCertificate::create("127.0.0.1");
    QString caFile = certificate.writePem(dir.path(), "smtp");
    QStringList logLines;

    testsupport::SmtpServerSettings serverSettings(Security security = Security::Plain) const
    {
        return mailtest::accountServer(security, certificate);
    }

    Mail mailFor(const SmtpTestServer &server, const QString &password = QString::fromUtf8(kPassword))
    {
        Mail mail = mailtest::mailFor(server, caFile);
        mail.settings().username = QString::fromUtf8(kUser);
        mail.settings().password = password;
        mail.setLogHook([this](const QString &line) { logLines.append(line); });
        return mail;
    }

    // Neither the password nor the base64 forms in which AUTH carries it reach the log.
    void expectNoPasswordIn(const QString &text) const
    {
        const QByteArray plainBlob = QByteArray('\0' + kUser + '\0' + kPassword).toBase64();
        for (const QByteArray &secret : {kPassword, kPassword.toBase64(), plainBlob})
            EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret.toStdString() << " in\n"
                                                                      << text.toStdString();
    }
};

QByteArray pdfBytes()
{
    // Every byte value, so that any damage in the encoding shows.
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    for (int i = 0; i < 4096; ++i)
        pdf += char(i % 256);
    return pdf + "\n%%EOF\n";
}

} // namespace

TEST_F(MailFixture, Utf8SubjectHtmlBodyPdfAndXml_ReadBackByPythonByteForByte)
{
    if (!mailtest::pythonAvailable())
        GTEST_SKIP() << "python3 not found: the independent MIME reader is missing";
    SmtpTestServer server(serverSettings());
    Mail mail = mailFor(server);
    const QString pdfPath = QDir(dir.path()).filePath("Orçamento 123.pdf");
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(pdfBytes());
    pdf.close();
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><xNome>Pão de Açúcar</xNome></NFe>";

    MailMessage m;
    m.from = {"loja@exemplo.com.br", "Padaria São João Ltda."};
    m.to = {{"cliente@exemplo.com.br", "José da Conceição"}, {"compras@exemplo.com.br", "Compras"}};
    m.cc = {{"contador@exemplo.com.br"}};
    m.bcc = {{"arquivo@exemplo.com.br"}};
    m.replyTo = {{"vendas@exemplo.com.br", "Vendas — Atendimento"}};
    m.subject = "Orçamento nº 123 — Pão de queijo, café e açúcar ✓ entrega amanhã";
    m.textBody = "Olá José,\nsegue o orçamento.\n\nAtenciosamente.";
    m.htmlBody = "<html><body><p>Olá <b>José</b>,</p>\n<p>segue o orçamento — R$ 1.234,56.</p></body></html>";
    m.attachments = {MailAttachment::file(pdfPath),
                     MailAttachment::bytes("35240512345678000195550010000001231000001234-nfe.xml", xml)};
    m.readConfirmation = true;
    m.priority = MailPriority::High;
    mail.send(m);

    ASSERT_EQ(server.messages().size(), 1);
    const testsupport::ReceivedMail received = server.messages().first();
    EXPECT_EQ(received.mailFrom, "loja@exemplo.com.br");
    EXPECT_EQ(received.rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "compras@exemplo.com.br",
                                                  "contador@exemplo.com.br", "arquivo@exemplo.com.br"}));
    EXPECT_EQ(received.authUser, kUser);
    EXPECT_EQ(received.data, mail.lastMessage());

    const QJsonObject read = mailtest::parseWithPython(received.data, "utf8-html-pdf-xml");
    EXPECT_EQ(read["defects"].toArray().size(), 0) << QJsonDocument(read["defects"].toArray()).toJson().toStdString();
    EXPECT_EQ(read["subject"].toString(), m.subject);
    EXPECT_EQ(read["from"].toArray().at(0).toObject()["name"].toString(), "Padaria São João Ltda.");
    EXPECT_EQ(read["to"].toArray().at(0).toObject()["name"].toString(), "José da Conceição");
    EXPECT_EQ(read["to"].toArray().at(1).toObject()["address"].toString(), "compras@exemplo.com.br");
    EXPECT_EQ(read["cc"].toArray().at(0).toObject()["address"].toString(), "contador@exemplo.com.br");
    EXPECT_EQ(read["replyTo"].toArray().at(0).toObject()["name"].toString(), "Vendas — Atendimento");
    EXPECT_FALSE(read["bccHeader"].toBool());
    EXPECT_FALSE(received.data.contains("arquivo@exemplo.com.br"));
    EXPECT_EQ(read["dispositionNotificationTo"].toArray().at(0).toObject()["address"].toString(), "loja@exemplo.com.br");
    EXPECT_EQ(read["xPriority"].toString(), "1 (Highest)");
    EXPECT_EQ(read["importance"].toString(), "high");
    // Text parts travel in MIME's canonical form: CRLF line breaks.
    EXPECT_EQ(mailtest::bytesOf(read["text"]), QByteArray("Olá José,\r\nsegue o orçamento.\r\n\r\nAtenciosamente."));
    EXPECT_EQ(mailtest::bytesOf(read["html"]), m.htmlBody.toUtf8().replace("\n", "\r\n"));
    EXPECT_EQ(read["structure"].toArray().toVariantList(),
              (QVariantList{"multipart/mixed", "multipart/alternative", "text/plain", "text/html", "application/pdf",
                            "application/xml"}));

    const QJsonArray attachments = read["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()["fileName"].toString(), "Orçamento 123.pdf");
    EXPECT_EQ(attachments[0].toObject()["contentType"].toString(), "application/pdf");
    EXPECT_EQ(attachments[0].toObject()["disposition"].toString(), "attachment");
    EXPECT_EQ(mailtest::bytesOf(attachments[0].toObject()["data"]), pdfBytes());
    EXPECT_EQ(attachments[1].toObject()["fileName"].toString(), "35240512345678000195550010000001231000001234-nfe.xml");
    EXPECT_EQ(attachments[1].toObject()["contentType"].toString(), "application/xml");
    EXPECT_EQ(mailtest::bytesOf(attachments[1].toObject()["data"]), xml);
    EXPECT_LE(read["longestLine"].toInt(), 78);
    EXPECT_EQ(read["bareLineFeeds"].toInt(), 0);
    expectNoPasswordIn(logLines.join('\n'));
}

namespace {

struct SecurityCase {
    const char *name;
    Security server;
    QByteArray mechanism;
    bool ssl, tls;  // the client's two switches, as the settings screen stores them
};

class MailSecurity : public MailFixture, public ::testing::WithParamInterface<SecurityCase> {};

} // namespace

TEST_P(MailSecurity, MessageArrivesAuthenticatedOverTheChosenChannel)
{
    const SecurityCase &c = GetParam();
    testsupport::SmtpServerSettings settings = serverSettings(c.server);
    settings.mechanisms = {c.mechanism};
    SmtpTestServer server(settings);
    Mail mail = mailFor(server);
    mail.settings().ssl = c.ssl;
    mail.settings().tls = c.tls;
    mail.send(mailtest::simpleMessage());

    ASSERT_EQ(server.messages().size(), 1);
    const testsupport::ReceivedMail received = server.messages().first();
    EXPECT_EQ(received.authUser, kUser);
    EXPECT_EQ(received.authMechanism, c.mechanism);
    if (c.server == Security::Plain)
        EXPECT_TRUE(received.tlsVersion.isEmpty());
    else
        EXPECT_TRUE(received.tlsVersion == "TLSv1.2" || received.tlsVersion == "TLSv1.3")
            << received.tlsVersion.toStdString();
    EXPECT_EQ(server.connectionsAccepted(), 1);
    // The credentials did go to the server, and still not to the log.
    EXPECT_TRUE(server.commands().join('\n').contains(c.mechanism == "PLAIN"
                                                          ? QByteArray('\0' + kUser + '\0' + kPassword).toBase64()
                                                          : kPassword.toBase64()));
    expectNoPasswordIn(logLines.join('\n'));
    testsupport::guardaArtefato(QStringLiteral("email/%1.eml").arg(c.name), received.data);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MailSecurity,
    ::testing::Values(SecurityCase{"PlainAuthLogin", Security::Plain, "LOGIN", false, false},
                      SecurityCase{"StartTlsAuthLogin", Security::StartTls, "LOGIN", false, true},
                      SecurityCase{"StartTlsAuthPlain", Security::StartTls, "PLAIN", false, true},
                      SecurityCase{"ImplicitTlsAuthPlain", Security::ImplicitTls, "PLAIN", true, false},
                      SecurityCase{"BothSwitchesMeanImplicitTls", Security::ImplicitTls, "LOGIN", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MailFixture, StepsFollowTheDialogueInOrder)
{
    SmtpTestServer server(serverSettings());
    Mail mail = mailFor(server);
    QList<MailStep> steps;
    mail.setStepHook([&steps](MailStep step) { steps.append(step); });
    MailMessage m = mailtest::simpleMessage();
    m.cc = {{"contador@exemplo.com.br"}};
    m.bcc = {{"arquivo@exemplo.com.br"}};
    m.attachments = {MailAttachment::bytes("leia.txt", "texto")};
    mail.send(m);
    EXPECT_EQ(steps, (QList<MailStep>{MailStep::Start, MailStep::Headers, MailStep::Attachments, MailStep::Login,
                                      MailStep::SendsStart, MailStep::Recipients, MailStep::Cc, MailStep::Bcc,
                                      MailStep::ReplyTo, MailStep::Data, MailStep::Logout, MailStep::Done}));
}

namespace {

struct HeaderCase {
    const char *name;
    QString subject;
    QString displayName;
    QString fileName;
};

class MailHeaders : public ::testing::TestWithParam<HeaderCase> {};

} // namespace

// Whatever the user types as subject, name or file name comes back the same from another reader,
// never starts a header of its own, and keeps every line within 78 characters.
TEST_P(MailHeaders, ReadBackUnchangedByPython)
{
    if (!mailtest::pythonAvailable())
        GTEST_SKIP() << "python3 not found: the independent MIME reader is missing";
    const HeaderCase &c = GetParam();
    SmtpTestServer server;
    Mail mail = mailtest::mailFor(server);
    MailMessage m = mailtest::simpleMessage();
    m.subject = c.subject;
    m.to = {{"cliente@exemplo.com.br", c.displayName}};
    m.attachments = {MailAttachment::bytes(c.fileName, "conteúdo")};
    m.attachments[0].description = c.subject;
    mail.send(m);
    ASSERT_EQ(server.messages().size(), 1);

    const QJsonObject read = mailtest::parseWithPython(server.messages().first().data, QStringLiteral("headers-%1").arg(c.name));
    EXPECT_EQ(read["subject"].toString(), c.subject);
    EXPECT_EQ(read["to"].toArray().at(0).toObject()["name"].toString(), c.displayName.simplified());
    EXPECT_EQ(read["to"].toArray().size(), 1);
    EXPECT_FALSE(read["bccHeader"].toBool());
    const QJsonObject attachment = read["attachments"].toArray().at(0).toObject();
    EXPECT_EQ(attachment["fileName"].toString(), c.fileName);
    EXPECT_EQ(attachment["description"].toString(), c.subject);
    EXPECT_EQ(mailtest::bytesOf(attachment["data"]), QByteArray("conteúdo"));
    EXPECT_LE(read["longestLine"].toInt(), 78);
    EXPECT_EQ(read["defects"].toArray().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MailHeaders,
    ::testing::Values(
        HeaderCase{"PlainAscii", "Pedido 42", "Cliente", "pedido.pdf"},
        HeaderCase{"Accents", "Orçamento nº 7 — ação", "João Conceição", "relatório.txt"},
        HeaderCase{"LongAccented",
                   "Nota fiscal eletrônica nº 000.123.456 emitida por Padaria São João — confira o XML e o DANFE",
                   // A name of one encoded-word: Python's address parser puts a blank between two.
                   "Compras — filial São José",
                   "Relatório de vendas do mês de março com acentuação e um nome bem comprido de arquivo.pdf"},
        HeaderCase{"LongAscii",
                   "Boleto -Distribuidora Paulista de Alimentos e Bebidas Ltda EPP filial numero 12 centro",
                   "Silva, Jose \"Ze\" \\ Compras", "boleto-distribuidora-paulista-de-alimentos-e-bebidas-12.pdf"},
        HeaderCase{"LineBreakTyped", "Assunto\r\nBcc: intruso@exemplo.com.br", "Nome\r\nBcc: intruso@exemplo.com.br",
                   "a\r\nb.txt"},
        HeaderCase{"EncodedWordTyped", "=?UTF-8?B?SGk=?= literal", "=?UTF-8?B?SGk=?=", "=?UTF-8?B?SGk=?=.txt"},
        HeaderCase{"Emoji", "Promoção 🎉🎉🎉 de café ☕ só hoje — aproveite as ofertas da semana 🥖", "Ana 😊",
                   "cupom 🎁.pdf"}),
    [](const auto &info) { return std::string(info.param.name); });
