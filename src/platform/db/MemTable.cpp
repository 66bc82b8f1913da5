// The in-memory table.
#include "platform/db/MemTable.h"

#include "platform/db/DatabaseError.h"

namespace db {

// Keeps the column definitions collected while the table is closed and hands them to the base
// dataset on opening, which holds the rows.
void MemTable::addColumn(const QString &name, FieldType type, int size, int scale, bool required)
{
    if (active())
        throw DatabaseError(QStringLiteral("As colunas são definidas com a tabela fechada."));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.scale = scale;
    def.required = required;
    m_columns.push_back(def);
}

void MemTable::clearColumns()
{
    if (active())
        throw DatabaseError(QStringLiteral("As colunas são definidas com a tabela fechada."));
    m_columns.clear();
}

void MemTable::clear()
{
    checkActive();
    // Ends any pending edit before its row disappears.
    cancel();
    rows().clear();
    rowsReplaced();
}

void MemTable::doOpen(std::vector<FieldDef> &defs, std::vector<Row> &rows)
{
    // Refreshing keeps the rows; opening after close starts empty (close drops them).
    defs = m_columns;
    // The parameter hides the method of the same name, hence this->.
    rows = active() ? this->rows() : std::vector<Row>();
}

} // namespace db
