// The in-memory form of a report template: pages, bands and the objects on them.
// Positions and sizes are in the template's units (pixels at 96 per inch), page sizes in mm.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

constexpr double kUnitsPerMm = 96.0 / 25.4;

struct FontDef {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
};

struct FrameDef {
    bool left = false, top = false, right = false, bottom = false;
    double width = 1;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool any() const { return left || top || right || bottom; }
};

struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString format;
};

enum class HAlign { Left, Center, Right, Block };
enum class VAlign { Top, Center, Bottom };
enum class StretchMode { None, ActualHeight, MaxHeight };

struct ObjectDef {
    enum class Kind { Memo, Line, Shape, Picture, Barcode };
    enum class Shape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
    enum class BarType { Code128, Ean13, Interleaved2of5, QrCode };

    Kind kind = Kind::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    FontDef font;
    FrameDef frame;
    QColor fill; // invalid: transparent
    // Memo: the text with [expressions]; barcode: the expression giving the code.
    QString text;
    bool allowExpressions = true;
    QString openDelimiter = QStringLiteral("["), closeDelimiter = QStringLiteral("]");
    QString dataSet, dataField;
    DisplayFormat displayFormat;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool hideZeros = false;
    StretchMode stretch = StretchMode::None;
    double gapX = 2, gapY = 1;
    Shape shape = Shape::Rectangle;
    bool diagonal = false;
    BarType barType = BarType::Code128;
    bool showText = true;
    // Picture: embedded image, or a file name (an expression when in brackets).
    std::shared_ptr<QImage> picture;
    QString fileLink;
    bool keepAspectRatio = true;
    bool center = false;
    bool stretchPicture = true;
};

struct BandDef {
    enum class Kind {
        ReportTitle, PageHeader, ColumnHeader, Header, MasterData, DetailData, SubdetailData,
        GroupHeader, GroupFooter, Footer, ColumnFooter, PageFooter, ReportSummary, Child
    };
    Kind kind = Kind::MasterData;
    QString name;
    double top = 0; // design position: decides the order of bands of one page
    double height = 0;
    bool visible = true;
    bool stretched = false;
    bool startNewPage = false;
    bool reprintOnNewPage = false; // group headers and data headers: again at the top of each page
    bool printOnFirstPage = true, printOnLastPage = true;
    QString dataSet;    // data bands
    int rowCount = 0;   // data band without a dataset: printed this many times
    int columns = 1;    // data band: rows side by side (label sheets), left to right
    double columnWidth = 0, columnGap = 0;
    QString condition;  // group header: expression whose change starts a new group
    QString childName;  // a child band printed right after this one
    std::vector<ObjectDef> objects;
};

struct PageDef {
    QString name;
    double widthMm = 210, heightMm = 297;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    bool titleBeforeHeader = true;
    bool endlessHeight = false; // a roll: one page as long as its content
    std::vector<BandDef> bands; // in design order (by top)
};

struct VariableDef {
    QString name;
    QString expression; // evaluated when first asked; empty gives an empty text
};

struct Template {
    QString fileName; // as the caller named it
    std::vector<PageDef> pages;
    std::vector<VariableDef> variables;
    QStringList skipped; // names of unknown elements that were left out
    QStringList notes;   // numeric values out of range that were corrected, one message each
};

} // namespace report
