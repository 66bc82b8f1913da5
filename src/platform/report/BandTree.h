// The structure of a template page: which header, footer and groups belong to which data band.
#pragma once

#include "platform/report/Template.h"

#include <vector>

namespace report {

struct DataNode {
    const BandDef *band = nullptr;
    const BandDef *header = nullptr;
    const BandDef *footer = nullptr;
    std::vector<const BandDef *> groupHeaders; // outermost first
    std::vector<const BandDef *> groupFooters; // same index as groupHeaders; null when none
    std::vector<DataNode> children;            // detail bands, in order
};

struct PageTree {
    const BandDef *reportTitle = nullptr;
    const BandDef *pageHeader = nullptr;
    const BandDef *columnHeader = nullptr;
    const BandDef *columnFooter = nullptr;
    const BandDef *pageFooter = nullptr;
    const BandDef *reportSummary = nullptr;
    std::vector<DataNode> masters;

    const BandDef *band(const PageDef &page, const QString &name) const;
};

// Bands are linked by their design order, as the designer shows them: group headers above a data
// band are its groups (outermost first), a header right above it and a footer below it are its
// own, detail bands below a master belong to it, group footers close the innermost open group.
PageTree buildPageTree(const PageDef &page);

} // namespace report
