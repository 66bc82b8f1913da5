// Password change: the current password, the confirmation and the one password rule.
#include "support/dados/SigninFixture.h"

#include "core/SenhaUsuario.h"
#include "core/TrocaSenha.h"

using namespace core;

namespace signintest {
namespace {

// Drives the password change screen on the shared data module, with user 1 logged in and user 2 as
// a bystander. The tests type into Edit1 (current), Edit2 (new) and Edit3 (confirmation), call the
// button handlers directly and script the dialogs beforehand. Results are read back through
// confereSenhaUsuario, so a test sees what was stored and not what the screen holds.
class TrocaSenhaTest : public SigninTest {
protected:
    void SetUp() override
    {
        SigninTest::SetUp();
        usuario(1, "ANA", "VELHA");
        usuario(2, "BIA", "OUTRA");
        dados->idUsuario = 1;
    }
};

TEST_F(TrocaSenhaTest, RefusesWrongCurrentMismatchEmptyAndOverLongWithoutChangingAnything)
{
    // One rule is broken per row and the rest of the row is valid, so the message shows which
    // check refused. ABCDEFGHIJK has 11 characters, one past the limit.
    const struct {
        const char *atual, *nova, *confirma, *mensagem;
    } casos[] = {
        {"ERRADA", "NOVA", "NOVA", "Senha atual incorreta!"},
        {"OUTRA", "NOVA", "NOVA", "Senha atual incorreta!"}, // another user's password
        {"VELHA", "NOVA", "NOVO", "Senhas não são iguais!"},
        {"VELHA", "", "", "Digite a senha!"},
        {"VELHA", "ABCDEFGHIJK", "ABCDEFGHIJK", "A senha deve ter no máximo 10 caracteres!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        TFrmTrocaSenha tela(*dados);
        tela.Edit1 = QString::fromUtf8(c.atual);
        tela.Edit2 = QString::fromUtf8(c.nova);
        tela.Edit3 = QString::fromUtf8(c.confirma);
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(tela.btnGravarClick());
    }
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 1, "VELHA"));
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 2, "OUTRA"));
}

TEST_F(TrocaSenhaTest, ChangesOnlyTheLoggedInUsersPasswordFromLowerCaseInput)
{
    TFrmTrocaSenha tela(*dados);
    // The stored password is VELHA, and nova1 must equal NOVA1: both comparisons ignore case.
    tela.Edit1 = "velha";
    tela.Edit2 = "nova1";
    tela.Edit3 = "NOVA1";
    EXPECT_TRUE(tela.btnGravarClick());
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 1, "NOVA1"));
    EXPECT_FALSE(core::confereSenhaUsuario(*dados, 1, "VELHA"));
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 2, "OUTRA"));
}

TEST_F(TrocaSenhaTest, LeavingAsksFirst)
{
    TFrmTrocaSenha tela(*dados);
    // The scripted answer is no, so btnSairClick returns false and the screen stays open.
    dialogos->expectQuestion(false, "Tem Certeza de que deseja sair da tela?");
    EXPECT_FALSE(tela.btnSairClick());
    dialogos->expectQuestion(true, "Tem Certeza de que deseja sair da tela?");
    EXPECT_TRUE(tela.btnSairClick());
    EXPECT_EQ(dialogos->shown().last().caption, "Confirmação");
}

} // namespace
} // namespace signintest
