// The connection to the shop database: parameters, its one transaction, reconnection.
#pragma once

#include "platform/db/DatabaseError.h"
#include "platform/db/Driver.h"

#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <vector>

namespace db {

// Naming convention of this layer: the names of the programs' data-access calls, in
// lower camel case; a property read is a method (`connected()`, `fieldByName("X").asString()`),
// a property write is `setX(...)` (`paramByName("X").setAsInteger(5)`, `setSql(...)`), and an
// event is a public std::function member named like the event (`beforePost`, `afterConnect`).
//
// Transactions: the connection has one transaction, started by the first statement that needs
// it and kept until commit() or rollback(), as the programs expect: a write is pending until
// its caller commits. Reads see what other connections committed (read committed).
class Connection {
public:
    // A Firebird connection.
    Connection();
    // A connection through another driver (MySQL, SQLite) behind the same interface.
    explicit Connection(std::unique_ptr<driver::Session> session);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    ConnectionParams &params() { return m_params; }
    const ConnectionParams &params() const { return m_params; }
    void setParams(const ConnectionParams &params) { m_params = params; }

    void connect();
    void disconnect();
    bool connected() const;
    // Runs after every successful connect, also after an automatic reconnection; an exception
    // from it fails the connect.
    std::function<void(Connection &)> afterConnect;
    // After a lost connection the next statement connects again (on by default); a statement
    // that failed outside pending writes is then run again once.
    void setAutoReconnect(bool on) { m_autoReconnect = on; }

    // Starts the transaction; inside one already started explicitly, or one that holds writes
    // still waiting for the caller's commit, it sets a savepoint, so that Transaction guards nest
    // and never commit or discard work that is not theirs.
    void startTransaction();
    bool inTransaction() const;
    // Whether the transaction holds work of the caller's: a statement other than a select ran
    // since it began, or savepoints are open. A transaction without such work (at most a guard
    // that has written nothing yet) may be started afresh by restartTransaction.
    bool hasPendingWork() const { return m_dirty || m_depth > 1; }
    // Rolls the transaction back and, when a guard owns it, begins the next one for that guard,
    // whose commit then commits the new transaction.
    void restartTransaction();
    // Ends the whole transaction. While a guard is open they raise, naming the guard: the code
    // that opened it owns the unit of work and ends it through the guard, so a helper's commit
    // can never keep half of it, nor its rollback leave the rest outside any transaction.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Whether a guard (Transaction, Savepoint, unitOfWork) is open on this connection.
    bool insideGuard() const { return !m_guards.empty(); }

    // Runs one statement with named parameters (":NAME" -> params["NAME"]); returns the rows
    // inserted, updated or deleted.
    qint64 execSQL(const QString &sql, const QVariantMap &params = {});
    // Runs a statement with positional ("?") parameters; rows and their fields are returned when
    // asked. Prepared statements are kept for the next call with the same text.
    qint64 run(const QString &sql, const std::vector<ParamValue> &params, std::vector<Row> *rows = nullptr,
               std::vector<FieldDef> *fields = nullptr, bool keepPrepared = true);
    // Runs a select with named parameters, bound as execSQL binds them, and hands each row to
    // `visit` as it is fetched (RowReader.h), keeping none: one pass over many rows, no dataset.
    void forEachRow(const QString &sql, const QVariantMap &params, const std::function<void(const RowReader &)> &visit);
    // Forgets prepared statements (before DDL that could find them in use).
    void clearPrepared();

    // The columns and key of a table, read once per connection.
    const TableInfo &tableInfo(const QString &table);
    QString quoteIdentifier(const QString &name) const;
    QString oneRowClause() const;

    // Creates a new database file (page size, UTF8 default character set) and leaves it closed.
    // Without forced writes a bulk load runs many times faster; turn them on when it is done.
    static void createDatabase(const ConnectionParams &params, int pageSize = 16384, bool forcedWrites = true);
    static void setForcedWrites(const ConnectionParams &params, bool on);

private:
    friend class Transaction;
    // Opens the next level for a guard and returns it; `savepoint` asks for a savepoint even
    // where the guard could own the transaction.
    int openLevel(bool savepoint);
    // Refuses `what` (a commit or a rollback of the whole transaction) while a guard is open.
    void refuseInsideGuard(const char *what) const;
    void endTransaction(bool commit);
    void beginTransaction();
    void savepointAt(int level);
    void commitLevel(int level, const std::source_location &where);
    void rollbackLevel(int level);
    void leaveLevel(int level);
    void retained();
    void reconnect();
    driver::Statement &prepared(const QString &sql, std::unique_ptr<driver::Statement> &once, bool keep);
    // Runs `body` attached; after a lost attachment, attaches again and runs it once more when
    // no earlier work was lost and `repeatable` allows it.
    void attachedOnce(const std::function<void()> &body, const std::function<bool()> &repeatable);
    // The statement's positional text and its values, taken by name from `params`.
    static std::vector<ParamValue> named(const QString &sql, const QVariantMap &params, QString &positional);

    ConnectionParams m_params;
    std::unique_ptr<driver::Session> m_session;
    std::map<QString, std::unique_ptr<driver::Statement>> m_prepared;
    std::map<QString, TableInfo> m_tables;
    bool m_autoReconnect = true;
    bool m_dirty = false; // a statement other than a select ran since the transaction began
    int m_depth = 0;      // explicit transaction levels: 1 the transaction, more are savepoints
    // The first savepoint was set over work that no guard owns (writes pending without a guard,
    // or a transaction a savepoint guard had to start): level 1 is the caller's own transaction,
    // which no guard commits.
    bool m_pendingBase = false;
    // Each open guard: its number and where it was opened, innermost last.
    std::vector<std::pair<quint64, std::source_location>> m_guards;
    quint64 m_guardsOpened = 0;
};

// The one guard for transactions and savepoints. Its levels belong to its connection, so the
// savepoint names of one connection never meet those of another.
//
// Mode::Unit, a unit of work: starts a transaction (or a savepoint inside a guard or over pending
// writes); commit() keeps the work, leaving the scope without commit() rolls it back. Under a
// savepoint, commit() releases it and the work stays pending until the outer commit.
//
// Mode::Savepoint: always sets a savepoint (starting the transaction when none is running) and
// never commits for real: commit() keeps the work pending for the caller's own commit, leaving the
// scope without commit() undoes only what was done since the guard began, so the caller's earlier
// writes and its transaction stay as they were.
class Transaction {
public:
    enum class Mode { Unit, Savepoint };
    explicit Transaction(Connection &connection, Mode mode = Mode::Unit,
                         std::source_location where = std::source_location::current());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    // Takes the guard off its connection's open guards (once).
    void close();

    Connection &m_connection;
    std::source_location m_where;
    quint64 m_id = 0;
    int m_level = 0;
    bool m_done = false;
    bool m_committed = false;
};

// A savepoint guard: Transaction in Mode::Savepoint.
class Savepoint : public Transaction {
public:
    explicit Savepoint(Connection &connection, std::source_location where = std::source_location::current())
        : Transaction(connection, Mode::Savepoint, where)
    {
    }
};

} // namespace db
