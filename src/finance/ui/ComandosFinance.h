// The menu commands of the money registers and of the receivables screens, which the back office's shell gathers into its
// command table.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace financeui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace financeui
