// The menu commands of the fiscal files: which screen each item opens.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace bookkeepingui {

// "Sped Fiscal" and "Sped Contribuições": modal, under no rights key of their own, over the
// program's staging module.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace bookkeepingui
