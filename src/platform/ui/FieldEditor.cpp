// Display text of field values, shared by the controls and the grid.
#include "platform/ui/FieldEditor.h"

#include "platform/base/Currency.h"
#include "platform/base/Format.h"

#include <QDateTime>

namespace ui {

QString displayText(const QVariant &raw)
{
    // Comes first because a null QVariant can still carry a type, and would otherwise be formatted
    // as a real value.
    if (raw.isNull() || !raw.isValid())
        return {};
    // Compared by metatype because a custom type has no constant id to use as a case label below.
    if (raw.metaType() == QMetaType::fromType<base::Currency>())
        return base::formatFloat(QStringLiteral("0.####"), raw.value<base::Currency>());
    switch (raw.typeId()) {
    case QMetaType::QDate: return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), raw.toDate());
    case QMetaType::QTime: return base::formatDateTime(QStringLiteral("hh:nn:ss"), raw.toTime());
    case QMetaType::QDateTime: return base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), raw.toDateTime());
    case QMetaType::Double: return base::formatFloat(QStringLiteral("0.##########"), raw.toDouble());
    // Raw bytes are not text, so a fixed marker stands in for them.
    case QMetaType::QByteArray: return QStringLiteral("(BLOB)");
    default: return raw.toString();
    }
}

} // namespace ui
