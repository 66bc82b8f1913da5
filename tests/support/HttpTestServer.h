// An HTTP(S) server on 127.0.0.1 for tests: records every request and answers as the test says.
#pragma once

#include "support/LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace testsupport {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path with query, as sent ("/cob/ABC?x=1"); absolute URL through a proxy
    HttpHeaders headers;
    QByteArray body;
    QString clientCertificateSubject;  // "CN=..." of the client certificate, TLS only
    QString tlsVersion;                // "TLSv1.3" ..., TLS only

    QByteArray header(const QByteArray &name) const;  // case-insensitive, empty when absent
    int headerCount(const QByteArray &name) const;
    QByteArray path() const;   // target without the query
    QByteArray query() const;  // after '?', empty when none
};

struct HttpReply {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    int delayMs = 0;  // wait before answering (time-out tests)
    // A body too large to hold: `streamedSize` bytes made as they are sent (see streamedChunk),
    // announced by Content-Length or, when `streamedUnannounced`, ended by closing the connection.
    qint64 streamedSize = -1;
    bool streamedUnannounced = false;
    // Closes the connection instead of answering (an answer lost on the way back).
    bool dropConnection = false;

    static HttpReply json(int status, const QByteArray &body);
    static HttpReply text(int status, const QByteArray &body);
    static HttpReply streamed(qint64 size, bool announced = true);
};

// The bytes of a streamed body: one block of varied bytes repeated, so that the body can be made
// and checked at any size without being held.
const QByteArray &streamedChunk();
// The SHA-256 digest (hex) of a streamed body of `size` bytes.
QByteArray streamedSha256(qint64 size);
// The resident memory of this process, from the kernel's own count: shows that a streamed body
// is not held.
qint64 residentMemoryBytes();
// What a flat-memory check allows on top of its own margin: nothing in a normal build; under the
// address sanitizer, the freed blocks it holds back to catch late use and its shadow memory.
qint64 residentMemoryAllowance();

// A self-signed certificate made with OpenSSL for 127.0.0.1, written as PEM (and PKCS#12) files.
struct TestCertificate {
    QByteArray certificatePem;
    QByteArray keyPem;

    static TestCertificate create(const QString &commonName);
    // Writes <dir>/<base>.crt and <dir>/<base>.key; returns the certificate path.
    QString writePem(const QString &dir, const QString &base) const;
    // Writes <dir>/<base>.p12 protected by the password; returns its path.
    QString writePkcs12(const QString &dir, const QString &base, const QString &password) const;
};

struct TlsSettings {
    TestCertificate server;
    QString trustedClientCaFile{};  // set: a client certificate signed by it is required
    int maxVersion = 0;           // e.g. TLS1_1_VERSION to play an outdated peer; 0: no limit
};

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const RecordedRequest &)>;

    HttpTestServer();                             // plain HTTP
    explicit HttpTestServer(const TlsSettings &tls);  // HTTPS
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    quint16 port() const { return m_listener.port(); }
    QString baseUrl() const;  // "http://127.0.0.1:<port>" or "https://..."

    // Scripted replies are used first, in order; then the handler; then 404.
    void enqueue(const HttpReply &reply);
    void setHandler(Handler handler);

    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    int connectionsAccepted() const { return m_listener.connectionsAccepted(); }

private:
    struct Tls;
    void serve(int fd);
    HttpReply replyFor(const RecordedRequest &request);

    std::unique_ptr<Tls> m_tls;
    mutable std::mutex m_mutex;
    std::deque<HttpReply> m_queue;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    // Last: its workers use everything above, so it is made after and stopped before all of it.
    LoopbackListener m_listener{"test server", [this](int fd) { serve(fd); }};
};

} // namespace testsupport
