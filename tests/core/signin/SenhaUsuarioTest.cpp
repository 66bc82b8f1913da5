// The one password rule, old stored forms at login, and the pause after repeated failures.
#include "support/dados/SigninFixture.h"

#include "platform/security/PasswordHash.h"
#include "core/SenhaUsuario.h"

#include "platform/base/Clock.h"

using namespace core;

namespace signintest {
namespace {

// Covers the password functions without any window: confereNovaSenha judges a new password and
// returns a message, empty when it is accepted; confereSenhaUsuario compares a typed password with
// the stored one; registraSenhaIncorreta and segundosDeEspera record failures and tell how long to
// wait. The first needs no database and is a plain test, while the others use the sign-in fixture.
TEST(SenhaUsuario, ConfereNovaSenha_RefusesEmptyBlankAndOverLong)
{
    // Blanks alone count as empty, one letter is enough, and the limit is inclusive: ten
    // characters pass, eleven are refused.
    const struct {
        const char *senha;
        const char *mensagem;
    } casos[] = {
        {"", "Digite a senha!"},
        {"   ", "Digite a senha!"},
        {"A", ""},
        {"ABCDEFGHIJ", ""},
        {"ABCDEFGHIJK", "A senha deve ter no máximo 10 caracteres!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.senha);
        EXPECT_EQ(core::confereNovaSenha(QString::fromUtf8(c.senha)), QString::fromUtf8(c.mensagem));
    }
}

using SenhaUsuarioTest = SigninTest;

TEST_F(SenhaUsuarioTest, OldScrambledPasswordMatchesAndIsThenStoredHashed)
{
    usuario(1, "ANA", "X");
    // An older program wrote the scrambled form after this one had converted the table.
    dados->Conexao.execSQL("update USUARIOS set SENHA=:S, ECAIXA='C' where CODIGO=1", {{"S", TDados::Crypt("C", "1234")}});
    dados->Conexao.commit();

    // A failed check must leave the stored form untouched; only a match may replace it with a
    // hash.
    EXPECT_FALSE(core::confereSenhaUsuario(*dados, 1, "9999"));
    EXPECT_EQ(valor("select SENHA from USUARIOS where CODIGO=1").toString(), TDados::Crypt("C", "1234"));

    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 1, "1234"));
    const QString armazenada = valor("select SENHA from USUARIOS where CODIGO=1").toString();
    EXPECT_TRUE(security::isPasswordHash(armazenada));
    // These two checks run against the new hash, where the earlier ones ran against the scrambled
    // form.
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 1, "1234"));
    EXPECT_FALSE(core::confereSenhaUsuario(*dados, 1, "9999"));
}

TEST_F(SenhaUsuarioTest, UnknownUserNeverMatches)
{
    // No user has code 77, and an empty password must not match the absence of a stored one.
    EXPECT_FALSE(core::confereSenhaUsuario(*dados, 77, ""));
}

TEST_F(SenhaUsuarioTest, RepeatedFailuresMakeEachTryWaitLongerUntilASuccess)
{
    usuario(1, "ANA", "1");
    usuario(2, "BIA", "2");
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    for (int i = 0; i < 2; ++i) {
        core::registraSenhaIncorreta(*dados, 1, "Acesso");
        EXPECT_EQ(core::segundosDeEspera(*dados, 1), 0) << "the first failures cost nothing";
    }
    // The third failure starts the wait at 5 seconds, and the fourth, below, doubles it to 10.
    // Waiting the time out allows another try but does not reset the count.
    core::registraSenhaIncorreta(*dados, 1, "Acesso");
    EXPECT_EQ(core::segundosDeEspera(*dados, 1), 5);
    EXPECT_EQ(core::segundosDeEspera(*dados, 2), 0) << "another user is not slowed";
    relogio.advance(5000);
    EXPECT_EQ(core::segundosDeEspera(*dados, 1), 0);
    core::registraSenhaIncorreta(*dados, 1, "Acesso");
    EXPECT_EQ(core::segundosDeEspera(*dados, 1), 10);
    relogio.advance(10000);
    // A login entry in the activity log is what ends the series, so the next failure counts as the
    // first again and costs nothing.
    core::registraLog(*dados, 1, "Acesso", core::kOperacaoLogin, "Login");
    core::registraSenhaIncorreta(*dados, 1, "Acesso");
    EXPECT_EQ(core::segundosDeEspera(*dados, 1), 0) << "a success starts the count again";
    relogio.advance(16 * 60 * 1000);
    EXPECT_EQ(core::segundosDeEspera(*dados, 1), 0);
}

} // namespace
} // namespace signintest
