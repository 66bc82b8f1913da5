// Renders a widget offscreen to a PNG under $SCREENSHOTS_DIR, so screens can be looked at.
#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Writes $SCREENSHOTS_DIR/<name>.png showing `widget` as the user sees it and returns the
// file's path; writes nothing and returns "" when SCREENSHOTS_DIR is unset or empty.
QString screenshot(QWidget *widget, const QString &name);

} // namespace testsupport
