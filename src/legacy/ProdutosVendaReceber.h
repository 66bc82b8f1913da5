// The receivables list's tab "Produtos da Venda" and its print panel "Impressão | Pedido de
// Venda": the items of the sale behind the selected instalment, printed as the sales list prints
// an order, on A4 ("Visualizar") or as its thermal ticket on the receipt printer ("Bobina").
#pragma once

#include "platform/db/Query.h"

#include <memory>

namespace core {
class TDados;
class TDMEstoque;
class TDMImpressao;
} // namespace core
namespace orders {
class TfrmPedidoVenda;
}

namespace legacy {

class TProdutosVendaReceber {
public:
    explicit TProdutosVendaReceber(core::TDados &dados);
    ~TProdutosVendaReceber();

    // QryItensVenda: CODIGO, DESCRICAO, QTD, PRECO, TOTAL and FKVENDA of the sale's items.
    db::Query QryItensVenda;
    bool chkEntrega = false;            // "Imprime Endereço do Cliente"
    bool PnlImprimir1Visivel = false;   // the print panel
    core::TDMImpressao *impressao = nullptr; // the receipt printer (DMImpressao when null)

    // The tab shown, or the instalment changed while it is shown: the items of `venda` (the
    // instalment's FK_VENDA; 0 or none lists nothing).
    void TabSheet3Show(int venda);
    int vendaAtual() const { return m_venda; }
    void PnlImprimirClick() { PnlImprimir1Visivel = true; }  // "Imprimir"
    void Button6Click() { PnlImprimir1Visivel = false; }     // "Sair"
    // "Visualizar": RelPedidoVendaEntrega.fr3 when the address box is ticked, else RelPedidoVenda.fr3.
    void Button4Click();
    // "Bobina": the sales list's ticket of the sale on this terminal's receipt printer.
    void Button5Click();

private:
    orders::TfrmPedidoVenda &pedido();
    core::TDados &m_dados;
    std::unique_ptr<core::TDMEstoque> m_estoque;
    std::unique_ptr<orders::TfrmPedidoVenda> m_pedido;
    int m_venda = 0;
};

} // namespace legacy
