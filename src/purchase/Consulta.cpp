// One value read from the database, and the update statement of one row.
#include "purchase/Consulta.h"

#include "core/Consultas.h"

#include "platform/db/Query.h"

#include <QStringList>

namespace purchase {

// Runs short selects through core::consulta and hands back plain values, and builds the text of a
// one-row update. The readers fill a local result inside the callback, so a select without rows
// leaves the initial value: a null QVariant, a zero or the list's first entry alone.
QVariant valorUnico(db::Connection &conexao, const QString &sql, const QVariantMap &params)
{
    QVariant v;
    core::consulta(conexao, sql, params, [&](db::Query &q) {
        if (!q.isEmpty())
            v = q.field(0).value();
    });
    return v;
}

base::Currency quantidadeUnica(db::Connection &conexao, const QString &sql, const QVariantMap &params)
{
    base::Currency v;
    core::consulta(conexao, sql, params, [&](db::Query &q) {
        if (!q.isEmpty())
            v = q.field(0).asCurrency();
    });
    return v;
}

// With values ID and TOTAL and key ID, the text for table T is "update T set TOTAL = :TOTAL where
// ID = :ID": the key is left out of the set list but still has to be bound.
QString instrucaoUpdate(const QString &tabela, const QVariantMap &valores, const QString &chave)
{
    QStringList sets;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (it.key() != chave)
            sets << it.key() + QStringLiteral(" = :") + it.key();
    return QStringLiteral("update %1 set %2 where %3 = :%3").arg(tabela, sets.join(u','), chave);
}

std::vector<std::pair<int, QString>> listaComZero(db::Connection &conexao, const QString &sql, const QString &primeiro)
{
    std::vector<std::pair<int, QString>> l{{0, primeiro}};
    core::consulta(conexao, sql, {}, [&](db::Query &q) {
        for (q.first(); !q.eof(); q.next())
            if (q.field(0).asInteger() > 0)
                l.emplace_back(q.field(0).asInteger(), q.field(1).asString());
    });
    return l;
}

} // namespace purchase
