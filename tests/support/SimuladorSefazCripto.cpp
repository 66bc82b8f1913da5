// The simulator's schema, signature and signing checks: the security layer's own, never a copy.
#include "support/SimuladorSefazXml.h"

#include "platform/base/Error.h"
#include "platform/security/Certificate.h"
#include "platform/security/SchemaValidator.h"
#include "platform/security/XmlSignature.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace testsupport::sefaz {

namespace {

// The local name of the first element that carries the attribute Id (infNFe, infEvento, infInut,
// infProt ...): the element a fiscal signature covers.
QString elementoComId(const QByteArray &documento)
{
    static const QRegularExpression comId(QStringLiteral("<(?:[\\w.-]+:)?([\\w.-]+)\\s[^>]*\\bId=\""));
    return comId.match(QString::fromUtf8(documento)).captured(1);
}

// Opening a PKCS#12 costs a key derivation: each certificate is opened once per process.
security::Certificate certificado(const QByteArray &pfx, const QString &senha)
{
    static std::mutex mutex;
    static QHash<QByteArray, security::Certificate> abertos;
    std::lock_guard lock(mutex);
    const auto it = abertos.constFind(pfx);
    if (it != abertos.cend())
        return *it;
    return *abertos.insert(pfx, security::Certificate::fromPkcs12(pfx, senha));
}

} // namespace

QString erroDeSchema(const QByteArray &xml, const QString &schema)
{
    return security::schemaErrors(xml, schema).join(QLatin1Char('\n'));
}

QString erroDeAssinatura(const QByteArray &documento)
{
    const QString elemento = elementoComId(documento);
    if (elemento.isEmpty())
        return QStringLiteral("Documento sem elemento com Id.");
    if (!documento.contains("<Signature"))
        return QStringLiteral("Documento sem assinatura.");
    const security::SignatureCheck check = security::verifyXmlSignature(documento, elemento);
    return check.valid ? QString() : check.message;
}

QByteArray assinaDocumento(const QByteArray &documento, const QByteArray &pfx, const QString &senha)
{
    return security::signXml(documento, elementoComId(documento), certificado(pfx, senha)).xml;
}

} // namespace testsupport::sefaz
