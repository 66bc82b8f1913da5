// Item roles shared by the grid model, the grid and the reports.
#pragma once

#include <Qt>

namespace ui {

enum Role {
    // The raw value of a cell (base::Currency for money, QDate for dates; null for NULL).
    ColumnRole = Qt::UserRole + 1,
    // The value of the row's key field.
    KeyRole,
    // Header: the field name behind a column.
    FieldNameRole,
};

} // namespace ui
