// The interface a database driver offers to Connection and Query; Firebird is the one delivered,
// MySQL and SQLite drivers fit behind the same interface.
#pragma once

#include "platform/db/Types.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class RowReader;

// A row as the dataset keeps it: one value per field in its storage form (see Value.h).
using Row = std::vector<QVariant>;

// A parameter value: its kind and the value in storage form (null when `data` is invalid).
struct ParamValue {
    FieldType type = FieldType::Unknown;
    int scale = 0;
    QVariant data;
    bool isNull() const { return !data.isValid(); }
};

struct ConnectionParams {
    QString userName = QStringLiteral("SYSDBA");
    QString password;
    QString port = QStringLiteral("3050");
    // Host name or address of the database server; empty opens the file in the embedded engine.
    QString server;
    // The database file (or alias) as the server sees it.
    QString database;
    QString charset = QStringLiteral("UTF8");
    // Read-only snapshot transactions: the engine refuses every write, and all statements of one
    // transaction see the same committed data (a program that only reads figures).
    bool readOnly = false;
};

// What the dataset layer needs to know of a table to write rows back to it.
struct TableInfo {
    struct Column {
        QString name;
        bool notNull = false;
        bool hasDefault = false; // a DEFAULT, a computed value or an identity fills it
        bool readOnly = false;   // COMPUTED BY
    };
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;
    const Column *column(const QString &name) const;
};

namespace driver {

// One prepared statement with positional ("?") parameters.
class Statement {
public:
    virtual ~Statement() = default;
    virtual int paramCount() const = 0;
    // The columns the statement returns (a select, or the RETURNING clause).
    virtual const std::vector<FieldDef> &columns() const = 0;
    virtual bool isSelect() const = 0;
    // Runs the statement in the session's transaction; every returned row is appended to `rows`
    // when it is not null. Returns the rows inserted, updated or deleted.
    virtual qint64 execute(const std::vector<ParamValue> &params, std::vector<Row> *rows) = 0;
    // Runs a select and hands each row to `visit` as it is fetched (RowReader.h), keeping none;
    // by default through execute's rows.
    virtual void forEachRow(const std::vector<ParamValue> &params, const std::function<void(const RowReader &)> &visit);
};

// One attachment to a database with its single transaction.
class Session {
public:
    virtual ~Session() = default;
    virtual void attach(const ConnectionParams &params) = 0;
    virtual void detach() = 0;
    virtual bool isAttached() const = 0;

    virtual void startTransaction() = 0;
    virtual bool inTransaction() const = 0;
    virtual void commit(bool retaining) = 0;
    virtual void rollback(bool retaining) = 0;

    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    virtual TableInfo describeTable(const QString &table) = 0;
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // Appended to an UPDATE or DELETE on a table without a key, so that of identical rows only
    // the one edited changes; empty where the dialect has no such clause.
    virtual QString oneRowClause() const = 0;
};

// The Firebird driver (object API of the Firebird 3 client library).
std::unique_ptr<Session> createFirebirdSession();

} // namespace driver
} // namespace db
