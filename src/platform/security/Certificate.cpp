// A1 certificates on OpenSSL: PKCS#12 opened with its password, the fields the fiscal layer
// reads and the checks made before signing.
#include "platform/security/Certificate.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <mutex>

namespace security {

namespace {

// The ICP-Brasil otherName of a legal person's CNPJ.
constexpr char kOidCnpj[] = "2.16.76.1.3.3";

// PFX files exported by Windows are often sealed with RC2 or 3DES, which OpenSSL 3 keeps in its
// legacy provider; without it such a file would look damaged.
// They are given back when the program ends, so that the legacy provider's own library context
// does not outlive them.
void loadProviders()
{
    static std::once_flag once;
    static OSSL_PROVIDER *legacy = nullptr;
    static OSSL_PROVIDER *standard = nullptr;
    // Runs once per process, even with several threads opening certificates. A provider that
    // cannot be loaded stays null and is skipped at exit. The pointers are static because the
    // function given to atexit cannot capture anything.
    std::call_once(once, [] {
        legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        standard = OSSL_PROVIDER_try_load(nullptr, "default", 1);
        std::atexit([] {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (standard)
                OSSL_PROVIDER_unload(standard);
        });
    });
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied here, before toBytes frees the BIO.
    return QByteArray(data, qsizetype(size));
}

template <typename Write>
QByteArray toBytes(Write write)
{
    BIO *bio = BIO_new(BIO_s_mem());
    write(bio);
    QByteArray out = bioBytes(bio);
    BIO_free(bio);
    return out;
}

QString nameText(const X509_NAME *name)
{
    // Most specific first, as the system store shows it; UTF-8 kept readable.
    const unsigned long flags = (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC;
    return QString::fromUtf8(toBytes([&](BIO *bio) { X509_NAME_print_ex(bio, name, 0, flags); }));
}

QDateTime timeOf(const ASN1_TIME *time)
{
    struct tm parts {};
    if (!ASN1_TIME_to_tm(time, &parts))
        return {};
    // struct tm counts years from 1900 and months from 0: 126 and 2 mean March 2026. The result is
    // marked as UTC; a time that cannot be read gives an invalid QDateTime.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString asn1Text(const ASN1_TYPE *value)
{
    // The value may be stored under several ASN.1 string types. Any other type gives an empty
    // text, which makes cnpjInAltName go on to the next name.
    switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
        return QString::fromUtf8(reinterpret_cast<const char *>(ASN1_STRING_get0_data(value->value.asn1_string)),
                                 ASN1_STRING_length(value->value.asn1_string));
    default:
        return {};
    }
}

QString cnpjInAltName(X509 *cert)
{
    // The call returns a decoded copy that belongs to this function, so the names are freed below,
    // after the text has been copied out.
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return {};
    QString cnpj;
    ASN1_OBJECT *oid = OBJ_txt2obj(kOidCnpj, 1);
    // The search ends at the first matching entry whose text is not empty.
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && cnpj.isEmpty(); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_OTHERNAME && OBJ_cmp(name->d.otherName->type_id, oid) == 0)
            cnpj = asn1Text(name->d.otherName->value).trimmed();
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(names);
    return cnpj;
}

// The characters of a CNPJ without its punctuation (letters are allowed in the first twelve).
QString cnpjCharacters(const QString &text)
{
    QString out;
    // "12.345.678/0001-95" becomes "12345678000195".
    for (const QChar c : text)
        if (c.isDigit() || (c.isLetter() && c.isUpper()))
            out += c;
    return out;
}

} // namespace

// Owns the three OpenSSL handles and frees them with the last shared_ptr. The free functions
// accept null, so a partly filled object can be destroyed too. It must not be copied by value, as
// both copies would free the same handles.
struct Certificate::Data {
    X509 *cert = nullptr;
    EVP_PKEY *key = nullptr;
    STACK_OF(X509) *chain = nullptr;
    ~Data()
    {
        sk_X509_pop_free(chain, X509_free);
        EVP_PKEY_free(key);
        X509_free(cert);
    }
};

Certificate::Certificate(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

// Works in stages so that the message fits the cause: the container is decoded, the password is
// checked, and last the presence of certificate and key is tested.
Certificate Certificate::fromPkcs12(const QByteArray &pkcs12, const QString &password)
{
    loadProviders();
    const auto *der = reinterpret_cast<const unsigned char *>(pkcs12.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &der, long(pkcs12.size()));
    if (!p12) {
        // OpenSSL's error queue belongs to the thread and outlives the call; entries left in it
        // could be taken for the failure of a later operation.
        ERR_clear_error();
        throw base::Error(QStringLiteral("Arquivo do certificado digital danificado ou em formato inválido "
                                         "(esperado um PFX/PKCS#12)."));
    }
    const QByteArray pass = password.toUtf8();
    // OpenSSL tells an empty password from none; files exported with no password use either.
    const char *usedPass = pass.constData();
    // A file without a MAC passes this test, and its password is then judged by PKCS12_parse
    // alone.
    bool macOk = !PKCS12_mac_present(p12) || PKCS12_verify_mac(p12, usedPass, int(pass.size()));
    // Only an empty password is tried again as null. The form that matched is kept in usedPass,
    // because PKCS12_parse must get the same one.
    if (!macOk && pass.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0)) {
        usedPass = nullptr;
        macOk = true;
    }
    auto data = std::make_shared<Data>();
    // The results go straight into the Data object, so the exceptions below release whatever was
    // filled in.
    const bool parsed = macOk && PKCS12_parse(p12, usedPass, &data->key, &data->cert, &data->chain) == 1;
    PKCS12_free(p12);
    ERR_clear_error();
    if (!parsed)
        throw base::Error(QStringLiteral("Senha do certificado digital incorreta."));
    // A PKCS#12 file can parse well and still hold no private key, for instance when only
    // certificates were exported.
    if (!data->cert || !data->key)
        throw base::Error(QStringLiteral("O arquivo do certificado digital não contém o certificado com a sua "
                                         "chave privada."));
    return Certificate(std::move(data));
}

Certificate Certificate::fromFile(const QString &path, const QString &password)
{
    QFile file(path);
    if (!file.exists())
        throw base::Error(QStringLiteral("Arquivo do certificado digital não encontrado: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler o arquivo do certificado digital: ") + path);
    return fromPkcs12(file.readAll(), password);
}

QString Certificate::subject() const { return nameText(X509_get_subject_name(m_data->cert)); }

QString Certificate::commonName() const
{
    const X509_NAME *name = X509_get_subject_name(m_data->cert);
    // Searching from -1 finds the first common name of the subject.
    const int at = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (at < 0)
        return {};
    unsigned char *utf8 = nullptr;
    const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
    const QString out = size < 0 ? QString() : QString::fromUtf8(reinterpret_cast<const char *>(utf8), size);
    // ASN1_STRING_to_UTF8 allocates the buffer and leaves it to the caller. On failure the pointer
    // is still null, which OPENSSL_free accepts.
    OPENSSL_free(utf8);
    return out;
}

QString Certificate::issuer() const { return nameText(X509_get_issuer_name(m_data->cert)); }

QString Certificate::serialNumber() const
{
    const ASN1_INTEGER *serial = X509_get0_serialNumber(m_data->cert);
    // The serial is shown as the hexadecimal of its stored bytes, two digits each, so leading
    // zeros within a byte stay: bytes 1 and 175 give "01AF".
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(serial->data), serial->length).toHex().toUpper());
}

QDateTime Certificate::notBefore() const { return timeOf(X509_get0_notBefore(m_data->cert)); }

QDateTime Certificate::notAfter() const { return timeOf(X509_get0_notAfter(m_data->cert)); }

QString Certificate::cnpj() const
{
    // The alternative name comes first; the common name is only the fallback.
    const QString fromAltName = cnpjInAltName(m_data->cert);
    if (!fromAltName.isEmpty())
        return fromAltName;
    const QString cn = commonName();
    const qsizetype colon = cn.lastIndexOf(u':');
    // A common name like "EMPRESA LTDA:12345678000195" gives the 14 characters after its last
    // colon. Anything shorter, such as an 11-digit CPF, gives an empty text.
    const QString after = colon < 0 ? QString() : cn.mid(colon + 1).trimmed().left(14);
    return after.size() == 14 ? after : QString();
}

// Both times are in UTC, and the certificate still counts as valid at the exact instant of
// notAfter.
bool Certificate::isExpired() const { return notAfter() < base::Clock::now().toUTC(); }

void Certificate::ensureNotExpired() const
{
    if (isExpired())
        throw base::Error(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                          notAfter().toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
}

void Certificate::ensureHolder(const QString &documentCnpj) const
{
    // Lower-case letters stay in the document's number, so that its check refuses them rather
    // than a shorter number skipping the comparison.
    const QString document = fiscalutil::documentoSemPontuacao(documentCnpj);
    const QString holder = cnpjCharacters(cnpj());
    // The comparison needs two full CNPJs. A document with a CPF, or a certificate in which no
    // CNPJ was found, returns here without an error.
    if (document.size() != 14 || holder.size() != 14)
        return;
    if (!fiscalutil::cnpjValido(document))
        throw base::Error(QStringLiteral("Erro CNPJ Documento: CNPJ inválido: ") + documentCnpj);
    // Only the first eight characters, the root shared by a company's branches, have to match: a
    // certificate of 12345678/0001 serves a document of 12345678/0002.
    if (document.left(8) != holder.left(8))
        throw base::Error(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

QByteArray Certificate::certificatePem() const
{
    return toBytes([&](BIO *bio) { PEM_write_bio_X509(bio, m_data->cert); });
}

QByteArray Certificate::privateKeyPem() const
{
    // No cipher or password is given, so the key is written unencrypted and the caller must guard
    // the returned bytes.
    return toBytes([&](BIO *bio) { PEM_write_bio_PrivateKey(bio, m_data->key, nullptr, nullptr, 0, nullptr, nullptr); });
}

QByteArray Certificate::chainPem() const
{
    return toBytes([&](BIO *bio) {
        // The chain may be null; sk_X509_num then returns -1 and the loop does not run, which
        // leaves the result empty.
        for (int i = 0; i < sk_X509_num(m_data->chain); ++i)
            PEM_write_bio_X509(bio, sk_X509_value(m_data->chain, i));
    });
}

QByteArray Certificate::certificateBase64() const
{
    // Encodes the DER form, so the text has neither the PEM header lines nor line breaks.
    const QByteArray der = toBytes([&](BIO *bio) { i2d_X509_bio(bio, m_data->cert); });
    return der.toBase64();
}

QByteArray Certificate::toPkcs12(const QString &password) const
{
    const QByteArray pass = password.toUtf8();
    // The null name leaves out a friendly name, and the zeros select OpenSSL's defaults for
    // ciphers and iteration counts.
    PKCS12 *p12 = PKCS12_create(pass.constData(), nullptr, m_data->key, m_data->cert, m_data->chain, 0, 0, 0, 0, 0);
    if (!p12) {
        ERR_clear_error();
        throw base::Error(QStringLiteral("Não foi possível exportar o certificado digital."));
    }
    QByteArray out = toBytes([&](BIO *bio) { i2d_PKCS12_bio(bio, p12); });
    PKCS12_free(p12);
    return out;
}

// The pointer is borrowed: it lives as long as the shared Data, and the caller must not free it.
X509 *Certificate::x509() const { return m_data->cert; }

QByteArray Certificate::signSha1(const QByteArray &data) const
{
    // The unique_ptr frees the context on the exception paths as well.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t tamanho = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    // Signing takes two calls over the same data: with a null output the first only reports the
    // largest size the signature can have, and the second fills the buffer.
    if (!contexto || EVP_DigestSignInit(contexto.get(), nullptr, EVP_sha1(), nullptr, m_data->key) != 1 ||
        EVP_DigestSign(contexto.get(), nullptr, &tamanho, bytes, size_t(data.size())) != 1)
        throw base::Error(QStringLiteral("Não foi possível assinar com a chave do certificado."));
    QByteArray assinatura(qsizetype(tamanho), Qt::Uninitialized);
    if (EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho, bytes,
                       size_t(data.size())) != 1)
        throw base::Error(QStringLiteral("Não foi possível assinar com a chave do certificado."));
    // The second call sets the real length, which for some key types is below the reported
    // maximum, so the unused tail is cut off.
    assinatura.resize(qsizetype(tamanho));
    return assinatura;
}

// Borrowed in the same way as the pointer from x509.
EVP_PKEY *Certificate::privateKey() const { return m_data->key; }

} // namespace security
