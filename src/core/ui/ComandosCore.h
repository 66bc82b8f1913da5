// The menu commands of the data core's screens (access, backup, maintenance, updates), which
// the back office's shell gathers into its command table.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace coreui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace coreui
