// The query: a dataset over a SQL statement with named parameters, written back to one table.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"

#include <deque>

namespace db {

// Every row of a select is fetched when it opens. Posting and deleting write to one update
// table: by default the table of the first column read from a table, keyed by its primary key
// (every column when it has none). Columns from other tables (a join's lookups) and expressions
// are never written. Writes join the connection's transaction; callers commit, often in afterPost.
class Query : public Dataset {
public:
    explicit Query(Connection &connection);
    Connection &connection() const { return m_connection; }

    // The statement; parameters of the new text keep the values of same-named old ones.
    void setSql(const QString &sql);
    void setSql(const QStringList &lines);
    const QString &sql() const { return m_sql; }

    Param &paramByName(const QString &name);
    Param *findParam(const QString &name);
    int paramCount() const { return int(m_params.size()); }
    Param &param(int index) { return m_params.at(size_t(index)); }

    // Runs a statement that returns no rows; the rows inserted, updated or deleted.
    qint64 execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }
    // Runs the statement once per row of values (the parameters in order of first appearance),
    // all inside one transaction that is committed at the end and rolled back on any error.
    qint64 execBatch(const std::vector<QVariantList> &rows);

    void setUpdateTable(const QString &table) { m_updateTable = table; }
    QString updateTable() const;
    // Key columns of the update table ("A;B") when its primary key is not the one to use.
    void setKeyFields(const QString &fields);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

    // Each opening reads only the first `rows` rows (0: every row, the default); fetchMore() reads
    // the rest, which a refresh then keeps. For a search that may match most of a large table:
    // its first page shows at once and the rest comes when the user scrolls to it. The statement
    // ends with its order clause, which the engine's limit of rows follows (Firebird's ROWS).
    void setFirstPage(int rows) { m_firstPage = rows; }
    bool canFetchMore() const override { return m_moreRows && active(); }
    void fetchMore() override;

protected:
    void doOpen(std::vector<FieldDef> &defs, std::vector<Row> &rows) override;
    void doPost(bool inserting, const Row *old, Row &row) override;
    void doDelete(const Row &row) override;
    void takeMasterValues(const QStringList &fields, const QVariantList &values) override;

private:
    std::vector<ParamValue> paramValues() const;
    void markRequired(std::vector<FieldDef> &defs);
    struct Target;
    Target target(bool needKeys);
    QString whereKeys(const Target &t, const Row &row, std::vector<ParamValue> &params) const;

    Connection &m_connection;
    QString m_sql;
    sqltext::Parsed m_parsed;
    std::deque<Param> m_params; // a deque keeps references to parameters valid as it grows
    qint64 m_rowsAffected = 0;
    QString m_updateTable;
    QStringList m_keyFields;
    bool m_readOnly = false;
    int m_firstPage = 0;
    bool m_wholeResult = true; // this opening reads every row (no first page, or fetchMore ran)
    bool m_moreRows = false;   // the first page left rows unread
    std::vector<FieldDef> m_lastDefs;
};

} // namespace db
