// An SMTP server on 127.0.0.1 for tests: plain, STARTTLS or implicit TLS, AUTH PLAIN and LOGIN,
// a recipient it refuses, stalls on request; it records every message as it arrived.
#pragma once

#include "support/HttpTestServer.h"  // TestCertificate
#include "support/LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

namespace testsupport {

struct ReceivedMail {
    QByteArray mailFrom;       // envelope sender, without the angle brackets
    QList<QByteArray> rcptTo;  // envelope recipients the server accepted
    QByteArray data;           // the message as received, dot-unstuffed, without the closing "."
    QByteArray authUser;       // the user that authenticated; empty when none did
    QByteArray authMechanism;  // "PLAIN" or "LOGIN"
    QString tlsVersion;        // "TLSv1.3" ...; empty on a plain connection
};

struct SmtpServerSettings {
    enum class Security { Plain, StartTls, ImplicitTls };
    enum class Stall { Never, AfterConnect, AfterData };  // stays silent there until destroyed

    Security security = Security::Plain;
    TestCertificate certificate;         // needed by the two TLS modes
    QByteArray user;                     // set: AUTH with user and password comes before MAIL
    QByteArray password;
    QList<QByteArray> mechanisms{"PLAIN", "LOGIN"};
    QByteArray refusedRecipient;         // RCPT TO this address gets 550
    Stall stall = Stall::Never;
};

class SmtpTestServer {
public:
    explicit SmtpTestServer(const SmtpServerSettings &settings = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    quint16 port() const { return m_listener.port(); }
    QList<ReceivedMail> messages() const;
    int connectionsAccepted() const { return m_listener.connectionsAccepted(); }
    // Every line the clients sent outside DATA, as received (credentials included): lets a test
    // check that the client said what it should.
    QList<QByteArray> commands() const;

    class Session;

private:
    void serve(int fd);
    void record(const ReceivedMail &mail);
    void recordCommand(const QByteArray &line);

    SmtpServerSettings m_settings;
    struct Tls;
    std::unique_ptr<Tls> m_tls;

    mutable std::mutex m_mutex;
    QList<ReceivedMail> m_messages;
    QList<QByteArray> m_commands;
    // Last: its workers use everything above, so it is made after and stopped before all of it.
    LoopbackListener m_listener{"SMTP test server", [this](int fd) { serve(fd); }};
};

} // namespace testsupport
