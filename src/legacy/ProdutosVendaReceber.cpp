// The sale items and order prints of the receivables list, through the sales list's own prints.
#include "legacy/ProdutosVendaReceber.h"

#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "orders/PedidoVenda.h"

namespace legacy {

TProdutosVendaReceber::TProdutosVendaReceber(core::TDados &dados) : QryItensVenda(dados.Conexao), m_dados(dados)
{
    QryItensVenda.setReadOnly(true);
    QryItensVenda.setSql(QStringLiteral("select P.CODIGO, P.DESCRICAO, VD.QTD, VD.PRECO, VD.TOTAL, VD.FKVENDA from VENDAS_DETALHE VD "
                                        "join PRODUTO P on P.CODIGO = VD.ID_PRODUTO where VD.FKVENDA = :XVENDA order by VD.ITEM"));
}

// Defined here, where the headers complete the types the unique_ptr members own; the class header
// only declares them.
TProdutosVendaReceber::~TProdutosVendaReceber() = default;

orders::TfrmPedidoVenda &TProdutosVendaReceber::pedido()
{
    // Built at the first print and reused afterwards. The stock module comes first because the
    // order is handed a reference to it; members are destroyed in reverse order, so it also
    // outlives the order.
    if (!m_pedido) {
        m_estoque = std::make_unique<core::TDMEstoque>(m_dados);
        m_pedido = std::make_unique<orders::TfrmPedidoVenda>(m_dados, *m_estoque);
    }
    return *m_pedido;
}

void TProdutosVendaReceber::TabSheet3Show(int venda)
{
    // Kept for the print buttons, which open this sale again at each click because the order
    // object is shared between them.
    m_venda = venda;
    QryItensVenda.close();
    QryItensVenda.paramByName(QStringLiteral("XVENDA")).setAsInteger(venda);
    QryItensVenda.open();
}

void TProdutosVendaReceber::Button4Click()
{
    orders::TfrmPedidoVenda &p = pedido();
    p.AbreVenda(m_venda);
    p.chkEndereco = chkEntrega;
    p.ImprimeA4();
}

void TProdutosVendaReceber::Button5Click()
{
    orders::TfrmPedidoVenda &p = pedido();
    p.AbreVenda(m_venda);
    p.chkEndereco = chkEntrega;
    p.impressao = impressao;
    p.ImprimeBobina();
}

} // namespace legacy
