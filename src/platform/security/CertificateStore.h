// Where certificates are found by serial number: Linux has no system certificate store, so a
// configured folder of PFX files stands in for it.
#pragma once

#include "platform/security/Certificate.h"

#include <QString>
#include <QStringList>

namespace security {

class CertificateStore {
public:
    explicit CertificateStore(const QString &folder);

    // The serial number as typed in the settings, blanks removed and upper-cased.
    static QString normalizedSerial(const QString &serial);

    // Copies the PFX into the folder as "<serial>.pfx" and returns the certificate it holds.
    Certificate install(const QByteArray &pkcs12, const QString &password) const;
    // The serial numbers of the files named after one ("<serial>.pfx").
    QStringList serialNumbers() const;
    // The certificate with this serial number: the file named after it, else any PFX of the folder
    // that opens with the password and holds it. Throws base::Error when there is none; a wrong
    // password on the file named after the serial gives the password's own message.
    Certificate load(const QString &serial, const QString &password) const;

private:
    QString m_folder;
};

} // namespace security
