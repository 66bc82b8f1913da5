// OpenSSL pieces shared by the tests' certificate makers and TLS servers: PEM/DER conversions,
// PKCS#12 packing and certificate extensions.
#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace testsupport::ossl {

QByteArray bioToBytes(BIO *bio);
void writeFile(const QString &path, const QByteArray &data);

QByteArray certificatePem(X509 *cert);
QByteArray privateKeyPem(EVP_PKEY *key);
// Both return a new reference (free it) or nullptr when the PEM does not parse.
X509 *readCertificatePem(const QByteArray &pem);
EVP_PKEY *readPrivateKeyPem(const QByteArray &pem);

// Key and certificate (and the chain above it, may be null) sealed with the password.
QByteArray pkcs12(EVP_PKEY *key, X509 *cert, STACK_OF(X509) *chain, const QString &password);

// Adds an extension written in OpenSSL's configuration syntax ("critical,CA:TRUE"), with `issuer`
// giving the authority key identifier.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value);

// Loads the key pair into a server context; false when either does not parse or they do not match.
bool useCertificate(SSL_CTX *ctx, const QByteArray &certificatePem, const QByteArray &keyPem);

} // namespace testsupport::ossl
