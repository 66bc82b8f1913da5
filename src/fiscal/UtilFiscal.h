// Small rules the NFC-e screens and the sale closing share: the IBPT rates and the shares of a
// total they give.
#pragma once

#include "platform/base/Currency.h"

#include <QString>

namespace fiscal {

// An IBPT rate: text with a full stop (or a comma) as decimal separator; 0 when it is no number.
inline base::Currency taxaIbpt(const QString &texto)
{
    bool ok = false;
    const double v = QString(texto).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? base::Currency::fromDouble(v) : base::Currency();
}

// The share of a total at a rate (percent), rounded to two decimals.
inline base::Currency parteDoTotal(const base::Currency &total, const base::Currency &aliquota)
{
    return (total * aliquota / 100).round(2);
}

} // namespace fiscal
