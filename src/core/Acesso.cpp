// Login: the chosen user's password, the cashier check of the terminal program, the company,
// the session fields and the terminal row.
#include "core/Acesso.h"

#include "core/Dados.h"
#include "core/SenhaUsuario.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace core {

namespace {
// Checks a login and, when it succeeds, fills the session fields in the shared TDados. The lists
// feed the user and company boxes; confirming then looks the user up by login name, applies any
// waiting time, checks the password, and only afterwards tests the cashier right, the company and
// the terminal. Each step can stop the login, either leaving the window open (Fica) or ending the
// program (Encerra). The value here is the screen name passed to the log and to the record of
// wrong passwords.
const QString kTela = QStringLiteral("Acesso");
}

TfrmAcesso::TfrmAcesso(TDados &dados) : TfrmAcesso(dados, ListasAdiadas{})
{
    abreListas();
}

// Only sets the SQL and opens no query, so it can run before the database is reached; abreListas
// must follow before a user can be chosen.
TfrmAcesso::TfrmAcesso(TDados &dados, ListasAdiadas)
    : qrySupervisor(dados.Conexao), qryEmpresa(dados.Conexao), qryUsuarios(dados.Conexao), qryPermissao(dados.Conexao),
      m_dados(dados)
{
    qrySupervisor.setSql(QStringLiteral("select CODIGO, LOGIN from USUARIOS where ATIVO='S'"));
    qrySupervisor.setReadOnly(true);
    qryEmpresa.setSql(QStringLiteral("select CODIGO, FANTASIA, MULTI_IDIOMA from EMPRESA order by FANTASIA"));
    qryEmpresa.setReadOnly(true);
    qryUsuarios.setSql(QStringLiteral("select CODIGO, LOGIN, SENHA, ATIVO, SUPERVISOR from USUARIOS where LOGIN=:USU"));
    qryUsuarios.setReadOnly(true);
    qryPermissao.setSql(QStringList{QStringLiteral("select pe.VISUALIZAR from PEMISSOES pe"),
                                    QStringLiteral("join TELAS te on te.CODIGO=pe.FKTELA"),
                                    QStringLiteral("where pe.FKUSUARIO=:id and te.TELA='MnPDV'")});
    qryPermissao.setReadOnly(true);
}

void TfrmAcesso::abreListas()
{
    qryEmpresa.open();
    qrySupervisor.open();
    if (!qryEmpresa.isEmpty())
        CbEmpresa = qryEmpresa.fieldByName(QStringLiteral("CODIGO")).value();
    if (!qrySupervisor.isEmpty())
        escolheUsuario(qrySupervisor.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

void TfrmAcesso::escolheUsuario(int codigo)
{
    // An unlisted code leaves both the key and the text as they were, so the two stay in step.
    if (!qrySupervisor.locate(QStringLiteral("CODIGO"), codigo))
        return;
    CbUsuario = codigo;
    CbUsuarioTexto = qrySupervisor.fieldByName(QStringLiteral("LOGIN")).asString();
}

void TfrmAcesso::FormShow()
{
    // Showing the window again withdraws any earlier permission to close. User 1 is then
    // preselected if listed; otherwise the choice made by abreListas stands.
    fechar = false;
    escolheUsuario(1);
}

TfrmAcesso::Resultado TfrmAcesso::cxButtonConfirmaClick()
{
    qryUsuarios.close();
    qryUsuarios.paramByName(QStringLiteral("USU")).setAsString(CbUsuarioTexto);
    qryUsuarios.open();
    if (CbUsuario.isNull() || CbUsuario.toInt() <= 0) {
        ui::dialogs().information(QStringLiteral("Informe o usuário"));
        return Resultado::Fica;
    }
    // Two users may share a login name: the one chosen in the box is the one checked.
    qryUsuarios.locate(QStringLiteral("CODIGO"), CbUsuario.toInt());
    // With no row for the login name, the code from the box is used, so the wait and the failed
    // attempt are still counted against a user.
    const int codigo = qryUsuarios.isEmpty() ? CbUsuario.toInt() : qryUsuarios.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // Tested before the password, so during the wait even a correct one is refused and no new
    // failure is recorded.
    if (const int espera = core::segundosDeEspera(m_dados, codigo)) {
        edtsenha.clear();
        ui::dialogs().information(core::mensagemDeEspera(espera));
        return Resultado::Fica;
    }
    // The typed text is upper-cased first: "abc1" and "ABC1" reach the check as the same password.
    if (qryUsuarios.isEmpty() || !core::confereSenhaUsuario(m_dados, codigo, edtsenha.toUpper())) {
        core::registraSenhaIncorreta(m_dados, codigo, kTela);
        ui::dialogs().information(QStringLiteral("Senha incorreta!"));
        edtsenha.clear();
        return Resultado::Fica;
    }
    // Must be set before ehCaixa, which binds idUsuario as its query parameter.
    m_dados.idUsuario = codigo;
    m_dados.vUsuario = qryUsuarios.fieldByName(QStringLiteral("LOGIN")).asString();
    fechar = true;
    core::registraLog(m_dados, codigo, kTela, core::kOperacaoLogin, QStringLiteral("Login"), TDados::Getcomputer());
    // The cashier right is required only when vRidadaroda is false.
    if (!m_dados.vRidadaroda && !ehCaixa()) {
        ui::dialogs().information(QStringLiteral("Usuário não é caixa!"));
        m_dados.encerraPrograma();
        return Resultado::Encerra;
    }
    m_dados.qryEmpresa.close();
    m_dados.qryEmpresa.open();
    m_dados.idEmpresa = CbEmpresa.toInt();
    m_dados.qryEmpresa.locate(QStringLiteral("CODIGO"), m_dados.idEmpresa);
    m_dados.eSupervisor = qryUsuarios.fieldByName(QStringLiteral("SUPERVISOR")).asString() == QLatin1String("S");
    if (!m_dados.qryTerminal.active()) {
        m_dados.qryTerminal.paramByName(QStringLiteral("nome")).setAsString(TDados::Getcomputer());
        m_dados.qryTerminal.open();
    }
    if (!m_dados.qryTerminal.locate(QStringLiteral("NOME"), TDados::Getcomputer())) {
        ui::dialogs().information(QStringLiteral("Terminal não cadastrado!\r\nAcesse o ridadaroda para realizar o cadastro do terminal"));
        m_dados.encerraPrograma();
        return Resultado::Encerra;
    }
    marcaTerminal();
    return Resultado::Entrou;
}

bool TfrmAcesso::ehCaixa()
{
    qryPermissao.close();
    qryPermissao.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idUsuario);
    qryPermissao.open();
    // A user without a permission row for the sale screen counts as not allowed, the same as a
    // value other than "S".
    return !qryPermissao.isEmpty() && qryPermissao.field(0).asString() == QLatin1String("S");
}

void TfrmAcesso::marcaTerminal()
{
    db::Query &terminal = m_dados.qryTerminal;
    if (terminal.fieldByName(QStringLiteral("LOGADO")).asString() == QLatin1String("S"))
        return;
    // The mark only tells that someone logged in here once; a failure to write it must not
    // keep the user out.
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            terminal.edit();
            terminal.fieldByName(QStringLiteral("LOGADO")).setAsString(QStringLiteral("S"));
            terminal.post();
        });
    } catch (const base::Error &) {
        // A failure can leave the row in edit state; it is cancelled before the rollback so that
        // the shared query returns to browsing.
        if (terminal.state() != db::DatasetState::Browse)
            terminal.cancel();
        m_dados.Conexao.rollback();
    }
}

TfrmAcesso::Resultado TfrmAcesso::cxButtonCancelarClick()
{
    fechar = true;
    m_dados.encerraPrograma();
    return Resultado::Encerra;
}

} // namespace core
