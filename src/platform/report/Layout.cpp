// Pagination and data iteration: pages with their headers and footers, data bands, groups, details.
#include "platform/report/LayoutRun.h"

#include "platform/report/Value.h"

#include <limits>
#include <numeric>

namespace report {

// Lays a report template out into prepared pages by walking the data and printing bands down the
// page. For each page definition, startPage prints the top bands, runData walks the rows and calls
// itself for details, and finishPage adds the footers. printBand and printInColumns decide on page
// breaks by comparing the print position m_y with m_limit, and a new page reprints headers of the
// iterations still on the m_iterations stack. Expressions read data through field() at each
// dataset's current row, so setRow has to come before the bands that show that row.
PreparedReport layoutReport(const Template &t, const ReportInputs &inputs)
{
    return LayoutRun(t, inputs).run();
}

// Field names are indexed in lower case, but dataset keys are taken as they are. Since cursor()
// looks up a lower-case name, the inputs must already use lower-case keys. Null datasets get no
// cursor and later behave like unknown ones.
LayoutRun::LayoutRun(const Template &t, const ReportInputs &inputs) : m_t(t), m_in(inputs)
{
    for (auto it = inputs.datasets.begin(); it != inputs.datasets.end(); ++it) {
        if (!it.value())
            continue;
        Cursor c;
        c.source = it.value();
        const QStringList fields = c.source->fieldNames();
        for (int i = 0; i < fields.size(); ++i)
            c.fields.insert(fields.at(i).toLower(), i);
        m_cursors.insert(it.key(), std::move(c));
    }
}

// Good for one call per object, because the result is moved out. The last-page flag refers to the
// last page definition of the template, which may itself fill many printed pages.
PreparedReport LayoutRun::run()
{
    m_out.title = m_t.fileName;
    compile();
    for (size_t i = 0; i < m_t.pages.size(); ++i)
        runPage(m_t.pages[i], i + 1 == m_t.pages.size());
    return std::move(m_out);
}

void LayoutRun::runPage(const PageDef &page, bool lastPage)
{
    m_pageDef = &page;
    m_tree = buildPageTree(page);
    // Restarts for each definition, so "first page" means the first page of this definition;
    // m_pageNumber is not reset here and runs on.
    m_pageOfDef = 0;
    startPage();
    for (const DataNode &master : m_tree.masters)
        runData(master);
    printBand(m_tree.reportSummary);
    finishPage(lastPage);
}

// Opens a page and prints its top bands. The footer heights are taken off m_limit beforehand, so
// that the body stops above the place where finishPage prints them.
void LayoutRun::startPage()
{
    const PageDef &p = *m_pageDef;
    m_out.pages.push_back(PreparedPage{p.widthMm, p.heightMm, {}});
    m_page = &m_out.pages.back();
    ++m_pageNumber;
    ++m_pageOfDef;
    m_y = p.topMm * kUnitsPerMm;
    // A roll (endless height) never breaks: the page ends where its content does.
    m_limit = p.endlessHeight ? std::numeric_limits<double>::max() / 4 : (p.heightMm - p.bottomMm) * kUnitsPerMm;
    const BandDef *footer = m_tree.pageFooter;
    if (footer && footer->visible)
        m_limit -= footer->height;
    if (m_tree.columnFooter && m_tree.columnFooter->visible)
        m_limit -= m_tree.columnFooter->height;

    // Nothing printed at the top of a page breaks it, however tall: no page could hold it better.
    m_bodyTop = std::numeric_limits<double>::max();
    const bool first = m_pageOfDef == 1;
    const BandDef *title = m_tree.reportTitle;
    const BandDef *header = m_tree.pageHeader;
    if (first && title && p.titleBeforeHeader && title->visible)
        printTop(*title, true);
    if (header && header->visible && (!first || header->printOnFirstPage))
        printTop(*header, false);
    if (first && title && !p.titleBeforeHeader && title->visible)
        printTop(*title, true);
    if (m_tree.columnHeader && m_tree.columnHeader->visible) {
        // The last argument is true only until the flag below is set; page headers, footers and
        // reprinted headers likewise pass false.
        printTop(*m_tree.columnHeader, !m_columnHeaderInSheet);
        m_columnHeaderInSheet = true;
    }
    reprintHeaders();
    // Until this line m_bodyTop is huge, so the break tests in printBand fail. Otherwise a tall
    // child of a header could call newPage from inside startPage, over and over.
    m_bodyTop = m_y;
}

// Headers marked to be repeated: those of the data bands and groups still open when a page breaks.
void LayoutRun::reprintHeaders()
{
    // The stack runs from master to detail, so outer headers come out above inner ones. headerOpen
    // and openGroups are raised only after a header has printed, so a header that itself caused
    // the break is not printed twice.
    for (const Iteration &it : m_iterations) {
        const BandDef *header = it.node->header;
        if (it.headerOpen && header && header->visible && header->reprintOnNewPage)
            printAt(*header, m_y, false);
        for (size_t k = 0; k < it.openGroups; ++k) {
            const BandDef *group = it.node->groupHeaders[k];
            if (group->visible && group->reprintOnNewPage)
                printAt(*group, m_y, false);
        }
    }
}

void LayoutRun::printTop(const BandDef &band, bool sheet)
{
    printAt(band, m_y, sheet);
    printChildOf(band);
}

// Prints the footers and closes the page. On an endless page the footer follows the content and
// the page height is set from m_y; on others it sits at the bottom margin, wherever the content
// ended.
void LayoutRun::finishPage(bool last)
{
    if (m_tree.columnFooter && m_tree.columnFooter->visible)
        printAt(*m_tree.columnFooter, m_y, false);
    const BandDef *footer = m_tree.pageFooter;
    const bool first = m_pageOfDef == 1;
    const bool printFooter =
        footer && footer->visible && (!first || footer->printOnFirstPage) && (!last || footer->printOnLastPage);
    if (m_pageDef->endlessHeight) {
        if (printFooter)
            printAt(*footer, m_y, false);
        m_page->heightMm = m_y / kUnitsPerMm + m_pageDef->bottomMm;
    } else if (printFooter) {
        const double bottom = (m_pageDef->heightMm - m_pageDef->bottomMm) * kUnitsPerMm;
        printAt(*footer, bottom - footer->height, false);
    }
    // Runs even when the footer was not printed on this page.
    if (footer)
        resetTotals(*footer);
}

// Passes false because a break means more is to come: the last-page rule for the footer applies
// only to the call in runPage.
void LayoutRun::newPage()
{
    finishPage(false);
    startPage();
}

// Prints a band where the page is: a band that does not fit moves to a new page (unless the page
// has nothing else yet, where it is printed as far as it goes rather than paging for ever).
void LayoutRun::printBand(const BandDef *band, bool isData)
{
    if (!band || !band->visible)
        return;
    double height = band->height;
    // A stretching band has to be evaluated to learn its height. printAt evaluates it again, as a
    // page break in between can change values such as the page number.
    if (m_stretches[band])
        height = evaluateBand(*band).height;
    // With m_limit 1000 and m_y 900, a band of 120 would end at 1020 and moves on, unless
    // m_bodyTop is 900 too. The 0.01 absorbs rounding in the sums of heights.
    if (m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01)
        newPage();
    // Comes after the possible break, so that the footer of the page being closed is printed
    // before this row is counted.
    if (isData)
        accumulate(*band);
    printAt(*band, m_y, true);
    // After printing, so that the band can still show the totals before they are reset.
    resetTotals(*band);
    printChildOf(*band);
}

// Children may chain; a chain that loops back (a template mistake) stops after a few links.
void LayoutRun::printChildOf(const BandDef &band)
{
    if (band.childName.isEmpty() || m_childDepth >= kMaxChildChain)
        return;
    const BandDef *child = m_tree.band(*m_pageDef, band.childName);
    if (child && child != &band && child->kind == BandDef::Kind::Child) {
        ++m_childDepth;
        printBand(child);
        --m_childDepth;
    }
}

void LayoutRun::printAt(const BandDef &band, double y, bool sheet)
{
    const BandContent content = evaluateBand(band);
    emitBand(band, content, y, sheet);
    // Moves the position down only: a footer placed at 1000 when the content already reached 1050
    // does not pull m_y back up.
    if (y >= m_y - 0.01)
        m_y = y + content.height;
}

LayoutRun::Cursor *LayoutRun::cursor(const QString &dataSet)
{
    const auto it = m_cursors.find(dataSet.toLower());
    return it == m_cursors.end() ? nullptr : &it.value();
}

// Does nothing for a name without a cursor, so runData can call it for bands that have a row count
// and no dataset.
void LayoutRun::setRow(const QString &dataSet, int row)
{
    if (Cursor *c = cursor(dataSet))
        c->row = row;
}

int LayoutRun::currentRow(const QString &dataSet)
{
    const Cursor *c = cursor(dataSet);
    return c ? c->row : 0;
}

// Lists the row numbers to print, in order. A linked detail depends on the master's current row,
// so the master's setRow must come first.
std::vector<int> LayoutRun::rowsFor(const DataNode &node)
{
    std::vector<int> rows;
    const BandDef &band = *node.band;
    if (band.dataSet.isEmpty()) {
        for (int i = 0; i < band.rowCount; ++i)
            rows.push_back(i);
        return rows;
    }
    Cursor *c = cursor(band.dataSet);
    if (!c)
        return rows; // a dataset the screen did not hand over prints no rows
    const auto link = m_in.links.find(band.dataSet.toLower());
    // Has to run before rowCount() is read below, as reopening may change the rows. After it the
    // whole dataset belongs to this master row.
    if (link != m_in.links.end() && link->reopen)
        link->reopen(currentRow(link->master));
    if (link == m_in.links.end() || link->reopen || link->masterFields.isEmpty()) {
        rows.resize(size_t(c->source->rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    QStringList key;
    for (const QString &f : link->masterFields)
        key << toText(field(link->master, f));
    // Keys are compared as text, and the separator keeps ("a", "bc") apart from ("ab", "c"). The
    // master and detail field lists must match in number and order; a key not in the index gives
    // no rows.
    return detailIndex(band.dataSet.toLower(), *c, *link).value(key.join(QChar(0x1F)));
}

// The detail's rows by key, built once per preparation: each master row then finds its rows at once.
const QHash<QString, std::vector<int>> &LayoutRun::detailIndex(const QString &name, const Cursor &c,
                                                               const DetailLink &link)
{
    // Cached by dataset name for the whole run, which relies on the rows staying the same;
    // reopened datasets never get here. Keys A, B, A in rows 0 to 2 give A: 0, 2 and B: 1, in
    // dataset order.
    auto it = m_detailIndex.find(name);
    if (it != m_detailIndex.end())
        return it.value();
    QHash<QString, std::vector<int>> index;
    std::vector<int> fields;
    for (const QString &f : link.detailFields)
        fields.push_back(c.fields.value(f.toLower(), -1));
    const int count = c.source->rowCount();
    for (int r = 0; r < count; ++r) {
        QStringList key;
        for (int f : fields)
            key << (f < 0 ? QString() : toText(c.source->value(r, f)));
        index[key.join(QChar(0x1F))].push_back(r);
    }
    return m_detailIndex.insert(name, std::move(index)).value();
}

// A header without a condition gives the same empty text for each row, so it never starts a new
// group by itself.
QString LayoutRun::groupValue(const BandDef *header)
{
    const NodePtr &condition = m_conditions[header];
    return condition ? toText(evaluate(*condition, *this)) : QString();
}

// The outermost group whose condition changed at the current row (the group count when none).
size_t LayoutRun::changedGroup(const DataNode &node, std::vector<QString> &last)
{
    size_t changed = node.groupHeaders.size();
    for (size_t k = 0; k < node.groupHeaders.size(); ++k) {
        const QString value = groupValue(node.groupHeaders[k]);
        if (changed == node.groupHeaders.size() && value != last[k])
            changed = k;
        // Updated for every group, even after a change was found; stale inner values would report
        // a false change at the next row. Going from (A, 1) to (B, 2) returns 0 and stores both
        // new values.
        last[k] = value;
    }
    return changed;
}

// A band of several columns (label sheets): rows fill a line left to right, then the next line.
void LayoutRun::printInColumns(const BandDef &band)
{
    Iteration &it = m_iterations.back();
    double height = band.height;
    if (m_stretches[&band])
        height = evaluateBand(band).height;
    // Only the first cell of a line may break the page, so the cells of one line stay together.
    if (it.column == 0) {
        if (m_y + height > m_limit + 0.01 && m_y > m_bodyTop + 0.01)
            newPage();
        it.rowTop = m_y;
        it.rowHeight = 0;
    }
    accumulate(band);
    const double pageWidth = (m_pageDef->widthMm - m_pageDef->leftMm - m_pageDef->rightMm) * kUnitsPerMm;
    const double width = band.columnWidth > 0 ? band.columnWidth : pageWidth / band.columns;
    // With a column width of 200 and a gap of 10, three columns start at 0, 210 and 420.
    m_x = it.column * (width + band.columnGap);
    const BandContent content = evaluateBand(band);
    emitBand(band, content, it.rowTop, true);
    m_x = 0;
    resetTotals(band);
    it.rowHeight = std::max(it.rowHeight, content.height);
    // The line is as tall as its tallest cell so far, so whatever prints next starts below all of
    // them, even if the line is not full.
    m_y = it.rowTop + it.rowHeight;
    it.column = (it.column + 1) % band.columns;
}

void LayoutRun::openGroups(const DataNode &node, size_t from, bool atStart)
{
    Iteration &it = m_iterations.back();
    for (size_t k = from; k < node.groupHeaders.size(); ++k) {
        const BandDef *header = node.groupHeaders[k];
        // Set before printing: if header k breaks the page, only the groups outside it are
        // reprinted there.
        it.openGroups = k;
        it.groupStart[k] = it.pos;
        if (header->startNewPage && !atStart && m_y > m_bodyTop + 0.01)
            newPage();
        printBand(header);
    }
    it.openGroups = node.groupHeaders.size();
}

void LayoutRun::closeGroups(const DataNode &node, size_t from)
{
    // Goes from the innermost group outwards: with three groups and from = 1 it closes 2, then 1.
    // Testing before the decrement keeps the unsigned k from wrapping when from is 0.
    for (size_t k = node.groupHeaders.size(); k-- > from;) {
        printBand(node.groupFooters[k]);
        // Lowered only after the footer, so a footer that moves to a new page still gets its
        // group's header reprinted.
        m_iterations.back().openGroups = k;
    }
}

// Prints one data band with its headers, groups, footers and details; without rows it prints none
// of them. The iteration points at the local rows, so it has to be popped before this returns.
void LayoutRun::runData(const DataNode &node)
{
    const std::vector<int> rows = rowsFor(node);
    if (rows.empty())
        return;
    const QString &ds = node.band->dataSet;
    const int savedRow = currentRow(ds);
    const int savedLine = m_line;
    Iteration iteration;
    iteration.node = &node;
    iteration.rows = &rows;
    iteration.groupStart.resize(node.groupHeaders.size());
    m_iterations.push_back(std::move(iteration));
    std::vector<QString> last(node.groupHeaders.size());
    // Set before the header prints, so that fields in the header show the first row.
    setRow(ds, rows[0]);
    printBand(node.header);
    m_iterations.back().headerOpen = true;
    for (size_t pos = 0; pos < rows.size(); ++pos) {
        m_iterations.back().pos = pos;
        setRow(ds, rows[pos]);
        m_line = int(pos) + 1;
        const size_t changed = changedGroup(node, last);
        if (pos > 0 && changed < node.groupHeaders.size()) {
            setRow(ds, rows[pos - 1]); // footers show the group that just ended
            closeGroups(node, changed);
            setRow(ds, rows[pos]);
        }
        // The first row opens all groups whatever changedGroup says, since its empty starting
        // values could equal the real ones.
        if (pos == 0 || changed < node.groupHeaders.size()) {
            m_iterations.back().column = 0; // a new group starts a new line of columns
            openGroups(node, pos == 0 ? 0 : changed, pos == 0);
        }
        if (node.band->startNewPage && pos > 0 && m_y > m_bodyTop + 0.01)
            newPage();
        if (node.band->columns > 1)
            printInColumns(*node.band);
        else
            printBand(node.band, true);
        // Details print while this row is current, which is how rowsFor finds the rows that belong
        // to it.
        for (const DataNode &child : node.children)
            runData(child);
    }
    for (const DataNode &child : node.children) { // the master's rows are done: details may settle
        const auto link = m_in.links.find(child.band->dataSet.toLower());
        if (link != m_in.links.end() && link->reopen)
            link->reopen(-1);
    }
    setRow(ds, rows.back());
    // In the closing footers Line thus gives the number of rows.
    m_line = int(rows.size());
    closeGroups(node, 0);
    // Cleared first, so that a footer moving to a new page does not bring the header along.
    m_iterations.back().headerOpen = false;
    printBand(node.footer);
    m_iterations.pop_back();
    m_line = savedLine;
    // Restored for the enclosing iterations, which may be walking the same dataset.
    setRow(ds, savedRow);
}

// An unknown dataset or field and a row past the end, such as row 0 of an empty dataset, all give
// a null value and no error.
QVariant LayoutRun::field(const QString &dataSet, const QString &name)
{
    Cursor *c = cursor(dataSet);
    if (!c)
        return QVariant();
    const int index = c->fields.value(name.toLower(), -1);
    if (index < 0 || c->row >= c->source->rowCount())
        return QVariant();
    return c->source->value(c->row, index);
}

// A value from the inputs wins over the template's own definition, and the callback can replace
// either one by returning true. The keys of the inputs must be lower case.
std::optional<QVariant> LayoutRun::variable(const QString &name)
{
    const QString key = name.toLower();
    // Stops definitions that refer to each other: if A uses B and B uses A, the inner request for
    // A gets no value.
    if (m_resolving.contains(key))
        return std::nullopt;
    std::optional<QVariant> value;
    const auto set = m_in.variables.find(key);
    if (set != m_in.variables.end()) {
        value = set.value();
    } else {
        for (const VariableDef &v : m_t.variables) {
            if (v.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            m_resolving.insert(key);
            const NodePtr expr = v.expression.trimmed().isEmpty() ? nullptr : parseExpression(v.expression);
            // An expression that does not parse is used as plain text.
            value = expr ? evaluate(*expr, *this) : QVariant(v.expression);
            m_resolving.remove(key);
            break;
        }
    }
    if (m_in.variableCallback) {
        QVariant answer = value.value_or(QVariant());
        if (m_in.variableCallback(name, answer))
            value = answer;
    }
    return value;
}

QVariant LayoutRun::special(Special which)
{
    switch (which) {
    case Special::Page: return m_pageNumber;
    case Special::TotalPages: return totalPagesMarker();
    case Special::Line: return m_line;
    // Date and time come from one moment given in the inputs, so they do not drift while pages are
    // laid out.
    case Special::Date: return m_in.now.date();
    case Special::Time: return m_in.now.time();
    case Special::Now: return m_in.now;
    }
    return QVariant();
}

} // namespace report
