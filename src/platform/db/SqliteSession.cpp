// The SQLite driver: opening the file, the transaction, errors and table descriptions.
#include "platform/db/SqliteSession.h"

#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>

namespace db::sqlite {

namespace {
// How long a statement waits for another connection's lock before it fails, as a Firebird
// transaction waits on a locked row.
constexpr int kBusyTimeoutMs = 10000;
} // namespace

DatabaseError error(sqlite3 *handle, int rc)
{
    const int code = handle ? sqlite3_extended_errcode(handle) : rc;
    QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (message.isEmpty())
        message = QStringLiteral("Erro do banco de dados (código %1).").arg(code);
    QString state;
    if (message.startsWith(QLatin1String("no such table")))
        state = QStringLiteral("42S02");
    else if (message.startsWith(QLatin1String("no such column")))
        state = QStringLiteral("42S22");
    else if ((code & 0xFF) == SQLITE_CONSTRAINT)
        state = QStringLiteral("23000");
    return DatabaseError(message, {qint64(code)}, state);
}

void raise(sqlite3 *handle, int rc)
{
    throw error(handle, rc);
}

Session::~Session()
{
    detach();
}

void Session::attach(const ConnectionParams &params)
{
    detach();
    const QString path = params.database.trimmed();
    // An empty name would open a temporary database that vanishes with the connection: every
    // write would be lost without a word.
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("Arquivo do banco de dados não informado."));
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, message),
                            {qint64(rc)});
    }
    m_handle = handle;
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    try {
        exec("PRAGMA foreign_keys = ON"); // as the shop database enforces its foreign keys
    } catch (...) {
        detach();
        throw;
    }
}

void Session::detach()
{
    if (!m_handle)
        return;
    // Statements still prepared keep the handle alive until they are finalised (close_v2).
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

void Session::exec(const char *sql)
{
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(m_handle, rc);
}

void Session::startTransaction()
{
    if (inTransaction())
        return;
    exec("BEGIN");
}

bool Session::inTransaction() const
{
    return m_handle && !sqlite3_get_autocommit(m_handle);
}

void Session::commit(bool retaining)
{
    if (!inTransaction())
        return;
    exec("COMMIT");
    if (retaining)
        exec("BEGIN");
}

void Session::rollback(bool retaining)
{
    if (!inTransaction())
        return;
    exec("ROLLBACK");
    if (retaining)
        exec("BEGIN");
}

QString Session::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TableInfo Session::describeTable(const QString &table)
{
    // table_xinfo also lists generated columns (hidden 2 and 3), which cannot be written.
    std::vector<Row> rows;
    prepare(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoteIdentifier(table)))->execute({}, &rows);
    TableInfo info;
    info.name = table;
    const auto keyColumns = std::count_if(rows.begin(), rows.end(), [](const Row &r) { return r[5].toLongLong() > 0; });
    std::vector<std::pair<qint64, QString>> key;
    for (const Row &row : rows) {
        // cid, name, type, notnull, dflt_value, pk, hidden
        const qint64 hidden = row[6].toLongLong();
        if (hidden == 1) // a virtual table's hidden column
            continue;
        const QString name = row[1].toString().toUpper();
        const bool generated = hidden == 2 || hidden == 3;
        const qint64 pk = row[5].toLongLong();
        // A lone INTEGER PRIMARY KEY is the row id: SQLite fills it when it is left out.
        const bool rowId = pk > 0 && keyColumns == 1
                           && row[2].toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        info.columns.push_back({name, row[3].toLongLong() != 0, row[4].isValid() || generated || rowId, generated});
        if (pk > 0)
            key.emplace_back(pk, name);
    }
    std::sort(key.begin(), key.end());
    for (const auto &k : key)
        info.primaryKey.append(k.second);
    return info;
}

} // namespace db::sqlite

namespace db::driver {
std::unique_ptr<Session> createSqliteSession()
{
    return std::make_unique<sqlite::Session>();
}
} // namespace db::driver
