// Band contents: memo texts, stretching, the items each object draws, and the engine's totals.
#include "platform/report/LayoutRun.h"

#include "platform/report/Barcode.h"
#include "platform/report/Fonts.h"
#include "platform/report/Value.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace report {
namespace {

// Turns template bands into positioned items on the current page and keeps the totals their
// expressions ask for. The compile step must come first: it parses texts, file links and group
// conditions, and registers a total for each aggregate in the texts and links, keyed by its node's
// address. To print a band, evaluateBand works out texts and height, and emitBand uses that result
// to append items to the page and, if asked, a row to the sheet. Ordinary totals grow row by row
// through accumulate, while those in headers and the report title are summed on demand by moving
// the data cursor ahead and putting it back.
bool printsBeforeItsRows(BandDef::Kind kind)
{
    return kind == BandDef::Kind::GroupHeader || kind == BandDef::Kind::Header || kind == BandDef::Kind::ReportTitle;
}

// Memos and barcodes take their content from `text`. For the other kinds compileBand parses
// `fileLink` instead, and evaluateBand leaves their text empty.
bool hasText(const ObjectDef &o)
{
    return o.kind == ObjectDef::Kind::Memo || o.kind == ObjectDef::Kind::Barcode;
}

void fillBarcode(PreparedItem &item, const ObjectDef &o, const QString &code)
{
    item.kind = PreparedItem::Kind::Bars;
    item.color = Qt::black;
    std::shared_ptr<BarPattern> bars;
    switch (o.barType) {
    case ObjectDef::BarType::QrCode: bars = encodeQr(code); break;
    case ObjectDef::BarType::Ean13: bars = encodeEan13(code); break;
    case ObjectDef::BarType::Interleaved2of5: bars = encodeInterleaved2of5(code); break;
    case ObjectDef::BarType::Code128: bars = encodeCode128(code); break;
    }
    if (!bars) { // a code the symbology cannot carry: its text is printed instead
        item.kind = PreparedItem::Kind::Text;
        item.text = code;
        item.flags = textFlags(HAlign::Center, VAlign::Center, true);
        return;
    }
    // With humanText empty, drawBars gives a linear code the item's full height.
    if (!o.showText)
        bars->humanText.clear();
    item.bars = std::move(bars);
}

} // namespace

// The row is counted before its value is looked at, so a null still counts: 5, null and 3 give a
// count of 3 and a sum of 8. For COUNT the value is not used at all.
void LayoutRun::Total::add(const QVariant &v)
{
    ++count;
    if (node->name == QLatin1String("COUNT") || !v.isValid() || v.isNull())
        return;
    const base::Currency c = toCurrency(v);
    sum += c;
    // An invalid min or max means no value has arrived yet, so the first value sets both. Starting
    // from zero instead would give 5 and 7 a minimum of 0.
    if (!min.isValid() || c < toCurrency(min))
        min = fromCurrency(c);
    if (!max.isValid() || c > toCurrency(max))
        max = fromCurrency(c);
}

// With no rows each function yields zero, not null; AVG tests the count first because it divides
// by it. A name other than the four tested here gets the sum.
QVariant LayoutRun::Total::result() const
{
    const QString &f = node->name;
    if (f == QLatin1String("COUNT"))
        return count;
    if (f == QLatin1String("AVG"))
        return count ? fromCurrency(sum / base::Currency::fromUnits(count)) : fromCurrency(base::Currency());
    if (f == QLatin1String("MIN"))
        return min.isValid() ? min : fromCurrency(base::Currency());
    if (f == QLatin1String("MAX"))
        return max.isValid() ? max : fromCurrency(base::Currency());
    return fromCurrency(sum);
}

// Has to run before bands are evaluated: without parsed segments memoText returns the raw template
// text, and aggregate finds no totals.
void LayoutRun::compile()
{
    for (const PageDef &page : m_t.pages) {
        for (const BandDef &band : page.bands)
            compileBand(band);
    }
}

void LayoutRun::compileBand(const BandDef &band)
{
    if (band.kind == BandDef::Kind::GroupHeader)
        m_conditions[&band] = parseExpression(band.condition);
    bool stretches = false;
    for (const ObjectDef &o : band.objects) {
        stretches = stretches || (o.kind == ObjectDef::Kind::Memo && o.stretch != StretchMode::None);
        QString source = hasText(o) ? o.text : o.fileLink;
        // An object skipped here has no entry in m_memos, which is how memoText knows to print a
        // memo's text literally when expressions are switched off. Barcode texts are parsed
        // whatever that setting says.
        if (source.isEmpty() || (o.kind == ObjectDef::Kind::Memo && !o.allowExpressions))
            continue;
        std::vector<MemoSegment> segments = parseMemoText(source, o.openDelimiter, o.closeDelimiter);
        for (const MemoSegment &s : segments) {
            // The whole tree is walked because an aggregate can sit inside a larger expression; a
            // sum divided by a count registers two totals.
            forEachNode(s.node, [&](const Node &n) {
                if (n.kind != Node::Kind::Aggregate)
                    return;
                Total t;
                t.node = &n;
                t.target = n.detail.toLower();
                t.home = &band;
                t.lookAhead = printsBeforeItsRows(band.kind);
                // The two lists below keep pointers into m_totals. That holds because an
                // unordered_map does not move its elements when it grows; a container that
                // relocates them would leave the pointers dangling.
                Total &stored = m_totals[&n] = t;
                m_totalsByTarget[t.target].push_back(&stored);
                m_totalsByHome[&band].push_back(&stored);
            });
        }
        m_memos[&o] = std::move(segments);
    }
    // Worked out once per band, so evaluateBand can skip measuring text, which is slow, in bands
    // of fixed height.
    m_stretches[&band] = stretches || band.stretched;
}

QString LayoutRun::memoText(const ObjectDef &o)
{
    const auto it = m_memos.find(&o);
    if (it == m_memos.end())
        return o.text;
    QString out;
    for (const MemoSegment &s : it->second) {
        if (!s.expression) {
            out += s.text;
        } else if (!s.node) {
            out += o.openDelimiter + s.text + o.closeDelimiter; // not an expression we read: shown as written
        } else {
            const QVariant v = evaluate(*s.node, *this);
            // A hidden zero drops only the value: the literal text around the expression is still
            // printed.
            if (!(o.hideZeros && isNumeric(v) && toCurrency(v).isZero()))
                out += formatValue(v, o.displayFormat);
        }
    }
    return out;
}

// MaxHeight reaches down to the band's bottom edge: an object with top 10 and height 20 in a band
// 50 high becomes 40 high. A stretching memo is measured at its width less both side gaps, then
// gets the vertical gaps back: text 30 high with gapY 2 needs 34. The template height is the
// minimum in either case.
double LayoutRun::objectHeight(const ObjectDef &o, const QString &text, double bandHeight) const
{
    if (o.stretch == StretchMode::MaxHeight)
        return std::max(o.height, bandHeight - o.top);
    if (o.stretch == StretchMode::None || o.kind != ObjectDef::Kind::Memo)
        return o.height;
    const int flags = textFlags(o.hAlign, o.vAlign, o.wordWrap);
    const double measured = measureTextHeight(o.font, text, o.width - 2 * o.gapX, flags) + 2 * o.gapY;
    return std::max(o.height, measured);
}

// Expressions are evaluated here once, and the result is handed to emitBand, so the height is
// known before anything is placed. `texts` keeps one slot per object, hidden ones included,
// because emitBand reads it by the same index.
LayoutRun::BandContent LayoutRun::evaluateBand(const BandDef &band)
{
    BandContent content;
    content.height = band.height;
    content.texts.resize(band.objects.size());
    const bool stretches = m_stretches[&band];
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ObjectDef &o = band.objects[i];
        if (!o.visible || !hasText(o))
            continue;
        content.texts[i] = memoText(o);
        // Only ActualHeight objects can make the band grow. MaxHeight objects take their size from
        // the finished band height, so emitBand sizes them afterwards.
        if (stretches && o.stretch == StretchMode::ActualHeight)
            content.height = std::max(content.height, o.top + objectHeight(o, content.texts[i], band.height));
    }
    return content;
}

// `y` is the band's top in template units; the left edge is the page margin, converted from
// millimetres, plus the offset of the current column.
void LayoutRun::emitBand(const BandDef &band, const BandContent &content, double y, bool sheet)
{
    const double x0 = m_pageDef->leftMm * kUnitsPerMm + m_x;
    std::vector<std::pair<double, QString>> cells;
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ObjectDef &o = band.objects[i];
        if (!o.visible)
            continue;
        const double h = objectHeight(o, content.texts[i], content.height);
        emitObject(o, content.texts[i], QRectF(x0 + o.left, y + o.top, o.width, h));
        if (o.kind == ObjectDef::Kind::Memo)
            cells.emplace_back(o.left, content.texts[i].simplified());
    }
    if (!sheet || cells.empty())
        return;
    // Objects are stored in template order, not from left to right. Memos at lefts 200, 10 and 200
    // give the cells second, first, third; the stable sort keeps equal positions in template
    // order.
    std::stable_sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList row;
    for (const auto &c : cells)
        row << c.second;
    m_out.sheet.push_back(row);
}

void LayoutRun::emitObject(const ObjectDef &o, const QString &text, QRectF rect)
{
    PreparedItem item;
    item.rect = rect;
    item.frame = o.frame;
    item.fill = o.fill;
    switch (o.kind) {
    case ObjectDef::Kind::Memo:
        item.kind = PreparedItem::Kind::Text;
        item.text = text;
        item.font = fontIndex(o.font);
        item.flags = textFlags(o.hAlign, o.vAlign, o.wordWrap);
        item.gapX = o.gapX;
        item.gapY = o.gapY;
        item.color = o.font.color;
        break;
    case ObjectDef::Kind::Line:
        item.kind = PreparedItem::Kind::Line;
        // The line runs from the top-left to the bottom-right corner, so a height of 0 makes it
        // horizontal and a width of 0 vertical.
        item.line = QLineF(rect.topLeft(), QPointF(rect.left() + o.width, rect.top() + rect.height()));
        item.color = o.frame.color;
        item.frame = FrameDef();
        item.frame.width = o.frame.width;
        item.frame.style = o.frame.style;
        break;
    case ObjectDef::Kind::Shape:
        item.kind = PreparedItem::Kind::Shape;
        item.shape = o.shape;
        item.color = o.frame.color;
        break;
    case ObjectDef::Kind::Picture:
        item.kind = PreparedItem::Kind::Image;
        item.image = pictureOf(o);
        item.keepAspectRatio = o.keepAspectRatio;
        item.center = o.center;
        // A missing picture leaves no item at all unless a frame has to be drawn around the empty
        // place.
        if (!item.image && !o.frame.any())
            return;
        break;
    case ObjectDef::Kind::Barcode:
        // Set before fillBarcode because both the text under the bars and the fallback text item
        // are drawn in this font.
        item.font = fontIndex(o.font);
        fillBarcode(item, o, text.trimmed());
        break;
    }
    m_page->items.push_back(std::move(item));
}

// The first configured source decides: dataset field, then file link, then the picture stored in
// the template. An empty or undecodable field gives no picture; it does not fall through to the
// next source.
std::shared_ptr<const QImage> LayoutRun::pictureOf(const ObjectDef &o)
{
    if (!o.dataSet.isEmpty() && !o.dataField.isEmpty()) {
        const QVariant v = field(o.dataSet, o.dataField);
        const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
        if (bytes.isEmpty())
            return nullptr;
        if (bytes != m_lastPictureBytes) { // the same logo on every page is decoded once
            QImage image;
            m_lastPictureBytes = bytes;
            // A failed decode is remembered as null too, so the same bad bytes are not decoded
            // again for each row.
            m_lastPicture = image.loadFromData(bytes) ? std::make_shared<const QImage>(std::move(image)) : nullptr;
        }
        return m_lastPicture;
    }
    if (!o.fileLink.isEmpty()) {
        QString path = o.fileLink;
        const auto segments = m_memos.find(&o);
        if (segments != m_memos.end()) {
            path.clear();
            for (const MemoSegment &s : segments->second)
                path += s.node ? toText(evaluate(*s.node, *this)) : s.text;
        }
        path = path.trimmed().replace(u'\\', u'/');
        if (path.isEmpty())
            return nullptr;
        if (QFileInfo(path).isRelative())
            path = QDir(m_in.pictureFolder).filePath(path);
        // The cache is keyed by the resolved path and also holds null for files that could not be
        // loaded, so each path is read from disk once per layout.
        auto cached = m_pictureFiles.find(path);
        if (cached == m_pictureFiles.end()) {
            QImage image(path);
            cached = m_pictureFiles.insert(path, image.isNull() ? nullptr : std::make_shared<const QImage>(image));
        }
        return cached.value();
    }
    return o.picture;
}

// Colour is left out of the comparison because each item carries its own; memos differing only in
// colour share one font entry.
int LayoutRun::fontIndex(const FontDef &f)
{
    for (size_t i = 0; i < m_out.fonts.size(); ++i) {
        const FontDef &g = m_out.fonts[i];
        if (g.family == f.family && g.pointSize == f.pointSize && g.bold == f.bold && g.italic == f.italic
            && g.underline == f.underline && g.strikeOut == f.strikeOut)
            return int(i);
    }
    m_out.fonts.push_back(f);
    return int(m_out.fonts.size() - 1);
}

// Adds the current row to the totals that name this band, so the cursors must already stand on
// that row. Look-ahead totals are passed over since they are summed from the data when printed.
void LayoutRun::accumulate(const BandDef &band)
{
    const auto it = m_totalsByTarget.find(band.name.toLower());
    if (it == m_totalsByTarget.end())
        return;
    for (Total *t : it.value()) {
        if (!t->lookAhead)
            t->add(t->node->args.empty() ? QVariant() : evaluate(*t->node->args[0], *this));
    }
}

void LayoutRun::resetTotals(const BandDef &home)
{
    const auto it = m_totalsByHome.find(&home);
    if (it == m_totalsByHome.end())
        return;
    for (Total *t : it->second) {
        if (!(t->node->flags & 2)) // flag 2: a running total kept over the whole report
            t->reset();
    }
}

// Returns the position just past the group that contains it.pos. Outer levels are compared too,
// because an inner group ends with its parent: for keys (A,x), (A,x), (B,x) the level 1 group
// starting at 0 ends at 2, though x never changes.
size_t LayoutRun::groupEnd(const Iteration &it, size_t level)
{
    const std::vector<int> &rows = *it.rows;
    const QString &ds = it.node->band->dataSet;
    const int saved = currentRow(ds);
    std::vector<QString> start;
    for (size_t k = 0; k <= level; ++k)
        start.push_back(groupValue(it.node->groupHeaders[k]));
    size_t end = it.pos + 1;
    for (; end < rows.size(); ++end) {
        setRow(ds, rows[end]);
        bool same = true;
        for (size_t k = 0; same && k <= level; ++k)
            same = groupValue(it.node->groupHeaders[k]) == start[k];
        if (!same)
            break;
    }
    setRow(ds, saved);
    return end;
}

// A total printed above its rows (group or data header, report title) is summed over the rows
// still to come, so that a group header can show its group's sum.
QVariant LayoutRun::lookAheadTotal(const Total &total)
{
    std::vector<int> ownRows;
    const std::vector<int> *rows = nullptr;
    const DataNode *node = nullptr;
    size_t from = 0, to = 0;
    // Searched from the innermost loop outwards, so nested data bands resolve to the iteration
    // running closest to the header.
    for (auto it = m_iterations.rbegin(); it != m_iterations.rend() && !node; ++it) {
        if (it->node->band->name.toLower() != total.target)
            continue;
        node = it->node;
        rows = it->rows;
        to = rows->size();
        const auto &groups = node->groupHeaders;
        const auto g = std::find(groups.begin(), groups.end(), total.home);
        // For a group starting at row 4 and ending before row 7, the first print sums rows 4 to 6.
        // If the header is printed again at row 6, groupStart still supplies 4 and the sum stays
        // the same. A home band that is no group header keeps the full range of rows.
        if (g != groups.end()) {
            const size_t level = size_t(g - groups.begin());
            from = level < it->openGroups ? it->groupStart[level] : it->pos; // reprinted: the whole group
            to = groupEnd(*it, level);
        }
    }
    // The title can print before its data loop exists, so the rows are fetched here; ownRows keeps
    // them alive for the summing below.
    if (!node && total.home->kind == BandDef::Kind::ReportTitle) {
        for (const DataNode &master : m_tree.masters) {
            if (master.band->name.toLower() == total.target) {
                node = &master;
                ownRows = rowsFor(master);
                rows = &ownRows;
                to = ownRows.size();
            }
        }
    }
    if (!node)
        return total.result();
    // Works on a copy, leaving the registered total untouched.
    Total sum = total;
    sum.reset();
    const QString &ds = node->band->dataSet;
    const int saved = currentRow(ds);
    for (size_t r = from; r < to; ++r) {
        setRow(ds, (*rows)[r]);
        sum.add(total.node->args.empty() ? QVariant() : evaluate(*total.node->args[0], *this));
    }
    // The band being printed still reads its fields from this cursor, so it must return to the row
    // it had.
    setRow(ds, saved);
    return sum.result();
}

// Reached from evaluate through the ExpressionContext interface. The lookup is by node address, so
// it works only for the very nodes compileBand parsed.
QVariant LayoutRun::aggregate(const Node &node)
{
    const auto it = m_totals.find(&node);
    if (it == m_totals.end())
        return QVariant();
    return it->second.lookAhead ? lookAheadTotal(it->second) : it->second.result();
}

} // namespace report
