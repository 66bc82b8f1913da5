// User password storage: salted PBKDF2 hashes that match only their own password.
#include "platform/security/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, HashMatchesOnlyThePasswordItWasMadeFrom)
{
    const QString h = security::hashPassword("ABC");
    EXPECT_TRUE(security::isPasswordHash(h));
    EXPECT_TRUE(security::checkPassword("ABC", h));
    EXPECT_FALSE(security::checkPassword("abc", h));
    EXPECT_FALSE(security::checkPassword("ABCD", h));
    EXPECT_FALSE(security::checkPassword("", h));
    EXPECT_LE(h.size(), 200) << "USUARIOS.SENHA is 200 wide";
}

TEST(PasswordHash, SamePasswordGetsADifferentSaltEachTime)
{
    const QString a = security::hashPassword("1234");
    const QString b = security::hashPassword("1234");
    EXPECT_NE(a, b);
    EXPECT_TRUE(security::checkPassword("1234", a));
    EXPECT_TRUE(security::checkPassword("1234", b));
}

TEST(PasswordHash, TextNotInTheStoredFormNeverMatches)
{
    for (const char *stored : {"", "ABC", "$pbkdf2-sha256$", "$pbkdf2-sha256$x$YQ$YQ", "$pbkdf2-sha256$10$YQ$YQ"}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(security::isPasswordHash(stored));
        EXPECT_FALSE(security::checkPassword(stored, stored));
    }
}

// A stored count of 20,000,000 made every login take 13 s. The hash below is the right one for
// "ABC" at one iteration above the limit, so only the limit refuses it.
TEST(PasswordHash, AbsurdIterationCount_IsRefusedAsDamaged)
{
    const QString acima = "$pbkdf2-sha256$2000001$c2FsLWZpeG8tMTZieXRlcw$Tp0v+Q7FDxukyrgZSmuxtoDE1Xsfi6gVA6JiN9cLdos";
    EXPECT_TRUE(security::isPasswordHash(acima)) << "still the stored form: never converted as a plain password";
    EXPECT_FALSE(security::checkPassword("ABC", acima));
    QString absurda = acima;
    absurda.replace("$2000001$", "$20000000$");
    EXPECT_TRUE(security::isPasswordHash(absurda));
    EXPECT_FALSE(security::checkPassword("ABC", absurda));
}

} // namespace
