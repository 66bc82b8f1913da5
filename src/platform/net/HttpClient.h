// A small blocking HTTP(S) client: any method, headers, bodies (JSON, form, multipart),
// basic auth, client certificates, TLS 1.2 minimum, timeouts, proxy and a masked log.
#pragma once

#include "platform/base/Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QCryptographicHash;
class QIODevice;

namespace net::detail {
struct BodySink;
}
#include <memory>

namespace net {

using Headers = QList<QPair<QByteArray, QByteArray>>;
using FormFields = QList<QPair<QString, QString>>;

// A transport failure: no connection, time-out, TLS refused, unreadable file. An answer
// with an HTTP error status is not an HttpError: it comes back as a Response.
class HttpError : public base::Error {
public:
    enum class Kind { Connection, Timeout, Tls, TooLarge, Other };
    HttpError(Kind kind, const QString &message, int code = 0, const QString &detail = {})
        : base::Error(message), m_kind(kind), m_code(code), m_detail(detail)
    {
    }
    Kind kind() const { return m_kind; }
    // libcurl's own code of the failure (0 when it did not come from libcurl) and its text:
    // callers that tell the user more than the kind (a refused certificate) read them.
    int code() const { return m_code; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    int m_code;
    QString m_detail;
};

// One part of a multipart/form-data body: either in-memory data or a file read at send time.
struct MultipartPart {
    QString name;
    QByteArray data;
    QString filePath;        // when set, the part's content is this file
    QString fileName;        // the file name the server sees; empty for a plain field
    QByteArray contentType;  // empty: text for fields, application/octet-stream for files

    static MultipartPart field(const QString &name, const QString &value);
    static MultipartPart file(const QString &name, const QString &filePath,
                              const QByteArray &contentType = {}, const QString &fileName = {});
    static MultipartPart bytes(const QString &name, const QByteArray &data, const QString &fileName,
                               const QByteArray &contentType = {});
};

// The largest answer body kept in memory unless a request says otherwise: far above any answer
// of the services this system talks to, far below what would exhaust the computer.
inline constexpr qint64 kDefaultMaxBodyBytes = 64LL * 1024 * 1024;

struct Request {
    QByteArray method = "GET";  // GET, POST, PUT, PATCH, DELETE, HEAD or any other token
    QString url;
    Headers headers;
    QByteArray body;
    QList<MultipartPart> multipart;  // when not empty, sent as multipart/form-data instead of body
    // An answer body larger than this is refused (HttpError of kind TooLarge): as soon as its
    // Content-Length announces it, or when that many bytes arrived.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;

    Request() = default;
    Request(const QByteArray &method, const QString &url) : method(method), url(url) {}

    // Replaces a header of the same name (case-insensitive) or appends it.
    void setHeader(const QByteArray &name, const QByteArray &value);
    // Body helpers that also set Content-Type.
    void setJson(const QByteArray &json);
    void setForm(const FormFields &fields);
};

struct Response {
    int status = 0;
    QByteArray reason;  // reason phrase of the status line
    Headers headers;    // in arrival order
    QByteArray body;

    // First header of that name, case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool ok() const { return status >= 200 && status < 300; }
};

struct ClientCertificate {
    enum class Format { None, Pem, Pkcs12 };
    Format format = Format::None;
    QString certificateFile;  // PEM certificate, or the PKCS#12 file
    QString keyFile;          // PEM private key; empty when it is inside certificateFile
    QString password;         // key or PKCS#12 password
    // In memory instead of files (a certificate loaded from the secret store never touches the
    // disk): used when certificateFile is empty; keyData likewise for keyFile.
    QByteArray certificateData = {};
    QByteArray keyData = {};
};

// The oldest TLS protocol a connection accepts.
enum class TlsMinimum { Tls12, Tls13 };

struct Options {
    int connectTimeoutMs = 30000;
    int timeoutMs = 60000;  // whole request; 0 means none
    QString proxy;          // "host:port" or a URL; empty: direct connection
    QString proxyUser;
    QString proxyPassword;
    QString basicUser;      // basic authentication when not empty
    QString basicPassword;
    ClientCertificate certificate;
    QString caFile;         // extra trusted CA (PEM); empty: the system's store
    bool verifyPeer = true;
    bool followRedirects = false;
    TlsMinimum tlsMinimum = TlsMinimum::Tls12;
};

// application/x-www-form-urlencoded text of the fields ("a=1&b=x+y").
QByteArray formEncode(const FormFields &fields);

// One client serves one thread at a time; it keeps its connection open between requests.
class HttpClient {
public:
    using LogHook = std::function<void(const QString &line)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    Options &options() { return m_options; }
    const Options &options() const { return m_options; }

    // Blocks until the whole answer arrived; throws HttpError on transport failures and when
    // the body passes request.maxBodyBytes.
    Response send(const Request &request);
    // As send, but the body goes to `file` (open for writing) as it arrives, and to `hash` when
    // given, instead of memory: for large downloads. Response::body stays empty. The body is
    // written whatever the status; a write failure throws HttpError.
    Response download(const Request &request, QIODevice &file, QCryptographicHash *hash = nullptr);

    // Receives one line per request and per answer, with every secret masked.
    void setLogHook(LogHook hook) { m_log = std::move(hook); }
    // A value that must never reach the log (a client secret, a token); masked wherever it appears.
    void addSecret(const QString &value);
    // Called while an answer arrives with the bytes received so far and the expected total
    // (0 while unknown), so that a window can show a download's progress.
    using ProgressHook = std::function<void(qint64 received, qint64 total)>;
    void setProgressHook(ProgressHook hook) { m_progress = std::move(hook); }

private:
    struct Impl;
    Response perform(const Request &request, detail::BodySink &sink);
    void log(const Request &request) const;
    void log(const Response &response) const;

    std::unique_ptr<Impl> m_impl;
    Options m_options;
    LogHook m_log;
    ProgressHook m_progress;
    QList<QByteArray> m_secrets;
};

} // namespace net
