// Checking a user's password at login and approvals: the one length rule, old stored forms
// converted on a match, the pause after repeated wrong passwords, and the log of sign-ins.
#pragma once

#include <QString>

namespace core {

class TDados;

// Every password edit and every new password follow this one rule: at least one character and
// at most this many (what the approval dialogs and the users screen have always accepted).
constexpr int kTamanhoMaximoSenha = 10;

// Empty when `senha` may be stored; otherwise the message to show.
QString confereNovaSenha(const QString &senha);

// True when `digitada` is the password of user `codigo`. A password still in an older stored
// form (scrambled or plain, left by an older program) matches as it did, and is stored in the
// hashed form at once.
bool confereSenhaUsuario(TDados &dados, int codigo, const QString &digitada);

// Seconds user `codigo` must still wait before a password of theirs is checked again: repeated
// wrong passwords (counted in the activity log, so every terminal sees them) make each further
// try wait longer. 0 when a try is allowed.
int segundosDeEspera(TDados &dados, int codigo);
// The message for a wait of `segundos`.
QString mensagemDeEspera(int segundos);

// Entries of the activity log (LOG_MASTER, and LOG_DETALHE when `detalhe` is given); committed.
void registraLog(TDados &dados, int usuario, const QString &tela, const QString &operacao, const QString &descricao,
                 const QString &registro = {}, const QString &detalhe = {});
// A wrong password of user `codigo` on screen `tela`.
void registraSenhaIncorreta(TDados &dados, int codigo, const QString &tela);

// Operations written to the log.
inline const QString kOperacaoSenhaIncorreta = QStringLiteral("SENHA INCORRETA");
inline const QString kOperacaoLogin = QStringLiteral("LOGIN");
inline const QString kOperacaoLiberacao = QStringLiteral("LIBERACAO");
inline const QString kOperacaoTrocaSenha = QStringLiteral("TROCA DE SENHA");

} // namespace core
