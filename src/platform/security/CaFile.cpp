// Reading a file of trusted certificate authorities.
#include "platform/security/CaFile.h"

#include "platform/base/Error.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace security {

// Counts the certificates in a CA file, reading it as PEM when it contains a certificate header
// and as one DER certificate otherwise, and raises base::Error rather than return zero.
int countCaCertificates(const QString &path)
{
    QFile file(path);
    if (path.trimmed().isEmpty() || !file.exists())
        throw base::Error(QStringLiteral("Arquivo CA não encontrado: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o arquivo CA: ") + path);
    const QByteArray bytes = file.readAll();
    int quantos = 0;
    if (bytes.contains("-----BEGIN CERTIFICATE-----")) {
        BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
        if (!bio)
            throw base::Error(QStringLiteral("Não foi possível ler o arquivo CA: ") + path);
        // Each call reads the next certificate and returns null at the end of the text or at a
        // block it cannot read, so the count covers the certificates before that point.
        while (X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            ++quantos;
            X509_free(cert);
        }
        BIO_free(bio);
    } else {
        // d2i_X509 advances the pointer it is given, hence a separate variable.
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        if (X509 *cert = d2i_X509(nullptr, &p, long(bytes.size()))) {
            ++quantos;
            X509_free(cert);
        }
    }
    ERR_clear_error(); // the end of the PEM text leaves a "no start line" behind
    if (quantos == 0)
        throw base::Error(QStringLiteral("O arquivo CA não contém nenhum certificado (PEM ou DER): ") + path);
    return quantos;
}

} // namespace security
