// The graphic DANFE of the NFC-e: on a 58 or 80 mm roll (LarguraBobina) as one page as long as
// the receipt, or on A4 (TDAZuNFeDANFCeFortesA4), with the QR code of infNFeSupl.
#pragma once

#include "documents/print/DAZuDFeDANFeReport.h"

namespace docprint {

class Fluxo;

class TDAZuNFeDANFCeFortes : public TDAZuDFeDANFeReport {
public:
    // The roll's design: 5 mm top and bottom, 4 mm at the sides, trade name, items on two lines.
    TDAZuNFeDANFCeFortes();

    std::shared_ptr<const report::PreparedReport> Paginas(const docfiscal::TNFe &nfe) override;

private:
    void cabecalho(Fluxo &f, const docfiscal::TNFe &nfe) const;
    void itens(Fluxo &f, const docfiscal::TNFe &nfe) const;
    void totais(Fluxo &f, const docfiscal::TNFe &nfe) const;
    void identificacao(Fluxo &f, const docfiscal::TNFe &nfe) const;
    double escala() const;
};

// The A4 design: margins of 0.7 mm, width 210, no taxes, QR code and logo at the side, one line per item.
class TDAZuNFeDANFCeFortesA4 : public TDAZuNFeDANFCeFortes {
public:
    TDAZuNFeDANFCeFortesA4();
};

} // namespace docprint
