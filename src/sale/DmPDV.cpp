// The terminal's sale-queries module.
#include "sale/DmPDV.h"

#include "sale/ItensVenda.h"

#include "core/DMEstoque.h"

#include "platform/base/Error.h"

namespace sale {

// Holds the program-wide module pointer and builds the sale-item service on the first itens()
// call, which throws until the stock service exists; later calls return that same instance.
TdmPDV *dmPDV = nullptr;

TdmPDV::TdmPDV(core::TDados &dados) : m_dados(dados) {}

TdmPDV::~TdmPDV() = default;

TItensVenda &TdmPDV::itens()
{
    if (!m_itens) {
        if (!core::DMEstoque)
            throw base::Error(QStringLiteral("O serviço de estoque não foi iniciado."));
        m_itens = std::make_unique<TItensVenda>(m_dados, *core::DMEstoque);
    }
    return *m_itens;
}

} // namespace sale
