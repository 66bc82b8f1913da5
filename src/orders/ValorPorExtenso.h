// ValorPorExtenso: an amount of reais and centavos in Portuguese words, as receipts print it.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace orders {

// The amount in words, lower case ("doze mil, trezentos e quarenta e cinco reais e sessenta e
// sete centavos"), from 0 to 999 999 999 999 999,99. `valor` is a decimal text with a point
// ("1001.00"), read exactly: the largest amounts do not fit a Currency. Sixteen integer digits or
// more give "Erro: valor superior a 999 trilhões.". The currency word follows the whole amount:
// "real" only when the integer part is one, "de reais" when only millions and up contributed.
QString ValorPorExtenso(const QString &valor);
QString ValorPorExtenso(const base::Currency &valor);

// EXTENSO as the receipts show it: the words upper-cased, accents included (TRÊS REAIS), never cut.
QString Extenso(const base::Currency &valor);

} // namespace orders
