// TfrmCadCaixa, "Lançamento Financeiro": the editor of one manual cash-book row, on the data
// module's shared cash-book dataset (its new rows numbered and committed there).
#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace core {
class TDados;
}

namespace checkout {

class TfrmCadCaixa {
public:
    explicit TfrmCadCaixa(core::TDados &dados);

    static QString caption() { return QStringLiteral("Lançamento Financeiro"); }

    // The choices: chart of accounts, the accounts that are not sub-cash registers, the payment
    // kinds other than store credit ("F") and none ("N"); each by description.
    db::Query qryPlano, qryContas, qryFPG;
    // The row being edited: the shared cash-book dataset.
    db::Query &qryCaixa();

    bool pnlEdicaoHabilitado = false;
    bool entradaSomenteLeitura = false;
    bool saidaSomenteLeitura = false;
    QString foco; // the control that gets the focus

    // The row `codigo` in edit mode, or -1 for a new row in insert mode, prefilled with today,
    // the current company, no document and both amounts 0. False when the row is gone.
    bool Abre(int codigo);
    void FormShow();
    void FormActivate(void *form);
    // The FANTASIA of the row's company ("Empresa").
    QString nomeEmpresa();
    // DC of the chosen chart-of-accounts entry: "C" credit, "D" debit.
    QString TipoDoPlano();
    // Leaving "Plano de Contas": a credit entry locks "Saida" at 0, a debit one "Entrada".
    void DBLookupComboBox1Exit();
    // F5: true when the row was saved (the editor then closes).
    bool btnSalvarClick();
    // "ESC | Sair": drops the pending changes.
    void btnSairClick();
    // Esc: asks first; true when the editor closes.
    bool FormKeyEscape();

private:
    core::TDados &m_dados;
};

} // namespace checkout
