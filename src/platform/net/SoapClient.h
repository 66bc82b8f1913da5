// The SOAP 1.2 transport every tax-authority service shares: the envelope, mutual TLS with the
// issuer's A1 certificate, proxy, time-out, and what the answer's HTTP status and body were.
#pragma once

#include "platform/base/Error.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace net {

// The TLS protocol choice of the fiscal settings, stored by its ordinal.
enum class SslType { All, SSLv2, SSLv3, TLSv1, TLSv1_1, TLSv1_2, TLSv1_3, SSHv2 };

// The protocol actually used for a choice: the tax authorities accept nothing older than TLS 1.2,
// so every older (or undetermined) choice becomes TLSv1_2; TLSv1_3 stays.
SslType effectiveSslType(SslType requested);

// The SOAP 1.2 namespace and the content type of a SOAP 1.2 request.
inline constexpr char kSoap12Namespace[] = "http://www.w3.org/2003/05/soap-envelope";
QByteArray soapContentType(const QString &soapAction);

// `<soap12:Envelope>` with an optional Header (holding `headerXml` inside `headerElement` with
// xmlns = `serviceNamespace`) and a Body holding `message` inside `bodyElement` (same xmlns).
// `message` is a document's XML without its declaration; a declaration in it is dropped.
QByteArray buildSoapEnvelope(const QByteArray &message, const QString &serviceNamespace,
                             const QByteArray &bodyElement = "nfeDadosMsg", const QByteArray &headerXml = {},
                             const QByteArray &headerElement = "nfeCabecMsg");

// The content of the first element of the answer whose local name is one of `elements`, as the
// answer wrote it (its inner XML); empty when none is there.
QByteArray extractSoapResult(const QByteArray &answer, const QList<QByteArray> &elements);
// The text of a SOAP fault's Reason (or of a SOAP 1.1 faultstring); empty when the answer is no fault.
QString soapFaultText(const QByteArray &answer);

// A failed exchange: no answer (connection, time-out, TLS), an HTTP error status or a SOAP fault.
// The raw answer body, when there was one, stays readable.
class SoapError : public base::Error {
public:
    enum class Kind { Connection, Timeout, Tls, Http, Fault, Other };
    SoapError(Kind kind, const QString &message) : base::Error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct SoapSettings {
    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QString proxyPass;
    int timeOutMs = 5000;  // whole exchange; also the connection's limit
    // The issuer's A1 certificate for the TLS handshake: the PKCS#12 bytes and their password,
    // or, when certificatePem is set, the certificate (and its chain) and the key as PEM.
    QByteArray pfxData;
    QString pfxPassword;
    QByteArray certificatePem;
    QByteArray privateKeyPem;
    QString caFile;         // trusted CA of the servers (PEM); empty: the system's store
    // Where the user sets caFile ("…› Arquivo CA"): a server the client cannot verify names it.
    QString caSetting;
    bool verifyPeer = true;
};

// One client serves one thread at a time.
class SoapClient {
public:
    SoapClient();

    SoapSettings &settings() { return m_settings; }
    const SoapSettings &settings() const { return m_settings; }

    // Stores the choice as it will be used (see effectiveSslType): reading it back tells the truth.
    void setSslType(SslType type) { m_sslType = effectiveSslType(type); }
    SslType sslType() const { return m_sslType; }

    // Posts the envelope to `url` with the SOAP action in the content type and returns the
    // answer body. Throws SoapError: transport failures with their Portuguese text, an HTTP error
    // status or a SOAP fault with the raw body kept (rawAnswer()).
    QByteArray send(const QString &url, const QString &soapAction, const QByteArray &envelope);

    // After send: the HTTP status (0 when no answer came), the transport's own failure code
    // (0 when the exchange went through) and the answer body as it arrived.
    int httpResultCode() const { return m_httpResultCode; }
    int internalErrorCode() const { return m_internalErrorCode; }
    QByteArray rawAnswer() const { return m_rawAnswer; }

    // One line per request and answer, with the passwords masked; certificates never reach it.
    void setLogHook(HttpClient::LogHook hook) { m_http.setLogHook(std::move(hook)); }
    // What the HTTP layer would use for these settings (the proxy address, the time-out ...).
    Options httpOptions() const;

private:
    [[noreturn]] void fail(const HttpError &error, const QString &url);

    HttpClient m_http;
    SoapSettings m_settings;
    SslType m_sslType = SslType::TLSv1_2;
    int m_httpResultCode = 0;
    int m_internalErrorCode = 0;
    QByteArray m_rawAnswer;
};

} // namespace net
