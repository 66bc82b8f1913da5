// Approval dialogs: the list of approvers, the password check and the log of each approval.
#include "core/Supervisor.h"

#include "core/Dados.h"
#include "core/SenhaUsuario.h"

#include "platform/dialogs/Dialogs.h"

namespace core {

// Lets a listed user approve an action by password, with the derived dialog changing only the
// list, the caption, the logged operation and what leaving does. FormCreate must run before the
// other steps, because it opens the list that FormShow and BitBtn1Click read; it is separate from
// this constructor, so the virtual sqlLista reaches the derived class. An approval passes through
// selection, pause, password and log before vAutorizar is raised.
TFrmSupervisor::TFrmSupervisor(TDados &dados) : qrySupervisor(dados.Conexao), m_dados(dados) {}

QStringList TFrmSupervisor::sqlLista() const
{
    return {QStringLiteral("select CODIGO, LOGIN, SENHA from USUARIOS"),
            QStringLiteral("where SUPERVISOR='S' and ATIVO='S'"), QStringLiteral("order by LOGIN")};
}

QString TFrmSupervisor::operacaoLog() const
{
    return core::kOperacaoLiberacao;
}

void TFrmSupervisor::FormCreate()
{
    qrySupervisor.close();
    qrySupervisor.setSql(sqlLista());
    qrySupervisor.setReadOnly(true);
    qrySupervisor.open();
}

void TFrmSupervisor::FormActivate(void *form)
{
    m_dados.vForm = nullptr;
    m_dados.vForm = form;
}

bool TFrmSupervisor::BitBtn1Click()
{
    const int codigo = cbUsuario.isNull() ? 0 : cbUsuario.toInt();
    // Only a user of this dialog's list can approve: the box cannot hold another, and the
    // check keeps it so when a caller sets the key directly.
    if (codigo <= 0 || !qrySupervisor.locate(QStringLiteral("CODIGO"), codigo)) {
        ui::dialogs().information(QStringLiteral("Selecione Usuário"));
        return false;
    }
    // Read while the cursor stands on the row that locate found; the log text below needs it.
    const QString login = qrySupervisor.fieldByName(QStringLiteral("LOGIN")).asString();
    // Asked before the password is checked, so during a pause even the right password is refused
    // and no further failure is logged.
    if (const int espera = core::segundosDeEspera(m_dados, codigo)) {
        ui::dialogs().information(core::mensagemDeEspera(espera));
        return false;
    }
    if (!core::confereSenhaUsuario(m_dados, codigo, Edit2.toUpper())) {
        // Logged before the message is shown, so the failure already counts while the box is still
        // open.
        core::registraSenhaIncorreta(m_dados, codigo, caption());
        ui::dialogs().information(QStringLiteral("Senha inválida!"));
        return false;
    }
    // Without an explicit request the current menu entry is logged as what was approved.
    const QString pedido = acao.isEmpty() ? m_dados.aMenu : acao;
    core::registraLog(m_dados, codigo, caption(), operacaoLog(), pedido, m_dados.vUsuario,
                      QStringLiteral("Liberado por %1 para %2 (tela %3): %4")
                          .arg(login, m_dados.vUsuario, m_dados.aMenu, pedido));
    // Raised after the log entry is written: if logging throws, the action stays unapproved.
    m_dados.vAutorizar = true;
    return true;
}

TfrmLoginOperador::TfrmLoginOperador(TDados &dados) : TFrmSupervisor(dados) {}

QStringList TfrmLoginOperador::sqlLista() const
{
    // One row per open cash account: a user with two open accounts is listed twice.
    return {QStringLiteral("select u.CODIGO, u.LOGIN, u.SENHA from USUARIOS u"),
            QStringLiteral("join CONTAS c on c.ID_USUARIO=u.CODIGO"),
            QStringLiteral("where u.ATIVO='S' and c.SITUACAO='A'"), QStringLiteral("order by u.LOGIN, c.CODIGO")};
}

QString TfrmLoginOperador::operacaoLog() const
{
    return core::kOperacaoLogin;
}

// Needs the list opened by FormCreate. With no open cash account the key stays null, and
// BitBtn1Click then asks for a user.
void TfrmLoginOperador::FormShow()
{
    qrySupervisor.first();
    cbUsuario = qrySupervisor.isEmpty() ? QVariant() : qrySupervisor.fieldByName(QStringLiteral("CODIGO")).value();
}

bool TfrmLoginOperador::BitBtn2Click()
{
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select BLOQUEIO_INATIVIDADE from EMPRESA where CODIGO=:C"));
    q.paramByName(QStringLiteral("C")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // A missing company row counts as no lock, so the dialog just closes.
    const bool bloqueio = !q.isEmpty() && q.field(0).asString() == QLatin1String("S");
    if (bloqueio)
        m_dados.encerraPrograma();
    return bloqueio;
}

} // namespace core
