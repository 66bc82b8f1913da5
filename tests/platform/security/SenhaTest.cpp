// User password storage: salted PBKDF2 hashes that match only their own password.
#include "platform/security/Senha.h"

#include <gtest/gtest.h>

namespace {

// Makes hashes with geraHashSenha and feeds them, or malformed text, to ehHashSenha and
// confereSenha, which must accept only the stored form and the original password.
TEST(Senha, HashMatchesOnlyThePasswordItWasMadeFrom)
{
    const QString h = security::geraHashSenha("ABC");
    EXPECT_TRUE(security::ehHashSenha(h));
    EXPECT_TRUE(security::confereSenha("ABC", h));
    EXPECT_FALSE(security::confereSenha("abc", h));
    EXPECT_FALSE(security::confereSenha("ABCD", h));
    EXPECT_FALSE(security::confereSenha("", h));
    EXPECT_LE(h.size(), 200) << "USUARIOS.SENHA is 200 wide";
}

TEST(Senha, SamePasswordGetsADifferentSaltEachTime)
{
    const QString a = security::geraHashSenha("1234");
    const QString b = security::geraHashSenha("1234");
    EXPECT_NE(a, b);
    EXPECT_TRUE(security::confereSenha("1234", a));
    EXPECT_TRUE(security::confereSenha("1234", b));
}

TEST(Senha, TextNotInTheStoredFormNeverMatches)
{
    // The last three carry the right prefix but have nothing after it, a count that is not a
    // number, or a count of 10.
    for (const char *armazenada : {"", "ABC", "$pbkdf2-sha256$", "$pbkdf2-sha256$x$YQ$YQ", "$pbkdf2-sha256$10$YQ$YQ"}) {
        SCOPED_TRACE(armazenada);
        EXPECT_FALSE(security::ehHashSenha(armazenada));
        // The stored text is also given as the password, so a fallback to comparing plain text
        // would match and fail here.
        EXPECT_FALSE(security::confereSenha(armazenada, armazenada));
    }
}

} // namespace
