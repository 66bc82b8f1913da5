// Reads the XML of .fr3 report templates into a Template.
#pragma once

#include "platform/report/Template.h"

#include <QByteArray>

namespace report {

// Parses the template text. Unknown elements and attributes are skipped (their names are listed
// in Template::skipped); numeric values out of their sane range are clamped and noted in
// Template::notes. Text that is not XML, has no report root or declares a DOCTYPE or entities
// raises base::Error.
Template readTemplate(const QByteArray &xml, const QString &fileName);

// A template colour value (a number, negative for system colours, or a cl... name); an invalid
// QColor for clNone. Exposed for the tests of colour handling.
QColor parseTemplateColor(const QString &text, const QColor &fallback);

} // namespace report
