// Salted PBKDF2-SHA256 password hashes over OpenSSL.
#include "platform/security/Senha.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace security {

namespace {

const QString kPrefixo = QStringLiteral("$pbkdf2-sha256$");
// Enough work to make guessing slow while a login still answers at once; the count is stored
// with each hash, so it can be raised later without touching old ones.
constexpr int kIteracoes = 200000;
constexpr int kTamanhoSal = 16;
// Also the exact size a stored hash must decode to, while a stored salt may have any length above
// zero.
constexpr int kTamanhoHash = 32;

const auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// The same password, salt and count give the same 32 bytes, which is what lets confereSenha
// compare. The password goes in as UTF-8, so accented letters do not depend on the system's
// locale.
QByteArray deriva(const QString &senha, const QByteArray &sal, int iteracoes)
{
    const QByteArray texto = senha.toUtf8();
    QByteArray saida(kTamanhoHash, '\0');
    if (PKCS5_PBKDF2_HMAC(texto.constData(), int(texto.size()), reinterpret_cast<const unsigned char *>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), int(saida.size()),
                          reinterpret_cast<unsigned char *>(saida.data())) != 1)
        throw base::Error(QStringLiteral("Não foi possível proteger a senha."));
    return saida;
}

struct Partes {
    int iteracoes = 0;
    QByteArray sal;
    QByteArray hash;
};

// `partes` is filled step by step and may be half written on failure; use it only when this
// returns true.
bool separa(const QString &armazenada, Partes &partes)
{
    if (!armazenada.startsWith(kPrefixo))
        return false;
    // The prefix carries its own closing '$', and base64 never contains one, so a well-formed
    // value leaves exactly three fields: count, salt and hash.
    const QStringList campos = armazenada.mid(kPrefixo.size()).split(u'$');
    if (campos.size() != 3)
        return false;
    bool ok = false;
    partes.iteracoes = campos[0].toInt(&ok);
    if (!ok || partes.iteracoes < 1)
        return false;
    // Without the abort option, Qt would skip invalid characters and a damaged field could still
    // decode to something.
    auto sal = QByteArray::fromBase64Encoding(campos[1].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    auto hash = QByteArray::fromBase64Encoding(campos[2].toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.size() != kTamanhoHash)
        return false;
    partes.sal = sal.decoded;
    partes.hash = hash.decoded;
    return true;
}

} // namespace

QString geraHashSenha(const QString &senha)
{
    const QByteArray sal = base::Clock::randomBytes(kTamanhoSal);
    const QByteArray hash = deriva(senha, sal, kIteracoes);
    // Without padding, 16 bytes of salt take 22 characters and 32 of hash take 43, so the text has
    // 15 + 6 + 1 + 22 + 1 + 43 = 88 characters.
    return kPrefixo + QString::number(kIteracoes) + u'$' + QString::fromLatin1(sal.toBase64(kBase64)) + u'$'
           + QString::fromLatin1(hash.toBase64(kBase64));
}

bool ehHashSenha(const QString &armazenada)
{
    Partes partes;
    return separa(armazenada, partes);
}

bool confereSenha(const QString &digitada, const QString &armazenada)
{
    Partes partes;
    if (!separa(armazenada, partes))
        return false;
    // Uses the count stored with the hash, not kIteracoes, so hashes written with another count
    // still match.
    const QByteArray calculado = deriva(digitada, partes.sal, partes.iteracoes);
    // CRYPTO_memcmp takes the same time wherever the first difference is. Both sides hold
    // kTamanhoHash bytes: deriva allocates that many and separa accepts no other size.
    return CRYPTO_memcmp(calculado.constData(), partes.hash.constData(), size_t(kTamanhoHash)) == 0;
}

} // namespace security
