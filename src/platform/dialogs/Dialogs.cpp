// The installed dialogs, the filter conversion and the busy cursor.
#include "platform/dialogs/Dialogs.h"

#include "platform/base/Error.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>

namespace ui {

namespace {
// Not owned: nothing here deletes it, so the installer must keep the object alive while it is
// installed.
Dialogs *g_dialogs = nullptr;
}

Dialogs &dialogs()
{
    if (!g_dialogs)
        throw base::Error(QStringLiteral("Nenhuma interface de mensagens instalada."));
    return *g_dialogs;
}

// Returns the previous dialogs so that the caller can put them back; null uninstalls, and
// dialogs() then throws.
Dialogs *setDialogs(Dialogs *d)
{
    Dialogs *previous = g_dialogs;
    g_dialogs = d;
    return previous;
}

QString qtFileFilter(const QString &filterText)
{
    const QStringList parts = filterText.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        QString description = parts[i].trimmed();
        // A description that already shows its patterns ("CSV (*.csv)") keeps its text.
        if (!description.contains(u'('))
            description += QStringLiteral(" (") + patterns + u')';
        else
            description = description.section(u'(', 0, 0).trimmed() + QStringLiteral(" (") + patterns + u')';
        filters << description;
    }
    // Text without any bar forms no pair and is passed on as it is.
    if (filters.isEmpty() && !filterText.trimmed().isEmpty())
        filters << filterText.trimmed();
    return filters.join(QStringLiteral(";;"));
}

// Qt stacks override cursors, so nested objects work as long as each set has its restore.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

} // namespace ui
