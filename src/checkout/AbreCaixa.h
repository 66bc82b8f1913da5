// TfrmAbreCaixa, "Abertura do Caixa": opens one of the company's sub-cash registers for the user
// under a new batch, records the opening float as the batch's first movement and books the float
// as leaving the general cash in the cash book.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace core {
class TDados;
}

namespace checkout {

class TfrmAbreCaixa {
public:
    explicit TfrmAbreCaixa(core::TDados &dados);

    static QString caption() { return QStringLiteral("Abertura do Caixa"); }

    int iTipo = 0; // set to 1 by the callers; plays no part

    // "Caixa": the closed, active sub-cash registers by description (key CODIGO).
    db::Query qryCaixa;
    QVariant cbCaixa;                          // CODIGO of the chosen register; null when none
    QString edtValor = QStringLiteral("0,00"); // "Valor"

    // Opens the list and preselects register 2 when it is listed.
    void FormCreate();
    // A key typed in "Valor": false when the field refuses it.
    static bool edtValorKeyPress(QChar tecla);

    // F10: true when the register was opened (the dialog then closes). Acts on the sale screen
    // and on the order-entry form; elsewhere it does nothing.
    bool ConfirmaAbertura();
    // The batch the next opening takes: never the batch of another opening, also of one running
    // at the same moment on another terminal.
    static int ProximoLote(core::TDados &dados);

private:
    void LancaCaixaGeral(const base::Currency &valor, const QString &descricao);
    core::TDados &m_dados;
};

} // namespace checkout
