// The tests' own certificate authority, made with OpenSSL once per process.
#include "support/TestCertificateAuthority.h"

#include "support/OpenSslTestUtil.h"

#include <QDir>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Builds a small certificate hierarchy in memory: a self-signed RSA root, and below it taxpayer
// certificates packed as PKCS#12 and server certificates returned as PEM. The root is created on
// the first call of instance() and then shared, so what one process issues chains to the same
// authority. Issuing follows a fixed order: key, subject, certificate body, extensions, and the
// signature last, since it covers all the rest. The raw OpenSSL objects are freed by hand once
// their encoded bytes exist.
EVP_PKEY *newRsaKey()
{
    EVP_PKEY *key = EVP_RSA_gen(2048);
    if (!key)
        throw std::runtime_error("cannot generate an RSA key");
    return key;
}

// A random positive serial of 16 bytes, as the authorities issue them.
void setRandomSerial(X509 *cert)
{
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    // Clearing the top bit keeps the number positive, and setting 0x10 keeps the first byte from
    // being zero, so the serial really takes 16 bytes: 0x83 becomes 0x13, 0x00 becomes 0x10.
    bytes[0] &= 0x7f;
    bytes[0] |= 0x10;
    BIGNUM *bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
}

void addNameEntry(X509_NAME *name, const char *field, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The first -1 measures the text up to its NUL, the second appends at the end and 0 opens a
    // new component, so the order of the calls is the order of the name.
    X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                               -1, -1, 0);
}

// A certificate with the given subject, validity and key, still to be extended and signed.
X509 *newCertificate(X509_NAME *subject, X509_NAME *issuer, EVP_PKEY *key, const QDateTime &from,
                     const QDateTime &until)
{
    X509 *cert = X509_new();
    // Versions count from zero: 2 is X.509 v3, the one that allows extensions.
    X509_set_version(cert, 2);
    setRandomSerial(cert);
    ASN1_TIME_set(X509_getm_notBefore(cert), time_t(from.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(cert), time_t(until.toSecsSinceEpoch()));
    // The names are copied and the key gains a reference, so the caller still frees its own
    // subject and key.
    X509_set_subject_name(cert, subject);
    X509_set_issuer_name(cert, issuer);
    X509_set_pubkey(cert, key);
    return cert;
}

// Ownership moves inwards: the type takes the octets and the returned name takes the type, so
// freeing the name frees all of them. The 1 makes OBJ_txt2obj accept only dotted numbers.
GENERAL_NAME *otherName(const char *oid, const QByteArray &value)
{
    // ICP-Brasil writes these values as OCTET STRINGs of characters.
    ASN1_OCTET_STRING *octets = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(octets, reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()));
    ASN1_TYPE *type = ASN1_TYPE_new();
    ASN1_TYPE_set(type, V_ASN1_OCTET_STRING, octets);
    GENERAL_NAME *name = GENERAL_NAME_new();
    GENERAL_NAME_set0_othername(name, OBJ_txt2obj(oid, 1), type);
    return name;
}

// subjectAltName as an ICP-Brasil legal-person certificate carries it: the responsible person's
// data (2.16.76.1.3.4), the CNPJ (2.16.76.1.3.3) and an e-mail.
void addIcpBrasilAltName(X509 *cert, const QString &cnpj)
{
    GENERAL_NAMES *names = sk_GENERAL_NAME_new_null();
    sk_GENERAL_NAME_push(names, otherName("2.16.76.1.3.4", "01011980" "12345678909" "00000000000" "000000000000000"
                                                           "SSPSP"));
    sk_GENERAL_NAME_push(names, otherName("2.16.76.1.3.2", "RESPONSAVEL TESTE"));
    sk_GENERAL_NAME_push(names, otherName("2.16.76.1.3.3", cnpj.toLatin1()));
    GENERAL_NAME *email = GENERAL_NAME_new();
    ASN1_IA5STRING *address = ASN1_IA5STRING_new();
    ASN1_STRING_set(address, "fiscal@empresa-teste.com.br", -1);
    GENERAL_NAME_set0_value(email, GEN_EMAIL, address);
    sk_GENERAL_NAME_push(names, email);
    // The extension holds an encoded copy, so the list is freed here together with the names
    // pushed onto it.
    X509_add1_ext_i2d(cert, NID_subject_alt_name, names, 0, X509V3_ADD_APPEND);
    GENERAL_NAMES_free(names);
}

} // namespace

// Owns the authority's key and certificate. Both start null and the OpenSSL free functions accept
// null, so a constructor that throws halfway is cleaned up too.
struct TestCertificateAuthority::Keys {
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    ~Keys()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TestCertificateAuthority::TestCertificateAuthority() : m_keys(std::make_unique<Keys>())
{
    m_keys->key = newRsaKey();
    X509_NAME *name = X509_NAME_new();
    addNameEntry(name, "C", QStringLiteral("BR"));
    addNameEntry(name, "O", QStringLiteral("ICP-Brasil"));
    addNameEntry(name, "OU", QStringLiteral("Testes Automatizados"));
    addNameEntry(name, "CN", QStringLiteral("AC TESTE RIDA"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Subject and issuer are the same name, which makes this the root. It is valid from five years
    // back to ten years ahead, leaving room for certificates with past or future dates.
    m_keys->cert = newCertificate(name, name, m_keys->key, now.addYears(-5), now.addYears(10));
    X509_NAME_free(name);
    ossl::addExtension(m_keys->cert, m_keys->cert, NID_basic_constraints, "critical,CA:TRUE");
    ossl::addExtension(m_keys->cert, m_keys->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The identifier is a hash of the public key already set. The "keyid:always" extension of
    // issued certificates refers to it, so it must be present before any are issued.
    ossl::addExtension(m_keys->cert, m_keys->cert, NID_subject_key_identifier, "hash");
    X509_sign(m_keys->cert, m_keys->key, EVP_sha256());
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

// A function-local static: made at the first call, even when several threads arrive together, and
// destroyed at process exit.
const TestCertificateAuthority &TestCertificateAuthority::instance()
{
    static const TestCertificateAuthority authority;
    return authority;
}

QByteArray TestCertificateAuthority::caCertificatePem() const { return ossl::certificatePem(m_keys->cert); }

QString TestCertificateAuthority::writeCaPem(const QString &dir) const
{
    const QString path = QDir(dir).filePath(QStringLiteral("ca.crt"));
    ossl::writeFile(path, caCertificatePem());
    return path;
}

QByteArray TestCertificateAuthority::issueA1(const A1Options &options, const QString &password) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each bound falls back on its own, so an expired certificate needs both: notAfter two days
    // ago alone would leave a start one day ago, later than its end.
    const QDateTime from = options.notBefore.isValid() ? options.notBefore : now.addDays(-1);
    const QDateTime until = options.notAfter.isValid() ? options.notAfter : now.addYears(1);
    // With the default options the name is "EMPRESA TESTE LTDA:12345678000195".
    const QString commonName =
        options.commonName.isEmpty() ? QStringLiteral("EMPRESA TESTE LTDA:") + options.cnpj : options.commonName;

    EVP_PKEY *key = newRsaKey();
    X509_NAME *subject = X509_NAME_new();
    addNameEntry(subject, "C", QStringLiteral("BR"));
    addNameEntry(subject, "O", QStringLiteral("ICP-Brasil"));
    addNameEntry(subject, "OU", QStringLiteral("Certificado PJ A1"));
    addNameEntry(subject, "CN", commonName);
    X509 *cert = newCertificate(subject, X509_get_subject_name(m_keys->cert), key, from, until);
    X509_NAME_free(subject);
    ossl::addExtension(cert, m_keys->cert, NID_basic_constraints, "critical,CA:FALSE");
    ossl::addExtension(cert, m_keys->cert, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    ossl::addExtension(cert, m_keys->cert, NID_ext_key_usage, "clientAuth,emailProtection");
    ossl::addExtension(cert, m_keys->cert, NID_authority_key_identifier, "keyid:always");
    // Without this the CNPJ can be found only in the common name, and only if that name contains
    // it.
    if (options.cnpjInOtherName)
        addIcpBrasilAltName(cert, options.cnpj);
    // Signed with the authority's key, not the new one, and after the last extension: a later
    // change would invalidate the signature.
    X509_sign(cert, m_keys->key, EVP_sha256());

    STACK_OF(X509) *chain = sk_X509_new_null();
    // Pushing adds no reference, and sk_X509_free below releases only the stack, so m_keys stays
    // the sole owner of the CA certificate.
    sk_X509_push(chain, m_keys->cert);
    const QByteArray bytes = ossl::pkcs12(key, cert, chain, password);
    sk_X509_free(chain);  // the CA itself stays ours
    X509_free(cert);
    EVP_PKEY_free(key);
    return bytes;
}

// A new key and certificate are made at each call. The common name is only a label: TLS clients
// match the address against the alternative names, which are the same for any commonName.
TestCertificate TestCertificateAuthority::issueServer(const QString &commonName) const
{
    EVP_PKEY *key = EVP_EC_gen("P-256");  // quick to make; TLS does not need RSA here
    X509_NAME *subject = X509_NAME_new();
    addNameEntry(subject, "CN", commonName);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    X509 *cert = newCertificate(subject, X509_get_subject_name(m_keys->cert), key, now.addDays(-1), now.addYears(1));
    X509_NAME_free(subject);
    ossl::addExtension(cert, m_keys->cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    ossl::addExtension(cert, m_keys->cert, NID_basic_constraints, "critical,CA:FALSE");
    ossl::addExtension(cert, m_keys->cert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    ossl::addExtension(cert, m_keys->cert, NID_ext_key_usage, "serverAuth");
    ossl::addExtension(cert, m_keys->cert, NID_authority_key_identifier, "keyid:always");
    X509_sign(cert, m_keys->key, EVP_sha256());
    // The PEM texts are copies, so certificate and key can be freed before returning.
    TestCertificate out{ossl::certificatePem(cert), ossl::privateKeyPem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

} // namespace testsupport
