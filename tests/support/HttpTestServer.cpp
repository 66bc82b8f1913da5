// An HTTP(S) server on 127.0.0.1 for tests: records every request and answers as the test says.
#include "support/HttpTestServer.h"

#include "support/OpenSslTestUtil.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

// Each accepted socket is served on a worker thread of the listener: an optional TLS handshake,
// then a loop that parses a request, records it, picks a reply and writes it, until the peer hangs
// up, a reply ends the connection or the listener stops. Parsing goes through a buffer that keeps
// bytes read past one request for the next. The mutex guards the scripted replies, the handler and
// the recorded requests, which workers share with the test thread. Streamed bodies repeat one
// fixed block, which the digest function cuts in the same way, so a download can be checked
// without being held.
bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One accepted connection, plain or TLS, with a read buffer for parsing.
class Connection {
public:
    Connection(int fd, SSL *ssl) : m_fd(fd), m_ssl(ssl) {}
    // Ends the TLS session but leaves the descriptor open: the listener closes it after the
    // handler returns, and closing it here too could hit a number already reused.
    ~Connection()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
    }
    bool fill() { return receiveInto(m_fd, m_ssl, m_buffer); }
    // Reads up to and including the delimiter; false at end of stream.
    bool readUntil(const QByteArray &delimiter, QByteArray &out)
    {
        qsizetype at;
        // The search covers the whole buffer again after a refill, so a delimiter split between
        // two reads is still found.
        while ((at = m_buffer.indexOf(delimiter)) < 0)
            if (!fill())
                return false;
        out = m_buffer.left(at + delimiter.size());
        // What follows the delimiter stays buffered; after a request head these bytes are the
        // start of the body.
        m_buffer.remove(0, at + delimiter.size());
        return true;
    }
    bool readExactly(qsizetype size, QByteArray &out)
    {
        while (m_buffer.size() < size)
            if (!fill())
                return false;
        out = m_buffer.left(size);
        m_buffer.remove(0, size);
        return true;
    }
    bool write(const QByteArray &data) { return sendAll(m_fd, m_ssl, data); }

private:
    int m_fd;
    SSL *m_ssl;
    QByteArray m_buffer;
};

// Decodes a chunked body. For "5\r\nhello\r\n0\r\n\r\n", size 5 reads 7 bytes and keeps "hello";
// size 0 then reads the final CRLF and ends the body.
bool readChunked(Connection &c, QByteArray &body)
{
    for (;;) {
        QByteArray line;
        if (!c.readUntil("\r\n", line))
            return false;
        bool ok = false;
        // The size is hexadecimal and may carry an extension after a semicolon, which is dropped:
        // "1a;x=y" gives 26.
        const qsizetype size = line.trimmed().split(';').first().toLongLong(&ok, 16);
        if (!ok)
            return false;
        QByteArray chunk;
        // The two extra bytes are the CRLF after the data. They must be consumed even for the zero
        // chunk, or they would stand in front of the next request on this connection.
        if (!c.readExactly(size + 2, chunk))
            return false;
        if (size == 0)
            return true;  // trailers are not used by any client of ours
        body += chunk.left(size);
    }
}

// Reads one request; false when the peer closed the connection or sent garbage.
bool readRequest(Connection &c, RecordedRequest &request)
{
    QByteArray head;
    if (!c.readUntil("\r\n\r\n", head))
        return false;
    // Splitting at '\n' leaves a '\r' on the lines, which the trimming below removes; the empty
    // lines at the end have no colon and are skipped.
    QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.takeFirst().trimmed().split(' ');
    if (first.size() < 3)
        return false;
    request.method = first.at(0);
    request.target = first.at(1);
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (const qsizetype colon = line.indexOf(':'); colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Must come before the body is read: a client that sent this header may hold the body back
    // until it sees the interim answer.
    if (sameName(request.header("Expect"), "100-continue") && !c.write("HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    if (sameName(request.header("Transfer-Encoding"), "chunked"))
        return readChunked(c, request.body);
    // An absent header converts to 0, which means a request without a body.
    const qsizetype length = request.header("Content-Length").toLongLong();
    return length == 0 || c.readExactly(length, request.body);
}

// Sends a streamed body block by block; false when the client hung up (a refused download).
bool writeStreamed(Connection &c, qint64 size)
{
    const QByteArray &chunk = streamedChunk();
    for (qint64 sent = 0; sent < size; sent += chunk.size()) {
        // The last block is cut to what remains: 2621440 bytes go out as 1048576, 1048576 and
        // 524288.
        const qint64 part = std::min<qint64>(chunk.size(), size - sent);
        if (!c.write(part == chunk.size() ? chunk : chunk.left(qsizetype(part))))
            return false;
    }
    return true;
}

// Builds the head and the in-memory body; a streamed body is sent separately afterwards. A HEAD
// reply still announces the body's size but leaves the bytes out.
QByteArray serialize(const HttpReply &reply, bool headRequest)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        hasLength = hasLength || sameName(name, "Content-Length");
        out += name + ": " + value + "\r\n";
    }
    // With no length given, the end of the connection is what marks the end of the body, so the
    // client is told to expect it.
    if (reply.streamedSize >= 0 && reply.streamedUnannounced)
        out += "Connection: close\r\n";
    else if (!hasLength)
        out += "Content-Length: " +
               QByteArray::number(reply.streamedSize >= 0 ? reply.streamedSize : reply.body.size()) + "\r\n";
    out += "\r\n";
    if (!headRequest)
        out += reply.body;
    return out;
}

} // namespace

// With repeated headers the first one wins; headerCount() shows whether there were more.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (sameName(header.first, name))
            return header.second;
    return {};
}

int RecordedRequest::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &header : headers)
        count += sameName(header.first, name) ? 1 : 0;
    return count;
}

QByteArray RecordedRequest::path() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray RecordedRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

HttpReply HttpReply::json(int status, const QByteArray &body)
{
    return HttpReply{status, {{"Content-Type", "application/json"}}, body, 0};
}

HttpReply HttpReply::text(int status, const QByteArray &body)
{
    return HttpReply{status, {{"Content-Type", "text/plain; charset=utf-8"}}, body, 0};
}

HttpReply HttpReply::streamed(qint64 size, bool announced)
{
    HttpReply reply{200, {{"Content-Type", "application/octet-stream"}}, {}, 0};
    // A size of 0 or more is what marks a reply as streamed; the default of -1 means the body
    // field is sent.
    reply.streamedSize = size;
    reply.streamedUnannounced = !announced;
    return reply;
}

const QByteArray &streamedChunk()
{
    // Built once, on first use; C++ makes this initialization thread-safe, which matters because
    // several workers may ask for it together.
    static const QByteArray chunk = [] {
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The shifted term makes neighbouring runs of 256 bytes differ: byte 0 is 0, while byte
        // 256 is 1.
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((i * 31 + (i >> 8)) & 0xff);
        return block;
    }();
    return chunk;
}

QByteArray streamedSha256(qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray &chunk = streamedChunk();
    // Advances and cuts exactly as writeStreamed() does; the two must change together or the
    // digests no longer match.
    for (qint64 done = 0; done < size; done += chunk.size())
        hash.addData(QByteArrayView(chunk.constData(), qsizetype(std::min<qint64>(chunk.size(), size - done))));
    return hash.result().toHex();
}

qint64 residentMemoryBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives the figure in kB: "VmRSS: 12345 kB" becomes 12345 * 1024 = 12641280. The
    // result is 0 when the file or the line is not there.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

qint64 residentMemoryAllowance()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(320) * 1024 * 1024; // the default quarantine (256 MB) and the shadow of what is live
#else
    return 0;
#endif
}

TestCertificate TestCertificate::create(const QString &commonName)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    // The stored version counts from zero, so 2 means X.509 v3, which the extensions below
    // require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentMSecsSinceEpoch() % 1000000000));
    // Starting an hour in the past tolerates a small difference between clocks.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()),
                               -1, -1, 0);
    // The issuer equals the subject and the certificate's own key signs it, so a client can verify
    // it by trusting this same certificate.
    X509_set_issuer_name(cert, name);
    // Clients match the host they connect to against these names, and baseUrl() uses the IP
    // address.
    ossl::addExtension(cert, cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    ossl::addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());

    TestCertificate out{ossl::certificatePem(cert), ossl::privateKeyPem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

QString TestCertificate::writePem(const QString &dir, const QString &base) const
{
    const QString certPath = QDir(dir).filePath(base + QStringLiteral(".crt"));
    ossl::writeFile(certPath, certificatePem);
    ossl::writeFile(QDir(dir).filePath(base + QStringLiteral(".key")), keyPem);
    return certPath;
}

QString TestCertificate::writePkcs12(const QString &dir, const QString &base, const QString &password) const
{
    X509 *cert = ossl::readCertificatePem(certificatePem);
    EVP_PKEY *key = ossl::readPrivateKeyPem(keyPem);
    const QByteArray bytes = ossl::pkcs12(key, cert, nullptr, password);
    EVP_PKEY_free(key);
    X509_free(cert);
    const QString path = QDir(dir).filePath(base + QStringLiteral(".p12"));
    ossl::writeFile(path, bytes);
    return path;
}

// One context serves the whole life of the server; serve() makes a session from it for each
// connection.
struct HttpTestServer::Tls {
    explicit Tls(const TlsSettings &tls);
    ~Tls() { SSL_CTX_free(ctx); }
    SSL_CTX *ctx = nullptr;
};

HttpTestServer::Tls::Tls(const TlsSettings &tls) : ctx(SSL_CTX_new(TLS_server_method()))
{
    if (!ossl::useCertificate(ctx, tls.server.certificatePem, tls.server.keyPem)) {
        // The destructor does not run when a constructor throws, so the context is freed by hand.
        SSL_CTX_free(ctx);
        throw std::runtime_error("test server: cannot load its certificate");
    }
    if (tls.maxVersion) {
        SSL_CTX_set_security_level(ctx, 0);  // lets the old protocol be offered at all
        SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx, tls.maxVersion);
    }
    if (!tls.trustedClientCaFile.isEmpty()) {
        SSL_CTX_load_verify_locations(ctx, QFile::encodeName(tls.trustedClientCaFile).constData(), nullptr);
        // Without the second flag, a client that presents no certificate would still be accepted.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        // A client that reconnects resumes its session; with client certificates verified,
        // OpenSSL refuses that resumption ("internal error") unless the sessions have a context.
        static const unsigned char context[] = "rida-test-server";
        SSL_CTX_set_session_id_context(ctx, context, sizeof context - 1);
    }
}

HttpTestServer::HttpTestServer() = default;

HttpTestServer::HttpTestServer(const TlsSettings &tls) : m_tls(std::make_unique<Tls>(tls)) {}

// Defined here, where Tls is a complete type, as the unique_ptr holding it needs in order to
// delete it.
HttpTestServer::~HttpTestServer() = default;

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

void HttpTestServer::enqueue(const HttpReply &reply)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(reply);
}

void HttpTestServer::setHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

QList<RecordedRequest> HttpTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

RecordedRequest HttpTestServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last();
}

// Records the request before choosing its reply, so a request whose answer is then dropped or
// delayed is already visible to the test.
HttpReply HttpTestServer::replyFor(const RecordedRequest &request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        if (!m_queue.empty()) {
            HttpReply reply = m_queue.front();
            m_queue.pop_front();
            return reply;
        }
        // Copied under the lock but called after its release, so a handler may itself call
        // requests() or enqueue() without deadlock, and a slow one does not block other
        // connections.
        handler = m_handler;
    }
    return handler ? handler(request) : HttpReply::text(404, "no reply scripted");
}

void HttpTestServer::serve(int fd)
{
    SSL *ssl = nullptr;
    QString subject, version;
    if (m_tls) {
        ssl = SSL_new(m_tls->ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            version = QString::fromLatin1(SSL_get_version(ssl));
            // This call hands over a reference of its own, hence the X509_free() below.
            if (X509 *peer = SSL_get1_peer_certificate(ssl)) {
                char line[256];
                X509_NAME_oneline(X509_get_subject_name(peer), line, sizeof line);
                subject = QString::fromUtf8(line).remove(0, 1);  // "/CN=x" -> "CN=x"
                X509_free(peer);
            }
        } else {
            SSL_free(ssl);
            ssl = nullptr;
            ERR_clear_error();
            version = QStringLiteral("failed");
        }
    }
    if (!m_tls || ssl) {
        Connection connection(fd, ssl);
        RecordedRequest request;
        while (!m_listener.stopping() && readRequest(connection, request)) {
            request.clientCertificateSubject = subject;
            request.tlsVersion = version;
            const HttpReply reply = replyFor(request);
            // Waits on the listener rather than sleeping, so destroying the server cuts a long
            // delay short.
            if (reply.delayMs > 0 && m_listener.waitStopped(std::chrono::milliseconds(reply.delayMs)))
                break;
            if (reply.dropConnection)
                break;
            const bool head = request.method == "HEAD";
            if (!connection.write(serialize(reply, head)) || sameName(request.header("Connection"), "close"))
                break;
            if (reply.streamedSize >= 0 && !head &&
                (!writeStreamed(connection, reply.streamedSize) || reply.streamedUnannounced))
                break;
            // Parsing appends headers and chunked data to the record, so without a fresh one the
            // previous request would leak into the next.
            request = RecordedRequest{};
        }
    }
}

} // namespace testsupport
