// The status of a ticket as the list and the print show it, and its colour in the list.
#pragma once

#include <QString>
#include <Qt>

namespace presale {

// The STATUS column of the ticket queries, over the header aliased M: "ABERTA" X, "FINALIZADA"
// F, "CANCELADA" C, "IMPORTADA" I (imported at the cashier), otherwise "NÃO IDENTIFICADO".
QString statusSql();
// The text for one SITUACAO, as statusSql gives it.
QString statusTexto(const QString &situacao);
// The font colour of a ticket row: black X, green F, red C, maroon I.
Qt::GlobalColor corSituacao(const QString &situacao);

} // namespace presale
