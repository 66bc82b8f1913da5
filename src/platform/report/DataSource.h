// The rows a report reads: a small read interface over any dataset, and an in-memory table.
#pragma once

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// What the engine needs of a dataset: its field names, its rows and their values. Rows are
// addressed by index so that groups and look-ahead totals can revisit them; a source over a
// cursor-style dataset moves the cursor on demand.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // The value of field `field` (index into fieldNames()) of row `row`; a null QVariant for NULL.
    virtual QVariant value(int row, int field) const = 0;

    // Case-insensitive field lookup, as the templates write field names freely; -1 when absent.
    int fieldIndex(const QString &name) const;
};

using DataSourcePtr = std::shared_ptr<DataSource>;

// An in-memory table: the stand-in for the programs' client datasets (label lists and the like)
// and the snapshot the recording double keeps.
class Table : public DataSource {
public:
    Table() = default;
    explicit Table(QStringList fields) : m_fields(std::move(fields)) {}
    // A copy of every row of `source` as it is now.
    static std::shared_ptr<Table> snapshot(const DataSource &source);

    void setFields(const QStringList &fields) { m_fields = fields; }
    // A row with one value per field, in field order; missing trailing values are NULL.
    void append(QVariantList row);
    void clear() { m_rows.clear(); }
    const QVariantList &row(int index) const { return m_rows.at(size_t(index)); }
    // The value by field name; a null QVariant for an unknown field.
    QVariant value(int row, const QString &field) const;

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
};

} // namespace report
