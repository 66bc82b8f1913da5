// The insert statement of one row given as column -> value: every value bound as a parameter of
// its column's name (the names are the program's, never input).
#pragma once

#include <QStringList>
#include <QVariantMap>

namespace core {

inline QString instrucaoInsert(const QString &tabela, const QVariantMap &valores)
{
    const QStringList colunas = valores.keys();
    QStringList parametros;
    for (const QString &c : colunas)
        parametros << u':' + c;
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, colunas.join(u','), parametros.join(u','));
}

} // namespace core
