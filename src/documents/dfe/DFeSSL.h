// The component's certificate, signing, schema-validation and SOAP-transport object: the settings
// push their values here, and every document and service of the component signs, validates and
// sends through it, on the shared security and network layers.
#pragma once

#include "documents/dfe/TiposConfiguracoes.h"
#include "platform/security/Certificate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dfe {

class TDFeSSL {
public:
    // Called with the document before it is signed; it may change the text.
    using TDFeSSLAntesDeAssinar =
        std::function<void(QString &ConteudoXML, const QString &docElement, const QString &infElement,
                           const QString &SignatureNode, const QString &SelectionNamespaces, const QString &IdSignature)>;

    QString URLPFX;
    QString ArquivoPFX;
    QByteArray DadosPFX;
    QString NumeroSerie;
    QString Senha;
    QString NameSpaceURI;
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    TSSLType SSLType = LT_TLSv1_2;
    // The trusted CA of the authorities' servers (PEM); empty: the system's store.
    QString ArquivoCA;
    // Where the user sets ArquivoCA, named when a server's certificate cannot be verified.
    QString OndeArquivoCA = QStringLiteral("\"Arquivo CA\" (Configurações › Config. Fiscais, aba Certificado)");
    TSSLCryptLib SSLCryptLib = cryNone;
    TSSLHttpLib SSLHttpLib = httpNone;
    TSSLXmlSignLib SSLXmlSignLib = xsNone;
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    // The certificate from DadosPFX, else from ArquivoPFX, opened with Senha; kept until one of
    // those changes. Throws base::Error "Certificado não informado." when neither is set, or the
    // certificate layer's own message.
    const security::Certificate &Certificado();
    bool CertificadoCarregado() const { return m_certificado.has_value(); }
    // The holder's CNPJ of the loaded certificate; empty when none is loaded.
    QString CNPJCertificado() const;
    // Forgets the loaded certificate (a setting of it changed).
    void DescarregarCertificado() { m_certificado.reset(); }

    // The document signed on its element `infElement` (AntesDeAssinar first).
    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode = {}, const QString &SelectionNamespaces = {},
                    const QString &IdSignature = {});
    // The text (its UTF-8 bytes) signed RSA-SHA1 with the certificate's key, in Base64; the
    // certificate is loaded first when it is not yet.
    QString CalcHash(const QString &Texto);
    // True when the document is valid against the schema file; the validator's errors otherwise.
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro) const;
    // Posts the SOAP envelope with the certificate and the proxy and time-out of the settings.
    // HttpResultCode and InternalErrorCode tell afterwards, sent or failed, what the exchange gave.
    QByteArray Enviar(const QByteArray &envelope, const QString &URL, const QString &SoapAction);

    int HttpResultCode = 0;
    int InternalErrorCode = 0;

private:
    std::optional<security::Certificate> m_certificado;
};

} // namespace dfe
