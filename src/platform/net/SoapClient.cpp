// The SOAP 1.2 transport of the tax-authority services, over HttpClient.
#include "platform/net/SoapClient.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <curl/curl.h>

namespace net {

// Wraps a request in a SOAP 1.2 envelope, posts it and sorts the outcome into an answer or a
// SoapError. A caller builds the envelope with buildSoapEnvelope, passes it to SoapClient::send
// and cuts the wanted element out of the returned body with extractSoapResult. send rebuilds the
// HTTP options from the settings on each call, hands transport errors to fail, and then looks for
// a SOAP fault before judging the HTTP status. Status, failure code and raw body stay in the
// client until the next send. Any requested protocol other than TLS 1.3 becomes TLS 1.2.
SslType effectiveSslType(SslType requested)
{
    return requested == SslType::TLSv1_3 ? SslType::TLSv1_3 : SslType::TLSv1_2;
}

QByteArray soapContentType(const QString &soapAction)
{
    // SOAP 1.2 carries the action as a parameter of the content type, where SOAP 1.1 had a
    // separate SOAPAction header. With no action the parameter is left out.
    QByteArray type = "application/soap+xml; charset=utf-8";
    if (!soapAction.isEmpty())
        type += "; action=\"" + soapAction.toUtf8() + '"';
    return type;
}

namespace {

// The message without an XML declaration: it goes inside the envelope's body.
QByteArray withoutDeclaration(const QByteArray &xml)
{
    // Trimmed first so that blanks before the declaration do not hide it. XML allows a declaration
    // only at the very start of a document, so one inside the body would make the envelope
    // ill-formed.
    QByteArray out = xml.trimmed();
    if (out.startsWith("<?xml")) {
        const qsizetype end = out.indexOf("?>");
        // A declaration that is not closed leaves no message at all, giving an empty body element.
        out = end < 0 ? QByteArray() : out.mid(end + 2).trimmed();
    }
    return out;
}

// The namespace is declared as the default one, so unprefixed content without its own xmlns
// inherits it. Nothing is escaped: the content must already be well-formed XML.
QByteArray wrapped(const QByteArray &element, const QByteArray &ns, const QByteArray &content)
{
    return '<' + element + " xmlns=\"" + ns + "\">" + content + "</" + element + '>';
}

} // namespace

QByteArray buildSoapEnvelope(const QByteArray &message, const QString &serviceNamespace,
                             const QByteArray &bodyElement, const QByteArray &headerXml,
                             const QByteArray &headerElement)
{
    const QByteArray ns = serviceNamespace.toUtf8();
    QByteArray out = R"(<?xml version="1.0" encoding="utf-8"?>)"
                     R"(<soap12:Envelope xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                     R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:soap12=")" +
                     QByteArray(kSoap12Namespace) + "\">";
    // The Header must come before the Body. headerXml goes in as given, so unlike the message it
    // must arrive without a declaration.
    if (!headerXml.isEmpty())
        out += "<soap12:Header>" + wrapped(headerElement, ns, headerXml) + "</soap12:Header>";
    out += "<soap12:Body>" + wrapped(bodyElement, ns, withoutDeclaration(message)) + "</soap12:Body>";
    out += "</soap12:Envelope>";
    return out;
}

// Cut out of the bytes as they came, not re-serialised: a signed protocol inside the answer must
// keep every byte its signature covers.
QByteArray extractSoapResult(const QByteArray &answer, const QList<QByteArray> &elements)
{
    // The names are tried in the order given: an earlier name wins even when a later one stands
    // nearer the start of the answer.
    for (const QByteArray &name : elements) {
        // The lookahead makes the name end there, so "retorno" does not match "<retornoEnvio>".
        // Any namespace prefix is accepted.
        const QRegularExpression open(QStringLiteral("<(?:[\\w.-]+:)?%1(?=[\\s/>])").arg(QString::fromUtf8(name)));
        // Latin-1 turns each byte into one character, so match positions are also byte offsets
        // into the answer. Decoding as UTF-8 would shift them after the first accented letter.
        const QRegularExpressionMatch start = open.match(QString::fromLatin1(answer));
        if (!start.hasMatch())
            continue;
        const qsizetype tagEnd = answer.indexOf('>', start.capturedEnd());
        // A self-closing element, or a tag cut short, counts as found but empty; the remaining
        // names are not tried.
        if (tagEnd < 0 || answer.at(tagEnd - 1) == '/')
            return {};
        // The prefix is what lies between "<" and the name: "<soap:retorno" has 13 characters, so
        // 13 - 1 - 7 leaves the 5 of "soap:". The closing tag must carry the same one.
        const QByteArray prefix = start.captured().mid(1, start.capturedLength() - 1 - name.size()).toLatin1();
        const qsizetype close = answer.indexOf("</" + prefix + name, tagEnd);
        if (close < 0)
            return {};
        return answer.mid(tagEnd + 1, close - tagEnd - 1).trimmed();
    }
    return {};
}

QString soapFaultText(const QByteArray &answer)
{
    QXmlStreamReader xml(answer);
    bool inFault = false;
    // Malformed XML also ends the loop, so an HTML error page normally yields no fault and send
    // goes on to the HTTP status.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The local name is compared without its prefix, so the prefix a server picks for the SOAP
        // namespace does not matter.
        const auto name = xml.name();
        if (name == QLatin1String("Fault"))
            inFault = true;
        else if (inFault && (name == QLatin1String("Text") || name == QLatin1String("faultstring")))
            return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    // send reads an empty string as "no fault", so a fault with neither text element needs a
    // placeholder.
    return inFault ? QStringLiteral("(sem descrição)") : QString();
}

SoapClient::SoapClient() = default;

Options SoapClient::httpOptions() const
{
    Options o;
    o.timeoutMs = m_settings.timeOutMs;
    o.connectTimeoutMs = m_settings.timeOutMs;
    // Host "proxy.local" with port "8080" gives "proxy.local:8080"; without a port the host stands
    // alone.
    if (!m_settings.proxyHost.isEmpty())
        o.proxy = m_settings.proxyPort.isEmpty() ? m_settings.proxyHost
                                                 : m_settings.proxyHost + ':' + m_settings.proxyPort;
    o.proxyUser = m_settings.proxyUser;
    o.proxyPassword = m_settings.proxyPass;
    // PEM wins when both forms are set. With neither, no client certificate is filled in, the same
    // condition fail uses to say that none was given.
    if (!m_settings.certificatePem.isEmpty()) {
        o.certificate.format = ClientCertificate::Format::Pem;
        o.certificate.certificateData = m_settings.certificatePem;
        o.certificate.keyData = m_settings.privateKeyPem;
    } else if (!m_settings.pfxData.isEmpty()) {
        o.certificate.format = ClientCertificate::Format::Pkcs12;
        o.certificate.certificateData = m_settings.pfxData;
        o.certificate.password = m_settings.pfxPassword;
    }
    o.caFile = m_settings.caFile;
    o.verifyPeer = m_settings.verifyPeer;
    // setSslType has already reduced the choice to TLS 1.2 or 1.3, so these two cases cover it.
    o.tlsMinimum = m_sslType == SslType::TLSv1_3 ? TlsMinimum::Tls13 : TlsMinimum::Tls12;
    return o;
}

QByteArray SoapClient::send(const QString &url, const QString &soapAction, const QByteArray &envelope)
{
    // Cleared first, so that a failed exchange does not show the status or body of the one before.
    m_httpResultCode = 0;
    m_internalErrorCode = 0;
    m_rawAnswer.clear();
    // Taken afresh each time, so changes to the settings or the TLS choice apply from the next
    // send.
    m_http.options() = httpOptions();
    // Both passwords are registered before the request goes out, because its log lines must
    // already mask them.
    m_http.addSecret(m_settings.pfxPassword);
    m_http.addSecret(m_settings.proxyPass);

    Request request("POST", url);
    request.body = envelope;
    request.setHeader("Content-Type", soapContentType(soapAction));
    Response response;
    try {
        response = m_http.send(request);
    } catch (const HttpError &error) {
        // fail does not return, so the code below runs only with a real response.
        fail(error, url);
    }
    // Stored before the checks below can throw, so the caller can still read status and body after
    // a SoapError.
    m_httpResultCode = response.status;
    m_rawAnswer = response.body;
    // Faults usually arrive with an HTTP error status. Looking for the fault first reports the
    // service's own explanation instead of a bare number, and also catches a fault sent with
    // status 200.
    const QString fault = soapFaultText(response.body);
    if (!fault.isEmpty())
        throw SoapError(SoapError::Kind::Fault,
                        QStringLiteral("O serviço %1 respondeu com falha SOAP (HTTP %2): %3")
                            .arg(url)
                            .arg(response.status)
                            .arg(fault));
    if (!response.ok())
        throw SoapError(SoapError::Kind::Http, QStringLiteral("O serviço %1 respondeu com erro HTTP %2 %3.")
                                                   .arg(url)
                                                   .arg(response.status)
                                                   .arg(QString::fromUtf8(response.reason)));
    return response.body;
}

namespace {

QString seconds(int ms)
{
    // Portuguese text takes a decimal comma: 5000 ms gives "5" and 2500 ms gives "2,5".
    return QString::number(ms / 1000.0, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A server that refuses the client's certificate (or receives none) ends the handshake with an
// alert. Under TLS 1.3 the client has already finished its side by then and learns it only on
// its next read or write: as the alert, as the connection reset or closed while the request goes
// out. Without a certificate of our own, such an end can only be that refusal.
bool tlsRefused(const HttpError &error, const QString &url, bool withoutCertificate)
{
    if (error.kind() == HttpError::Kind::Tls)
        return true;
    // These codes also occur on ordinary broken connections, so they count as a refusal only
    // together with the conditions below.
    const bool afterHandshake =
        error.code() == CURLE_SEND_ERROR || error.code() == CURLE_RECV_ERROR || error.code() == CURLE_GOT_NOTHING;
    const QString why = error.detail();
    if (why.contains(QLatin1String("CONNECT tunnel")))  // the proxy refused: no TLS was tried
        return false;
    return url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) && afterHandshake &&
           (withoutCertificate || why.contains(QLatin1String("alert")) ||
            why.contains(QLatin1String("reset by peer")) || why.contains(QLatin1String("certificate"), Qt::CaseInsensitive));
}

} // namespace

void SoapClient::fail(const HttpError &error, const QString &url)
{
    // Recorded before any throw, so internalErrorCode() is valid whichever branch is taken.
    m_internalErrorCode = error.code();
    const QString why = QStringLiteral("\r\n") + error.detail();
    if (error.kind() == HttpError::Kind::Timeout)
        throw SoapError(SoapError::Kind::Timeout,
                        QStringLiteral("Tempo limite de %1 segundos esgotado sem resposta de %2.")
                                .arg(seconds(m_settings.timeOutMs), url) +
                            why);
    // The server's certificate chain is not one the client trusts: the fault lies in the trusted
    // authorities this computer was given, not in the shop's own certificate.
    if (error.code() == CURLE_PEER_FAILED_VERIFICATION || error.code() == CURLE_SSL_CACERT_BADFILE) {
        // Names the authorities that were in use, so the user can tell a wrong CA file from a
        // missing one.
        const QString origem = m_settings.caFile.isEmpty()
                                   ? QStringLiteral("nenhum arquivo CA informado, só as autoridades do sistema")
                                   : QStringLiteral("arquivo CA: ") + m_settings.caFile;
        throw SoapError(SoapError::Kind::Tls,
                        QStringLiteral("O certificado do servidor %1 não foi reconhecido como de uma autoridade "
                                       "certificadora confiável (%2).")
                                .arg(url, origem) +
                            (m_settings.caSetting.isEmpty() ? QString()
                                                            : QStringLiteral(" Confira a configuração ") + m_settings.caSetting + u'.') +
                            why);
    }
    const bool withoutCertificate = m_settings.pfxData.isEmpty() && m_settings.certificatePem.isEmpty();
    // Must come after the server-certificate test above: tlsRefused accepts any error of kind Tls
    // and would point the user at the wrong certificate.
    if (tlsRefused(error, url, withoutCertificate))
        throw SoapError(SoapError::Kind::Tls,
                        QStringLiteral("A conexão segura (TLS) com %1 foi recusada: verifique o certificado "
                                       "digital e se o servidor aceita TLS 1.2 ou superior.")
                                .arg(url) +
                            (withoutCertificate ? QStringLiteral(" Nenhum certificado digital foi informado.")
                                                : QString()) +
                            why);
    // Tested before the general connection case, which would otherwise hide the more exact
    // "connection refused" text.
    if (error.code() == CURLE_COULDNT_CONNECT)
        throw SoapError(SoapError::Kind::Connection,
                        QStringLiteral("Não foi possível conectar a %1: conexão recusada.").arg(url) + why);
    if (error.kind() == HttpError::Kind::Connection)
        throw SoapError(SoapError::Kind::Connection,
                        QStringLiteral("Falha na comunicação com %1.").arg(url) + why);
    // Whatever matched no case above keeps the HTTP layer's own message.
    throw SoapError(SoapError::Kind::Other, error.message());
}

} // namespace net
