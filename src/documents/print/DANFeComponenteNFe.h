// The NF-e component's link to a DANFE layout: what the component's documents print through, over
// any of the layouts (A4 DANFE, NFC-e on A4 or on the roll, receipt printer).
#pragma once

#include "documents/nfe/DANFeNFe.h"
#include "documents/print/DAZuDFeDANFeReport.h"

namespace docprint {

class TDANFeComponenteNFe : public nfe::TDANFeNFe {
public:
    // The layout is not owned and must outlive the link.
    explicit TDANFeComponenteNFe(TDAZuDFeDANFeReport &layout) : m_layout(layout) {}

    TDAZuDFeDANFeReport &Layout() const { return m_layout; }

    dfe::TpcnTipoImpressao TipoDANFE() const override { return m_layout.TipoDANFE; }
    void ImprimirDANFE(const docfiscal::TNFe &nfe) override { m_layout.Imprimir(nfe); }
    // With the cancelled mark whatever the document's protocol says; the layout's own setting is
    // left as it was.
    void ImprimirDANFECancelado(const docfiscal::TNFe &nfe) override;
    QString ImprimirDANFEPDF(const docfiscal::TNFe &nfe) override { return m_layout.ImprimirPDF(nfe); }
    void ImprimirDANFEPDF(const docfiscal::TNFe &nfe, QIODevice &destino) override
    {
        m_layout.ImprimirPDF(nfe, destino);
    }
    void ImprimirDANFEPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino) override
    {
        m_layout.ImprimirPDF(notas, destino);
    }
    void ImprimirDANFEResumido(const docfiscal::TNFe &nfe) override { m_layout.ImprimirResumido(nfe); }
    QString ImprimirDANFEResumidoPDF(const docfiscal::TNFe &nfe) override { return m_layout.ImprimirResumidoPDF(nfe); }
    void ImprimirDANFEResumidoPDF(const QList<const docfiscal::TNFe *> &notas, QIODevice &destino) override
    {
        m_layout.ImprimirResumidoPDF(notas, destino);
    }
    QString ArquivoPDF() const override { return m_layout.ArquivoPDF; }
    void ImprimirEVENTO(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe) override
    {
        m_layout.ImprimirEVENTO(eventos, nfe);
    }
    QString ImprimirEVENTOPDF(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe) override
    {
        return m_layout.ImprimirEVENTOPDF(eventos, nfe);
    }
    void ImprimirINUTILIZACAO(const nfe::TinutNFe &inut) override { m_layout.ImprimirINUTILIZACAO(inut); }
    QString ImprimirINUTILIZACAOPDF(const nfe::TinutNFe &inut) override { return m_layout.ImprimirINUTILIZACAOPDF(inut); }

private:
    TDAZuDFeDANFeReport &m_layout;
};

} // namespace docprint
