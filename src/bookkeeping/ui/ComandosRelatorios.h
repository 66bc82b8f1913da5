// The menu commands of the report-parameter forms: each item opens its form modally, with the
// selector, caption or rights key the item gives it.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}
namespace bookkeeping {
class TParRelatorio;
}
namespace ui {
class Telas;
}

namespace bookkeepingui {

void registraRelatorios(ui::TabelaComandos &tabela, core::TDados &dados);
// Creates the form's lists, shows the window modally and releases both.
void abreParametros(bookkeeping::TParRelatorio &logica, ui::Telas &telas);

} // namespace bookkeepingui
