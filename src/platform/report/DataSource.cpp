// The read interface over report datasets and the in-memory table.
#include "platform/report/DataSource.h"

namespace report {

// Looks up fields by name for any DataSource and copies a source into a Table. The snapshot reads
// the source cell by cell, and both value lookups answer a null QVariant when the row or field is
// out of reach.
int DataSource::fieldIndex(const QString &name) const
{
    const QStringList fields = fieldNames();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::shared_ptr<Table> Table::snapshot(const DataSource &source)
{
    auto table = std::make_shared<Table>(source.fieldNames());
    const int fields = int(table->m_fields.size());
    const int rows = source.rowCount();
    table->m_rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(fields);
        for (int f = 0; f < fields; ++f)
            row.append(source.value(r, f));
        table->m_rows.push_back(std::move(row));
    }
    return table;
}

void Table::append(QVariantList row)
{
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.push_back(std::move(row));
}

QVariant Table::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    return index < 0 ? QVariant() : value(row, index);
}

QVariant Table::value(int row, int field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    const QVariantList &values = m_rows[size_t(row)];
    // The bound is the row's own length, not the field count: setFields can change the list after
    // rows were stored, and append keeps values beyond the last field.
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

} // namespace report
