// One row of a select read where the driver fetched it, for a single pass over many rows (a
// fiscal file's items): no dataset keeps the rows, and a typed read costs no stored value.
#pragma once

#include "platform/db/Driver.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace db {

// Valid only inside the call that hands it over. Column numbers count from 0; NULL reads as
// empty text, 0 or a null date, as Field reads it.
class RowReader {
public:
    explicit RowReader(const std::vector<FieldDef> &fields) : m_fields(fields) {}
    virtual ~RowReader() = default;

    const std::vector<FieldDef> &fields() const { return m_fields; }
    // The number of the column (names are case-insensitive); DatabaseError naming it when absent.
    int column(const QString &name) const;
    // -1 when absent.
    int findColumn(const QString &name) const;

    virtual bool isNull(int i) const = 0;
    // The value in the storage form of Value.h.
    virtual QVariant stored(int i) const = 0;
    // A whole number as stored, or a NUMERIC's digits (its value times 10^scale).
    virtual qint64 asScaled(int i) const;
    // The text Field::asString gives.
    virtual QString asString(int i) const;
    virtual QDate asDate(int i) const;

private:
    const std::vector<FieldDef> &m_fields;
};

using RowVisitor = std::function<void(const RowReader &)>;

// A reader over a row already in storage form: drivers without a reader of their own.
class StoredRowReader : public RowReader {
public:
    StoredRowReader(const std::vector<FieldDef> &fields, const Row &row) : RowReader(fields), m_row(row) {}
    bool isNull(int i) const override { return !m_row[size_t(i)].isValid(); }
    QVariant stored(int i) const override { return m_row[size_t(i)]; }

private:
    const Row &m_row;
};

} // namespace db
