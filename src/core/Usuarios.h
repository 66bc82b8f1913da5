// The users screen's logic (TFrmUsuarios): list and data pages over the shared user dataset,
// the first user of an empty database, passwords stored hashed and the copy of rights.
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {

class TDados;

class TFrmUsuarios {
public:
    explicit TFrmUsuarios(TDados &dados);
    TFrmUsuarios(const TFrmUsuarios &) = delete;
    TDados &dados() const { return m_dados; }
    TFrmUsuarios &operator=(const TFrmUsuarios &) = delete;

    enum class Pagina { Lista, Dados };
    enum class Resultado { Fica, Encerra };

    // 'Novo' while a new user is entered, 'Alterar' while one is edited.
    QString operacao;
    db::Query qryVendedor;  // sellers of the active company ("Vendedor Padrão")
    db::Query qry_usuarios; // every user by LOGIN: the user whose rights are copied

    // What the screen shows.
    Pagina pagina = Pagina::Lista;
    bool cxNovoVisivel = false;
    bool cxEditarVisivel = false;
    bool btnExibeVisivel = false;
    bool chkAtivoHabilitado = true;
    bool chkSupervisorHabilitado = true;
    bool senhasVisiveis = false;
    QString btnExibeCaption = QStringLiteral("Exibir");
    bool focoNaSenha = false; // the last save refused the password and wants its field focused

    // The password edits (typed in this editing only; upper case), the app password, and the
    // copy box.
    QString edtSenha;
    QString edtConfirma;
    QString edtSenhaApp;
    bool chkCopiar = false;

    // Creation: rights of the logged-in user on this screen (buttons); show: lists, and in
    // mode 'Novo' a new user at once.
    void FormCreate();
    void FormShow();
    void cxNovoClick();
    void cxEditarClick();
    // True when saved. In mode 'Novo' saving the first user ends the program (encerrado).
    bool cxSalvarClick();
    Resultado cxSairClick();
    // Closing the window: the program ends in mode 'Novo'.
    Resultado FormClose();
    void btnExibeClick();

    // Mode 'Novo': the first user of an empty database, at start-up.
    bool modoNovo() const;
    // The program was told to end (terminal row updated, TDados::vFechaPrograma set).
    bool encerrado = false;

    // Copies every right of user `de` onto user `para`: shared screens take `de`'s values,
    // screens only `de` has are added, the others of `para` stay. One transaction.
    void copiaPermissoes(int de, int para);

private:
    bool confereDados();
    void gravaSenhas();
    void postaUsuario();
    Resultado encerra();
    TDados &m_dados;
};

} // namespace core
