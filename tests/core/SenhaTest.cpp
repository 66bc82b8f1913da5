// User passwords: the conversion of plain and old scrambled ones to hashes on connect.
#include "support/dados/DadosFixture.h"

#include "platform/security/PasswordHash.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Passwords are stored as hashes, and the tests here follow older stored forms through their
// conversion, which runs whenever a connection to the database is made. The fixture writes user
// rows directly, then opens a second terminal or reconnects the first to trigger the conversion,
// and reads SENHA and the marker ECAIXA back. After it the marker is "C" and the password can only
// be checked with checkPassword, not compared as text.
TEST(Senha, OldScrambledFormNeverMatches)
{
    EXPECT_FALSE(security::checkPassword("ABC", TDados::Crypt("C", "ABC")));
}

class ConversaoDeSenhas : public coretest::DadosTest {
protected:
    void SetUp() override
    {
        DadosTest::SetUp();
        dados->Conexao.execSQL("delete from USUARIOS");
        dados->Conexao.commit();
    }
    void usuario(int codigo, const QString &login, const QVariant &senha, const QVariant &marca)
    {
        dados->Conexao.execSQL("insert into USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) values (:C, :L, :S, :E)",
                               {{"C", codigo}, {"L", login}, {"S", senha}, {"E", marca}});
        // Committed at once because the conversion runs on another connection, which cannot see
        // uncommitted rows.
        dados->Conexao.commit();
    }
    std::pair<QString, QString> senha(int codigo)
    {
        db::Query q(dados->Conexao);
        q.setSql("select SENHA, ECAIXA from USUARIOS where CODIGO=:C");
        q.paramByName("C").setAsInteger(codigo);
        q.open();
        return {q.field(0).asString(), q.field(1).asString()};
    }
};

TEST_F(ConversaoDeSenhas, PlainAndOldScrambledPasswordsBecomeHashesOnConnect)
{
    const struct {
        int codigo;
        const char *senha;
        QVariant armazenada;
        QVariant marca;
    } casos[] = {
        {1, "ABC", "ABC", QVariant()},                       // plain, no marker
        {2, "XYZ", "XYZ", "N"},                              // plain, other marker
        {3, "SENHA1", TDados::Crypt("C", "SENHA1"), "C"},    // old scrambled form
        {4, "QWERTY", "QWERTY", "C"},                        // marked scrambled but plain
        {5, "", QVariant(), QVariant()},                     // no password at all
    };
    for (const auto &c : casos)
        usuario(c.codigo, QStringLiteral("U%1").arg(c.codigo), c.armazenada, c.marca);
    // Connecting is what converts: the rows were written after the fixture's own connection was
    // made, so they are still in their old form up to here.
    auto terminal = outroTerminal();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto [armazenada, marca] = senha(c.codigo);
        EXPECT_EQ(marca, "C");
        // The marker alone does not tell the old form, as case 4 shows: it is marked "C" but holds
        // plain text. In case 5 a null password becomes a hash that the empty password matches.
        EXPECT_TRUE(security::checkPassword(c.senha, armazenada)) << armazenada.toStdString();
    }
}

TEST_F(ConversaoDeSenhas, ConvertedPasswordIsNotTouchedByAnotherConnectOrAReconnect)
{
    usuario(1, "ANA", "ABC", QVariant());
    auto terminal = outroTerminal();
    const auto convertida = senha(1);
    ASSERT_TRUE(security::checkPassword("ABC", convertida.first));
    auto outro = outroTerminal();
    terminal->Conexao.disconnect();
    terminal->Conexao.connect();
    // Compares the stored text itself. Hashing the hash once more would change it, and "ABC" would
    // no longer match.
    EXPECT_EQ(senha(1), convertida);
}

TEST_F(ConversaoDeSenhas, ConversionLeavesTheSharedUsersDatasetAlone)
{
    usuario(1, "ANA", "ABC", QVariant());
    usuario(2, "BIA", "DEF", QVariant());
    dados->qryUsuarios.open();
    // Leaves the shared dataset on BIA, the last row. The reconnect below converts both users, and
    // a conversion that walked through this dataset would move its cursor.
    dados->qryUsuarios.last();
    dados->Conexao.disconnect();
    dados->Conexao.connect();
    EXPECT_EQ(dados->qryUsuarios.fieldByName("LOGIN").asString(), "BIA");
    EXPECT_TRUE(security::checkPassword("DEF", senha(2).first));
}

} // namespace
