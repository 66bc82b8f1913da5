// Certificate, signing, validation and transport of the document component.
#include "documents/dfe/DFeSSL.h"

#include "platform/base/Error.h"
#include "platform/net/SoapClient.h"
#include "platform/security/SchemaValidator.h"
#include "platform/security/XmlSignature.h"

namespace dfe {

using namespace Qt::StringLiterals;

const security::Certificate &TDFeSSL::Certificado()
{
    // The test looks at m_certificado alone, so new values in DadosPFX, ArquivoPFX or Senha count
    // only after DescarregarCertificado. A load that throws leaves it empty and the next call
    // tries again. The returned reference points into the optional and must not be used after
    // unloading.
    if (!m_certificado) {
        if (!DadosPFX.isEmpty())
            m_certificado = security::Certificate::fromPkcs12(DadosPFX, Senha);
        else if (!ArquivoPFX.trimmed().isEmpty())
            m_certificado = security::Certificate::fromFile(ArquivoPFX.trimmed(), Senha);
        else
            throw base::Error(u"Certificado não informado."_s);
    }
    return *m_certificado;
}

QString TDFeSSL::CNPJCertificado() const
{
    return m_certificado ? m_certificado->cnpj() : QString();
}

QString TDFeSSL::Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                         const QString &SignatureNode, const QString &SelectionNamespaces, const QString &IdSignature)
{
    QString xml = ConteudoXML;
    if (AntesDeAssinar)
        AntesDeAssinar(xml, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    // Of the element and namespace arguments only infElement reaches the signer; the others serve
    // the AntesDeAssinar callback.
    return QString::fromUtf8(security::signXml(xml.toUtf8(), infElement, Certificado()).xml);
}

QString TDFeSSL::CalcHash(const QString &Texto)
{
    return QString::fromLatin1(Certificado().signSha1(Texto.toUtf8()).toBase64());
}

bool TDFeSSL::Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro) const
{
    // MsgErro is overwritten on each call, one error per line, and its being empty is what counts
    // as valid.
    MsgErro = security::schemaErrors(ConteudoXML.toUtf8(), ArqSchema).join(u'\n');
    return MsgErro.isEmpty();
}

QByteArray TDFeSSL::Enviar(const QByteArray &envelope, const QString &URL, const QString &SoapAction)
{
    net::SoapClient cliente;
    net::SoapSettings &s = cliente.settings();
    s.proxyHost = ProxyHost;
    s.proxyPort = ProxyPort;
    s.proxyUser = ProxyUser;
    s.proxyPass = ProxyPass;
    s.timeOutMs = TimeOut;
    s.caFile = ArquivoCA;
    s.caSetting = OndeArquivoCA;
    const security::Certificate &certificado = Certificado();
    s.certificatePem = certificado.certificatePem() + certificado.chainPem();
    s.privateKeyPem = certificado.privateKeyPem();
    // The cast hands the number over unchanged, so the values of TSSLType have to line up with
    // those of net::SslType.
    cliente.setSslType(static_cast<net::SslType>(SSLType));
    HttpResultCode = 0;
    InternalErrorCode = 0;
    try {
        QByteArray resposta = cliente.send(URL, SoapAction, envelope);
        HttpResultCode = cliente.httpResultCode();
        return resposta;
    } catch (...) {
        // The codes are copied before the rethrow because cliente, which holds them, is destroyed
        // as the exception leaves this method.
        HttpResultCode = cliente.httpResultCode();
        InternalErrorCode = cliente.internalErrorCode();
        throw;
    }
}

} // namespace dfe
