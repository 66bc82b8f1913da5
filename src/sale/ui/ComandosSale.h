// The back office's sale commands (Vendas › PDV, Delivery, Restaurante, the "PDV" shortcut and
// the top-bar entry), which its shell gathers into its command table.
#pragma once

#include "platform/ui/TabelaComandos.h"

namespace core {
class TDados;
}

namespace saleui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);
// Opens the sale screen in the mode already set in TDados::FTIpoPDV, inside the back office.
void AbrePDV(core::TDados &dados, ui::Telas &telas);

} // namespace saleui
