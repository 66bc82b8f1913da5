// Login: who is offered, the password check, the cashier check, the terminal row, the session.
#include "support/dados/SigninFixture.h"

#include "core/Acesso.h"
#include "core/SenhaUsuario.h"

#include "platform/base/Clock.h"

using namespace core;

namespace signintest {
namespace {

// Runs the login logic of TfrmAcesso without a window: fields such as CbEmpresa and edtsenha are
// set directly, and the confirm returns Fica (stay), Entrou (signed in) or Encerra (end the
// program). Results are read from that value, from session fields on dados such as idUsuario and
// vFechaPrograma, and from the tables. The user list is already open once the object is
// constructed, so cases that change rows commit them before constructing it. Each expected message
// is scripted before the call that shows it.
class AcessoTest : public SigninTest {
protected:
    // The two flags of usuario are active and supervisor: CAIXA1 is active without being a
    // supervisor, ANTIGO is inactive. The companies are numbered against their alphabetical order,
    // so a choice by name cannot be mistaken for a choice by code.
    void SetUp() override
    {
        SigninTest::SetUp();
        empresa(1, "LOJA CENTRO");
        empresa(2, "ATACADO NORTE");
        usuario(1, "ADMIN", "SEGREDO", true, true);
        usuario(2, "CAIXA1", "123", true, false);
        usuario(3, "ANTIGO", "999", false, false);
        tela(10, "MnPDV", "PDV", 1, 0);
        terminal();
        dados->vRidadaroda = true; // the back office; the terminal program's cases say so
    }
    // Fills the fields and confirms, without calling FormShow, so it can be repeated on the same
    // object. The company defaults to 1, not to the 2 that the login itself starts on, so a case
    // that checks the company passes its own.
    TfrmAcesso::Resultado entra(TfrmAcesso &acesso, int codigo, const QString &senha, int empresaEscolhida = 1)
    {
        acesso.escolheUsuario(codigo);
        acesso.CbEmpresa = empresaEscolhida;
        acesso.edtsenha = senha;
        return acesso.cxButtonConfirmaClick();
    }
};

TEST_F(AcessoTest, OffersOnlyActiveUsersAndStartsOnUserOneAndFirstCompanyByName)
{
    TfrmAcesso acesso(*dados);
    QStringList logins;
    for (acesso.qrySupervisor.first(); !acesso.qrySupervisor.eof(); acesso.qrySupervisor.next())
        logins << acesso.qrySupervisor.fieldByName("LOGIN").asString();
    // Sorted because the order of the list is not what is checked here, only that ANTIGO is
    // missing.
    logins.sort();
    EXPECT_EQ(logins, (QStringList{"ADMIN", "CAIXA1"}));
    EXPECT_EQ(acesso.CbEmpresa.toInt(), 2) << "ATACADO NORTE comes first by trade name";
    // User 3 is inactive. Tried before FormShow, the choice gives way to user 1; tried after it,
    // user 1 stays chosen.
    acesso.escolheUsuario(3);
    acesso.FormShow();
    EXPECT_EQ(acesso.CbUsuario.toInt(), 1);
    EXPECT_EQ(acesso.CbUsuarioTexto, "ADMIN");
    acesso.escolheUsuario(3);
    EXPECT_EQ(acesso.CbUsuario.toInt(), 1) << "an inactive user cannot be chosen";
}

TEST_F(AcessoTest, WrongPasswordSaysSenhaIncorretaEmptiesTheFieldAndKeepsTheWindow)
{
    TfrmAcesso acesso(*dados);
    acesso.FormShow();
    dialogos->expectInformation("Senha incorreta!");
    EXPECT_EQ(entra(acesso, 1, "ERRADA"), TfrmAcesso::Resultado::Fica);
    EXPECT_TRUE(acesso.edtsenha.isEmpty());
    EXPECT_FALSE(acesso.FormCloseQuery()) << "a close request is refused before a login";
    EXPECT_EQ(dados->idUsuario, 0);
    EXPECT_FALSE(dados->vFechaPrograma);
    // The failed try is logged under the user who was chosen, although the session still has no
    // user.
    EXPECT_EQ(contaLinhas("select 1 from LOG_MASTER where FK_USUARIO=1 and OPERACAO='SENHA INCORRETA'"), 1);
}

TEST_F(AcessoTest, LowerCaseTypingMatchesAndTheSessionIsFilled)
{
    TfrmAcesso acesso(*dados);
    acesso.FormShow();
    EXPECT_EQ(entra(acesso, 1, "segredo", 2), TfrmAcesso::Resultado::Entrou);
    EXPECT_TRUE(acesso.FormCloseQuery());
    EXPECT_EQ(dados->idUsuario, 1);
    EXPECT_EQ(dados->vUsuario, "ADMIN");
    EXPECT_TRUE(dados->eSupervisor);
    EXPECT_EQ(dados->idEmpresa, 2);
    EXPECT_EQ(dados->qryEmpresa.fieldByName("CODIGO").asInteger(), 2);
    EXPECT_FALSE(dados->vFechaPrograma);
    // The terminal row is found by this computer's name, and a login marks it as in use.
    EXPECT_EQ(valor("select LOGADO from VENDAS_TERMINAIS where NOME=:N", {{"N", TDados::Getcomputer()}}).toString(), "S");
    EXPECT_EQ(contaLinhas("select 1 from LOG_MASTER where FK_USUARIO=1 and OPERACAO='LOGIN'"), 1);
}

TEST_F(AcessoTest, NonSupervisorIsNotASupervisorInTheSession)
{
    // Starting from true shows that the login writes the flag for a user who is no supervisor, and
    // does not merely leave it alone.
    dados->eSupervisor = true; // left by an earlier login
    TfrmAcesso acesso(*dados);
    EXPECT_EQ(entra(acesso, 2, "123"), TfrmAcesso::Resultado::Entrou);
    EXPECT_FALSE(dados->eSupervisor);
    EXPECT_EQ(dados->idUsuario, 2);
}

TEST_F(AcessoTest, NoUserChosenSaysInformeOUsuario)
{
    // With nobody active the list is empty and FormShow has no user to preselect, so the confirm
    // stops at the missing user even though a password is filled in.
    dados->Conexao.execSQL("update USUARIOS set ATIVO='N'");
    dados->Conexao.commit();
    TfrmAcesso acesso(*dados);
    acesso.FormShow();
    dialogos->expectInformation("Informe o usuário");
    acesso.edtsenha = "123";
    EXPECT_EQ(acesso.cxButtonConfirmaClick(), TfrmAcesso::Resultado::Fica);
}

TEST_F(AcessoTest, TerminalProgramLetsInOnlyUsersWithTheSaleScreenRight)
{
    // The letters are the rights to view, include, edit and delete, and the first alone decides:
    // "NSSS" is refused although the other three are granted, "SNNN" is let in. No row counts as
    // no right.
    const struct {
        const char *nome;
        const char *direito; // "" for no row
        bool entra;
    } casos[] = {{"sem linha", "", false}, {"ver N", "NSSS", false}, {"ver S", "SNNN", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Conexao.execSQL("delete from PEMISSOES");
        dados->Conexao.commit();
        if (*c.direito)
            direito(2, 10, QString::fromLatin1(c.direito));
        // Set again on each pass because a refused pass leaves vFechaPrograma true. With
        // vRidadaroda false the login behaves as the terminal program.
        dados->vRidadaroda = false;
        dados->vFechaPrograma = false;
        TfrmAcesso acesso(*dados);
        if (!c.entra)
            dialogos->expectInformation("Usuário não é caixa!");
        // The password is right in all three cases, yet a missing right gives Encerra and not
        // Fica: the program ends instead of offering another try.
        EXPECT_EQ(entra(acesso, 2, "123"), c.entra ? TfrmAcesso::Resultado::Entrou : TfrmAcesso::Resultado::Encerra);
        EXPECT_EQ(dados->vFechaPrograma, !c.entra);
    }
}

TEST_F(AcessoTest, BackOfficeIgnoresTheSaleScreenRight)
{
    // SetUp grants user 2 no right on the sale screen, so the same login would be refused with
    // vRidadaroda false.
    dados->vRidadaroda = true;
    TfrmAcesso acesso(*dados);
    EXPECT_EQ(entra(acesso, 2, "123"), TfrmAcesso::Resultado::Entrou);
}

TEST_F(AcessoTest, WithoutTerminalRowTheTwoLineMessageEndsTheProgram)
{
    // User and password are valid here, so the missing terminal row is the only thing that can
    // stop the login.
    dados->Conexao.execSQL("delete from VENDAS_TERMINAIS");
    dados->Conexao.commit();
    dados->vRidadaroda = true;
    TfrmAcesso acesso(*dados);
    dialogos->expectInformation("Terminal não cadastrado!\r\nAcesse o ridadaroda para realizar o cadastro do terminal");
    EXPECT_EQ(entra(acesso, 1, "SEGREDO"), TfrmAcesso::Resultado::Encerra);
    EXPECT_TRUE(dados->vFechaPrograma);
}

TEST_F(AcessoTest, CancelEndsTheProgram)
{
    TfrmAcesso acesso(*dados);
    acesso.FormShow();
    EXPECT_EQ(acesso.cxButtonCancelarClick(), TfrmAcesso::Resultado::Encerra);
    EXPECT_TRUE(dados->vFechaPrograma);
    // Once the program is set to end, the close request that was refused before a login is
    // accepted.
    EXPECT_TRUE(acesso.FormCloseQuery());
}

TEST_F(AcessoTest, RepeatedWrongPasswordsMakeTheNextTryWait)
{
    // The wait is measured on the overridden clock, so the test moves time forward instead of
    // sleeping.
    base::ClockOverride relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    TfrmAcesso acesso(*dados);
    // The third failure in a row is the one that starts the wait of 5 seconds.
    for (int i = 0; i < 3; ++i) {
        dialogos->expectInformation("Senha incorreta!");
        EXPECT_EQ(entra(acesso, 2, "000"), TfrmAcesso::Resultado::Fica);
    }
    dialogos->expectInformation(core::mensagemDeEspera(5));
    EXPECT_EQ(entra(acesso, 2, "123"), TfrmAcesso::Resultado::Fica) << "even the right password waits";
    EXPECT_EQ(dados->idUsuario, 0);
    // Exactly 5000 ms later the wait is over: the limit itself already lets the try through.
    relogio.advance(5000);
    EXPECT_EQ(entra(acesso, 2, "123"), TfrmAcesso::Resultado::Entrou);
}

} // namespace
} // namespace signintest
