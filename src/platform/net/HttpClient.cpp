// A small blocking HTTP(S) client over libcurl; one easy handle per client keeps connections alive.
#include "platform/net/HttpClient.h"

#include "platform/net/CurlCommon.h"
#include "platform/net/LogMask.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>
#include <curl/curl.h>

#include <exception>
#include <new>

namespace net {

namespace detail {

// Where an answer's body goes, and what stopped a transfer from inside a libcurl callback:
// nothing may be thrown through libcurl's C frames, so a callback records the failure, tells
// libcurl to stop, and send() throws it once curl_easy_perform has returned.
struct BodySink {
    // The destination is either `memory` or `file`: writeBody uses `file` when it is set and
    // otherwise appends to `memory` without a null check, so a caller must set one of them.
    // `response` is needed in both cases, for the status line and headers.
    QByteArray *memory = nullptr;
    QIODevice *file = nullptr;
    QCryptographicHash *hash = nullptr;
    Response *response = nullptr;
    qint64 limit = kDefaultMaxBodyBytes;
    // Body bytes handed over by libcurl so far, compared with `limit` before each new block is
    // stored.
    qint64 received = 0;
    bool headOnly = false;  // a HEAD answer's Content-Length is the resource's, not a body's
    bool tooLarge = false;
    // First thing perform() looks at after the transfer. An exception thrown by a progress hook
    // lands here too, so a hook can cancel a request by throwing, and the caller of send()
    // receives that exception.
    std::exception_ptr failure;
    const HttpClient::ProgressHook *progress = nullptr;

    // Runs `step`, keeping any exception for after the transfer; false when one was thrown.
    template <typename Step>
    bool guard(Step &&step)
    {
        try {
            step();
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    }
};

} // namespace detail

using detail::BodySink;

namespace {

// Returning less than it was given makes libcurl stop the transfer with CURLE_WRITE_ERROR.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<BodySink *>(user);
    const qint64 bytes = qint64(size * count);
    // Checked before storing, so no part of the block that crosses the limit is kept: with a limit
    // of 10 and 8 received, a block of 2 is accepted and one of 3 is refused. This count is needed
    // besides the Content-Length check, since an answer may announce no length, and a compressed
    // one grows when libcurl decodes it.
    if (sink->received + bytes > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    const bool ok = sink->guard([&] {
        if (sink->file) {
            // A short write counts as a failure. The exception is caught by guard() and leaves
            // through perform(), with the device's own error text.
            if (sink->file->write(data, bytes) != bytes)
                throw HttpError(HttpError::Kind::Other, QStringLiteral("Não foi possível gravar o arquivo recebido: %1")
                                                            .arg(sink->file->errorString()));
        } else {
            sink->memory->append(data, qsizetype(bytes));
        }
        // Hashed after the write, so the digest covers just the bytes that reached the
        // destination.
        if (sink->hash)
            sink->hash->addData(QByteArrayView(data, qsizetype(bytes)));
    });
    sink->received += bytes;
    return ok ? size * count : 0;
}

// Collects the headers of the last answer; an interim answer (100 Continue, a redirect
// that is followed) starts over with its own status line. A body announced larger than the
// limit stops the transfer before any of it arrives.
size_t writeHeader(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<BodySink *>(user);
    const bool ok = sink->guard([&] {
        Response *response = sink->response;
        // libcurl hands over one complete header line per call, with its line ending and without a
        // terminating zero, hence the explicit length and the trim. The blank line that closes the
        // headers becomes empty and matches neither branch.
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        if (line.startsWith("HTTP/")) {
            response->headers.clear();
            const QList<QByteArray> parts = line.split(' ');
            response->status = parts.size() > 1 ? parts.at(1).toInt() : 0;
            // The reason starts after the second space: in "HTTP/1.1 404 Not Found" the spaces are
            // at 8 and 12, so the text from 13 on is taken. "HTTP/2 200" has no second space and
            // leaves the reason empty.
            const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
            response->reason = reasonAt > 0 ? line.mid(reasonAt + 1) : QByteArray();
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
            response->headers.append({name, value});
            // A length that does not parse converts to 0 and passes here; writeBody still counts
            // what arrives.
            if (!sink->headOnly && name.compare("Content-Length", Qt::CaseInsensitive) == 0 &&
                value.toLongLong() > sink->limit)
                sink->tooLarge = true;
        }
    });
    return ok && !sink->tooLarge ? size * count : 0;
}

// Sorts libcurl's codes into the kinds callers can react to. A stop requested by the callbacks
// does not reach this function, because perform() throws for `failure` and `tooLarge` first.
HttpError::Kind errorKind(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Kind::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return HttpError::Kind::Connection;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
        return HttpError::Kind::Tls;
    default:
        return HttpError::Kind::Other;
    }
}

// The detail is appended after arg() has run, so a percent sign in libcurl's text is not taken for
// a place marker. perform() writes its own message for TooLarge; the case here keeps the switch
// complete.
QString errorText(HttpError::Kind kind, const QString &url, const QString &detail)
{
    QString text;
    switch (kind) {
    case HttpError::Kind::Timeout:
        text = QStringLiteral("Tempo de espera esgotado na comunicação com %1.");
        break;
    case HttpError::Kind::Connection:
        text = QStringLiteral("Não foi possível comunicar com %1.");
        break;
    case HttpError::Kind::Tls:
        text = QStringLiteral("Falha na conexão segura (TLS) com %1.");
        break;
    case HttpError::Kind::TooLarge:
    case HttpError::Kind::Other:
        text = QStringLiteral("Falha na requisição a %1.");
        break;
    }
    return text.arg(url) + QStringLiteral("\r\n") + detail;
}

bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// libcurl guesses a scheme for an address without one ("api/x" becomes http://api/x) and
// speaks many protocols besides HTTP; an address taken from a setting left blank or mistyped
// must not send files and keys to whatever host that guess reaches.
bool isHttpAddress(const QString &url)
{
    // Scheme and host are both required: "api/x" has no scheme, "localhost:8080/x" parses with
    // "localhost" as its scheme, and "http:" alone has no host, so all three are refused.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

} // namespace

MultipartPart MultipartPart::field(const QString &name, const QString &value)
{
    // With neither file name nor content type, setMethodAndBody sends the value as a plain form
    // field.
    return MultipartPart{name, value.toUtf8(), {}, {}, {}};
}

MultipartPart MultipartPart::file(const QString &name, const QString &filePath, const QByteArray &contentType,
                                  const QString &fileName)
{
    // Without an explicit name the server sees the last component of the path: "/tmp/nota.xml" is
    // sent as "nota.xml". The file itself is not opened here; libcurl reads it during the
    // transfer.
    return MultipartPart{name, {}, filePath, fileName.isEmpty() ? QFileInfo(filePath).fileName() : fileName,
                         contentType};
}

MultipartPart MultipartPart::bytes(const QString &name, const QByteArray &data, const QString &fileName,
                                   const QByteArray &contentType)
{
    return MultipartPart{name, data, {}, fileName, contentType};
}

void Request::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Replacing in place keeps the header's position and avoids sending the same name twice, for
    // instance when setJson() follows a Content-Type set by the caller.
    for (auto &header : headers)
        if (sameName(header.first, name)) {
            header.second = value;
            return;
        }
    headers.append({name, value});
}

void Request::setJson(const QByteArray &json)
{
    body = json;
    setHeader("Content-Type", "application/json");
}

void Request::setForm(const FormFields &fields)
{
    body = formEncode(fields);
    setHeader("Content-Type", "application/x-www-form-urlencoded");
}

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (sameName(header.first, name))
            return header.second;
    return {};
}

QByteArray formEncode(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        // Each pair written contains at least "=", so an empty `out` means that this is the first
        // pair, even when its name and value are empty.
        if (!out.isEmpty())
            out += '&';
        // The space is left out of the encoding and turned into "+" afterwards. A real plus has
        // become %2B by then, so the two stay distinct: the value "a b+c" is written "a+b%2Bc".
        out += name.toUtf8().toPercentEncoding("*-._") + '=' +
               value.toUtf8().toPercentEncoding(" *-._").replace(' ', '+');
    }
    return out;
}

struct HttpClient::Impl {
    CURL *curl = nullptr;
    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

// The global start-up must come before the first handle. A null handle is not reported here:
// perform() checks for it and throws, so constructing a client does not fail for that reason.
HttpClient::HttpClient() : m_impl(std::make_unique<Impl>())
{
    ensureCurlGlobalInit();
    m_impl->curl = curl_easy_init();
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Impl.
HttpClient::~HttpClient() = default;

void HttpClient::addSecret(const QString &value)
{
    // Kept as UTF-8 because the log texts are masked as UTF-8 bytes. Empty and repeated values are
    // dropped.
    if (!value.isEmpty() && !m_secrets.contains(value.toUtf8()))
        m_secrets.append(value.toUtf8());
}

namespace {

// Owns what libcurl borrows for the length of one request.
struct Transfer {
    // Borrowed from the client, which keeps the handle and its connections after the request; the
    // destructor frees only the header list and the multipart body. Both may still be null, which
    // the two libcurl calls accept.
    CURL *curl;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    CurlStrings str;  // strings whose pointers libcurl holds

    ~Transfer()
    {
        curl_slist_free_all(headers);
        curl_mime_free(mime);
    }
};

void setMethodAndBody(Transfer &t, const Request &request)
{
    // Upper case here makes "patch" and "PATCH" take the same branches and go out alike.
    const QByteArray method = request.method.toUpper();
    if (method == "HEAD") {
        // NOBODY alone turns the request into a HEAD; any body or parts the request holds are not
        // sent.
        curl_easy_setopt(t.curl, CURLOPT_NOBODY, 1L);
        return;
    }
    if (!request.multipart.isEmpty()) {
        t.mime = curl_mime_init(t.curl);
        for (const MultipartPart &p : request.multipart) {
            curl_mimepart *part = curl_mime_addpart(t.mime);
            curl_mime_name(part, t.str(p.name));
            // curl_mime_filedata also sets the part's file name from the local path, so
            // curl_mime_filename must come after it for the chosen name to win.
            if (!p.filePath.isEmpty())
                curl_mime_filedata(part, t.str(p.filePath));
            else
                curl_mime_data(part, p.data.constData(), size_t(p.data.size()));
            if (!p.fileName.isEmpty())
                curl_mime_filename(part, t.str(p.fileName));
            if (!p.contentType.isEmpty())
                curl_mime_type(part, p.contentType.constData());
            else if (!p.fileName.isEmpty())
                curl_mime_type(part, "application/octet-stream");
        }
        curl_easy_setopt(t.curl, CURLOPT_MIMEPOST, t.mime);
    } else if (!request.body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH") {
        // The explicit size lets a body contain zero bytes. POST, PUT and PATCH enter here even
        // when empty, so that they go out with a length of 0; constData() is not null for an empty
        // array, and libcurl therefore does not turn to a read callback for the data.
        curl_easy_setopt(t.curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps this pointer without copying, so `request.body` must stay alive and
        // unchanged until the transfer ends.
        curl_easy_setopt(t.curl, CURLOPT_POSTFIELDS, request.body.constData());
    }
    // The body options above switch libcurl to POST, so any other method has to be named again:
    // PUT, DELETE and the rest by their own name, and GET only when it carries a body or parts. A
    // plain GET or a POST needs nothing. libcurl copies the string, so `method` may end with this
    // function.
    if (method != "GET" && method != "POST")
        curl_easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, method.constData());
    else if (method == "GET" && (!request.body.isEmpty() || !request.multipart.isEmpty()))
        curl_easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, "GET");
}

void setHeaders(Transfer &t, const Request &request)
{
    bool hasExpect = false;
    for (const auto &[name, value] : request.headers) {
        if (sameName(name, "Accept-Encoding")) {
            // libcurl sends it and decodes the answer in the encodings it names.
            curl_easy_setopt(t.curl, CURLOPT_ACCEPT_ENCODING, t.str(QString::fromUtf8(value)));
            continue;
        }
        // Noted even when the value is empty, so a caller's own Expect header is the one that
        // counts.
        hasExpect = hasExpect || sameName(name, "Expect");
        // libcurl's notation for a header sent without a value is "Name;", whereas "Name:" with
        // nothing after it removes the header. curl_slist_append copies the line, so the local may
        // go.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        t.headers = curl_slist_append(t.headers, line.constData());
    }
    // No "Expect: 100-continue" round trip before bodies unless the caller asks for it.
    if (!hasExpect)
        t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(t.curl, CURLOPT_HTTPHEADER, t.headers);
}

void setConnection(Transfer &t, const Options &o)
{
    // Keeps libcurl from using signals for its time-outs, which is required when transfers run in
    // a program with several threads.
    curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
    // Neither the address nor a redirect may switch to another protocol (file://, ftp://...).
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // The connect limit runs inside the whole-request limit. A value of 0 means libcurl's own
    // default for connecting, but no limit at all for the whole request.
    curl_easy_setopt(t.curl, CURLOPT_CONNECTTIMEOUT_MS, long(o.connectTimeoutMs));
    curl_easy_setopt(t.curl, CURLOPT_TIMEOUT_MS, long(o.timeoutMs));
    curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
    // Set even when empty: an empty string tells libcurl to use no proxy, while leaving the option
    // unset would let environment variables such as https_proxy choose one.
    curl_easy_setopt(t.curl, CURLOPT_PROXY, t.str(o.proxy));
    if (!o.proxyUser.isEmpty()) {
        curl_easy_setopt(t.curl, CURLOPT_PROXYUSERNAME, t.str(o.proxyUser));
        curl_easy_setopt(t.curl, CURLOPT_PROXYPASSWORD, t.str(o.proxyPassword));
    }
    if (!o.basicUser.isEmpty()) {
        curl_easy_setopt(t.curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        // User and password go in separate options, so libcurl does not split a combined text at
        // its first colon.
        curl_easy_setopt(t.curl, CURLOPT_USERNAME, t.str(o.basicUser));
        curl_easy_setopt(t.curl, CURLOPT_PASSWORD, t.str(o.basicPassword));
    }
}

void setBlob(CURL *curl, CURLoption option, const QByteArray &data)
{
    // CURL_BLOB_COPY makes libcurl take its own copy during the call, so neither the array nor
    // this struct has to outlive it. The cast is needed because the field is a plain void pointer;
    // the data is only read.
    curl_blob blob{const_cast<char *>(data.constData()), size_t(data.size()), CURL_BLOB_COPY};
    curl_easy_setopt(curl, option, &blob);
}

void setTls(Transfer &t, const Options &o)
{
    setTlsPolicy(t.curl, t.str, o.verifyPeer, o.caFile, o.tlsMinimum == TlsMinimum::Tls13);
    const ClientCertificate &c = o.certificate;
    if (c.format == ClientCertificate::Format::None)
        return;
    // Checked beforehand so that the user gets the name of the file instead of a general TLS
    // error. The exception leaves perform() before anything is sent, and the Transfer there frees
    // what was set up.
    for (const QString &file : {c.certificateFile, c.keyFile})
        if (!file.isEmpty() && !QFileInfo(file).isReadable())
            throw HttpError(HttpError::Kind::Tls,
                            QStringLiteral("Arquivo do certificado não encontrado: %1").arg(file));
    // A file takes precedence over data in memory, for the certificate here and for the key below.
    // The type set next applies to either source.
    if (c.certificateFile.isEmpty())
        setBlob(t.curl, CURLOPT_SSLCERT_BLOB, c.certificateData);
    else
        curl_easy_setopt(t.curl, CURLOPT_SSLCERT, t.str(c.certificateFile));
    curl_easy_setopt(t.curl, CURLOPT_SSLCERTTYPE, c.format == ClientCertificate::Format::Pkcs12 ? "P12" : "PEM");
    // When both key sources are empty no key option is set, and libcurl looks for the key together
    // with the certificate, as in a PKCS#12 bundle or a PEM holding both.
    if (!c.keyFile.isEmpty())
        curl_easy_setopt(t.curl, CURLOPT_SSLKEY, t.str(c.keyFile));
    else if (!c.keyData.isEmpty())
        setBlob(t.curl, CURLOPT_SSLKEY_BLOB, c.keyData);
    if (!c.password.isEmpty())
        curl_easy_setopt(t.curl, CURLOPT_KEYPASSWD, t.str(c.password));
}

// A non-zero answer makes libcurl stop the transfer.
int transferProgress(void *user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *sink = static_cast<BodySink *>(user);
    // The last two parameters, the upload counters, are ignored, so the hook sees 0 received while
    // a request body is still going out.
    return sink->guard([&] { (*sink->progress)(qint64(received), qint64(total)); }) ? 0 : 1;
}

// A failure kept by a callback, thrown now that libcurl has returned; memory running out
// becomes a message the screens can show.
[[noreturn]] void rethrowFailure(const std::exception_ptr &failure, const QString &url)
{
    // Only bad_alloc is translated; any other exception, such as the HttpError of a failed write,
    // passes through with its type and message intact.
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        throw HttpError(HttpError::Kind::Other,
                        QStringLiteral("Memória insuficiente para receber a resposta de %1.").arg(url));
    }
}

QString readableSize(qint64 bytes)
{
    // Only exact multiples are shown in MB: 67108864 gives "64 MB", 1500000 gives "1500000 bytes".
    // The lower bound keeps 0, which also divides evenly, from reading as "0 MB".
    constexpr qint64 mega = 1024 * 1024;
    return bytes >= mega && bytes % mega == 0 ? QStringLiteral("%1 MB").arg(bytes / mega)
                                              : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

Response HttpClient::send(const Request &request)
{
    Response response;
    BodySink sink;
    // The sink points into the local `response`; this holds because perform() uses it only until
    // it returns.
    sink.memory = &response.body;
    sink.response = &response;
    return perform(request, sink);
}

Response HttpClient::download(const Request &request, QIODevice &file, QCryptographicHash *hash)
{
    Response response;
    BodySink sink;
    // `memory` stays null since writeBody prefers the file. On a failure or a passed limit, the
    // bytes written before it remain in the file, and the caller decides what to do with them.
    sink.file = &file;
    sink.hash = hash;
    sink.response = &response;
    return perform(request, sink);
}

Response HttpClient::perform(const Request &request, BodySink &sink)
{
    CURL *curl = m_impl->curl;
    if (!curl)
        throw HttpError(HttpError::Kind::Other, QStringLiteral("Falha ao iniciar o cliente HTTP."));
    if (!isHttpAddress(request.url)) {
        const QString text = QStringLiteral("Endereço inválido: %1").arg(request.url);
        if (m_log)
            m_log(QString::fromUtf8(maskSecrets(text.toUtf8(), m_secrets)));
        throw HttpError(HttpError::Kind::Other, text);
    }
    // Reset comes before every option: it clears what the previous request set, including pointers
    // to that call's strings, sink and error buffer, while open connections are kept. Each request
    // therefore has to apply all its options again, and a changed Options takes effect on the next
    // one.
    curl_easy_reset(curl);
    // Declared before the options are set, so its destructor also runs when setTls throws.
    Transfer t{curl, nullptr, nullptr, {}};
    Response &response = *sink.response;
    sink.limit = request.maxBodyBytes;
    sink.headOnly = request.method.toUpper() == "HEAD";
    curl_easy_setopt(curl, CURLOPT_URL, t.str(request.url));
    setConnection(t, m_options);
    setTls(t, m_options);
    setMethodAndBody(t, request);
    setHeaders(t, request);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    if (m_progress) {
        // The sink points at the client's own hook, so the hook must not be replaced while a
        // transfer is running.
        sink.progress = &m_progress;
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, transferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    // Starts empty so that a first byte of zero later means libcurl wrote no detail, and its
    // general text for the code is used instead.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    // Logged before the transfer, so a request that fails or hangs still leaves its trace.
    log(request);
    const CURLcode code = curl_easy_perform(curl);
    // The order of these checks matters: a callback that stops the transfer makes libcurl return
    // an error code too, and testing `code` first would hide the real cause behind a general
    // message.
    if (sink.failure)
        rethrowFailure(sink.failure, request.url);
    if (sink.tooLarge) {
        // Both values go into one arg() call. Chained calls would search the inserted address
        // again, and an escape in it such as "%2F" would be taken for the second marker.
        const QString text = QStringLiteral("A resposta de %1 passou do limite de %2 e foi recusada.")
                                 .arg(request.url, readableSize(sink.limit));
        if (m_log)
            m_log(QString::fromUtf8(maskSecrets(text.toUtf8(), m_secrets)));
        throw HttpError(HttpError::Kind::TooLarge, text);
    }
    if (code != CURLE_OK) {
        const HttpError::Kind kind = errorKind(code);
        const QString why = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
        const QString text = errorText(kind, request.url, why);
        if (m_log)
            m_log(QString::fromUtf8(maskSecrets(text.toUtf8(), m_secrets)));
        // The code and the bare text travel with the exception, apart from the message shown to
        // the user.
        throw HttpError(kind, text, int(code), why);
    }
    // Must be a long: curl_easy_getinfo writes this value through a pointer to long, and an int
    // would be too small where long is wider.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    log(response);
    return response;
}

void HttpClient::log(const Request &request) const
{
    if (!m_log)
        return;
    // Builds the text in two layers: headers with a secret name lose their whole value, then
    // maskSecrets runs over the complete text with the registered values, which covers the address
    // and the body.
    QByteArray text = request.method + ' ' + request.url.toUtf8();
    for (const auto &[name, value] : request.headers)
        text += "\n" + name + ": " + (isSecretName(name) ? QByteArray(kMask) : value);
    // libcurl builds this header from the options, so it is not in `request.headers`; the line
    // shows that basic authentication was used without showing the user or password.
    if (!m_options.basicUser.isEmpty())
        text += QByteArray("\nAuthorization: ") + kMask;
    // Parts are listed by name and file name only; their contents stay out of the log.
    for (const MultipartPart &p : request.multipart)
        text += "\n[parte " + p.name.toUtf8() +
                (p.fileName.isEmpty() ? QByteArray("]") : " arquivo " + p.fileName.toUtf8() + "]");
    if (!request.body.isEmpty())
        text += "\n\n" + request.body;
    m_log(QString::fromUtf8(maskSecrets(text, m_secrets)));
}

void HttpClient::log(const Response &response) const
{
    if (!m_log)
        return;
    QByteArray text = "HTTP " + QByteArray::number(response.status) + ' ' + response.reason;
    for (const auto &[name, value] : response.headers)
        text += "\n" + name + ": " + (isSecretName(name) ? QByteArray(kMask) : value);
    // After download() the body is empty, so only the status line and headers are logged.
    if (!response.body.isEmpty())
        text += "\n\n" + response.body;
    m_log(QString::fromUtf8(maskSecrets(text, m_secrets)));
}

} // namespace net
