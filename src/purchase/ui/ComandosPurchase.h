// The stock and purchase-return commands of the back office's menu.
#pragma once

namespace core {
class TDados;
}
namespace ui {
class TabelaComandos;
}

namespace purchaseui {

// "MnAcerta" and "MnAjustaEstoqueFiscal" (the corrections, real and fiscal), "MnAjustaEstGrupo",
// "MnSaldo" and "MnAjustaSaldodeEstoqueFiscal" (the recomputations), "MnZeraEstoqueNegativo",
// "MnHistoricoProdutos", all modal, and "MnDevolucaodeCompra", embedded.
void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados);

} // namespace purchaseui
