// This computer's terminal row and the number columns the fiscal set-ups read from it, shared by
// the NF-e and SAT data modules.
#pragma once

#include "platform/db/Query.h"

namespace core {
class TDados;
}

namespace fiscal {

// The data core's terminal query on this computer's VENDAS_TERMINAIS row (the name bound).
db::Query &posicionaTerminal(core::TDados &dados);

// A column holding a number as text: empty gives the default, anything else that is not a number
// stops the set-up with a message naming the column.
int inteiroDaColuna(db::Dataset &ds, const char *coluna, int padrao);
// The same where a column that is no number counts as empty.
int inteiroOuPadrao(db::Dataset &ds, const char *coluna, int padrao);

} // namespace fiscal
