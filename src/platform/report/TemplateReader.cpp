// Reads .fr3 template XML (libxml2) into the template model, leniently: what is not known is skipped.
#include "platform/report/TemplateReader.h"

#include "platform/base/Error.h"

#include <QHash>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace report {
namespace {

// The attributes of one element, with where to note the values that had to be corrected.
struct Attrs : QHash<QString, QString> {
    // Points into the Template being filled, so an Attrs must not outlive it. When null, number()
    // still corrects values but reports nothing.
    QStringList *notes = nullptr;
    QString fileName;
};

// libxml2 keeps its strings in UTF-8 whatever the encoding of the file. The result is a copy, so
// it stays valid after the document is freed.
QString fromXml(const xmlChar *text) { return QString::fromUtf8(reinterpret_cast<const char *>(text)); }

// Templates with entity declarations are refused before this point (readTemplate), so only
// character references are left to resolve here.
Attrs attributesOf(xmlNode *node, Template &t)
{
    Attrs attrs;
    attrs.notes = &t.notes;
    attrs.fileName = t.fileName;
    for (xmlAttr *a = node->properties; a; a = a->next) {
        // libxml2 allocates this string and the caller must release it with xmlFree. An attribute
        // with an empty value can come back as null; it is still inserted, so that the lookups
        // below can tell an empty attribute from an absent one.
        xmlChar *value = xmlNodeListGetString(node->doc, a->children, 1);
        attrs.insert(fromXml(a->name), value ? fromXml(value) : QString());
        xmlFree(value);
    }
    return attrs;
}

// What a numeric attribute may hold. Values outside (or not finite: "nan", "inf", "1e300") are
// replaced by the nearest limit, or by the default when not finite, and noted for the user: a
// template with RowCount="2000000000" or a page a kilometre long must not take the machine down.
struct Range {
    // Both limits are themselves accepted values.
    double low, high;
};
constexpr Range kPosition{-100000, 100000};  // template units: about 26 m either way
constexpr Range kPaper{1, 10000};            // mm
constexpr Range kMargin{0, 1000};            // mm
constexpr Range kFontSize{-1000, 1000};      // points; heights may be negative
constexpr Range kRowCount{0, 10000};
constexpr Range kColumns{0, 100};    // 0 is taken as 1

// Reads one numeric attribute. An absent, empty or non-numeric value gives `def` silently; a
// number outside `range` is corrected and leaves a note. `def` itself is not checked against the
// range.
double number(const Attrs &a, const QString &key, double def, Range range)
{
    const auto it = a.find(key);
    if (it == a.end())
        return def;
    QString text = it->trimmed();
    // Accepts a decimal comma: "12,5" reads as 12.5. A thousands separator is not understood:
    // "1.234,5" becomes "1.234.5", which is no number and gives the default.
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok && std::isfinite(v)) // not a number at all; an overflow comes back infinite
        return def;
    if (std::isfinite(v) && v >= range.low && v <= range.high)
        return v;
    // Clamping needs a finite value, because NaN compares false with both limits and would pass
    // through. So PaperWidth="20000" gives 10000, while "nan" or "1e999" gives the default.
    const double used = std::isfinite(v) ? std::clamp(v, range.low, range.high) : def;
    if (a.notes) {
        // Names the object in the message so that the user can find it in the template; without a
        // Name that part is left out.
        const QString owner = a.value(QStringLiteral("Name"));
        *a.notes << QStringLiteral("Modelo de relatório %1: o valor \"%2\" de %3%4 está fora do intervalo "
                                   "aceito (%5 a %6); foi usado %7.")
                        .arg(a.fileName, it->trimmed(), key,
                             owner.isEmpty() ? QString() : QStringLiteral(" em %1").arg(owner))
                        .arg(range.low, 0, 'g', 10).arg(range.high, 0, 'g', 10).arg(used, 0, 'g', 10);
    }
    return used;
}

// The default applies only when the attribute is absent. A value that is present but neither
// "True" in some letter case nor "1" counts as false, even where the default is true.
bool flag(const Attrs &a, const QString &key, bool def)
{
    const auto it = a.find(key);
    if (it == a.end())
        return def;
    return it->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || *it == QLatin1String("1");
}

// The order of the keys is their priority. The first one present wins even when its value is
// empty; later keys are not tried then.
QString text(const Attrs &a, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = a.find(QLatin1String(key));
        if (it != a.end())
            return *it;
    }
    return QString();
}

// A set stored as a number, or as names ("fsBold, fsItalic").
int setBits(const QString &value, const QStringList &names)
{
    // The number is tried first, so "3" is returned as it is and means the first two names of the
    // list.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (ok)
        return n;
    int bits = 0;
    for (int i = 0; i < names.size(); ++i) {
        // A name's position in the list is its bit number: with the font style names, "fsBold,
        // fsUnderline" gives 1 + 4 = 5. An empty value gives 0.
        if (value.contains(names.at(i), Qt::CaseInsensitive))
            bits |= 1 << i;
    }
    return bits;
}

// Font.Size takes precedence over Font.Height, and with neither the FontDef default of 10 points
// stays. The result always has a positive size and a valid colour, whatever the template holds.
FontDef readFont(const Attrs &a)
{
    FontDef f;
    if (a.contains(QStringLiteral("Font.Name")))
        f.family = a.value(QStringLiteral("Font.Name"));
    if (a.contains(QStringLiteral("Font.Size")))
        f.pointSize = number(a, QStringLiteral("Font.Size"), 10, kFontSize);
    else if (a.contains(QStringLiteral("Font.Height")))
        f.pointSize = std::abs(number(a, QStringLiteral("Font.Height"), -13, kFontSize)) * 72.0 / 96.0;
    // Reached by a zero or negative Font.Size and by a zero Font.Height. Negative heights were
    // already made positive above, as in -13, which gives 13 * 72 / 96 = 9.75 points.
    if (f.pointSize <= 0)
        f.pointSize = 10;
    const int style = setBits(a.value(QStringLiteral("Font.Style")),
                              {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                               QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")});
    f.bold = style & 1;
    f.italic = style & 2;
    f.underline = style & 4;
    f.strikeOut = style & 8;
    f.color = parseTemplateColor(a.value(QStringLiteral("Font.Color")), Qt::black);
    // A colour of "none" parses to an invalid QColor, which means transparent for fills but would
    // leave text without a colour.
    if (!f.color.isValid())
        f.color = Qt::black;
    return f;
}

FrameDef readFrame(const Attrs &a)
{
    FrameDef fr;
    // The names stand in the order of the stored bits: left, right, top, bottom. This differs from
    // the field order of FrameDef, so 2 is the right side and 4 the top.
    const int bits = setBits(a.value(QStringLiteral("Frame.Typ")),
                             {QStringLiteral("ftLeft"), QStringLiteral("ftRight"), QStringLiteral("ftTop"),
                              QStringLiteral("ftBottom")});
    fr.left = bits & 1;
    fr.right = bits & 2;
    fr.top = bits & 4;
    fr.bottom = bits & 8;
    fr.width = number(a, QStringLiteral("Frame.Width"), 1, kMargin);
    fr.color = parseTemplateColor(a.value(QStringLiteral("Frame.Color")), Qt::black);
    if (!fr.color.isValid())
        fr.color = Qt::black;
    // Style names not listed here, and a missing one, keep the solid line of FrameDef.
    const QString style = a.value(QStringLiteral("Frame.Style"));
    if (style == QLatin1String("fsDash"))
        fr.style = Qt::DashLine;
    else if (style == QLatin1String("fsDot"))
        fr.style = Qt::DotLine;
    else if (style == QLatin1String("fsDashDot"))
        fr.style = Qt::DashDotLine;
    return fr;
}

// Picture.PropData: hex of a length-prefixed graphic class name followed by the graphic's
// bytes (bitmaps carry a 4-byte size before them).
std::shared_ptr<QImage> readPropData(const QString &hex)
{
    // fromHex skips characters that are not hex digits, so line breaks or blanks within the data
    // do no harm.
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    if (raw.isEmpty())
        return nullptr;
    QByteArray data = raw;
    const int nameLength = quint8(raw.at(0));
    // The prefix is removed only if bytes remain after it and the name starts with 'T'. For
    // "TBitmap" the length byte is 7 and 8 bytes go. Data that begins directly with an image, such
    // as "BM", fails the test and stays whole.
    if (nameLength > 0 && nameLength + 1 < raw.size() && raw.at(1) == 'T')
        data = raw.mid(nameLength + 1);
    // The layout is found by trying: the bytes after the class name, the same without a 4-byte
    // size, then the undivided data. The first that Qt can decode wins; if none can, the null
    // result leaves the object without an embedded picture.
    for (const QByteArray &candidate : {data, data.mid(4), raw}) {
        QImage image;
        if (image.loadFromData(candidate))
            return std::make_shared<QImage>(std::move(image));
    }
    return nullptr;
}

// Fills what all object kinds share. It has to run before the readers of the single kinds, because
// readMemo and readBarcode build their text from the dataSet and dataField set here.
void readCommon(ObjectDef &o, const Attrs &a)
{
    o.name = a.value(QStringLiteral("Name"));
    o.left = number(a, QStringLiteral("Left"), 0, kPosition);
    o.top = number(a, QStringLiteral("Top"), 0, kPosition);
    // kPosition allows negative values, so code using an object's width or height can't count on
    // them being positive.
    o.width = number(a, QStringLiteral("Width"), 0, kPosition);
    o.height = number(a, QStringLiteral("Height"), 0, kPosition);
    o.visible = flag(a, QStringLiteral("Visible"), true);
    o.font = readFont(a);
    o.frame = readFrame(a);
    // The invalid fallback colour means a transparent background, which is what an object without
    // a fill attribute gets.
    o.fill = parseTemplateColor(text(a, {"Fill.BackColor", "Color", "Brush.Color"}), QColor());
    o.dataSet = text(a, {"DataSetName", "DataSet"});
    o.dataField = a.value(QStringLiteral("DataField"));
    const QString s = a.value(QStringLiteral("StretchMode"));
    o.stretch = s == QLatin1String("smActualHeight") ? StretchMode::ActualHeight
              : s == QLatin1String("smMaxHeight")    ? StretchMode::MaxHeight
                                                     : StretchMode::None;
}

void readMemo(ObjectDef &o, const Attrs &a)
{
    o.text = text(a, {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text"});
    // Pairs must be replaced before single carriage returns; the other way round each "\r\n" would
    // become two line breaks.
    o.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    o.text.replace(u'\r', u'\n');
    // A memo bound to a field but without text of its own gets the matching expression: dataset
    // frxDBEmpresa and field NOME give [frxDBEmpresa."NOME"]. Existing text takes precedence over
    // the binding.
    if (o.text.isEmpty() && !o.dataSet.isEmpty() && !o.dataField.isEmpty())
        o.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSet, o.dataField);
    o.allowExpressions = flag(a, QStringLiteral("AllowExpressions"), true);
    const QStringList delims = a.value(QStringLiteral("ExpressionDelimiters")).split(u',');
    // Expects two non-empty parts around one comma, such as "<%,%>"; otherwise the square brackets
    // of ObjectDef stay in force.
    if (delims.size() == 2 && !delims[0].isEmpty() && !delims[1].isEmpty()) {
        o.openDelimiter = delims[0];
        o.closeDelimiter = delims[1];
    }
    // An absent or unlisted kind leaves the format as Text, although the format string is stored
    // in either case.
    const QString kind = a.value(QStringLiteral("DisplayFormat.Kind"));
    o.displayFormat.format = a.value(QStringLiteral("DisplayFormat.FormatStr"));
    if (kind == QLatin1String("fkNumeric"))
        o.displayFormat.kind = DisplayFormat::Kind::Numeric;
    else if (kind == QLatin1String("fkDateTime"))
        o.displayFormat.kind = DisplayFormat::Kind::DateTime;
    else if (kind == QLatin1String("fkBoolean"))
        o.displayFormat.kind = DisplayFormat::Kind::Boolean;
    const QString h = a.value(QStringLiteral("HAlign"));
    o.hAlign = h == QLatin1String("haCenter") ? HAlign::Center
             : h == QLatin1String("haRight")  ? HAlign::Right
             : h == QLatin1String("haBlock")  ? HAlign::Block
                                              : HAlign::Left;
    const QString v = a.value(QStringLiteral("VAlign"));
    o.vAlign = v == QLatin1String("vaCenter") ? VAlign::Center
             : v == QLatin1String("vaBottom") ? VAlign::Bottom
                                              : VAlign::Top;
    o.wordWrap = flag(a, QStringLiteral("WordWrap"), true);
    o.hideZeros = flag(a, QStringLiteral("HideZeros"), false);
    o.gapX = number(a, QStringLiteral("GapX"), 2, kMargin);
    o.gapY = number(a, QStringLiteral("GapY"), 1, kMargin);
}

void readShape(ObjectDef &o, const Attrs &a)
{
    static const std::map<QString, ObjectDef::Shape> shapes = {
        {QStringLiteral("skRoundRectangle"), ObjectDef::Shape::RoundRectangle},
        {QStringLiteral("skEllipse"), ObjectDef::Shape::Ellipse},
        {QStringLiteral("skTriangle"), ObjectDef::Shape::Triangle},
        {QStringLiteral("skDiamond"), ObjectDef::Shape::Diamond},
        {QStringLiteral("skDiagonal1"), ObjectDef::Shape::Diagonal1},
        {QStringLiteral("skDiagonal2"), ObjectDef::Shape::Diagonal2}};
    const auto it = shapes.find(a.value(QStringLiteral("Shape")));
    // Plain rectangles are not in the map: they get their shape here, together with unknown and
    // missing names.
    o.shape = it == shapes.end() ? ObjectDef::Shape::Rectangle : it->second;
}

// The embedded image and the file name are both kept when both are given. The picture pointer is
// null when there is no image data or it can't be decoded.
void readPicture(ObjectDef &o, const Attrs &a)
{
    o.picture = readPropData(a.value(QStringLiteral("Picture.PropData")));
    o.fileLink = a.value(QStringLiteral("FileLink"));
    o.keepAspectRatio = flag(a, QStringLiteral("KeepAspectRatio"), true);
    o.center = flag(a, QStringLiteral("Center"), false);
    o.stretchPicture = flag(a, QStringLiteral("Stretched"), true);
}

// Chooses the symbology and the text to encode. On false the object is unusable and readBand drops
// it, listing the element as skipped. `twoD` tells that the element was the 2D one, for which a
// missing type means QR code; for the other element it means Code 128.
bool readBarcode(ObjectDef &o, const Attrs &a, bool twoD)
{
    const QString type = a.value(QStringLiteral("BarType"));
    if (twoD || type.contains(QLatin1String("QR"), Qt::CaseInsensitive)) {
        if (!type.isEmpty() && !type.contains(QLatin1String("QR"), Qt::CaseInsensitive))
            return false; // other 2D symbologies are not drawn
        o.barType = ObjectDef::BarType::QrCode;
    } else if (type.startsWith(QLatin1String("bcCode128")) || type.isEmpty()) {
        o.barType = ObjectDef::BarType::Code128;
    } else if (type == QLatin1String("bcCodeEAN13")) {
        o.barType = ObjectDef::BarType::Ean13;
    } else if (type == QLatin1String("bcCode2_5_interleaved")) {
        o.barType = ObjectDef::BarType::Interleaved2of5;
    } else {
        return false;
    }
    // Kept as memo text: an expression goes in brackets, a fixed text stays as it is.
    const QString expression = a.value(QStringLiteral("Expression"));
    // A field binding comes before an expression, and an expression before the fixed text.
    if (!o.dataSet.isEmpty() && !o.dataField.isEmpty())
        o.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSet, o.dataField);
    else if (!expression.trimmed().isEmpty())
        o.text = QLatin1Char('[') + expression + QLatin1Char(']');
    else
        o.text = a.value(QStringLiteral("Text"));
    o.showText = flag(a, QStringLiteral("ShowText"), true);
    return true;
}

// One object of a band; false when its kind is not drawn by this engine.
bool readObject(xmlNode *node, const QString &element, ObjectDef &o, Template &t)
{
    const Attrs a = attributesOf(node, t);
    // Runs before the kind is known to be supported, so a value out of range is noted even for an
    // object that is then skipped.
    readCommon(o, a);
    if (element == QLatin1String("TfrxMemoView") || element == QLatin1String("TfrxSysMemoView")) {
        o.kind = ObjectDef::Kind::Memo;
        readMemo(o, a);
    } else if (element == QLatin1String("TfrxLineView")) {
        o.kind = ObjectDef::Kind::Line;
        o.diagonal = flag(a, QStringLiteral("Diagonal"), false);
    } else if (element == QLatin1String("TfrxShapeView")) {
        o.kind = ObjectDef::Kind::Shape;
        readShape(o, a);
    } else if (element == QLatin1String("TfrxPictureView")) {
        o.kind = ObjectDef::Kind::Picture;
        readPicture(o, a);
    } else if (element == QLatin1String("TfrxBarCodeView") || element == QLatin1String("TfrxBarcode2DView")) {
        o.kind = ObjectDef::Kind::Barcode;
        return readBarcode(o, a, element == QLatin1String("TfrxBarcode2DView"));
    } else {
        // The caller must discard `o` here, which by now holds the common attributes under the
        // default kind.
        return false;
    }
    return true;
}

// Serves as the list of supported bands: readPage skips an element whose name is not in it. The
// map is built on the first call and kept, so the iterators of separate calls can be compared.
const std::map<QString, BandDef::Kind> &bandKinds()
{
    using K = BandDef::Kind;
    static const std::map<QString, K> kinds = {
        {QStringLiteral("TfrxReportTitle"), K::ReportTitle}, {QStringLiteral("TfrxPageHeader"), K::PageHeader},
        {QStringLiteral("TfrxColumnHeader"), K::ColumnHeader}, {QStringLiteral("TfrxHeader"), K::Header},
        {QStringLiteral("TfrxMasterData"), K::MasterData}, {QStringLiteral("TfrxDetailData"), K::DetailData},
        {QStringLiteral("TfrxSubdetailData"), K::SubdetailData}, {QStringLiteral("TfrxGroupHeader"), K::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), K::GroupFooter}, {QStringLiteral("TfrxFooter"), K::Footer},
        {QStringLiteral("TfrxColumnFooter"), K::ColumnFooter}, {QStringLiteral("TfrxPageFooter"), K::PageFooter},
        {QStringLiteral("TfrxReportSummary"), K::ReportSummary}, {QStringLiteral("TfrxChild"), K::Child}};
    return kinds;
}

void readBand(xmlNode *node, BandDef::Kind kind, BandDef &band, Template &t)
{
    const Attrs a = attributesOf(node, t);
    band.kind = kind;
    band.name = a.value(QStringLiteral("Name"));
    band.top = number(a, QStringLiteral("Top"), 0, kPosition);
    // The range admits negative numbers, but a band can't have a negative height, so these become
    // 0.
    band.height = std::max(0.0, number(a, QStringLiteral("Height"), 0, kPosition));
    band.visible = flag(a, QStringLiteral("Visible"), true);
    band.stretched = flag(a, QStringLiteral("Stretched"), false);
    band.startNewPage = flag(a, QStringLiteral("StartNewPage"), false);
    band.printOnFirstPage = flag(a, QStringLiteral("PrintOnFirstPage"), true);
    band.printOnLastPage = flag(a, QStringLiteral("PrintOnLastPage"), true);
    band.dataSet = text(a, {"DataSetName", "DataSet"});
    // The conversion cuts off decimals, 2.7 giving 2. It can't overflow, since number() has
    // already limited the value to 10000.
    band.rowCount = int(number(a, QStringLiteral("RowCount"), 0, kRowCount));
    band.columns = std::max(1, int(number(a, QStringLiteral("Columns"), 1, kColumns)));
    band.columnWidth = number(a, QStringLiteral("ColumnWidth"), 0, kPosition);
    band.columnGap = number(a, QStringLiteral("ColumnGap"), 0, kPosition);
    band.condition = a.value(QStringLiteral("Condition"));
    band.childName = a.value(QStringLiteral("Child"));
    band.reprintOnNewPage = flag(a, QStringLiteral("ReprintOnNewPage"), false);
    // The children also include the white space between elements, which is passed over. An element
    // that can't be drawn costs just that object: its name is recorded and the band keeps the
    // others.
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const QString element = fromXml(child->name);
        ObjectDef object;
        if (readObject(child, element, object, t))
            band.objects.push_back(std::move(object));
        else
            t.skipped << element;
    }
}

void readPage(xmlNode *node, PageDef &page, Template &t)
{
    const Attrs a = attributesOf(node, t);
    page.name = a.value(QStringLiteral("Name"));
    page.widthMm = number(a, QStringLiteral("PaperWidth"), 210, kPaper);
    page.heightMm = number(a, QStringLiteral("PaperHeight"), 297, kPaper);
    // Swapped only when the paper is still upright: 210 x 297 becomes 297 x 210, while a page
    // already stored as 297 x 210 stays as it is.
    if (a.value(QStringLiteral("Orientation")) == QLatin1String("poLandscape") && page.widthMm < page.heightMm)
        std::swap(page.widthMm, page.heightMm);
    page.leftMm = number(a, QStringLiteral("LeftMargin"), 10, kMargin);
    page.rightMm = number(a, QStringLiteral("RightMargin"), 10, kMargin);
    page.topMm = number(a, QStringLiteral("TopMargin"), 10, kMargin);
    page.bottomMm = number(a, QStringLiteral("BottomMargin"), 10, kMargin);
    page.titleBeforeHeader = flag(a, QStringLiteral("TitleBeforeHeader"), true);
    page.endlessHeight = flag(a, QStringLiteral("EndlessHeight"), false);
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const QString element = fromXml(child->name);
        const auto kind = bandKinds().find(element);
        // The whole element is left out with everything inside it, and just its own name is
        // recorded. This also applies to objects placed directly on the page instead of in a band.
        if (kind == bandKinds().end()) {
            t.skipped << element;
            continue;
        }
        BandDef band;
        readBand(child, kind->second, band, t);
        page.bands.push_back(std::move(band));
    }
    // PageDef promises its bands in design order, which need not be their order in the file. The
    // sort is stable so that bands with the same Top keep their file order.
    std::stable_sort(page.bands.begin(), page.bands.end(),
                     [](const BandDef &x, const BandDef &y) { return x.top < y.top; });
}

void readVariables(xmlNode *node, Template &t)
{
    for (xmlNode *item = node->children; item; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        const Attrs a = attributesOf(item, t);
        const QString name = a.value(QStringLiteral("Name"));
        if (name.isEmpty() || name.startsWith(u' ')) // a leading blank marks a category
            continue;
        // Variables are kept in file order and repeated names are not merged. A missing Value
        // gives an empty expression.
        t.variables.push_back({name, a.value(QStringLiteral("Value"))});
    }
}

} // namespace

// Returns `fallback` for text that is empty or not understood, but an invalid colour for an
// explicit "none". Callers that need a visible colour must therefore test the result, as readFont
// and readFrame do.
QColor parseTemplateColor(const QString &text, const QColor &fallback)
{
    // The keys have to be in lower case, because the lookup below converts the name first.
    static const QHash<QString, QColor> named = {
        {QStringLiteral("clblack"), Qt::black}, {QStringLiteral("clwhite"), Qt::white},
        {QStringLiteral("clred"), Qt::red}, {QStringLiteral("clgreen"), QColor(0, 128, 0)},
        {QStringLiteral("clblue"), Qt::blue}, {QStringLiteral("clnavy"), QColor(0, 0, 128)},
        {QStringLiteral("clmaroon"), QColor(128, 0, 0)}, {QStringLiteral("clgray"), QColor(128, 128, 128)},
        {QStringLiteral("clsilver"), QColor(192, 192, 192)}, {QStringLiteral("clyellow"), Qt::yellow},
        {QStringLiteral("clnone"), QColor()}, {QStringLiteral("clwindow"), Qt::white},
        {QStringLiteral("clwindowtext"), Qt::black}, {QStringLiteral("clbtnface"), QColor(240, 240, 240)}};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return named.value(t.toLower(), fallback);
    bool ok = false;
    // A leading '$' marks a hexadecimal number; otherwise the text is read as decimal.
    const qint64 n = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (!ok)
        return fallback;
    if (n == 0x1FFFFFFF || n == 0x20000000)
        return QColor(); // clNone, clDefault
    if (n < 0) { // system colour: the low byte is the index
        // For example -16777211 ends in the byte 05 and gives white, and -16777201 ends in 0F and
        // gives the light grey.
        switch (n & 0xFF) {
        case 5: return Qt::white;                 // clWindow
        case 15: return QColor(240, 240, 240);   // clBtnFace
        case 16: return QColor(160, 160, 160);   // clBtnShadow
        default: return Qt::black;               // window text, button text and the rest
        }
    }
    // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB: $0000FF is
    // red and 16711680, which is $FF0000, is blue.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

Template readTemplate(const QByteArray &xml, const QString &fileName)
{
    // The parser runs without its recovery mode, so a file that is not well formed gives null
    // instead of a partial tree. The flags also forbid network access and keep libxml2 from
    // printing its own messages.
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        throw base::Error(QStringLiteral("O modelo de relatório %1 não é um arquivo XML válido.").arg(fileName));
    // Takes ownership before the checks below, so that the document is freed when they throw as
    // well as on return. The nodes belong to it and must not be used afterwards.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> guard(doc, xmlFreeDoc);
    // Templates never need a DTD; one is how entity bombs and outside files get in, so the
    // document type and its entity declarations are refused rather than read.
    if (doc->intSubset || doc->extSubset)
        throw base::Error(QStringLiteral("O modelo de relatório %1 contém uma declaração de tipo de documento "
                                         "(DOCTYPE) ou de entidades, que não é aceita em modelos de relatório.")
                              .arg(fileName));
    xmlNode *root = xmlDocGetRootElement(doc);
    if (!root || fromXml(root->name) != QLatin1String("TfrxReport"))
        throw base::Error(QStringLiteral("O arquivo %1 não é um modelo de relatório.").arg(fileName));

    Template t;
    // Must be set before the pages are read, because attributesOf copies it for the messages about
    // corrected values.
    t.fileName = fileName;
    for (xmlNode *child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const QString element = fromXml(child->name);
        if (element == QLatin1String("TfrxReportPage")) {
            PageDef page;
            readPage(child, page, t);
            // Pages keep their file order. None is required, so callers must be ready for an empty
            // list.
            t.pages.push_back(std::move(page));
        } else if (element == QLatin1String("Variables")) {
            // Variables may stand before or after the pages, since reading a page does not look at
            // them.
            readVariables(child, t);
        } else if (element != QLatin1String("Datasets") && element != QLatin1String("TfrxDataPage")) {
            t.skipped << element;
        }
    }
    return t;
}

} // namespace report
