// Links the bands of a template page into data bands with their headers, footers, groups and details.
#include "platform/report/BandTree.h"

namespace report {
namespace {

using Kind = BandDef::Kind;

struct Builder {
    PageTree tree;
    std::vector<DataNode *> stack; // masters[..] > detail > subdetail currently open
    std::vector<const BandDef *> pendingGroups;
    const BandDef *pendingHeader = nullptr;

    void data(const BandDef &band, size_t level)
    {
        DataNode node;
        node.band = &band;
        node.header = pendingHeader;
        node.groupHeaders = pendingGroups;
        node.groupFooters.assign(pendingGroups.size(), nullptr);
        pendingHeader = nullptr;
        pendingGroups.clear();
        // A detail without an open master (or a subdetail without a detail) is printed as one
        // level up would be: its rows still show.
        level = std::min(level, stack.size());
        stack.resize(level);
        std::vector<DataNode> &siblings = level == 0 ? tree.masters : stack.back()->children;
        siblings.push_back(std::move(node));
        stack.push_back(&siblings.back());
    }

    void groupFooter(const BandDef &band)
    {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            std::vector<const BandDef *> &footers = (*it)->groupFooters;
            for (auto f = footers.rbegin(); f != footers.rend(); ++f) {
                if (!*f) {
                    *f = &band;
                    return;
                }
            }
        }
    }

    void footer(const BandDef &band)
    {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (!(*it)->footer) {
                (*it)->footer = &band;
                return;
            }
        }
    }

    void add(const BandDef &band)
    {
        switch (band.kind) {
        case Kind::ReportTitle: tree.reportTitle = &band; break;
        case Kind::PageHeader: tree.pageHeader = &band; break;
        case Kind::ColumnHeader: tree.columnHeader = &band; break;
        case Kind::ColumnFooter: tree.columnFooter = &band; break;
        case Kind::PageFooter: tree.pageFooter = &band; break;
        case Kind::ReportSummary: tree.reportSummary = &band; break;
        case Kind::Header: pendingHeader = &band; break;
        case Kind::GroupHeader: pendingGroups.push_back(&band); break;
        case Kind::MasterData: data(band, 0); break;
        case Kind::DetailData: data(band, 1); break;
        case Kind::SubdetailData: data(band, 2); break;
        case Kind::GroupFooter: groupFooter(band); break;
        case Kind::Footer: footer(band); break;
        case Kind::Child: break; // printed through the band that names it
        }
    }
};

} // namespace

const BandDef *PageTree::band(const PageDef &page, const QString &name) const
{
    for (const BandDef &b : page.bands) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

PageTree buildPageTree(const PageDef &page)
{
    Builder b;
    for (const BandDef &band : page.bands)
        b.add(band);
    return std::move(b.tree);
}

} // namespace report
