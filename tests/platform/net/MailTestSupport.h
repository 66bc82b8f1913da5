// What the mail tests share: an independent reading of a sent message (Python's email module)
// and a sender pointed at a local SMTP server.
#pragma once

#include "platform/net/Mail.h"
#include "support/SmtpTestServer.h"

#include <QJsonObject>
#include <QString>

namespace mailtest {

// The shop's account on the local servers.
inline const QByteArray kUser = "loja@exemplo.com.br";
inline const QByteArray kPassword = "S3nh@-Secreta!";

// A server that asks for that account, in the given mode, with the given certificate.
testsupport::SmtpServerSettings accountServer(testsupport::SmtpServerSettings::Security security,
                                              const testsupport::TestCertificate &certificate);

// True when python3 can be run; tests that need the independent reader skip without it.
bool pythonAvailable();

// The message as Python's email module reads it (see mime_check.py); also kept as the
// artifact "email/<caseName>.eml".
QJsonObject parseWithPython(const QByteArray &message, const QString &caseName);

// The decoded bytes of a base64 member of the reading.
QByteArray bytesOf(const QJsonValue &base64);

// A sender for the server on 127.0.0.1 with short time-outs, trusting `caFile` when given.
net::Mail mailFor(const testsupport::SmtpTestServer &server, const QString &caFile = {});

// A message from the shop to one customer, with a plain text body.
net::MailMessage simpleMessage();

} // namespace mailtest
