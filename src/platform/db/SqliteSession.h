// The SQLite driver: one database file, its transaction and its prepared statements.
#pragma once

#include "platform/db/DatabaseError.h"
#include "platform/db/Driver.h"

struct sqlite3;

namespace db::sqlite {

// The connection's last error as a DatabaseError with SQLite's text and extended code;
// "no such table" and "no such column" carry the SQLSTATEs that DatabaseError classifies.
DatabaseError error(sqlite3 *handle, int rc);
[[noreturn]] void raise(sqlite3 *handle, int rc);

// The layer keys tables and columns on their upper-case names (as Firebird stores them); SQLite
// matches names without regard to case, so the driver reports origins and table columns upper-cased.
class Session : public driver::Session {
public:
    Session() = default;
    ~Session() override;

    // Opens (creating when missing) params.database; server, port, user and password do not
    // apply to a local file. ":memory:" opens a private in-memory database.
    void attach(const ConnectionParams &params) override;
    void detach() override;
    bool isAttached() const override { return m_handle != nullptr; }

    void startTransaction() override;
    bool inTransaction() const override;
    void commit(bool retaining) override;
    void rollback(bool retaining) override;

    std::unique_ptr<driver::Statement> prepare(const QString &sql) override;
    TableInfo describeTable(const QString &table) override;
    // SQLite limits UPDATE/DELETE only in builds made for it; identical rows change together.
    QString oneRowClause() const override { return {}; }
    QString quoteIdentifier(const QString &name) const override;

    sqlite3 *handle() const { return m_handle; }

private:
    void exec(const char *sql);

    sqlite3 *m_handle = nullptr;
};

} // namespace db::sqlite

namespace db::driver {
// The SQLite driver, for Connection(std::unique_ptr<driver::Session>).
std::unique_ptr<Session> createSqliteSession();
} // namespace db::driver
