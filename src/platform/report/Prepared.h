// A prepared report: its pages as lists of positioned items, ready to draw on any device.
#pragma once

#include "platform/report/Template.h"

#include <QImage>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

// A barcode or QR code as a grid of dark and light modules (one row for linear codes).
struct BarPattern {
    int columns = 0;
    int rows = 0;
    std::vector<quint8> dark; // rows * columns, row by row
    QString humanText;        // printed under a linear code
};

struct PreparedItem {
    enum class Kind { Text, Line, Shape, Image, Bars };
    Kind kind = Kind::Text;
    QRectF rect; // in template units from the page's top-left corner
    // Text
    QString text;
    int font = -1; // index into PreparedReport::fonts
    int flags = 0; // Qt alignment and word-wrap flags
    double gapX = 0, gapY = 0;
    QColor color;  // text colour, or line colour
    QColor fill;   // background (invalid: none)
    FrameDef frame;
    // Line and Shape
    QLineF line;
    ObjectDef::Shape shape = ObjectDef::Shape::Rectangle;
    // Image and Bars
    std::shared_ptr<const QImage> image;
    bool keepAspectRatio = true;
    bool center = false;
    std::shared_ptr<const BarPattern> bars;
};

struct PreparedPage {
    double widthMm = 210;
    double heightMm = 297;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString title;  // the template's file name, or the dataset's name for the tabular layout
    QString notice; // shown to the user with the report: the template is missing or unreadable
    std::vector<FontDef> fonts;
    std::vector<PreparedPage> pages;
    // One row per printed band (page headers and footers left out), cells ordered by position:
    // what the spreadsheet export writes.
    std::vector<QStringList> sheet;

    int pageCount() const { return int(pages.size()); }
};

// The text as drawn: the total-pages marker replaced by the real count.
QString finalText(const QString &text, int totalPages);

} // namespace report
