// An A1 certificate (PKCS#12 with its private key) of the taxpayer that signs fiscal documents
// and opens the mutual-TLS connections to the tax authorities.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <openssl/types.h>

#include <memory>

namespace security {

class Certificate {
public:
    // Throws base::Error with its own message for a wrong password, a damaged file and a file
    // without a private key. The password is used to open the file and is not kept.
    static Certificate fromPkcs12(const QByteArray &pkcs12, const QString &password);
    static Certificate fromFile(const QString &path, const QString &password);

    QString subject() const;       // "CN=EMPRESA:123..., OU=..., O=ICP-Brasil, C=BR"
    QString commonName() const;
    QString issuer() const;
    QString serialNumber() const;  // hexadecimal, upper case, as the system store shows it
    QDateTime notBefore() const;   // UTC
    QDateTime notAfter() const;    // UTC
    // The holder's CNPJ: the ICP-Brasil otherName 2.16.76.1.3.3 of the subjectAltName, else the
    // 14 characters after ':' in the common name; empty when neither has one.
    QString cnpj() const;

    bool isExpired() const;  // against base::Clock::now()
    // "Data de Validade do Certificado já expirou: DD/MM/YYYY" when expired.
    void ensureNotExpired() const;
    // Refuses to sign a document of another company: only a 14-character CNPJ is checked (a
    // person's CPF is not), and only its root (first eight characters), since branches of one
    // company share a certificate.
    void ensureHolder(const QString &documentCnpj) const;

    // What the TLS client presents: the PEM of the certificate, of its private key (unencrypted,
    // for an in-memory blob only) and of the issuer chain that came with it.
    QByteArray certificatePem() const;
    QByteArray privateKeyPem() const;
    QByteArray chainPem() const;
    // `data` signed with the private key, RSA over SHA-1 (PKCS#1 v1.5), raw bytes: what the
    // contingency QR codes of the transport documents carry. Throws base::Error when it fails.
    QByteArray signSha1(const QByteArray &data) const;
    // The certificate DER in Base64 on one line, as X509Certificate of a signature carries it.
    QByteArray certificateBase64() const;
    // The key pair sealed again as PKCS#12 under `password` (for clients that take a P12 blob).
    QByteArray toPkcs12(const QString &password) const;

    X509 *x509() const;             // owned by this object (and its copies)
    EVP_PKEY *privateKey() const;   // owned by this object (and its copies)

private:
    struct Data;
    explicit Certificate(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> m_data;
};

} // namespace security
