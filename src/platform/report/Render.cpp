// Drawing prepared pages with QPainter, and the image, PDF and CSV outputs built on it.
#include "platform/report/Render.h"

#include "platform/base/Error.h"
#include "platform/report/Expression.h"
#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {
namespace {

// Draws prepared pages through QPainter and writes them out as images, PDF or semicolon-separated
// text. Both renderPage and writePdf set up a device and leave the drawing to drawPage, which
// scales template units to the device's resolution and passes each item to the helper for its
// kind. The helpers share one painter, so each sets the pen, brush or font it needs. The
// spreadsheet output does no drawing: it writes the rows collected during layout. Files go through
// QSaveFile, so the target is replaced only on a successful commit, and failures are thrown as
// base::Error.
void drawFrame(QPainter &p, const PreparedItem &item)
{
    const FrameDef &f = item.frame;
    if (!f.any())
        return;
    // The square cap extends each side by half the pen width, so adjoining sides fill their shared
    // corner.
    p.setPen(QPen(f.color, f.width, f.style, Qt::SquareCap));
    const QRectF r = item.rect;
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
}

// Shapes paint their own fill, since a plain background rectangle would show outside an ellipse or
// a triangle. The two diagonals are bare lines and ignore the fill.
void drawShape(QPainter &p, const PreparedItem &item)
{
    p.setPen(QPen(item.color, item.frame.width, item.frame.style));
    p.setBrush(item.fill.isValid() ? QBrush(item.fill) : Qt::NoBrush);
    const QRectF r = item.rect;
    switch (item.shape) {
    case ObjectDef::Shape::Rectangle: p.drawRect(r); break;
    case ObjectDef::Shape::RoundRectangle: p.drawRoundedRect(r, 8, 8); break;
    case ObjectDef::Shape::Ellipse: p.drawEllipse(r); break;
    case ObjectDef::Shape::Triangle:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ObjectDef::Shape::Diamond:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case ObjectDef::Shape::Diagonal1: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case ObjectDef::Shape::Diagonal2: p.drawLine(r.topLeft(), r.bottomRight()); break;
    }
    p.setBrush(Qt::NoBrush);
}

void drawImage(QPainter &p, const PreparedItem &item)
{
    if (!item.image || item.image->isNull())
        return;
    QRectF target = item.rect;
    if (item.keepAspectRatio) {
        // A 200 x 100 image in a 100 x 100 rectangle becomes 100 x 50, placed at the top or, when
        // centred, 25 units lower. Without keepAspectRatio it is stretched over the whole
        // rectangle.
        QSizeF size = item.image->size();
        size.scale(target.size(), Qt::KeepAspectRatio);
        const QPointF origin = item.center ? target.center() - QPointF(size.width() / 2, size.height() / 2)
                                           : target.topLeft();
        target = QRectF(origin, size);
    }
    p.drawImage(target, *item.image);
}

// Needs a non-null pattern with at least one row and column; fillBarcode turns a code it could not
// encode into a text item, so that one does not arrive here.
void drawBars(QPainter &p, const PreparedItem &item, const QFont &font)
{
    const BarPattern &b = *item.bars;
    QRectF area = item.rect;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    double mw = area.width() / b.columns;
    double mh = area.height() / b.rows;
    if (b.rows > 1) { // square modules, centred
        // The smaller module size wins so that the grid fits both ways: 25 x 25 modules in 100 x
        // 50 give min(4, 2) = 2, a 50 x 50 square that starts 25 units from the left.
        mw = mh = std::min(mw, mh);
        area = QRectF(area.center() - QPointF(mw * b.columns / 2, mh * b.rows / 2), QSizeF(mw * b.columns, mh * b.rows));
    } else if (!b.humanText.isEmpty()) {
        // The font is sized for the painter's scaling, so its metrics come out in template units.
        const double textHeight = QFontMetricsF(font, p.device()).height();
        // The bars keep at least half the height: in 40 units, text 12 high leaves 28 for them,
        // and text 30 high leaves 20.
        mh = std::max(area.height() - textHeight, area.height() / 2);
    }
    for (int y = 0; y < b.rows; ++y) {
        const quint8 *row = b.dark.data() + size_t(y) * size_t(b.columns);
        // Adjoining dark modules are drawn as one rectangle so that rounding cannot open a gap
        // between them. For 1, 1, 0, 1 the loop draws a run of 2 at column 0, steps over column 2
        // and draws a run of 1 at column 3.
        for (int x = 0; x < b.columns;) {
            int run = 0;
            while (x + run < b.columns && row[x + run])
                ++run;
            if (run > 0)
                p.drawRect(QRectF(area.left() + x * mw, area.top() + y * mh, run * mw, mh));
            x += std::max(run, 1);
        }
    }
    p.setBrush(Qt::NoBrush);
    if (b.rows == 1 && !b.humanText.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(font);
        p.drawText(QRectF(area.left(), area.top() + mh, area.width(), area.height() - mh),
                   Qt::AlignHCenter | Qt::AlignTop, b.humanText);
    }
}

// The page count goes in at drawing time because it is not known until layout has finished.
void drawText(QPainter &p, const PreparedItem &item, const QFont &font, int totalPages)
{
    p.setFont(font);
    p.setPen(item.color);
    const QRectF inner = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
    p.drawText(inner, item.flags, finalText(item.text, totalPages));
}

} // namespace

// The first test spares ordinary text a copy. It relies on the marker containing U+E000; a marker
// without that character would stay unreplaced.
QString finalText(const QString &text, int totalPages)
{
    if (!text.contains(QChar(0xE000)))
        return text;
    QString out = text;
    return out.replace(totalPagesMarker(), QString::number(totalPages));
}

// Template units are 1/96 inch, so at 600 dpi the painter scales by 6.25. Items are drawn in list
// order, later ones over earlier ones, and each goes background first, then content, then frame.
// An index out of range throws from at().
void drawPage(QPainter &painter, const PreparedReport &report, int index, double dpi)
{
    const PreparedPage &page = report.pages.at(size_t(index));
    // Built in the order of report.fonts, because items refer to their font by position in that
    // list.
    std::vector<QFont> fonts;
    for (const FontDef &f : report.fonts)
        fonts.push_back(makeFont(f, dpi));
    painter.save();
    painter.scale(dpi / 96.0, dpi / 96.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : page.items) {
        if (item.fill.isValid() && item.kind != PreparedItem::Kind::Shape)
            painter.fillRect(item.rect, item.fill);
        const QFont &font = item.font >= 0 ? fonts[size_t(item.font)] : painter.font();
        switch (item.kind) {
        case PreparedItem::Kind::Text: drawText(painter, item, font, report.pageCount()); break;
        case PreparedItem::Kind::Line:
            painter.setPen(QPen(item.color, item.frame.width, item.frame.style));
            painter.drawLine(item.line);
            break;
        case PreparedItem::Kind::Shape: drawShape(painter, item); break;
        case PreparedItem::Kind::Image: drawImage(painter, item); break;
        case PreparedItem::Kind::Bars: drawBars(painter, item, font); break;
        }
        // Lines and shapes have already used the frame's width and style for their own stroke.
        if (item.kind != PreparedItem::Kind::Shape && item.kind != PreparedItem::Kind::Line)
            drawFrame(painter, item);
    }
    painter.restore();
}

// The page size is converted from millimetres to pixels: 210 x 297 mm at 96 dpi gives 794 x 1123.
// The density is stored in the image so that its physical size can be recovered.
QImage renderPage(const PreparedReport &report, int index, double dpi)
{
    const PreparedPage &page = report.pages.at(size_t(index));
    const QSize size(qRound(page.widthMm / 25.4 * dpi), qRound(page.heightMm / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, report, index, dpi);
    return image;
}

void writePdf(const PreparedReport &report, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto pageSize = [&](int i) {
            const PreparedPage &p = report.pages[size_t(i)];
            writer.setPageSize(QPageSize(QSizeF(p.widthMm, p.heightMm), QPageSize::Millimeter));
        };
        // A page size applies to the page started next, so the first is set before the painter
        // begins and the others before newPage.
        if (!report.pages.empty())
            pageSize(0);
        QPainter painter(&writer);
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0) {
                pageSize(i);
                writer.newPage();
            }
            drawPage(painter, report, i, writer.resolution());
        }
    }
    if (!file.commit())
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

void writeSpreadsheet(const PreparedReport &report, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding and show accented
    // letters correctly.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : report.sheet) {
        QStringList cells;
        for (QString cell : row) {
            cell = finalText(cell, report.pageCount());
            // Quotes are needed where a cell holds the separator, a quote or a line break, or has
            // outer spaces that could be lost. Inner quotes are doubled: 5" pipe is written as
            // "5"" pipe".
            if (cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') || cell != cell.trimmed())
                cell = u'"' + cell.replace(u'"', QLatin1String("\"\"")) + u'"';
            cells << cell;
        }
        out += cells.join(u';').toUtf8() + "\r\n";
    }
    // A short write counts as a failure too; leaving without a commit discards the temporary file
    // and keeps an existing target as it was.
    if (file.write(out) != out.size() || !file.commit())
        throw base::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

} // namespace report
