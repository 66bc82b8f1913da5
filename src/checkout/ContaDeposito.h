// TFrmContaDeposito, "Conta do Depósito": the bank account a deposit payment of a sale goes
// into; concluding it writes the deposit's cash-book row.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace core {
class TDados;
}

namespace checkout {

class TFrmContaDeposito {
public:
    explicit TFrmContaDeposito(core::TDados &dados);

    static QString caption() { return QStringLiteral("Conta do Depósito"); }

    int idCodigo = 0;  // the sale
    int idForma = 0;   // the payment kind
    base::Currency vValor;
    // The window closes only through its two buttons.
    bool PodeFechar = false;

    // "Conta de Destino:": the bank accounts (CONTAS TIPO 'B') by description.
    db::Query qryContas;
    QVariant cbConta;  // CODIGO of the chosen account; null when none

    void FormCreate();
    // F4 "Concluir": true when the window closes with the deposit written.
    bool btnConcluirClick();
    // F5 "Cancelar": closes without a row.
    void btnCancelarClick();
    bool FormCloseQuery() const { return PodeFechar; }

private:
    core::TDados &m_dados;
};

} // namespace checkout
