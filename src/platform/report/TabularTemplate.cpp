// Builds the plain-table template used when a report's template file is missing or unreadable.
#include "platform/report/TabularTemplate.h"

#include "platform/report/Fonts.h"
#include "platform/report/Value.h"

namespace report {
namespace {

// Turns a dataset into a template with one page definition that prints as a plain table. The field
// names and a sample of the values give each column its width, alignment and number format, the
// summed widths then choose the paper orientation, and the bands are built last because they need
// the final printable width. The helpers share nothing but the PageDef they append to, and the
// order of the calls is the order of its bands, since no band gets a design position. Cells hold
// expressions naming the dataset and field, not the row values themselves.
constexpr int kSampleRows = 200;
constexpr double kMaxColumn = 260; // units: no column wider than about 7 cm
constexpr double kRowHeight = 15;

struct Column {
    QString field;
    // Starts true and is cleared by the first sampled value that is not a number; columnsOf also
    // clears it when no value was seen.
    bool numeric = true;
    bool money = false;
    double width = 0;
};

ObjectDef memo(const QString &text, double left, double top, double width, double height, const FontDef &font)
{
    ObjectDef o;
    o.kind = ObjectDef::Kind::Memo;
    o.text = text;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font = font;
    o.wordWrap = false;
    return o;
}

FontDef font(double size, bool bold = false)
{
    FontDef f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

std::vector<Column> columnsOf(const DataSource &data)
{
    const FontDef body = font(8), head = font(8, true);
    std::vector<Column> columns;
    const QStringList fields = data.fieldNames();
    const int rows = std::min(data.rowCount(), kSampleRows);
    for (int f = 0; f < fields.size(); ++f) {
        Column c;
        c.field = fields.at(f);
        c.width = measureTextWidth(head, c.field);
        bool binary = false, seen = false;
        for (int r = 0; r < rows; ++r) {
            const QVariant v = data.value(r, f);
            if (!v.isValid() || v.isNull())
                continue;
            seen = true;
            // One byte array anywhere in the sample drops the whole column.
            binary = binary || v.typeId() == QMetaType::QByteArray;
            c.numeric = c.numeric && isNumeric(v);
            // Once set, money stays set, so later samples are measured with the two decimals they
            // will be printed with. addTable looks at it only for numeric columns.
            c.money = c.money || (isNumeric(v) && !v.canConvert<qlonglong>()) || v.typeId() == QMetaType::Double;
            const QString text = c.money ? formatValue(v, {DisplayFormat::Kind::Numeric, QStringLiteral("#,##0.00")})
                                         : toText(v);
            c.width = std::max(c.width, measureTextWidth(body, text));
        }
        if (binary)
            continue; // pictures and other blobs have no text to print
        // A column of nulls, or of a dataset without rows, was never contradicted and would pass
        // as numeric; it is treated as text.
        c.numeric = c.numeric && seen;
        // A widest text of 100 units gives 116, one of 300 gives 260. The limit applies before
        // addTable scales the columns.
        c.width = std::min(c.width + 16, kMaxColumn);
        columns.push_back(c);
    }
    return columns;
}

void addTitle(PageDef &page, const QString &title, const QString &company, const QString &notice, double width)
{
    BandDef band;
    band.kind = BandDef::Kind::ReportTitle;
    band.name = QStringLiteral("ReportTitle1");
    // Top of the next line. With a company and a notice the lines start at 0, 26 and 46 and the
    // band is 72 high; with neither it is 32.
    double y = 0;
    ObjectDef t = memo(title, 0, y, width, 24, font(14, true));
    t.hAlign = HAlign::Center;
    band.objects.push_back(t);
    y += 26;
    if (!company.isEmpty()) {
        ObjectDef c = memo(company, 0, y, width, 18, font(10));
        c.hAlign = HAlign::Center;
        band.objects.push_back(c);
        y += 20;
    }
    if (!notice.isEmpty()) {
        FontDef f = font(9, true);
        f.color = QColor(180, 0, 0);
        ObjectDef n = memo(notice, 0, y, width, 18, f);
        // memo() switches wrapping off, so the notice, which may be a long sentence, needs it
        // switched on again.
        n.wordWrap = true;
        n.stretch = StretchMode::ActualHeight;
        band.objects.push_back(n);
        y += 20;
    }
    band.height = y + 6;
    page.bands.push_back(band);
}

void addTable(PageDef &page, const TabularSource &master, std::vector<Column> columns, double width)
{
    // Portrait A4 has about 718 units: a total of 500 is scaled by 1.44 to fill it, while 200
    // stops at factor 2 and takes 400. Landscape has about 1047, so a total of 1500 shrinks to
    // 0.7.
    double total = 0;
    for (const Column &c : columns)
        total += c.width;
    // Too wide: narrowed to fit; narrow: widened to the page (at most doubled) so columns breathe.
    const double scale = total > 0 ? std::min(width / total, 2.0) : 1.0;
    BandDef header, data, summary;
    header.kind = BandDef::Kind::ColumnHeader;
    header.name = QStringLiteral("ColumnHeader1");
    header.height = 18;
    data.kind = BandDef::Kind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.dataSet = master.name;
    data.height = kRowHeight;
    double x = 0;
    for (const Column &c : columns) {
        const double w = c.width * scale;
        ObjectDef h = memo(c.field, x, 0, w, 18, font(8, true));
        h.frame.bottom = true;
        ObjectDef v = memo(QStringLiteral("[%1.\"%2\"]").arg(master.name, c.field), x, 0, w, kRowHeight, font(8));
        h.gapX = v.gapX = 5; // room between a right-aligned number and the next column's text
        if (c.numeric) {
            h.hAlign = v.hAlign = HAlign::Right;
            if (c.money)
                v.displayFormat = {DisplayFormat::Kind::Numeric, QStringLiteral("#,##0.00")};
        }
        header.objects.push_back(h);
        data.objects.push_back(v);
        x += w;
    }
    summary.kind = BandDef::Kind::ReportSummary;
    summary.name = QStringLiteral("ReportSummary1");
    summary.height = 22;
    // COUNT names the data band, so this text and data.name above must change together.
    ObjectDef count = memo(QStringLiteral("Registros: [COUNT(MasterData1)]"), 0, 4, width, 16, font(8, true));
    count.frame.top = true;
    summary.objects.push_back(count);
    page.bands.push_back(header);
    page.bands.push_back(data);
    page.bands.push_back(summary);
}

void addFooter(PageDef &page, double width)
{
    BandDef footer;
    footer.kind = BandDef::Kind::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.height = 20;
    ObjectDef date = memo(QStringLiteral("Emitido em [Date] [Time]"), 0, 4, width / 2, 16, font(8));
    ObjectDef number = memo(QStringLiteral("Página [Page#] de [TotalPages#]"), width / 2, 4, width / 2, 16, font(8));
    number.hAlign = HAlign::Right;
    // The two halves touch, so their top frames form one line across the page.
    date.frame.top = number.frame.top = true;
    footer.objects.push_back(date);
    footer.objects.push_back(number);
    page.bands.push_back(footer);
}

} // namespace

Template tabularTemplate(const QString &title, const QString &company, const QString &notice,
                         const TabularSource &master)
{
    Template t;
    t.fileName = title;
    PageDef page;
    page.name = QStringLiteral("Page1");
    // Without data there are no columns, and the page keeps just its title and footer.
    const std::vector<Column> columns = master.data ? columnsOf(*master.data) : std::vector<Column>();
    double needed = 0;
    for (const Column &c : columns)
        needed += c.width;
    const double portrait = (page.widthMm - page.leftMm - page.rightMm) * kUnitsPerMm;
    if (needed > portrait)
        std::swap(page.widthMm, page.heightMm);
    // Computed again because the swap above may have changed the paper width.
    const double width = (page.widthMm - page.leftMm - page.rightMm) * kUnitsPerMm;
    addTitle(page, title, company, notice, width);
    if (!columns.empty())
        addTable(page, master, columns, width);
    addFooter(page, width);
    t.pages.push_back(std::move(page));
    return t;
}

} // namespace report
