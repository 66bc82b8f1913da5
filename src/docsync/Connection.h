// The local store's connection: built from the BANCO values of Brimsel.ini, with one query.
#pragma once

#include "docsync/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace docsync {

// The store is a SQLite database file (DRIVERID "SQLite"); a relative DATABASE is taken from
// the program's folder, where the installation puts it. Opened at creation; throws
// db::DatabaseError when the driver is another or the file cannot be opened.
class TConnection {
public:
    explicit TConnection(const ConfigBanco &banco);
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    db::Connection &connection() { return m_connection; }
    db::Query &query() { return m_query; }
    // Without a transaction of its own every statement is committed at once.
    void Commit() { m_connection.commit(); }
    void RoolbBack() { m_connection.rollback(); }

private:
    db::Connection m_connection;
    db::Query m_query;
};

} // namespace docsync
