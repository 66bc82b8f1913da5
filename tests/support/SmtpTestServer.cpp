// An SMTP server on 127.0.0.1 for tests (RFC 5321 with STARTTLS, AUTH PLAIN and LOGIN).
#include "support/SmtpTestServer.h"

#include "support/OpenSslTestUtil.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace testsupport {

// Plays the server side of an SMTP conversation, so that a mail client can be run against chosen
// settings and its envelope, login and message examined afterwards. The listener hands a connected
// socket to serve(), where a Session on the stack reads lines, answers them and keeps the state of
// that one connection. Finished messages and command lines go into lists that the connections
// share under m_mutex. The TLS context is made once, before the listener, and each handshake
// creates its own SSL object from it.
struct SmtpTestServer::Tls {
    explicit Tls(SSL_CTX *context) : ctx(context) {}
    ~Tls() { SSL_CTX_free(ctx); }
    SSL_CTX *ctx = nullptr;
};

namespace {

SSL_CTX *serverContext(const TestCertificate &certificate)
{
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    const bool loaded = ossl::useCertificate(ctx, certificate.certificatePem, certificate.keyPem);
    if (!loaded) {
        // No Tls object owns the context yet, so it has to be freed by hand before the throw.
        SSL_CTX_free(ctx);
        throw std::runtime_error("SMTP test server: cannot load its certificate");
    }
    return ctx;
}

bool sameText(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The address inside "MAIL FROM:<x> SIZE=1" or "RCPT TO:<x>".
QByteArray pathOf(const QByteArray &argument)
{
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open);
    return open < 0 || close < 0 ? argument.trimmed() : argument.mid(open + 1, close - open - 1);
}

} // namespace

// One client connection: a line reader over the socket or, after the handshake, over TLS.
class SmtpTestServer::Session {
public:
    Session(SmtpTestServer &server, int fd) : m_server(server), m_settings(server.m_settings), m_fd(fd) {}
    ~Session()
    {
        // m_ssl is set only after a completed handshake. SSL_free leaves the socket open, since
        // SSL_set_fd does not pass on its ownership.
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
    }

    void run()
    {
        using Security = SmtpServerSettings::Security;
        // With implicit TLS the handshake comes before the greeting, so even the 220 line travels
        // encrypted.
        if (m_settings.security == Security::ImplicitTls && !startTls())
            return;
        if (m_settings.stall == SmtpServerSettings::Stall::AfterConnect) {
            m_server.m_listener.waitStopped();
            return;
        }
        if (!say("220 127.0.0.1 ESMTP test server"))
            return;
        QByteArray line;
        while (!m_server.m_listener.stopping() && readLine(line)) {
            // Recorded before it is handled, so commands() also shows lines that are refused or
            // that end the session.
            m_server.recordCommand(line);
            if (!handle(line.trimmed()))
                return;
        }
    }

private:
    // Takes one line, CRLF included, and leaves the rest buffered, so commands sent together are
    // served in turn: "NOOP\r\nQUIT\r\n" gives "NOOP\r\n" first. When the connection ends, `out`
    // keeps its former value, which data() relies on.
    bool readLine(QByteArray &out)
    {
        qsizetype at;
        while ((at = m_buffer.indexOf("\r\n")) < 0)
            if (!receiveInto(m_fd, m_ssl, m_buffer))
                return false;
        out = m_buffer.left(at + 2);
        m_buffer.remove(0, at + 2);
        return true;
    }

    bool say(const QByteArray &reply) { return sendAll(m_fd, m_ssl, reply + "\r\n"); }

    bool startTls()
    {
        m_buffer.clear();  // nothing said in clear before the handshake may count after it
        m_ssl = SSL_new(m_server.m_tls->ctx);
        SSL_set_fd(m_ssl, m_fd);
        if (SSL_accept(m_ssl) != 1) {
            ERR_clear_error();
            // Back to null, so the destructor does not try to shut down a session that was never
            // established.
            SSL_free(m_ssl);
            m_ssl = nullptr;
            return false;
        }
        m_tlsVersion = QString::fromLatin1(SSL_get_version(m_ssl));
        return true;
    }

    // True from the connection until the STARTTLS handshake succeeds; meanwhile EHLO offers no
    // AUTH, and AUTH, MAIL and RCPT are refused.
    bool tlsPending() const
    {
        return m_settings.security == SmtpServerSettings::Security::StartTls && !m_ssl;
    }

    // Answers one command; false ends the session.
    bool handle(const QByteArray &line)
    {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = line.left(blank < 0 ? line.size() : blank).toUpper();
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (verb == "EHLO" || verb == "HELO")
            return ehlo();
        if (verb == "STARTTLS") {
            if (!tlsPending())
                return say("502 5.5.1 STARTTLS not offered");
            // The 220 must leave in clear before the handshake starts. Afterwards login and
            // envelope are forgotten, as SMTP requires after STARTTLS, and no second greeting is
            // sent.
            return say("220 2.0.0 Ready to start TLS") && startTls() && reset(true);
        }
        if (verb == "AUTH")
            return auth(argument);
        if (verb == "MAIL" || verb == "RCPT")
            return envelope(verb, argument);
        if (verb == "DATA")
            return data();
        if (verb == "RSET")
            return reset(false) && say("250 2.0.0 Ok");
        if (verb == "NOOP")
            return say("250 2.0.0 Ok");
        if (verb == "QUIT") {
            say("221 2.0.0 Bye");
            return false;
        }
        return say("502 5.5.2 Command not recognised");
    }

    // Drops the envelope under way; the login goes too only when `all` is set, so RSET and a
    // repeated EHLO keep the client authenticated. The constant true lets callers chain it with
    // &&.
    bool reset(bool all)
    {
        m_mail = ReceivedMail{};
        if (all) {
            m_authUser.clear();
            m_authMechanism.clear();
        }
        return true;
    }

    bool ehlo()
    {
        reset(false);
        QList<QByteArray> lines{"127.0.0.1 greets you", "8BITMIME", "SIZE 52428800"};
        if (tlsPending())
            lines.append("STARTTLS");
        else if (!m_settings.user.isEmpty())
            lines.append("AUTH " + m_settings.mechanisms.join(' '));
        // A hyphen after the code announces more lines, a blank marks the last. Before STARTTLS
        // the client reads three "250-" lines and then "250 STARTTLS".
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!say((i + 1 < lines.size() ? "250-" : "250 ") + lines.at(i)))
                return false;
        return true;
    }

    // AUTH PLAIN [initial] or AUTH LOGIN [user]: the credentials come as base64 answers to 334.
    bool auth(const QByteArray &argument)
    {
        const QList<QByteArray> words = argument.split(' ');
        const QByteArray mechanism = words.at(0).toUpper();
        if (m_settings.user.isEmpty() || tlsPending() || !m_settings.mechanisms.contains(mechanism))
            return say("504 5.5.4 Unrecognized authentication type");
        const bool plain = mechanism == "PLAIN";
        // value(1) is empty when the client sent no initial response, and only then is the first
        // answer asked for. LOGIN asks for its second answer in either case.
        QByteArray first = words.value(1), second;
        if ((first.isEmpty() && !ask(plain ? "" : "VXNlcm5hbWU6", first)) ||
            (!plain && !ask("UGFzc3dvcmQ6", second)))
            return false;
        if (first == "*" || second == "*")
            return say("501 5.7.0 Authentication cancelled");
        QByteArray user = QByteArray::fromBase64(first), password = QByteArray::fromBase64(second);
        if (plain) {  // authorization identity, NUL, user, NUL, password
            // "\0ana\0pw" splits into "", "ana" and "pw". Missing parts come out empty and fail
            // the comparison below, because the configured user is not empty here.
            const QList<QByteArray> parts = user.split('\0');
            user = parts.value(1);
            password = parts.value(2);
        }
        if (user != m_settings.user || password != m_settings.password)
            return say("535 5.7.8 Authentication credentials invalid");
        m_authUser = user;
        m_authMechanism = mechanism;
        return say("235 2.7.0 Authentication successful");
    }

    bool ask(const QByteArray &challenge, QByteArray &answer)
    {
        // False means the connection is gone; a cancelled or wrong answer is left to auth() to
        // judge.
        if (!say("334 " + challenge) || !readLine(answer))
            return false;
        m_server.recordCommand(answer);
        answer = answer.trimmed();
        return true;
    }

    bool envelope(const QByteArray &verb, const QByteArray &argument)
    {
        if (tlsPending())
            return say("530 5.7.0 Must issue a STARTTLS command first");
        if (!m_settings.user.isEmpty() && m_authUser.isEmpty())
            return say("530 5.7.0 Authentication required");
        const QByteArray address = pathOf(argument.mid(argument.indexOf(':') + 1));
        if (verb == "MAIL") {
            // A new MAIL starts over, so recipients of an unfinished message do not leak into this
            // one.
            m_mail = ReceivedMail{};
            m_mail.mailFrom = address;
            return say("250 2.1.0 Ok");
        }
        // The refused address is not stored but the session goes on, so the message can still
        // reach the other recipients.
        if (!m_settings.refusedRecipient.isEmpty() && sameText(address, m_settings.refusedRecipient))
            return say("550 5.1.1 <" + address + ">: Recipient address rejected: User unknown");
        m_mail.rcptTo.append(address);
        return say("250 2.1.5 Ok");
    }

    bool data()
    {
        if (m_mail.rcptTo.isEmpty())
            return say("554 5.5.1 No valid recipients");
        if (!say("354 End data with <CR><LF>.<CR><LF>"))
            return false;
        QByteArray line;
        while (readLine(line) && line != ".\r\n")
            m_mail.data += line.startsWith('.') ? line.mid(1) : line;  // dot-unstuffing
        // The loop also ends when the connection drops; the last line read is then not the closing
        // dot, and the partial message is not recorded.
        if (line != ".\r\n")
            return false;
        m_mail.authUser = m_authUser;
        m_mail.authMechanism = m_authMechanism;
        m_mail.tlsVersion = m_tlsVersion;
        // Recorded before the AfterData stall, so a test can see that the message arrived although
        // the client never gets its 250.
        m_server.record(m_mail);
        m_mail = ReceivedMail{};
        if (m_settings.stall == SmtpServerSettings::Stall::AfterData) {
            m_server.m_listener.waitStopped();
            return false;
        }
        return say("250 2.0.0 Ok: queued");
    }

    SmtpTestServer &m_server;
    const SmtpServerSettings &m_settings;
    int m_fd;
    SSL *m_ssl = nullptr;
    QByteArray m_buffer;
    QString m_tlsVersion;
    QByteArray m_authUser;
    QByteArray m_authMechanism;
    ReceivedMail m_mail;
};

// Plain mode leaves m_tls null. startTls() is not reached then, because tlsPending() is false and
// STARTTLS gets 502.
SmtpTestServer::SmtpTestServer(const SmtpServerSettings &settings)
    : m_settings(settings),
      m_tls(settings.security == SmtpServerSettings::Security::Plain
                ? nullptr
                : std::make_unique<Tls>(serverContext(settings.certificate)))
{
}

// Defined here because unique_ptr needs the complete Tls to destroy it.
SmtpTestServer::~SmtpTestServer() = default;

QList<ReceivedMail> SmtpTestServer::messages() const
{
    // The copy is made under the lock, as a connection may be appending meanwhile; the caller's
    // list does not grow afterwards.
    std::lock_guard lock(m_mutex);
    return m_messages;
}

QList<QByteArray> SmtpTestServer::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void SmtpTestServer::record(const ReceivedMail &mail)
{
    std::lock_guard lock(m_mutex);
    m_messages.append(mail);
}

void SmtpTestServer::recordCommand(const QByteArray &line)
{
    std::lock_guard lock(m_mutex);
    m_commands.append(line.trimmed());
}

void SmtpTestServer::serve(int fd)
{
    Session session(*this, fd);
    session.run();
}

} // namespace testsupport
