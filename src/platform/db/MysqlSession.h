// The MySQL driver (MariaDB Connector/C): one server connection, its transaction and its
// prepared statements, for the sales-force web app's database.
#pragma once

#include "platform/db/DatabaseError.h"
#include "platform/db/Driver.h"

struct st_mysql;
struct st_mysql_stmt;

namespace db::mysql {

// The client's last error as a DatabaseError with its text, its error number and SQLSTATE.
DatabaseError error(st_mysql *handle);
DatabaseError error(st_mysql_stmt *stmt);

// params.server is a host name or address, optionally with ":port"; params.port applies when the
// server names none, and 3306 when neither does. Text travels as utf8mb4.
class Session : public driver::Session {
public:
    Session() = default;
    ~Session() override;

    void attach(const ConnectionParams &params) override;
    void detach() override;
    bool isAttached() const override { return m_handle != nullptr; }

    void startTransaction() override;
    bool inTransaction() const override { return m_inTransaction; }
    void commit(bool retaining) override;
    void rollback(bool retaining) override;

    std::unique_ptr<driver::Statement> prepare(const QString &sql) override;
    TableInfo describeTable(const QString &table) override;
    QString quoteIdentifier(const QString &name) const override;
    QString oneRowClause() const override { return QStringLiteral(" limit 1"); }

    st_mysql *handle() const;

private:
    void query(const char *sql);

    st_mysql *m_handle = nullptr;
    bool m_inTransaction = false;
};

// Host and port of a server text: "host", "host:port" or "[v6 address]:port".
struct Endereco {
    QString host;
    unsigned port = 0; // 0: none named
};
Endereco separaEndereco(const QString &servidor);

} // namespace db::mysql

namespace db::driver {
// The MySQL driver, for Connection(std::unique_ptr<driver::Session>).
std::unique_ptr<Session> createMysqlSession();
} // namespace db::driver
