// The cash register's commands in the back office's command table: the cash book under
// "MnLivroCaixa" (menu and the "Caixa" button); and the windows the sale screen opens.
#pragma once

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
}

namespace checkoutui {

// Also installs the sale screen's windows (below).
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);
// The sale screen's windows, for every program that shows it: the closing (F7) with its posting
// dialogs (instalments, deposit account) and the cash register's dialogs and closing summary.
void instalaJanelasDaVenda();

} // namespace checkoutui
