// One-value and all-rows reads that tests check the database with, parameters bound by name.
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace testsupport {

// The first column of the first row of `sql` as db::Field::value() gives it (NUMERIC as
// base::Currency); a null QVariant when there is no row. Runs in the connection's transaction.
QVariant escalar(db::Connection &conexao, const QString &sql, const QVariantMap &params = {});
// Every row of `sql`, each as its field values in select order.
QList<QVariantList> linhas(db::Connection &conexao, const QString &sql, const QVariantMap &params = {});

} // namespace testsupport
