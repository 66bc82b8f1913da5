// TDAZuNFeDANFeESCPOS: the NFC-e's DANFE on an ESC/POS roll, written in the receipt printer's tag
// language and sent through the receipt printer it is given. It writes no PDF.
#pragma once

#include "documents/print/DAZuDFeDANFeReport.h"

namespace devices {
class PosPrinter;
}

namespace docprint {

class TDAZuNFeDANFeESCPOS : public TDAZuDFeDANFeReport {
public:
    TDAZuNFeDANFeESCPOS();

    // The receipt printer the layout prints through; not owned, configured and activated by the caller.
    devices::PosPrinter *PosPrinter = nullptr;
    int EspacoFinal = 5; // lines fed before the cut

    void Imprimir(const docfiscal::TNFe &nfe) override;
    // Refused: the roll's layout has no PDF.
    QString ImprimirPDF(const docfiscal::TNFe &nfe) override;
    void ImprimirPDF(const docfiscal::TNFe &nfe, QIODevice &destino) override;
    std::shared_ptr<const report::PreparedReport> Paginas(const docfiscal::TNFe &nfe) override;
    // The events on the roll: kind, key, registration and the correction or justification.
    void ImprimirEVENTO(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr) override;
    QString ImprimirEVENTOPDF(const nfe::TEventoNFe &eventos, const docfiscal::TNFe *nfe = nullptr) override;

    // The receipt in the tag language, as Imprimir sends it.
    QString Texto(const docfiscal::TNFe &nfe) const;
    QString TextoEvento(const nfe::TEventoNFe &eventos) const;

private:
    QStringList cabecalho(const docfiscal::TNFe &nfe) const;
    QStringList itens(const docfiscal::TNFe &nfe) const;
    QStringList rodapeNFCe(const docfiscal::TNFe &nfe) const;
};

// The refusal of a PDF by the receipt-printer layouts.
QString MensagemPDFNaoSuportado();

} // namespace docprint
