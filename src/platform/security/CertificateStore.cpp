// A folder of PFX files indexed by serial number, standing in for the system certificate store.
#include "platform/security/CertificateStore.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace security {

namespace {

const QStringList kPfxPatterns{QStringLiteral("*.pfx"), QStringLiteral("*.p12")};

// Serials compare without their leading zeros: the store shows the DER bytes, other tools the number.
QString withoutLeadingZeros(const QString &serial)
{
    qsizetype first = 0;
    while (first < serial.size() - 1 && serial.at(first) == u'0')
        ++first;
    return serial.mid(first);
}

bool sameSerial(const QString &a, const QString &b) { return withoutLeadingZeros(a) == withoutLeadingZeros(b); }

} // namespace

CertificateStore::CertificateStore(const QString &folder) : m_folder(folder) {}

QString CertificateStore::normalizedSerial(const QString &serial)
{
    QString out = serial;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out.toUpper();
}

Certificate CertificateStore::install(const QByteArray &pkcs12, const QString &password) const
{
    const Certificate certificate = Certificate::fromPkcs12(pkcs12, password);
    if (!QDir().mkpath(m_folder))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta de certificados: ") + m_folder);
    base::writeFileAtomically(QDir(m_folder).filePath(certificate.serialNumber() + QStringLiteral(".pfx")), pkcs12);
    return certificate;
}

QStringList CertificateStore::serialNumbers() const
{
    QStringList out;
    for (const QFileInfo &file : QDir(m_folder).entryInfoList(kPfxPatterns, QDir::Files, QDir::Name))
        out << file.completeBaseName().toUpper();
    return out;
}

Certificate CertificateStore::load(const QString &serial, const QString &password) const
{
    const QString wanted = normalizedSerial(serial);
    const QDir folder(m_folder);
    for (const QFileInfo &file : folder.entryInfoList(kPfxPatterns, QDir::Files, QDir::Name))
        if (sameSerial(file.completeBaseName().toUpper(), wanted))
            return Certificate::fromFile(file.absoluteFilePath(), password);
    // A file saved under another name: the ones that open with this password are looked into.
    for (const QFileInfo &file : folder.entryInfoList(kPfxPatterns, QDir::Files, QDir::Name)) {
        try {
            const Certificate certificate = Certificate::fromFile(file.absoluteFilePath(), password);
            if (sameSerial(certificate.serialNumber(), wanted))
                return certificate;
        } catch (const base::Error &) {
            // another company's file, or another password: not the one asked for
        }
    }
    throw base::Error(QStringLiteral("Certificado digital com número de série %1 não encontrado na pasta de "
                                     "certificados: %2").arg(wanted, QDir::toNativeSeparators(m_folder)));
}

} // namespace security
