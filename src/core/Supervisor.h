// The approval dialogs' logic: a supervisor approves an action (TFrmSupervisor), or an operator
// with an open cash account unlocks the sale screen (TfrmLoginOperador).
#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace core {

class TDados;

class TFrmSupervisor {
public:
    // Opens the list of approvers (FormCreate).
    explicit TFrmSupervisor(TDados &dados);
    virtual ~TFrmSupervisor() = default;
    TFrmSupervisor(const TFrmSupervisor &) = delete;
    TFrmSupervisor &operator=(const TFrmSupervisor &) = delete;

    // What the caller asks to approve, written to the activity log with the approver.
    QString acao;

    // The list (key CODIGO, shown LOGIN).
    db::Query qrySupervisor;
    // The chosen user's CODIGO (null when none) and the password as typed (the edit takes upper
    // case only; it does not cut, so a password made longer by an older program still approves).
    QVariant cbUsuario;
    QString Edit2;

    void FormCreate();
    virtual void FormShow() {}
    void FormActivate(void *form);

    // "Liberar": true when approved (TDados::vAutorizar is then True and the dialog closes).
    bool BitBtn1Click();
    // "Fechar": the dialog closes; true when the whole program must end instead.
    virtual bool BitBtn2Click() { return false; }

    // The caption of the window.
    virtual QString caption() const { return QStringLiteral("Supervisor"); }

protected:
    virtual QStringList sqlLista() const;
    virtual QString operacaoLog() const;
    TDados &m_dados;
};

class TfrmLoginOperador : public TFrmSupervisor {
public:
    explicit TfrmLoginOperador(TDados &dados);
    // The user box starts on the first listed operator.
    void FormShow() override;
    // Leaving ends the program while the company's inactivity lock is on.
    bool BitBtn2Click() override;
    QString caption() const override { return QStringLiteral("Operador"); }

protected:
    QStringList sqlLista() const override;
    QString operacaoLog() const override;
};

} // namespace core
