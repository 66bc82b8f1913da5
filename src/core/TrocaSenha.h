// The password change's logic (TFrmTrocaSenha): the logged-in user replaces their own password.
#pragma once

#include <QString>

namespace core {

class TDados;

class TFrmTrocaSenha {
public:
    explicit TFrmTrocaSenha(TDados &dados) : m_dados(dados) {}

    // "Senha Atual", "Nova Senha", "Confirmar" as typed (the edits take upper case only).
    QString Edit1;
    QString Edit2;
    QString Edit3;

    // "F10 | Alterar": true when the password was changed (the screen then closes).
    bool btnGravarClick();
    // "Esc | Sair": true when the user confirms leaving.
    bool btnSairClick();
    // The data module the screen works on (its window activation and lists use it).
    TDados &dados() const { return m_dados; }

private:
    TDados &m_dados;
};

} // namespace core
