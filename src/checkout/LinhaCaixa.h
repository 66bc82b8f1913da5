// Cash-book rows written through the data module's shared cash-book dataset (TDados::qryCaixa),
// which numbers a new row, stamps its creation date, writes a transfer's mirror row and commits
// after each post: a posting that inserts other rows first has them committed with its row.
#pragma once

#include <QVariantMap>

namespace core {
class TDados;
}
namespace db {
class Query;
}

namespace checkout {

// The shared dataset opened on no row, with a new row appended.
db::Query &novaLinhaCaixa(core::TDados &dados);
// The shared dataset opened on the row `codigo`, current; false when there is no such row.
bool abreLinhaCaixa(core::TDados &dados, int codigo);
// The columns a cash-register posting gives its row in the general cash ("VA"): today, the
// company, the time, the user, the general cash account, no sale or transfer, paid in cash.
QVariantMap linhaCaixaGeral(core::TDados &dados);
// Sets these columns of the current row of the shared dataset and posts it (and so commits).
void postaLinhaCaixa(core::TDados &dados, const QVariantMap &valores);

} // namespace checkout
