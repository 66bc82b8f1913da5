// The order commands of the back office's menu.
#pragma once

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
}

namespace ordersui {

// "MnServicos" (the menu's "Ordem de Serviço" and the top bar's "O. de Serviço" and "APP"): the
// clothing-order list for a clothing shop (EMPRESA.LOJA_ROUPA 'S'), the service-order list otherwise;
// "MnListadeVendas" (and the "Vendas" shortcut) the sales list, "MnDevolucaodeVenda" the return
// list and "MnRecibo" the receipt list, each embedded.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace ordersui
