// The cash register's commands in the back office's command table: the cash book under
// "MnLivroCaixa" (menu and the "Caixa" button), and the opening dialog of the sale screen.
#pragma once

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
}

namespace checkoutui {

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace checkoutui
