// Password change: the current password checked, the new one by the one password rule, stored hashed.
#include "core/TrocaSenha.h"

#include "core/Dados.h"
#include "platform/security/PasswordHash.h"
#include "core/SenhaUsuario.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace core {

namespace {
const QString kTela = QStringLiteral("Nova Senha");
}

// Checks run from the waiting time to the new password's rule, and nothing is written until all
// have passed. The dataset is reopened just before the edit.
bool TFrmTrocaSenha::btnGravarClick()
{
    const int codigo = m_dados.idUsuario;
    // Tested before the password, so an attempt made during the wait is neither compared nor
    // counted.
    if (const int espera = core::segundosDeEspera(m_dados, codigo)) {
        ui::dialogs().information(core::mensagemDeEspera(espera));
        return false;
    }
    // Passwords are compared in upper case here and hashed in upper case below; both must stay the
    // same or no login would match.
    if (!core::confereSenhaUsuario(m_dados, codigo, Edit1.toUpper())) {
        core::registraSenhaIncorreta(m_dados, codigo, kTela);
        ui::dialogs().information(QStringLiteral("Senha atual incorreta!"));
        return false;
    }
    if (Edit2.toUpper() != Edit3.toUpper()) {
        ui::dialogs().information(QStringLiteral("Senhas não são iguais!"));
        return false;
    }
    if (const QString erro = core::confereNovaSenha(Edit2); !erro.isEmpty()) {
        ui::dialogs().information(erro);
        return false;
    }
    db::Query &u = m_dados.qryUsuarios;
    u.close();
    u.open();
    // The user's row is gone: nothing is changed and no message is shown.
    if (!u.locate(QStringLiteral("CODIGO"), codigo))
        return false;
    // ECAIXA already says 'C': the current password matched, so the row holds the stored form.
    db::unitOfWork(m_dados.Conexao, [&] {
        u.edit();
        u.fieldByName(QStringLiteral("SENHA")).setAsString(security::hashPassword(Edit2.toUpper()));
        u.post();
    });
    // Comes after the unit of work, so a write that threw is not logged as a change.
    core::registraLog(m_dados, codigo, kTela, core::kOperacaoTrocaSenha, QStringLiteral("Senha alterada"));
    return true;
}

bool TFrmTrocaSenha::btnSairClick()
{
    return ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?"), QStringLiteral("Confirmação"));
}

} // namespace core
