// The local store's connection: built from the BANCO values of Brimsel.ini, with one query.
#include "docsync/Connection.h"

#include "platform/base/Paths.h"
#include "platform/db/SqliteSession.h"

#include <QDir>

namespace docsync {

namespace {

std::unique_ptr<db::driver::Session> sessao(const QString &driverId)
{
    const QString id = driverId.trimmed();
    // Blank or "SQLite" in any letter case is accepted, so " sqlite " passes after trimming; any
    // other name throws before a connection exists.
    if (!id.isEmpty() && id.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw db::DatabaseError(QStringLiteral("Driver do banco local não suportado: %1.").arg(id));
    return db::driver::createSqliteSession();
}

} // namespace

TConnection::TConnection(const ConfigBanco &banco) : m_connection(sessao(banco.driverId)), m_query(m_connection)
{
    db::ConnectionParams &p = m_connection.params();
    p.server = banco.server;
    p.port = banco.port;
    p.userName = banco.user;
    p.password = banco.password;
    p.charset = QStringLiteral("utf8");
    const QString file = banco.database.trimmed();
    // "loja.db" becomes a path in the program's folder, an absolute path stays as written, and an
    // empty value stays empty rather than naming the folder itself.
    p.database = file.isEmpty() || QDir::isAbsolutePath(file) ? file : base::pathJoin(base::programFolder(), file);
    m_connection.setAutoReconnect(false);
    // Comes last, after all parameters are set; a failure leaves the constructor by exception.
    m_connection.connect();
}

} // namespace docsync
