// The menu commands of the master-data screens, which the back office's shell gathers into its
// command table beside the data core's.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace registryui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace registryui
