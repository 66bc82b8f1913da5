// The columns of a row read as a map (core::linha), as the CT-e builders take them: text, an
// amount of four decimals, a whole number; an absent or null column reads empty or 0.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QVariantMap>

namespace transport::colunas {

inline QString txt(const QVariantMap &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).toString();
}

inline base::Currency valor(const QVariantMap &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).value<base::Currency>();
}

inline int numero(const QVariantMap &l, const char *coluna)
{
    return l.value(QLatin1String(coluna)).toInt();
}

} // namespace transport::colunas
