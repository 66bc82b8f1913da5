// Reads of one row as column -> value for the sale-closing screen: a statement's first row, the
// signed-in company's EMPRESA row, and a stored number taken as money.
#pragma once

#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QVariantMap>

namespace checkout {

// The first row of `sql` by column name; empty when there is none.
inline QVariantMap linha(db::Connection &conexao, const QString &sql, const QVariantMap &parametros)
{
    return core::linha(conexao, sql, parametros);
}

inline QVariantMap linhaEmpresa(core::TDados &dados)
{
    return linha(dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"), {{"E", dados.idEmpresa}});
}

// A NUMERIC column as money: Currency as stored, other numbers converted, null as 0.
inline base::Currency comoValor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<base::Currency>())
        return v.value<base::Currency>();
    return base::Currency::fromDouble(v.toDouble());
}

} // namespace checkout
