// TfrmDescontoPreVenda: the logic of the ticket discount dialog ("Desconto Pré Venda"): a
// percentage or a value over the ticket value, each derived from the other when left.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace presale {

class TfrmDescontoPreVenda {
public:
    // `valor`: the ticket value V (its SUBTOTAL).
    explicit TfrmDescontoPreVenda(const base::Currency &valor);

    // The two boxes as typed and the two labels as shown.
    QString edtDescontoPerc = QStringLiteral("0,00");
    QString edtDescontoValor = QStringLiteral("0,00");
    QString lblValor;
    QString lblValorComDesconto;

    base::Currency V, R, D;

    void FormShow();
    // Leaving the percentage box: the value from the percentage, unless a value is there already.
    void edtDescontoPercExit();
    // Leaving the value box: the percentage from the value, unless a percentage is there already.
    void edtDescontoValorExit();
    // "Confirmar": D from the value box. A discount above the ticket value would give a negative
    // ticket: it is refused with a message and the dialog stays open (false).
    bool btnConfirmarClick();
    // Esc: the dialog closes applying nothing (D = 0), whatever was typed.
    void cancela();

    // Only digits, the comma, Backspace and Enter can be typed in the boxes.
    static bool teclaAceita(QChar c);
    // A box's number: "," decimal, "." grouping ignored; empty or unreadable is 0.
    static base::Currency numero(const QString &texto);
};

} // namespace presale
