// One-value and all-rows reads for tests.
#include "support/Consultas.h"

#include "platform/db/Query.h"

namespace testsupport {

namespace {

// Sets the SQL, binds each parameter by name and opens the query; both public reads start here.
// They then copy the values out into plain Qt types, so nothing returned depends on the query,
// which ends with the call.
void abre(db::Query &query, const QString &sql, const QVariantMap &params)
{
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.paramByName(it.key()).setValue(it.value());
    query.open();
}

} // namespace

QVariant escalar(db::Connection &conexao, const QString &sql, const QVariantMap &params)
{
    db::Query query(conexao);
    abre(query, sql, params);
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

QList<QVariantList> linhas(db::Connection &conexao, const QString &sql, const QVariantMap &params)
{
    db::Query query(conexao);
    abre(query, sql, params);
    QList<QVariantList> result;
    // With no rows the loop body never runs and the result is an empty list.
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.field(i).value();
        result << row;
    }
    return result;
}

} // namespace testsupport
