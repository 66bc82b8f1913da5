// Secrets stored encrypted (AES-256-GCM) with a key file kept next to the executable.
#include "platform/security/SecretStore.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/Embaralhador.h"

#include <QFile>
#include <QTemporaryFile>

#include <openssl/evp.h>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace security {

namespace {

const QString kPrefixo = QStringLiteral("$seg1$");
constexpr int kTamanhoChave = 32;
constexpr int kTamanhoNonce = 12;
constexpr int kTamanhoTag = 16;

QByteArray leChaveExistente(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("Não foi possível ler a chave dos dados protegidos em %1.").arg(caminho));
    const QByteArray chave = arquivo.read(kTamanhoChave + 1);
    if (chave.size() != kTamanhoChave)
        throw base::Error(QStringLiteral("A chave dos dados protegidos em %1 está danificada (%2 bytes em vez de %3). "
                                         "Restaure o arquivo de uma cópia de segurança: ele não é substituído, porque "
                                         "uma chave nova tornaria ilegíveis os dados já protegidos.")
                              .arg(caminho)
                              .arg(chave.size())
                              .arg(kTamanhoChave));
    return chave;
}

// Writes a new key beside its final name and links it there only when no key exists yet: the
// key file appears whole or not at all (a crash leaves at most a temporary file), and of two
// programs creating it at once one wins and both use its key. Returns false when another key
// was there first.
bool criaChave(const QString &caminho, QByteArray &nova)
{
    QTemporaryFile temporario(caminho + QStringLiteral(".XXXXXX")); // created owner-only
    nova = base::Clock::randomBytes(kTamanhoChave);
    if (!temporario.open() || temporario.write(nova) != nova.size() || !temporario.flush()
        || ::fsync(temporario.handle()) != 0)
        throw base::Error(QStringLiteral("Não foi possível gravar a chave dos dados protegidos em %1.").arg(caminho));
    if (::link(QFile::encodeName(temporario.fileName()).constData(), QFile::encodeName(caminho).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw base::Error(QStringLiteral("Não foi possível gravar a chave dos dados protegidos em %1.").arg(caminho));
}

QString caminhoChave()
{
    return base::pathJoin(base::programFolder(), QString::fromLatin1(kKeyFileName));
}

// The key for storing a secret: the first one stored creates it.
QByteArray chaveParaGravar()
{
    const QString caminho = caminhoChave();
    QByteArray nova;
    if (!QFile::exists(caminho) && criaChave(caminho, nova))
        return nova;
    return leChaveExistente(caminho);
}

// The key for reading a stored secret. A missing file is reported, never created: a new key
// could not read the value anyway, and this computer's key would drift from the one that
// protected it (the value was said to be "altered" while the key file was what was missing).
QByteArray chaveParaLer()
{
    const QString caminho = caminhoChave();
    if (!QFile::exists(caminho))
        throw base::Error(QStringLiteral("Não foi possível ler um dado protegido: a chave dos dados protegidos (%1) "
                                         "não foi encontrada. Restaure o arquivo de uma cópia de segurança ou grave o "
                                         "dado novamente.")
                              .arg(caminho));
    return leChaveExistente(caminho);
}

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const QString kNaoLido = QStringLiteral("Não foi possível ler um dado protegido: ele foi alterado ou gravado com outra chave (%1).");

} // namespace

bool isProtectedSecret(const QString &armazenado)
{
    return armazenado.startsWith(kPrefixo);
}

QString protectSecret(const QString &claro)
{
    if (claro.isEmpty())
        return {};
    const QByteArray k = chaveParaGravar();
    const QByteArray nonce = base::Clock::randomBytes(kTamanhoNonce);
    const QByteArray texto = claro.toUtf8();
    QByteArray cifra(texto.size() + kTamanhoTag, '\0');
    QByteArray tag(kTamanhoTag, '\0');
    Contexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    const auto u = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(k), u(nonce)) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cifra.data()), &n, u(texto), int(texto.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cifra.data()) + n, &fim) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoTag, tag.data()) == 1;
    if (!ok)
        throw base::Error(QStringLiteral("Não foi possível proteger o dado."));
    cifra.resize(n + fim);
    return kPrefixo + QString::fromLatin1((nonce + tag + cifra).toBase64(QByteArray::OmitTrailingEquals));
}

QString readSecret(const QString &armazenado)
{
    if (!isProtectedSecret(armazenado))
        return ehTextoEmbaralhado(armazenado) ? desembaralha(armazenado) : armazenado;
    const QByteArray bruto = QByteArray::fromBase64(armazenado.mid(kPrefixo.size()).toLatin1());
    if (bruto.size() < kTamanhoNonce + kTamanhoTag)
        throw base::Error(kNaoLido.arg(QStringLiteral("tamanho")));
    const QByteArray k = chaveParaLer();
    const QByteArray nonce = bruto.left(kTamanhoNonce);
    QByteArray tag = bruto.mid(kTamanhoNonce, kTamanhoTag);
    const QByteArray cifra = bruto.mid(kTamanhoNonce + kTamanhoTag);
    QByteArray texto(cifra.size() + 1, '\0');
    Contexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    const auto u = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(k), u(nonce)) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(texto.data()), &n, u(cifra), int(cifra.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoTag, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(texto.data()) + n, &fim) == 1;
    if (!ok)
        throw base::Error(kNaoLido.arg(QStringLiteral("verificação")));
    texto.resize(n + fim);
    return QString::fromUtf8(texto);
}

} // namespace security
