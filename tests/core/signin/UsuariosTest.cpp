// Users screen: the first user of an empty table, the save checks, passwords kept or replaced,
// the hashed app password and the copy of rights.
#include "support/dados/SigninFixture.h"

#include "core/Usuarios.h"
#include "platform/security/PasswordHash.h"
#include "core/SenhaUsuario.h"

using namespace core;

namespace signintest {
namespace {

// Exercises the users screen from opening to saving, on a database with one company, three screens
// and a terminal but no user yet. A test either sets aUsuario to "Novo" for the first-user path or
// calls abreDoMenu() for the normal one. It then runs FormCreate and FormShow, edits the pending
// row of the shared qryUsuarios dataset through campo(), fills the password fields of the form and
// saves. Outcomes are checked in the tables as well as on the form, because a refused save must
// leave the two different.
class UsuariosTest : public SigninTest {
protected:
    void SetUp() override
    {
        SigninTest::SetUp();
        empresa(1, "LOJA");
        dados->idEmpresa = 1;
        tela(1, "MnCadastros", "Cadastros", 0, 0);
        tela(2, "MnUsuarios", "Usuarios", 1, 0);
        tela(3, "MnPDV", "PDV", 1, 1);
        terminal();
    }
    // A logged-in supervisor with every right, opening the screen from the menu.
    void abreDoMenu()
    {
        usuario(1, "ADMIN", "ADM", true, true);
        for (int t : {1, 2, 3})
            direito(1, t, "SSSS");
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->aMenu = "MnUsuarios";
        dados->aUsuario = "Principal";
    }
    // Reads or writes the current row of the dataset the screen edits, which stands for typing in
    // a bound control. The row must already be in insert or edit state for a write.
    db::Field &campo(const char *nome) { return dados->qryUsuarios.fieldByName(QString::fromLatin1(nome)); }
};

TEST_F(UsuariosTest, EmptyTableSavesTheFirstUserAsActiveSupervisorWithEveryRight)
{
    // abreDoMenu() is not called here: it would add a user, and this path needs an empty USUARIOS.
    dados->aUsuario = "Novo";
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    EXPECT_EQ(tela.operacao, "Novo");
    EXPECT_EQ(tela.pagina, TFrmUsuarios::Pagina::Dados);
    EXPECT_FALSE(tela.chkAtivoHabilitado);
    EXPECT_FALSE(tela.chkSupervisorHabilitado);
    campo("LOGIN").setAsString("dono");
    campo("SUPERVISOR").setAsString("N"); // whatever the boxes showed
    campo("ATIVO").setAsString("N");
    // The password and its confirmation differ only in case and are accepted as equal; the stored
    // one is then checked in upper case.
    tela.edtSenha = "abc";
    tela.edtConfirma = "ABC";
    dialogos->expectInformation("Feche o sistema, abra novamente e faça login com o novo usuário!");
    ASSERT_TRUE(tela.cxSalvarClick());
    EXPECT_EQ(tela.pagina, TFrmUsuarios::Pagina::Lista);
    EXPECT_TRUE(tela.encerrado) << "the first user signs in at the next start";
    EXPECT_TRUE(dados->vFechaPrograma);
    // DONO, S, S and C run together: the login was turned to upper case, both N values set above
    // were overruled with S, and ECAIXA was filled by the save.
    EXPECT_EQ(valor("select LOGIN || ATIVO || SUPERVISOR || ECAIXA from USUARIOS where CODIGO=1").toString(), "DONOSSC");
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 1, "ABC"));
    for (int t : {1, 2, 3})
        EXPECT_EQ(direitos(1, t), "SSSS") << t;

    // Leaving the first-user screen ends the program.
    EXPECT_EQ(tela.cxSairClick(), TFrmUsuarios::Resultado::Encerra);
    EXPECT_TRUE(dados->vFechaPrograma);
}

TEST_F(UsuariosTest, LeavingTheFirstUserScreenWithoutSavingEndsTheProgramAndSavesNothing)
{
    dados->aUsuario = "Novo";
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    campo("LOGIN").setAsString("DONO");
    // The login typed above is still in an unsaved insert; closing must drop it, so the table
    // stays empty.
    EXPECT_EQ(tela.FormClose(), TFrmUsuarios::Resultado::Encerra);
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_EQ(contaLinhas("select 1 from USUARIOS"), 0);
}

TEST_F(UsuariosTest, SaveChecksLoginAndPasswordsInOrder)
{
    abreDoMenu();
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    EXPECT_TRUE(tela.cxNovoVisivel);
    EXPECT_TRUE(tela.cxEditarVisivel);
    EXPECT_TRUE(tela.btnExibeVisivel);
    tela.cxNovoClick();
    EXPECT_EQ(campo("SUPERVISOR").asString(), "N");
    EXPECT_TRUE(tela.chkSupervisorHabilitado);
    // The rows follow the order of the checks. A login of blanks counts as empty and is reported
    // although its passwords are fine, and a confirmation of one blank counts as not typed. Only
    // the login error leaves focoNaSenha false. The last password has 11 characters against a
    // limit of 10.
    const struct {
        const char *login, *senha, *confirma, *mensagem;
        bool focoNaSenha;
    } casos[] = {
        {"  ", "A", "A", "Digite o usuário!", false},
        {"JOAO", "", "", "Digite a senha!", true},
        {"JOAO", "A", " ", "Digite a senha!", true},
        {"JOAO", "A", "B", "Senhas são diferentes!\r\nSenhas devem ser iguais!", true},
        {"JOAO", "ABCDEFGHIJK", "ABCDEFGHIJK", "A senha deve ter no máximo 10 caracteres!", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        campo("LOGIN").setAsString(QString::fromLatin1(c.login));
        tela.edtSenha = QString::fromLatin1(c.senha);
        tela.edtConfirma = QString::fromLatin1(c.confirma);
        dialogos->expectInformation(QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(tela.cxSalvarClick());
        EXPECT_EQ(tela.focoNaSenha, c.focoNaSenha);
        EXPECT_EQ(tela.pagina, TFrmUsuarios::Pagina::Dados);
        EXPECT_EQ(dados->qryUsuarios.state(), db::DatasetState::Insert) << "the row stays pending";
    }
    // The one row is the ADMIN user from abreDoMenu(); none of the refused saves reached the
    // table.
    EXPECT_EQ(contaLinhas("select 1 from USUARIOS"), 1);
}

TEST_F(UsuariosTest, EditingKeepsThePasswordWhenBothFieldsAreEmptyAndReplacesItWhenTyped)
{
    abreDoMenu();
    usuario(2, "JOAO", "VELHA");
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    // Editing works on the row the dataset stands on, so the user is located before cxEditarClick.
    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 2));
    tela.cxEditarClick();
    EXPECT_EQ(tela.operacao, "Alterar");
    campo("SUPERVISOR").setAsString("S");
    ASSERT_TRUE(tela.cxSalvarClick());
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 2, "VELHA"));
    EXPECT_EQ(valor("select SUPERVISOR from USUARIOS where CODIGO=2").toString(), "S");

    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 2));
    tela.cxEditarClick();
    // Filling just one of the two fields already counts as a wish to change the password, so it is
    // refused instead of keeping the old one.
    tela.edtConfirma = "NOVA";
    dialogos->expectInformation("Digite a senha!");
    EXPECT_FALSE(tela.cxSalvarClick());
    // There is no second cxEditarClick: the refused save left the row in edit and the confirmation
    // still holds NOVA, which "nova" matches regardless of case.
    tela.edtSenha = "nova";
    ASSERT_TRUE(tela.cxSalvarClick());
    EXPECT_TRUE(core::confereSenhaUsuario(*dados, 2, "NOVA"));
    EXPECT_FALSE(core::confereSenhaUsuario(*dados, 2, "VELHA"));
}

TEST_F(UsuariosTest, AppPasswordIsStoredHashedAndKeptWhenLeftEmpty)
{
    abreDoMenu();
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    tela.cxNovoClick();
    // cxNovoClick has already given the row its code, so it can be remembered here and used to
    // find the user after the save.
    const int codigo = campo("CODIGO").asInteger();
    campo("LOGIN").setAsString("VENDEDOR");
    tela.edtSenha = tela.edtConfirma = "X1";
    tela.edtSenhaApp = "app123";
    dialogos->expectInformation("Feche o sistema");
    ASSERT_TRUE(tela.cxSalvarClick());
    const QString app = valor("select SENHA_APP from USUARIOS where CODIGO=:C", {{"C", codigo}}).toString();
    EXPECT_TRUE(security::isPasswordHash(app));
    // The password was typed as app123 but verifies as APP123, so it is turned to upper case
    // before hashing. A login check has to do the same.
    EXPECT_TRUE(security::checkPassword("APP123", app));
    EXPECT_EQ(campo("SUPERVISOR").asString(), "N") << "only the first user is made a supervisor";

    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", codigo));
    tela.cxEditarClick();
    ASSERT_TRUE(tela.cxSalvarClick());
    // Comparing the stored text itself proves that the empty field left the column alone; hashing
    // an empty password would give another value.
    EXPECT_EQ(valor("select SENHA_APP from USUARIOS where CODIGO=:C", {{"C", codigo}}).toString(), app);
}

TEST_F(UsuariosTest, NewUserGetsEveryScreenAndNobodyElseRegainsARemovedOne)
{
    abreDoMenu();
    // This has to come before the form is declared, since the local variable named tela hides the
    // fixture's tela() from then on.
    tela(4, "MnCaixa", "Caixa", 1, 1); // every row of it removed on purpose
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    tela.cxNovoClick();
    const int codigo = campo("CODIGO").asInteger();
    campo("LOGIN").setAsString("NOVATO");
    tela.edtSenha = tela.edtConfirma = "N1";
    dialogos->expectInformation("Feche o sistema");
    ASSERT_TRUE(tela.cxSalvarClick());
    for (int t : {1, 2, 3, 4})
        EXPECT_EQ(direitos(codigo, t), "SSSS") << t;
    // direitos() gives an empty text when there is no row. Saving NOVATO grants screen 4 to NOVATO
    // alone and does not fill the gap of user 1.
    EXPECT_EQ(direitos(1, 4), "");
}

TEST_F(UsuariosTest, CopyingRightsUpdatesSharedScreensAddsMissingOnesAndLeavesTheRest)
{
    abreDoMenu();
    tela(4, "MnCaixa", "Caixa", 1, 1);
    usuario(5, "MODELO", "M");
    usuario(6, "ALVO", "A");
    direito(5, 1, "SNNN");
    direito(5, 2, "NSNS");
    direito(6, 1, "SSSS");
    direito(6, 3, "NNNN"); // a screen MODELO has no row for
    TFrmUsuarios tela(*dados);
    // The source comes first and the target second. The copy needs neither FormCreate nor
    // FormShow.
    tela.copiaPermissoes(5, 6);
    // Screen 1 is overwritten, from SSSS to SNNN, so a copy can also take rights away. Screen 2 is
    // added, screen 3 stays because MODELO has no row for it, and screen 4 stays absent because
    // neither user has one. That makes the three rows counted at the end.
    EXPECT_EQ(direitos(6, 1), "SNNN");
    EXPECT_EQ(direitos(6, 2), "NSNS");
    EXPECT_EQ(direitos(6, 3), "NNNN");
    EXPECT_EQ(direitos(6, 4), "");
    EXPECT_EQ(direitos(5, 1), "SNNN") << "the source is untouched";
    EXPECT_EQ(contaLinhas("select 1 from PEMISSOES where FKUSUARIO=6"), 3);
}

TEST_F(UsuariosTest, NewUserSavedWithTheCopyBoxTakesTheChosenUsersRights)
{
    abreDoMenu();
    usuario(5, "MODELO", "M");
    direito(5, 2, "SNSN");
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    tela.cxNovoClick();
    const int codigo = campo("CODIGO").asInteger();
    campo("LOGIN").setAsString("NOVATO");
    tela.edtSenha = tela.edtConfirma = "N1";
    tela.chkCopiar = true;
    // The source of the copy is the row that the form's own qry_usuarios stands on, a different
    // dataset from the one holding the pending new user.
    ASSERT_TRUE(tela.qry_usuarios.locate("LOGIN", "MODELO"));
    dialogos->expectInformation("Feche o sistema");
    ASSERT_TRUE(tela.cxSalvarClick());
    // MODELO has a row for screen 2 only, so the new user ends up with that one and nothing for
    // screen 1.
    EXPECT_EQ(direitos(codigo, 2), "SNSN");
    EXPECT_EQ(direitos(codigo, 1), "") << "no full grant on top of the copy";
}

TEST_F(UsuariosTest, ButtonsFollowTheUsersRightsOnTheScreen)
{
    abreDoMenu();
    usuario(2, "LIMITADO", "L");
    direito(2, 2, "SNSN");
    // abreDoMenu() logged in the supervisor, so both the user and the supervisor flag are replaced
    // before the form is built. The buttons are already settled after FormCreate.
    dados->idUsuario = 2;
    dados->eSupervisor = false;
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    EXPECT_FALSE(tela.cxNovoVisivel);
    EXPECT_TRUE(tela.cxEditarVisivel);
    EXPECT_FALSE(tela.btnExibeVisivel);
    tela.FormShow();
    tela.cxNovoClick();
    EXPECT_EQ(dados->qryUsuarios.state(), db::DatasetState::Browse) << "F2 does nothing without the button";
    tela.btnExibeClick();
    EXPECT_TRUE(tela.senhasVisiveis);
    // The caption names what the next click will do, so it reads Ocultar while the passwords are
    // visible.
    EXPECT_EQ(tela.btnExibeCaption, "Ocultar");
    tela.btnExibeClick();
    EXPECT_EQ(tela.btnExibeCaption, "Exibir");
}

} // namespace
} // namespace signintest

namespace signintest {
namespace {

TEST_F(UsuariosTest, ADatabaseErrorOnSaveIsShownAndLeavesTheRowPending)
{
    abreDoMenu();
    usuario(2, "JOAO", "J");
    TFrmUsuarios tela(*dados);
    tela.FormCreate();
    tela.FormShow();
    ASSERT_TRUE(dados->qryUsuarios.locate("CODIGO", 2));
    tela.cxEditarClick();
    // Code 1 belongs to ADMIN, so the clash only shows when the row is posted, after the screen's
    // own checks have passed.
    campo("CODIGO").setAsInteger(1); // taken: the database refuses the row
    campo("LOGIN").setAsString("JOAO SILVA");
    // Only the kind of dialog is expected here, without fixing its text.
    dialogos->expect(Kind::Error);
    EXPECT_FALSE(tela.cxSalvarClick());
    EXPECT_EQ(dados->qryUsuarios.state(), db::DatasetState::Edit);
    EXPECT_EQ(tela.pagina, TFrmUsuarios::Pagina::Dados);
    EXPECT_EQ(campo("LOGIN").asString(), "JOAO SILVA") << "what was typed stays";
    EXPECT_EQ(valor("select LOGIN from USUARIOS where CODIGO=2").toString(), "JOAO");
}

} // namespace
} // namespace signintest
