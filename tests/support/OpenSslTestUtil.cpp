// OpenSSL pieces shared by the tests' certificate makers and TLS servers.
#include "support/OpenSslTestUtil.h"

#include <QFile>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace testsupport::ossl {

// Moves certificates and keys between OpenSSL objects and byte arrays by way of memory BIOs. The
// PEM writers and pkcs12 fill a BIO, copy it out through bioToBytes and free it; the copy is what
// lets the result outlive the BIO. useCertificate goes the other way, parsing both PEM texts
// before it touches the context. Failures to write a file, pack a PKCS#12 or make an extension
// throw, while the readers return null and useCertificate returns false.
QByteArray bioToBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray certificatePem(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    QByteArray out = bioToBytes(bio);
    BIO_free(bio);
    return out;
}

QByteArray privateKeyPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // The null cipher writes the key unencrypted, so readPrivateKeyPem can load it without a
    // passphrase.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    QByteArray out = bioToBytes(bio);
    BIO_free(bio);
    return out;
}

X509 *readCertificatePem(const QByteArray &pem)
{
    // The BIO reads directly from the bytes of `pem` without copying them, so it must be freed
    // before they go away.
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return cert;
}

EVP_PKEY *readPrivateKeyPem(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

QByteArray pkcs12(EVP_PKEY *key, X509 *cert, STACK_OF(X509) *chain, const QString &password)
{
    const QByteArray pass = password.toUtf8();
    // The zeros leave the algorithms, iteration counts and key usage to OpenSSL's defaults; "test"
    // is the friendly name stored with the key.
    PKCS12 *p12 = PKCS12_create(pass.constData(), "test", key, cert, chain, 0, 0, 0, 0, 0);
    if (!p12)
        throw std::runtime_error("cannot build the PKCS#12");
    BIO *out = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(out, p12);
    QByteArray bytes = bioToBytes(out);
    BIO_free(out);
    PKCS12_free(p12);
    return bytes;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // `cert` is the subject here, so an extension that hashes its key needs the public key set
    // beforehand. Pass the same certificate twice for a self-signed one, and add extensions before
    // signing, because the signature covers them.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error(std::string("cannot make the extension ") + value);
    // Position -1 appends. The certificate stores its own copy, so `ext` is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

bool useCertificate(SSL_CTX *ctx, const QByteArray &certificatePem, const QByteArray &keyPem)
{
    X509 *cert = readCertificatePem(certificatePem);
    EVP_PKEY *key = readPrivateKeyPem(keyPem);
    // The certificate goes in first because OpenSSL checks the private key against the certificate
    // already loaded for that key type. The context takes its own references, so both objects are
    // freed below whatever the outcome; freeing null does nothing.
    const bool loaded = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    return loaded;
}

} // namespace testsupport::ossl
