// Fonts of report objects on any paint device, and text measurement in template units.
#pragma once

#include "platform/report/Template.h"

#include <QFont>

namespace report {

// The font for a painter that draws template units scaled by dpi/96 on a device of `dpi`.
QFont makeFont(const FontDef &def, double dpi);
// Qt alignment and wrap flags of a memo.
int textFlags(HAlign h, VAlign v, bool wordWrap);
// Height in template units of `text` laid out in `width` template units with `flags`.
double measureTextHeight(const FontDef &def, const QString &text, double width, int flags);
// Width in template units of one line of `text`.
double measureTextWidth(const FontDef &def, const QString &text);

} // namespace report
