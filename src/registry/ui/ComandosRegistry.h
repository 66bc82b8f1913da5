// The menu commands of the master-data screens, which the back office's shell gathers into its
// command table beside the data core's.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace registryui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);
// The listings the main window prints from its own datasets ("Lista SPC/CCF" under its key, the
// five stock listings under none).
void registraRelatorios(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace registryui
