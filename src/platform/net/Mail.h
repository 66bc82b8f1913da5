// Sends e-mail over SMTP (plain, STARTTLS or implicit TLS) through libcurl, on the calling thread.
#pragma once

#include "platform/base/Error.h"
#include "platform/net/MailMessage.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace net {

// The account and server; the caller loads them from the company's settings, the password
// already in clear (it is only handed to the server and never logged).
struct MailSettings {
    QString host;
    int port = 25;      // 0: the protocol's own (25, or 465 with ssl)
    QString username;   // empty: no authentication
    QString password;
    bool ssl = false;   // implicit TLS from the first byte (usually port 465); wins over tls
    bool tls = false;   // STARTTLS required before anything else is said (usually port 587)
    int attempts = 3;   // connections tried while the server cannot be reached
    int connectTimeoutMs = 30000;
    int timeoutMs = 120000;  // one whole attempt, the message's upload included
    QString caFile;          // extra trusted CA (PEM); empty: the system's store
    bool verifyPeer = true;
};

class MailError : public base::Error {
public:
    enum class Kind { Connection, Timeout, Tls, Authentication, Refused, Other };
    MailError(Kind kind, const QString &message) : base::Error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Stages of one send, in the order they happen, for a window that shows progress;
// Login, Cc and Bcc only when there is such a stage.
enum class MailStep { Start, Headers, Attachments, Login, SendsStart, Recipients, Cc, Bcc, ReplyTo, Data, Logout, Done };

class Mail {
public:
    using LogHook = std::function<void(const QString &line)>;
    using StepHook = std::function<void(MailStep step)>;

    MailSettings &settings() { return m_settings; }
    const MailSettings &settings() const { return m_settings; }

    // Builds and sends the message to every To, Cc and Bcc address. Blocks until the server
    // accepted it; throws MailError with what went wrong. Only failures to reach the server
    // are tried again: once the message's data went out it is never sent twice.
    void send(const MailMessage &message);

    // The MIME text of the last message built by send, as it went to the server.
    const QByteArray &lastMessage() const { return m_lastMessage; }

    // Receives the SMTP dialogue line by line, credentials masked and the message's data left out.
    void setLogHook(LogHook hook) { m_log = std::move(hook); }
    void setStepHook(StepHook hook) { m_step = std::move(hook); }

    struct Session;  // one attempt's state, shared with libcurl's callbacks

private:
    void checkSettings(const MailMessage &message) const;
    void attempt(const MailMessage &message, const QList<QByteArray> &recipients, bool &dataStarted);
    MailError failure(int code, const Session &session, const char *detail) const;
    QString serverName() const;  // "host:port" as the messages name it
    void log(const QString &line) const;
    void step(MailStep value) const;

    MailSettings m_settings;
    QByteArray m_lastMessage;
    LogHook m_log;
    StepHook m_step;
};

} // namespace net
