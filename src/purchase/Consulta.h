// One value read from the database: the first column of the first row of a select.
#pragma once

#include "platform/base/Currency.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace purchase {

// Null QVariant when no row comes back.
QVariant valorUnico(db::Connection &conexao, const QString &sql, const QVariantMap &params);
// As an exact decimal (columns of six decimals too, which a QVariant holds as a double); 0 when
// no row comes back.
base::Currency quantidadeUnica(db::Connection &conexao, const QString &sql, const QVariantMap &params);

// "update <tabela> set C = :C, ... where <chave> = :<chave>" for every column of `valores` but the key.
QString instrucaoUpdate(const QString &tabela, const QVariantMap &valores, const QString &chave);

// A picker's entries: (code, text) of `sql`'s first two columns after a first entry of code 0,
// rows of code 0 or below left out.
std::vector<std::pair<int, QString>> listaComZero(db::Connection &conexao, const QString &sql, const QString &primeiro);

} // namespace purchase
