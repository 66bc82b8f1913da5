// An in-memory table: typed columns, rows appended, edited and deleted in memory; usable
// wherever a dataset is read (grids, reports, master of a query).
#pragma once

#include "platform/db/Dataset.h"

namespace db {

class MemTable : public Dataset {
public:
    MemTable() = default;
    // Columns are defined while the table is closed; open() starts it empty.
    void addColumn(const QString &name, FieldType type, int size = 0, int scale = 0, bool required = false);
    void clearColumns();
    // Removes every row, keeping the table open (EmptyDataSet).
    void clear();

protected:
    void doOpen(std::vector<FieldDef> &defs, std::vector<Row> &rows) override;

private:
    std::vector<FieldDef> m_columns;
};

} // namespace db
