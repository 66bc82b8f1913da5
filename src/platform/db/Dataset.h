// The dataset: rows held in memory with a cursor, fields, editing states, events, filter,
// calculated fields, sums and a master link. Query and MemTable are datasets; grids and
// reports read any dataset through fieldCount()/recordCount()/value(row, field).
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Driver.h"
#include "platform/db/Field.h"
#include "platform/db/Types.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

class Dataset {
public:
    using Event = std::function<void(Dataset &)>;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    // Read interface. Rows are the visible ones (after the filter), counted from 0 here.
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) { return *m_fields.at(size_t(index)); }
    QStringList fieldNames() const;
    Field &fieldByName(const QString &name);
    Field *findField(const QString &name);
    int fieldIndex(const QString &name) const; // -1 when absent; names are case-insensitive
    int recordCount() const { return int(m_view.size()); }
    // The value of a visible row without moving the cursor, as Field::value() gives it.
    QVariant value(int row, int field) const;

    // Opening.
    void open();
    void close();
    bool active() const { return m_state != DatasetState::Inactive; }
    // Reads the rows again, keeping the cursor on the same row number when it still exists.
    void refresh();
    DatasetState state() const { return m_state; }
    bool modified() const { return m_modified; }

    // Rows the dataset has not read yet (a query that read its first page only): a grid asks for
    // them when it is scrolled to its end, next() past the last row read and last() read them.
    virtual bool canFetchMore() const { return false; }
    virtual void fetchMore() {}

    // Navigation. recNo() counts from 1 (0 when empty).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const;
    void setRecNo(int recNo);
    bool isEmpty() const { return m_view.empty(); }
    // Moves to the first row whose fields ("A;B") equal the values; false leaves the cursor.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});

    // Editing. An exception from a before-event or onNewRecord cancels the operation.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // append(), the values to the fields in order, post().
    void appendRecord(const QVariantList &values);

    // A calculated field, added before opening, filled by onCalcFields for each row.
    Field &addCalculatedField(const QString &name, FieldType type, int size = 0, int scale = 0);
    FieldEvents &fieldEvents(const QString &name);

    // A client-side filter: the predicate sees each row as the current one (fieldByName reads it).
    void setFilter(std::function<bool(Dataset &)> predicate);
    void clearFilter() { setFilter(nullptr); }
    bool filtered() const { return bool(m_filter); }

    // Exact sum of a column over the visible rows (NULL counts as 0).
    base::Currency sum(const QString &field);

    // Master link: whenever the master's current row changes, this dataset's parameters named
    // after `masterFields` ("A;B") take the master's values and an open dataset reopens.
    void setMaster(Dataset *master, const QString &masterFields);
    Dataset *master() const { return m_master; }

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, onNewRecord, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeDelete, afterDelete, afterScroll, onCalcFields;

protected:
    // Reads the rows: sets the fields' definitions (data fields only) and fills the rows.
    virtual void doOpen(std::vector<FieldDef> &defs, std::vector<Row> &rows) = 0;
    // Writes a posted row back; may change `row` (values the database filled in).
    virtual void doPost(bool inserting, const Row *old, Row &row) { (void)inserting; (void)old; (void)row; }
    virtual void doDelete(const Row &row) { (void)row; }
    // The master moved: take its values (null when it has no row).
    virtual void takeMasterValues(const QStringList &fields, const QVariantList &values) { (void)fields; (void)values; }
    // Definitions of the calculated fields (appended after the data fields).
    std::vector<FieldDef> &defs() { return m_defs; }
    std::vector<Row> &rows() { return m_rows; }
    void checkActive() const;
    void masterValuesNow();
    // The rows were replaced by the subclass: rebuild the view and go to the first row.
    void rowsReplaced();

private:
    friend class Field;
    const QVariant *currentStored(int field) const;
    void setStored(int field, const QVariant &value);
    const FieldDef &defAt(int field) const { return m_defs[size_t(field)]; }
    void checkBrowseMode();
    void scrolled();
    void calculate(Row &row);
    void rebuildView();
    void beginInsert(bool atEnd);
    void checkRequired() const;
    void notifyDetails();
    void masterMoved();
    void load(bool keepPosition);
    void syncFields();

    std::vector<FieldDef> m_defs;              // data fields, then calculated fields
    std::vector<FieldDef> m_calcDefs;          // the calculated fields as added
    std::vector<std::unique_ptr<Field>> m_fields;
    std::map<QString, FieldEvents> m_events;   // by upper-case field name
    std::vector<Row> m_rows;
    std::vector<int> m_view;                   // visible rows, indices into m_rows
    int m_cursor = 0;                          // index into m_view
    bool m_eof = true;
    bool m_bof = true;
    DatasetState m_state = DatasetState::Inactive;
    Row m_buffer;                              // the row being edited or inserted
    bool m_modified = false;
    bool m_insertAtEnd = true;
    Row *m_evalRow = nullptr;                  // row seen by onCalcFields and the filter
    bool m_calculating = false;
    std::function<bool(Dataset &)> m_filter;
    Dataset *m_master = nullptr;
    QStringList m_masterFields;
    std::vector<Dataset *> m_details;
};

} // namespace db
