// The menu commands of the transport desk's screens, which the back office's shell gathers into
// its command table beside the other subsystems'.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace transportui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace transportui
