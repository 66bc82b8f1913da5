// The secret store: values encrypted under a key file next to the executable, created once,
// whole, by whichever program stores a secret first, and never replaced.
#include "platform/security/SecretStore.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/Embaralhador.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>
#include <vector>

namespace {

QString arquivoChave(const testsupport::TempDir &pasta)
{
    return base::pathJoin(pasta.path(), QString::fromLatin1(security::kKeyFileName));
}

TEST(SecretStore, AnotherKeyCannotReadIt)
{
    testsupport::TempDir a, b;
    QString protegida;
    {
        base::ProgramFolderOverride pasta(a.path());
        protegida = security::protectSecret(QStringLiteral("x"));
        EXPECT_NE(protegida, security::protectSecret(QStringLiteral("x"))) << "cada gravação usa um nonce novo";
        EXPECT_EQ(security::readSecret(protegida), QStringLiteral("x"));
    }
    base::ProgramFolderOverride pasta(b.path());
    EXPECT_THROW(security::readSecret(protegida), base::Error);
    EXPECT_EQ(security::readSecret(QStringLiteral("texto claro")), QStringLiteral("texto claro"));
    EXPECT_EQ(security::protectSecret(QString()), QString());
}

TEST(SecretStore, ReadsAValueAnOlderProgramLeftScrambled)
{
    testsupport::TempDir a;
    base::ProgramFolderOverride pasta(a.path());
    const QString antiga = security::embaralha(QStringLiteral("ANTIGA ç"));
    EXPECT_FALSE(security::isProtectedSecret(antiga));
    EXPECT_EQ(security::readSecret(antiga), QStringLiteral("ANTIGA ç"));
    EXPECT_FALSE(QFile::exists(arquivoChave(a))) << "reading an old value needs no key";
}

TEST(SecretStore, KeyFileIsCreatedOnceWholeAndOwnerOnly)
{
    testsupport::TempDir a;
    base::ProgramFolderOverride pasta(a.path());
    const QString protegida = security::protectSecret(QStringLiteral("senha"));
    QFile chave(arquivoChave(a));
    ASSERT_TRUE(chave.open(QIODevice::ReadOnly));
    const QByteArray bytes = chave.readAll();
    EXPECT_EQ(bytes.size(), 32);
    EXPECT_EQ(chave.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                     QFileDevice::WriteOther),
              QFileDevice::Permissions());
    security::protectSecret(QStringLiteral("outra"));
    chave.seek(0);
    EXPECT_EQ(chave.readAll(), bytes) << "the key is never written again";
    EXPECT_EQ(QDir(a.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(security::kKeyFileName)})
        << "no temporary file is left behind";
    EXPECT_EQ(security::readSecret(protegida), QStringLiteral("senha"));
}

// A value protected on another computer, read where the key file is missing (not copied along, or
// deleted): the message names the missing file, and no key is made, since a new key could not
// read the value and would leave this computer's key apart from the one that protected it.
TEST(SecretStore, ReadingWithoutTheKeyFileNamesItAndCreatesNoKey)
{
    testsupport::TempDir a, b;
    QString protegida;
    {
        base::ProgramFolderOverride pasta(a.path());
        protegida = security::protectSecret(QStringLiteral("senha"));
    }
    base::ProgramFolderOverride pasta(b.path());
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        try {
            security::readSecret(protegida);
            FAIL() << "read without a key";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("não foi encontrada"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(arquivoChave(b))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("outra chave"))) << e.message().toStdString();
        }
        EXPECT_TRUE(QDir(b.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no key and no temporary file";
    }
    // Storing is what creates the key; the value stored then reads back.
    const QString nova = security::protectSecret(QStringLiteral("nova"));
    EXPECT_TRUE(QFile::exists(arquivoChave(b)));
    EXPECT_EQ(security::readSecret(nova), QStringLiteral("nova"));
}

// A key file cut short (a crash of an older program, a bad copy) is refused with a message and
// left as it is: replacing it would make every stored secret unreadable for good.
TEST(SecretStore, KeyFileOfTheWrongSizeIsRefusedAndKept)
{
    const struct {
        const char *nome;
        QByteArray conteudo;
    } casos[] = {
        {"vazio", QByteArray()},
        {"curto", QByteArray(31, 'k')},
        {"longo", QByteArray(33, 'k')},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir a;
        base::ProgramFolderOverride pasta(a.path());
        QFile chave(arquivoChave(a));
        ASSERT_TRUE(chave.open(QIODevice::WriteOnly));
        chave.write(c.conteudo);
        chave.close();
        for (const auto &usa : {+[] { security::protectSecret(QStringLiteral("x")); },
                                +[] { security::readSecret(QStringLiteral("$seg1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")); }}) {
            try {
                usa();
                FAIL() << "a damaged key was used";
            } catch (const base::Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("está danificada"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(arquivoChave(a))) << e.message().toStdString();
            }
        }
        ASSERT_TRUE(chave.open(QIODevice::ReadOnly));
        EXPECT_EQ(chave.readAll(), c.conteudo) << "the file is left as it was";
    }
}

// Programs that start together on a new folder (the back office and the terminal) all create
// the key at once: one of them wins, and every one of them encrypts under that same key.
TEST(SecretStore, ManyCreatingTheKeyAtOnceEndWithOneKeyThatAllUse)
{
    testsupport::TempDir a;
    base::ProgramFolderOverride pasta(a.path());
    constexpr int kEscritores = 16;
    std::vector<QString> protegidas(kEscritores);
    std::vector<std::thread> escritores;
    for (int i = 0; i < kEscritores; ++i)
        escritores.emplace_back([&protegidas, i] { protegidas[size_t(i)] = security::protectSecret(QString::number(i)); });
    for (std::thread &t : escritores)
        t.join();
    for (int i = 0; i < kEscritores; ++i)
        EXPECT_EQ(security::readSecret(protegidas[size_t(i)]), QString::number(i));
    EXPECT_EQ(QDir(a.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(security::kKeyFileName)});
}

} // namespace
