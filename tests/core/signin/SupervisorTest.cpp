// Approval and operator login: who is listed, whose password approves, what is logged.
#include "support/dados/SigninFixture.h"

#include "core/Supervisor.h"

using namespace core;

namespace signintest {
namespace {

// Tests two dialogs without showing them: TFrmSupervisor, where a supervisor approves an action,
// and TfrmLoginOperador, which lists users by their open cash accounts. FormCreate opens the user
// list and has to come first; cbUsuario and Edit2 then stand for what the user picks and types.
// BitBtn1Click tells whether the approval was given, BitBtn2Click whether leaving ends the
// program. The session in dados supplies the requester and receives the approval in vAutorizar.
class SupervisorTest : public SigninTest {
protected:
    // Two active supervisors, one inactive, and an active user who is no supervisor and is the one
    // logged in. The user name and aMenu set here are what the approval log is expected to
    // contain.
    void SetUp() override
    {
        SigninTest::SetUp();
        empresa(1, "LOJA");
        usuario(1, "CHEFE", "111", true, true);
        usuario(2, "GERENTE", "222", true, true);
        usuario(3, "FERIAS", "333", false, true);
        usuario(4, "VENDEDOR", "444", true, false);
        dados->idUsuario = 4;
        dados->vUsuario = "VENDEDOR";
        dados->idEmpresa = 1;
        dados->aMenu = "MnPessoas";
    }
    // Keeps the order and the duplicates of the query, so callers check both. It leaves the query
    // at its end.
    static QStringList logins(db::Query &q)
    {
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName("LOGIN").asString();
        return l;
    }
};

TEST_F(SupervisorTest, ListsOnlyActiveSupervisors)
{
    TFrmSupervisor dlg(*dados);
    dlg.FormCreate();
    EXPECT_EQ(logins(dlg.qrySupervisor), (QStringList{"CHEFE", "GERENTE"}));
    EXPECT_EQ(dlg.caption(), "Supervisor");
}

TEST_F(SupervisorTest, OnlyTheChosenSupervisorsOwnPasswordApproves)
{
    TFrmSupervisor dlg(*dados);
    dlg.FormCreate();
    // Cleared first, so that only an approval can make it true.
    dados->vAutorizar = false;

    // "111" is a valid supervisor password, but with no user chosen it is refused.
    dialogos->expectInformation("Selecione Usuário");
    dlg.Edit2 = "111";
    EXPECT_FALSE(dlg.BitBtn1Click());

    // In the last two cases the password is the user's own, so it is membership in the list that
    // refuses them. Only the first case gets as far as a wrong password.
    const struct {
        int usuario;
        const char *senha;
        const char *mensagem;
    } recusas[] = {
        {2, "111", "Senha inválida!"},  // another supervisor's password
        {3, "333", "Selecione Usuário"}, // an inactive supervisor is not in the list
        {4, "444", "Selecione Usuário"}, // nor is a user who is no supervisor
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.usuario);
        dialogos->expectInformation(QString::fromUtf8(r.mensagem));
        dlg.cbUsuario = r.usuario;
        dlg.Edit2 = r.senha;
        EXPECT_FALSE(dlg.BitBtn1Click());
        EXPECT_FALSE(dados->vAutorizar);
        EXPECT_EQ(dlg.Edit2, QString::fromLatin1(r.senha)) << "the password stays as typed";
    }
    // The earlier refusals do not block the dialog: the same object approves once user and
    // password belong together.
    dlg.cbUsuario = 2;
    dlg.Edit2 = "222";
    EXPECT_TRUE(dlg.BitBtn1Click());
    EXPECT_TRUE(dados->vAutorizar);
}

TEST_F(SupervisorTest, AnApprovalIsLoggedWithApproverRequesterAndAction)
{
    TFrmSupervisor dlg(*dados);
    dlg.FormCreate();
    dlg.acao = "Excluir pessoa 15";
    dlg.cbUsuario = 1;
    dlg.Edit2 = "111";
    ASSERT_TRUE(dlg.BitBtn1Click());
    db::Query q(dados->Conexao);
    // The inner join gives a row only if the approval wrote both the master and the detail entry,
    // and a single row shows that it was logged once.
    q.setSql("select lm.FK_USUARIO, lm.OPERACAO, lm.DESCRICAO, lm.REGISTRO, lm.DATA, ld.HISTORICO from LOG_MASTER lm "
             "join LOG_DETALHE ld on ld.LOG_MASTER=lm.CODIGO");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // The approver goes into FK_USUARIO, while REGISTRO holds the name of the user who asked,
    // taken from the session.
    EXPECT_EQ(q.fieldByName("FK_USUARIO").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("OPERACAO").asString(), "LIBERACAO");
    EXPECT_EQ(q.fieldByName("DESCRICAO").asString(), "Excluir pessoa 15");
    EXPECT_EQ(q.fieldByName("REGISTRO").asString(), "VENDEDOR");
    EXPECT_TRUE(q.fieldByName("DATA").asDate().isValid());
    EXPECT_TRUE(q.fieldByName("HISTORICO").asString().contains("CHEFE"));
    EXPECT_TRUE(q.fieldByName("HISTORICO").asString().contains("MnPessoas"));
}

TEST_F(SupervisorTest, OperatorLoginListsOneRowPerOpenCashAccountAndStartsOnTheFirst)
{
    // User 4 has two open accounts and so appears twice. User 1 has only a closed one, and user 3
    // is inactive despite an open one.
    conta(1, 4, "A");
    conta(2, 4, "A");
    conta(3, 1, "F"); // closed
    conta(4, 3, "A"); // inactive user
    TfrmLoginOperador dlg(*dados);
    dlg.FormCreate();
    EXPECT_EQ(dlg.caption(), "Operador");
    EXPECT_EQ(logins(dlg.qrySupervisor), (QStringList{"VENDEDOR", "VENDEDOR"}));
    dlg.FormShow();
    EXPECT_EQ(dlg.cbUsuario.toInt(), 4);
    dlg.Edit2 = "444";
    EXPECT_TRUE(dlg.BitBtn1Click());
    EXPECT_EQ(dados->idUsuario, 4) << "the logged-in user stays";
}

TEST_F(SupervisorTest, OperatorLoginWithoutOpenAccountsCannotApprove)
{
    TfrmLoginOperador dlg(*dados);
    dlg.FormCreate();
    dlg.FormShow();
    // No account was created, so FormShow finds no first row and the choice stays null, which the
    // confirm treats as no user selected.
    EXPECT_TRUE(dlg.cbUsuario.isNull());
    dialogos->expectInformation("Selecione Usuário");
    EXPECT_FALSE(dlg.BitBtn1Click());
}

TEST_F(SupervisorTest, LeavingTheOperatorLoginEndsTheProgramOnlyUnderTheInactivityLock)
{
    TfrmLoginOperador dlg(*dados);
    dlg.FormCreate();
    EXPECT_FALSE(dlg.BitBtn2Click());
    EXPECT_FALSE(dados->vFechaPrograma);
    // The same dialog object now answers differently, so the company's setting is read when the
    // button is clicked, not when the dialog is created.
    dados->Conexao.execSQL("update EMPRESA set BLOQUEIO_INATIVIDADE='S' where CODIGO=1");
    dados->Conexao.commit();
    EXPECT_TRUE(dlg.BitBtn2Click());
    EXPECT_TRUE(dados->vFechaPrograma);
    // The lock is still on here, yet leaving this dialog does not ask for the program to end.
    TFrmSupervisor supervisor(*dados);
    EXPECT_FALSE(supervisor.BitBtn2Click()) << "the supervisor dialog only closes";
}

} // namespace
} // namespace signintest
