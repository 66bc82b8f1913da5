// Salted PBKDF2-SHA256 password hashes over OpenSSL.
#include "platform/security/PasswordHash.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace security {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
// Enough work to make guessing slow while a login still answers at once; the count is stored
// with each hash, so it can be raised later without touching old ones.
constexpr int kIterations = 200000;
// A stored count above this is damaged (or planted): 20,000,000 took 13 s of every login. Ten
// times what is written here leaves room to raise kIterations while a login stays near a second.
constexpr int kMaxIterations = 2000000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;

const auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray text = password.toUtf8();
    QByteArray out(kHashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw base::Error(QStringLiteral("Não foi possível proteger a password."));
    return out;
}

struct Parts {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parseStored(const QString &stored, Parts &parts)
{
    if (!stored.startsWith(kPrefix))
        return false;
    const QStringList fields = stored.mid(kPrefix.size()).split(u'$');
    if (fields.size() != 3)
        return false;
    bool ok = false;
    parts.iterations = fields[0].toInt(&ok);
    if (!ok || parts.iterations < 1)
        return false;
    auto salt = QByteArray::fromBase64Encoding(fields[1].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(fields[2].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashSize)
        return false;
    parts.salt = salt.decoded;
    parts.hash = hash.decoded;
    return true;
}

} // namespace

QString hashPassword(const QString &password)
{
    const QByteArray salt = base::Clock::randomBytes(kSaltSize);
    const QByteArray hash = derive(password, salt, kIterations);
    return kPrefix + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64(kBase64)) + u'$'
           + QString::fromLatin1(hash.toBase64(kBase64));
}

bool isPasswordHash(const QString &stored)
{
    Parts parts;
    return parseStored(stored, parts);
}

bool checkPassword(const QString &typed, const QString &stored)
{
    Parts parts;
    if (!parseStored(stored, parts) || parts.iterations > kMaxIterations)
        return false;
    const QByteArray computed = derive(typed, parts.salt, parts.iterations);
    return CRYPTO_memcmp(computed.constData(), parts.hash.constData(), size_t(kHashSize)) == 0;
}

} // namespace security
