// The rules of the CT-e OS entry form that hold without a screen: the values of a new row, the
// checks of "F5 | Salvar" and the save under the shared numbering.
#pragma once

#include <QString>
#include <QVariantMap>

namespace core {
class TDados;
}

namespace transport {

// The columns a new CT-e OS starts with: company, series, model 67, status "1", today and now,
// passenger transport, the taker as insurance responsible's list start (0), every amount 0, no
// TAF; NUMERO the number the series would take now (the save takes it again).
QVariantMap NovoCTeOS(core::TDados &dados);

// The first failing check of a save, in the form's order, and the column whose field gets the
// cursor; both empty when the row may be saved.
struct ConferenciaCTeOS {
    QString mensagem;
    QString coluna;
    bool ok() const { return mensagem.isEmpty(); }
};
ConferenciaCTeOS ConfereCTeOS(const QVariantMap &colunas);

// Saves the form's row in one unit of work: a new one (no CODIGO) takes its key and number inside
// it, from the one sequence road CT-e and CT-e OS share, and both are written back into
// `colunas`; an existing one is updated only while it is the current company's and open ("1").
// Refuses what ConfereCTeOS refuses with its message; nothing is half-written.
int SalvaCTeOS(core::TDados &dados, QVariantMap &colunas);

} // namespace transport
