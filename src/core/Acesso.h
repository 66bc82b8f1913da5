// The login screen's logic (TfrmAcesso): user, password and company; fills the session of
// the data module and marks this computer's terminal row as logged in.
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace core {

class TDados;

class TfrmAcesso {
public:
    // Opens the lists (creation): the company box starts on the first company by trade name,
    // the user box on the first active user.
    explicit TfrmAcesso(TDados &dados);
    // The login window shown before the database is reached: the lists open with abreListas.
    struct ListasAdiadas {};
    TfrmAcesso(TDados &dados, ListasAdiadas);
    TfrmAcesso(const TfrmAcesso &) = delete;
    TfrmAcesso &operator=(const TfrmAcesso &) = delete;

    enum class Resultado { Fica, Entrou, Encerra };

    db::Query qrySupervisor; // active users, table order (key CODIGO, shown LOGIN)
    db::Query qryEmpresa;    // companies by trade name (key CODIGO, shown FANTASIA)
    db::Query qryUsuarios;   // the chosen user, by LOGIN
    db::Query qryPermissao;  // the terminal program's check of the right to the sale screen

    // The user box's key and text, the company box's key, the password as typed.
    QVariant CbUsuario;
    QString CbUsuarioTexto;
    QVariant CbEmpresa;
    QString edtsenha;
    // Whether the window may close.
    bool fechar = false;

    void abreListas();
    bool listasAbertas() const { return qrySupervisor.active(); }

    // Chooses the user of this code in the user box (nothing when it is not listed).
    void escolheUsuario(int codigo);

    void FormShow();
    // Confirm: Entrou closes the window; Encerra ends the program; Fica leaves it as it is
    // (with the password emptied after a wrong one).
    Resultado cxButtonConfirmaClick();
    // Cancel: the program ends.
    Resultado cxButtonCancelarClick();
    // A close request is granted only after a login or a cancel.
    bool FormCloseQuery() const { return fechar; }

private:
    bool ehCaixa();
    void marcaTerminal();
    TDados &m_dados;
};

} // namespace core
