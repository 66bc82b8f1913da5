// The NF-e component's link to a DANFE layout.
#include "documents/print/DANFeComponenteNFe.h"

namespace docprint {

void TDANFeComponenteNFe::ImprimirDANFECancelado(const docfiscal::TNFe &nfe)
{
    const bool antes = m_layout.NFeCancelada;
    m_layout.NFeCancelada = true;
    try {
        m_layout.Imprimir(nfe);
    } catch (...) {
        m_layout.NFeCancelada = antes;
        throw;
    }
    m_layout.NFeCancelada = antes;
}

} // namespace docprint
