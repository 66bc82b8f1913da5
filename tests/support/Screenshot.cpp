// Offscreen screenshots of widgets.
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString screenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SCREENSHOTS_DIR");
    if (folder.isEmpty() || !widget)
        return {};
    QDir().mkpath(folder);
    if (!widget->isVisible())
        widget->show();
    // Let pending layouts and paints run so the picture shows the settled screen.
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
