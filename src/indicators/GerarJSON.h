// The one JSON text of the dashboard: the working records filled first, then the text assembled
// key by key in the dashboard's order and nesting (its key names kept as the dashboard reads them).
#pragma once

#include "indicators/Consultas.h"

#include <QString>

namespace indicators {

// Builds the text from the database as of `hoje`. Every query of one build runs in one read-only
// snapshot, so all figures agree; the snapshot ends with the build. Throws (db::DatabaseError,
// base::Error) when a query fails: no partial text ever leaves.
// `aoConsultar`, when given, sees each statement before it runs.
QString GerarJSON(db::Connection &conexao, const Opcoes &opcoes, const QDate &hoje,
                  const std::function<void(const QString &sql, const QVariantMap &params)> &aoConsultar = {});

} // namespace indicators
