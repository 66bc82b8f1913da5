// Fonts and text measurement on a 96-dpi reference device, the unit of template positions.
#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {
namespace {

const QImage &referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        return image;
    }();
    return device;
}

} // namespace

QFont makeFont(const FontDef &def, double dpi)
{
    QFont font(def.family);
    // Points are device-relative: scale them so that, after the painter's dpi/96 scaling, the
    // glyphs come out at the size the template asks for.
    font.setPointSizeF(def.pointSize * 96.0 / dpi);
    font.setBold(def.bold);
    font.setItalic(def.italic);
    font.setUnderline(def.underline);
    font.setStrikeOut(def.strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int textFlags(HAlign h, VAlign v, bool wordWrap)
{
    int flags = 0;
    switch (h) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Block: flags |= Qt::AlignJustify; break;
    }
    switch (v) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

double measureTextHeight(const FontDef &def, const QString &text, double width, int flags)
{
    const QFontMetricsF metrics(makeFont(def, 96), &referenceDevice());
    if (text.isEmpty())
        return 0;
    return metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), flags, text).height();
}

double measureTextWidth(const FontDef &def, const QString &text)
{
    const QFontMetricsF metrics(makeFont(def, 96), &referenceDevice());
    return metrics.horizontalAdvance(text);
}

} // namespace report
