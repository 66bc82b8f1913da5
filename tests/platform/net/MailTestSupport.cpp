// What the mail tests share: an independent reading of a sent message and a local sender.
#include "MailTestSupport.h"

#include "support/Artifacts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace mailtest {

bool pythonAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

QJsonObject parseWithPython(const QByteArray &message, const QString &caseName)
{
    testsupport::guardaArtefato(QStringLiteral("email/%1.eml").arg(caseName), message);
    testsupport::TempDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mensagem.eml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    file.close();
    const QString script = qEnvironmentVariable("RIDA_SOURCE_DIR") + QStringLiteral("/tests/platform/net/mime_check.py");
    QProcess python;
    python.start(QStringLiteral("python3"), {script, path});
    python.waitForFinished(-1);
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (python.exitCode() != 0 || !json.isObject())
        ADD_FAILURE() << "python could not read the message: " << python.readAllStandardError().toStdString();
    return json.object();
}

QByteArray bytesOf(const QJsonValue &base64)
{
    return QByteArray::fromBase64(base64.toString().toLatin1());
}

net::Mail mailFor(const testsupport::SmtpTestServer &server, const QString &caFile)
{
    net::Mail mail;
    net::MailSettings &s = mail.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.caFile = caFile;
    s.connectTimeoutMs = 5000;
    s.timeoutMs = 10000;
    return mail;
}

testsupport::SmtpServerSettings accountServer(testsupport::SmtpServerSettings::Security security,
                                              const testsupport::TestCertificate &certificate)
{
    testsupport::SmtpServerSettings s;
    s.security = security;
    s.certificate = certificate;
    s.user = kUser;
    s.password = kPassword;
    return s;
}

net::MailMessage simpleMessage()
{
    net::MailMessage m;
    m.from = {QStringLiteral("loja@exemplo.com.br"), QStringLiteral("Loja Exemplo")};
    m.to = {{QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("Cliente")}};
    m.subject = QStringLiteral("Pedido 42");
    m.textBody = QStringLiteral("Segue o pedido.");
    return m;
}

} // namespace mailtest
