// Typed reads of a fetched row, by default through the storage form.
#include "platform/db/RowReader.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Value.h"

namespace db {

// Finds columns by name without regard to case and turns their stored values into C++ types
// through each column's FieldDef, while forEachRow hands a visitor one reader per row.
int RowReader::findColumn(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int RowReader::column(const QString &name) const
{
    const int i = findColumn(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return i;
}

qint64 RowReader::asScaled(int i) const
{
    const FieldDef &def = m_fields[size_t(i)];
    // A NUMERIC is stored as its digits already, so 12.34 with scale 2 comes back as 1234.
    if (def.type == FieldType::Numeric)
        return isNull(i) ? 0 : stored(i).toLongLong();
    return value::asInt64(def, stored(i));
}

QString RowReader::asString(int i) const
{
    return value::asString(m_fields[size_t(i)], stored(i));
}

QDate RowReader::asDate(int i) const
{
    return value::asDateTime(m_fields[size_t(i)], stored(i)).date();
}

void driver::Statement::forEachRow(const std::vector<ParamValue> &params, const RowVisitor &visit)
{
    // Each reader refers to a row in this local vector, so a visitor must copy what it keeps.
    std::vector<Row> rows;
    execute(params, &rows);
    for (const Row &row : rows)
        visit(StoredRowReader(columns(), row));
}

} // namespace db
