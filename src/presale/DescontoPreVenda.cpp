// The ticket discount dialog's logic.
#include "presale/DescontoPreVenda.h"

#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"

using base::Currency;

namespace presale {

namespace {
// Keeps the discount dialog's percentage and value boxes, its labels and the amounts V, R and D in
// step. FormShow starts from the full value, the two exit handlers derive one box from the other,
// and btnConfirmarClick takes D from the value box alone, so a percentage counts once its exit
// handler has converted it.
QString comDesconto(const Currency &r) { return base::formatFloat(QStringLiteral("R$ ,0.00"), r); }
} // namespace

TfrmDescontoPreVenda::TfrmDescontoPreVenda(const Currency &valor) : V(valor), R(valor) {}

bool TfrmDescontoPreVenda::teclaAceita(QChar c)
{
    return c.isDigit() || c == u',' || c == u'\b' || c == u'\r';
}

Currency TfrmDescontoPreVenda::numero(const QString &texto)
{
    QString t = texto.trimmed();
    // Grouping points go before parsing: "1.234,50" becomes "1234,50".
    t.remove(u'.');
    Currency c;
    if (t.isEmpty() || !Currency::tryParse(t, c))
        return Currency();
    return c;
}

void TfrmDescontoPreVenda::FormShow()
{
    lblValor = base::formatFloat(QStringLiteral("#,##0.00"), V);
    lblValorComDesconto = lblValor;
    R = V;
    D = Currency();
}

void TfrmDescontoPreVenda::edtDescontoPercExit()
{
    // A value above zero wins over the percentage, and a ticket of zero or less has nothing to
    // discount.
    Currency d = numero(edtDescontoValor);
    if (d > Currency() || V <= Currency())
        return;
    // With V = 200 and 10 percent, d is 20.00 and R 180.
    d = (numero(edtDescontoPerc) * V / Currency(100)).round(2);
    edtDescontoValor = base::formatFloat(QStringLiteral(",0.00"), d);
    R = V - d;
    lblValorComDesconto = comDesconto(R);
}

void TfrmDescontoPreVenda::edtDescontoValorExit()
{
    // V must be above zero here because it is the divisor below.
    if (numero(edtDescontoPerc) > Currency() || V <= Currency())
        return;
    R = V - numero(edtDescontoValor);
    // With V = 200 and a value of 50, R is 150 and the percentage 100 - 150 * 100 / 200 = 25.
    edtDescontoPerc = base::formatFloat(QStringLiteral(",0.00"), (Currency(100) - R * Currency(100) / V).round(2));
    lblValorComDesconto = comDesconto(R);
}

bool TfrmDescontoPreVenda::btnConfirmarClick()
{
    const Currency d = numero(edtDescontoValor);
    if (d > V) {
        ui::dialogs().warning(QStringLiteral("O desconto não pode ser maior que o valor da Pré Venda (%1).")
                                  .arg(base::formatFloat(QStringLiteral("#,##0.00"), V)),
                              QStringLiteral("Desconto Pré Venda"));
        return false;
    }
    D = d;
    return true;
}

void TfrmDescontoPreVenda::cancela() { D = Currency(); }

} // namespace presale
