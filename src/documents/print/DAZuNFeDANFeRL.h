// TDAZuNFeDANFeRL: the DANFE of the NF-e on A4, portrait or landscape (TipoDANFE), laid out as the
// tax authority's DANFE manual draws it, its items continued over as many pages as they need.
#pragma once

#include "documents/print/DAZuDFeDANFeReport.h"

namespace docprint {

class TDAZuNFeDANFeRL : public TDAZuDFeDANFeReport {
public:
    std::shared_ptr<const report::PreparedReport> Paginas(const docfiscal::TNFe &nfe) override;
};

} // namespace docprint
