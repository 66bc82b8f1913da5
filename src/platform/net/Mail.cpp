// Sends e-mail over SMTP through libcurl: envelope, TLS, authentication, retries and the
// Portuguese account of what went wrong.
#include "platform/net/Mail.h"

#include "platform/base/Clock.h"
#include "platform/net/CurlCommon.h"
#include "platform/net/LogMask.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>

namespace net {

namespace {

// Sends one message over SMTP with libcurl and turns whatever goes wrong into a MailError. send
// checks the settings, builds the MIME text once and runs attempt until it succeeds or fails for
// good. During a transfer libcurl calls back with the dialogue and asks for the message's bytes;
// both callbacks work on the same Session, which records the steps done, the last command and the
// last refusal. failure reads that record after the transfer and before the handle is cleaned up.
int replyCode(const QByteArray &reply) { return reply.left(3).toInt(); }

// Compares the whole address without regard to case, the part before the @ included, so A@b and
// a@b count as one mailbox.
bool sameAddress(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool inList(const QList<MailAddress> &list, const QByteArray &address)
{
    for (const MailAddress &a : list)
        if (sameAddress(a.address.toLatin1(), address))
            return true;
    return false;
}

// The address inside "RCPT TO:<x>" or "MAIL FROM:<x>".
QByteArray commandAddress(const QByteArray &command)
{
    // "RCPT TO:<a@b>" has '<' at 8 and '>' at 12, so mid(9, 3) gives "a@b". A command without both
    // brackets gives an empty address.
    const qsizetype open = command.indexOf('<');
    const qsizetype close = command.indexOf('>', open);
    return open < 0 || close < 0 ? QByteArray() : command.mid(open + 1, close - open - 1);
}

} // namespace

// What one attempt has said and heard, for the log, the progress steps and the error message.
struct Mail::Session {
    // The three references are only borrowed: mail, message and data must stay alive and unchanged
    // until libcurl has let go of the session.
    const Mail &mail;
    const MailMessage &message;
    const QByteArray &data;
    // Bytes of data already handed to libcurl, from 0 to data.size().
    qsizetype sent = 0;
    bool dataStarted = false;  // the server asked for the message and got at least its start
    // True while the server's latest reply is a 334 challenge, so the next client line is an
    // answer and not a command.
    bool authContinuation = false;
    QByteArray lastCommand = {};
    QByteArray refusedCommand = {};  // the command of the last 4xx/5xx reply, kept past the QUIT
    // The latest reply line with a code of 400 or more; empty while the server has refused
    // nothing.
    QByteArray refusal = {};
    // Belongs to one attempt, so a new attempt reports its steps again.
    QSet<MailStep> stepsDone = {};

    void stepOnce(MailStep value)
    {
        if (!stepsDone.contains(value)) {
            stepsDone.insert(value);
            mail.step(value);
        }
    }

    // Credentials never reach the log: the answers to the server's 334 challenges and the
    // initial response of AUTH are masked whole.
    QByteArray maskedCommand(const QByteArray &line) const
    {
        if (authContinuation)
            return kMask;
        if (line.toUpper().startsWith("AUTH ")) {
            // "AUTH PLAIN abcd" has three words and becomes "AUTH PLAIN ***"; "AUTH LOGIN" has
            // two, carries no response and is logged as it is.
            const QList<QByteArray> words = line.split(' ');
            return words.size() > 2 ? words.at(0) + ' ' + words.at(1) + ' ' + kMask : line;
        }
        return line;
    }

    void command(const QByteArray &line)
    {
        mail.log(QStringLiteral("C: ") + QString::fromLatin1(maskedCommand(line)));
        // An answer to a challenge is kept as plain "AUTH": the credential is not stored, and a
        // refusal that follows is still traced to the authentication.
        lastCommand = authContinuation ? QByteArray("AUTH") : line;
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("AUTH "))
            stepOnce(MailStep::Login);
        else if (upper.startsWith("MAIL FROM:"))
            stepOnce(MailStep::SendsStart);
        else if (upper.startsWith("RCPT TO:"))
            recipientStep(commandAddress(line));
        else if (upper == "DATA") {
            // No SMTP command of its own marks ReplyTo, so it is reported here, just ahead of Data
            // as in the enum.
            stepOnce(MailStep::ReplyTo);
            stepOnce(MailStep::Data);
        }
    }

    void recipientStep(const QByteArray &address)
    {
        // To is looked up before Cc, the order in which send drops duplicates, so a mailbox in
        // both counts as To. An address found in neither list can only have come from Bcc.
        if (inList(message.to, address))
            stepOnce(MailStep::Recipients);
        else if (inList(message.cc, address))
            stepOnce(MailStep::Cc);
        else
            stepOnce(MailStep::Bcc);
    }

    void reply(const QByteArray &line)
    {
        mail.log(QStringLiteral("S: ") + QString::fromUtf8(line));
        const int code = replyCode(line);
        // A multi-line reply arrives here line by line, so its last line is the one kept. Text
        // without a leading number gives code 0 and changes no refusal.
        if (code >= 400) {
            refusedCommand = lastCommand;
            refusal = line;
        }
        // Any other code ends the challenge, and later commands are logged in clear again.
        authContinuation = code == 334;
    }
};

namespace {

int onDebug(CURL *, curl_infotype type, char *text, size_t size, void *user)
{
    auto *session = static_cast<Mail::Session *>(user);
    // Lets only the protocol lines through; the message's data, TLS bytes and libcurl's own
    // remarks are dropped.
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0;
    // The text has no terminating zero, hence the explicit size. One call may hold several lines:
    // "250-A\r\n250 B\r\n" gives two replies and an empty rest that is skipped.
    for (const QByteArray &raw : QByteArray(text, qsizetype(size)).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT)
            session->command(line);
        else
            session->reply(line);
    }
    return 0;
}

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *session = static_cast<Mail::Session *>(user);
    // Set on the first request, before any byte is copied, so send errs towards not repeating the
    // message.
    session->dataStarted = true;
    // With a 65536-byte buffer and a 100000-byte message the calls return 65536, 34464 and then 0,
    // which tells libcurl that the upload is over.
    const size_t chunk = qMin(size * count, size_t(session->data.size() - session->sent));
    memcpy(buffer, session->data.constData() + session->sent, chunk);
    session->sent += qsizetype(chunk);
    return chunk;
}

} // namespace

void Mail::log(const QString &line) const
{
    if (!m_log)
        return;
    // Applies to every logged line, so a password that the server echoes in a reply is masked too,
    // not just the client's commands.
    const QByteArray password = m_settings.password.toUtf8();
    m_log(QString::fromUtf8(maskSecrets(line.toUtf8(), {password, password.toBase64()})));
}

void Mail::step(MailStep value) const
{
    if (m_step)
        m_step(value);
}

// Runs before the message is built, so a failure here leaves lastMessage as it was. Port 0 passes
// because serverName replaces it, and a single filled list is enough, even Bcc alone.
void Mail::checkSettings(const MailMessage &message) const
{
    if (m_settings.host.trimmed().isEmpty())
        throw MailError(MailError::Kind::Other, QStringLiteral("Servidor de e-mail não informado."));
    if (m_settings.port < 0 || m_settings.port > 65535)
        throw MailError(MailError::Kind::Other,
                        QStringLiteral("Porta do servidor de e-mail inválida: %1").arg(m_settings.port));
    if (message.to.isEmpty() && message.cc.isEmpty() && message.bcc.isEmpty())
        throw MailError(MailError::Kind::Other, QStringLiteral("Nenhum destinatário informado para o e-mail."));
}

void Mail::send(const MailMessage &message)
{
    step(MailStep::Start);
    checkSettings(message);
    step(MailStep::Headers);
    if (!message.attachments.isEmpty())
        step(MailStep::Attachments);
    try {
        // Built once ahead of the loop, so every attempt sends the same bytes with the same date.
        m_lastMessage = buildMime(message, base::Clock::now());
    } catch (const MailError &) {
        // MailError is itself a base::Error; without this handler first, the next one would
        // replace its kind with Other.
        throw;
    } catch (const base::Error &e) {
        throw MailError(MailError::Kind::Other, e.message());
    }
    // One RCPT per mailbox even when it is named in more than one list.
    QList<QByteArray> recipients;
    // The first spelling met wins, in the order To, Cc, Bcc.
    for (const QList<MailAddress> *list : {&message.to, &message.cc, &message.bcc})
        for (const MailAddress &a : *list)
            if (std::none_of(recipients.begin(), recipients.end(),
                             [&](const QByteArray &r) { return sameAddress(r, a.address.toLatin1()); }))
                recipients.append(a.address.toLatin1());

    // Zero or a negative setting still gives one attempt.
    const int attempts = qMax(1, m_settings.attempts);
    for (int n = 1;; ++n) {
        // Passed by reference because attempt reports failure by throwing and could not return it.
        bool dataStarted = false;
        try {
            attempt(message, recipients, dataStarted);
            step(MailStep::Done);
            return;
        } catch (const MailError &e) {
            const bool unreachable =
                e.kind() == MailError::Kind::Connection || e.kind() == MailError::Kind::Timeout;
            // With three attempts, failures 1 and 2 are followed at once by another try and the
            // third is rethrown. A timeout after the upload began is rethrown straight away, since
            // the server may already have the message.
            if (!unreachable || n >= attempts || dataStarted)
                throw;
            log(QStringLiteral("Nova tentativa (%1 de %2)").arg(n + 1).arg(attempts));
        }
    }
}

QString Mail::serverName() const
{
    // Port 0 becomes 465 with ssl and 25 otherwise, also when tls is set.
    const int port = m_settings.port ? m_settings.port : (m_settings.ssl ? 465 : 25);
    return m_settings.host.trimmed() + QLatin1Char(':') + QString::number(port);
}

// Uses a new handle, and so a new connection, each time. dataStarted is filled in before any
// transfer error is thrown.
void Mail::attempt(const MailMessage &message, const QList<QByteArray> &recipients, bool &dataStarted)
{
    ensureCurlGlobalInit();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw MailError(MailError::Kind::Other, QStringLiteral("Falha ao iniciar o envio de e-mail."));
    // libcurl keeps a pointer to this object, and the clean-up may still log the QUIT through it,
    // so it must outlive curl_easy_cleanup.
    Session session{*this, message, m_lastMessage};
    CurlStrings str;
    curl_slist *rcpt = nullptr;
    // libcurl copies each string, so the temporary may go, but the list itself must last until the
    // transfer is over.
    for (const QByteArray &r : recipients)
        rcpt = curl_slist_append(rcpt, QByteArray('<' + r + '>').constData());
    const MailSettings &s = m_settings;
    const QString scheme = s.ssl ? QStringLiteral("smtps://") : QStringLiteral("smtp://");
    curl_easy_setopt(curl, CURLOPT_URL, str(scheme + serverName()));
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(s.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(s.timeoutMs));
    // Also bounds the wait for the answer to the QUIT that the clean-up says after a failure,
    // which would otherwise last libcurl's own two minutes on a server that went silent.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, (s.timeoutMs + 999) / 1000)));
    // Requires the upgrade: if the server does not offer STARTTLS the transfer fails with
    // CURLE_USE_SSL_FAILED instead of going on in clear.
    if (s.tls && !s.ssl)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    setTlsPolicy(curl, str, s.verifyPeer, s.caFile);
    if (!s.username.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, str(s.username));
        curl_easy_setopt(curl, CURLOPT_PASSWORD, str(s.password));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, str(QLatin1Char('<') + message.from.address + QLatin1Char('>')));
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Must equal the number of bytes readMessage delivers.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_lastMessage.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &session);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // the debug function sees the dialogue only then
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    // libcurl writes into this buffer while the handle exists. It starts empty so that detail[0]
    // shows whether there is a specific text; if not, the code's general description is used.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    log(QStringLiteral("Conectando a %1%2").arg(scheme, serverName()));
    const CURLcode code = curl_easy_perform(curl);
    dataStarted = session.dataStarted;
    // Held here and thrown only after the handle and the list are freed. It is built before the
    // clean-up because a reply to the QUIT could still change the session's refusal.
    std::optional<MailError> error;
    if (code != CURLE_OK)
        error = failure(code, session, detail[0] ? detail : curl_easy_strerror(code));
    else {
        log(QStringLiteral("Mensagem enviada (%1 bytes)").arg(m_lastMessage.size()));
        step(MailStep::Logout);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(rcpt);
    if (error)
        throw *error;
}

MailError Mail::failure(int code, const Session &session, const char *detail) const
{
    using Kind = MailError::Kind;
    const QString server = serverName();
    const QString reply = QString::fromUtf8(session.refusal);
    // Upper case serves only the comparisons; the address shown to the user comes from the
    // original command and keeps its case.
    const QByteArray command = session.refusedCommand.toUpper();
    const bool refused = !session.refusal.isEmpty();
    // The exception's text is masked as well as the log line, since it quotes the server's reply.
    auto error = [&](Kind kind, const QString &text) {
        const QByteArray password = m_settings.password.toUtf8();
        const QString masked = QString::fromUtf8(maskSecrets(text.toUtf8(), {password, password.toBase64()}));
        log(masked);
        return MailError(kind, masked);
    };
    // The server's refusal is examined before libcurl's code because it says which command failed.
    // None of the refusal kinds is retried, not even for a temporary 4xx reply.
    if (code == CURLE_LOGIN_DENIED || (refused && command.startsWith("AUTH")))
        return error(Kind::Authentication,
                     QStringLiteral("Falha na autenticação no servidor de e-mail %1: usuário ou senha recusados "
                                    "(usuário %2).\r\n%3")
                         .arg(server, m_settings.username, reply));
    if (refused && command.startsWith("RCPT TO:"))
        return error(Kind::Refused, QStringLiteral("O servidor de e-mail recusou o destinatário %1.\r\n%2")
                                        .arg(QString::fromLatin1(commandAddress(session.refusedCommand)), reply));
    if (refused && command.startsWith("MAIL FROM:"))
        return error(Kind::Refused, QStringLiteral("O servidor de e-mail recusou o remetente %1.\r\n%2")
                                        .arg(QString::fromLatin1(commandAddress(session.refusedCommand)), reply));
    if (refused && command == "DATA")  // the DATA command or, after the message, its final reply
        return error(Kind::Refused, QStringLiteral("O servidor de e-mail recusou a mensagem.\r\n%1").arg(reply));
    // A refusal of something else, such as the greeting or EHLO, ends up here and is judged by
    // libcurl's code alone.
    const QString why = QString::fromUtf8(detail);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return error(Kind::Timeout,
                     QStringLiteral("Tempo de espera esgotado na comunicação com o servidor de e-mail %1.").arg(server));
    // Covers a server never reached as well as a connection lost midway; send tells them apart by
    // dataStarted when it decides on another try.
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return error(Kind::Connection,
                     QStringLiteral("Não foi possível conectar ao servidor de e-mail %1.\r\n%2").arg(server, why));
    case CURLE_USE_SSL_FAILED:
        return error(Kind::Tls,
                     QStringLiteral("O servidor de e-mail %1 não aceitou a conexão segura (STARTTLS).").arg(server));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return error(Kind::Tls,
                     QStringLiteral("Falha na conexão segura (TLS) com o servidor de e-mail %1.\r\n%2").arg(server, why));
    default:
        return error(Kind::Other, QStringLiteral("Falha no envio do e-mail pelo servidor %1.\r\n%2").arg(server, why));
    }
}

} // namespace net
