// The MySQL driver: connecting, the transaction, errors and table descriptions.
#include "platform/db/MysqlSession.h"

#include <mysql.h>

namespace db::mysql {

namespace {
// A server that does not answer fails the action instead of freezing the screen.
constexpr unsigned kConnectTimeoutSeconds = 10;
constexpr unsigned kDefaultPort = 3306;

// Copies the client's text, code and SQLSTATE into an exception that no longer depends on the
// handle, so callers can build it first and close the handle afterwards. A null or empty message
// is replaced by a generic one with the code.
DatabaseError fromClient(const char *message, unsigned code, const char *state)
{
    QString text = QString::fromUtf8(message ? message : "");
    if (text.isEmpty())
        text = QStringLiteral("Erro do banco de dados (código %1).").arg(code);
    return DatabaseError(text, {qint64(code)}, QString::fromLatin1(state ? state : ""));
}
} // namespace

DatabaseError error(MYSQL *handle)
{
    return fromClient(mysql_error(handle), mysql_errno(handle), mysql_sqlstate(handle));
}

DatabaseError error(MYSQL_STMT *stmt)
{
    return fromClient(mysql_stmt_error(stmt), mysql_stmt_errno(stmt), mysql_stmt_sqlstate(stmt));
}

Endereco separaEndereco(const QString &servidor)
{
    const QString s = servidor.trimmed();
    Endereco e;
    qsizetype colon = -1;
    if (s.startsWith(QLatin1Char('['))) { // [::1]:3307
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        // For "[::1]:3307" close is 4, so the host is the three characters from position 1 and the
        // port's colon is at 5.
        e.host = s.mid(1, close - 1);
        if (close >= 0 && s.mid(close + 1).startsWith(QLatin1Char(':')))
            colon = close + 1;
    } else if (s.count(QLatin1Char(':')) == 1) {
        colon = s.indexOf(QLatin1Char(':'));
        e.host = s.left(colon);
    } else {
        e.host = s; // a bare IPv6 address has several colons and no port
    }
    if (colon >= 0) {
        bool ok = false;
        const unsigned port = s.mid(colon + 1).trimmed().toUInt(&ok);
        // Zero is refused because Endereco uses it for "none named". "host:" fails as well, since
        // empty text is not a number.
        if (!ok || port == 0 || port > 65535)
            throw DatabaseError(QStringLiteral("Porta inválida no endereço do servidor: %1").arg(s));
        e.port = port;
    }
    return e;
}

Session::~Session()
{
    detach();
}

MYSQL *Session::handle() const
{
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    return m_handle;
}

void Session::attach(const ConnectionParams &params)
{
    // The old connection goes before the new address is even parsed, so an attach that throws
    // leaves the session detached.
    detach();
    const Endereco endereco = separaEndereco(params.server);
    unsigned port = endereco.port;
    // A port in the server text wins: "db:3307" with params.port "3306" connects to 3307.
    if (port == 0)
        port = params.port.trimmed().isEmpty() ? kDefaultPort : params.port.trimmed().toUInt();
    MYSQL *h = mysql_init(nullptr);
    if (!h)
        throw DatabaseError(QStringLiteral("Memória insuficiente para a conexão."));
    // Options take effect only when set between mysql_init and mysql_real_connect.
    mysql_options(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(h, MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
    const QByteArray host = (endereco.host.isEmpty() ? QStringLiteral("localhost") : endereco.host).toUtf8();
    const QByteArray user = params.userName.toUtf8(), password = params.password.toUtf8(), database = params.database.toUtf8();
    // An empty host means the local socket to the client library; a name given always goes by TCP,
    // so "127.0.0.1:3307" reaches the port named.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(h, MYSQL_OPT_PROTOCOL, &protocol);
    if (!mysql_real_connect(h, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), port, nullptr,
                            // rows matched, not only rows changed: an update that finds its row succeeds
                            CLIENT_FOUND_ROWS)) {
        // The error is copied before the close, which frees the handle it is read from.
        const DatabaseError e = error(h);
        mysql_close(h);
        throw e;
    }
    // Stored only once connected, so isAttached() is not true for a half-made connection; from
    // here on detach() does the closing.
    m_handle = h;
    // Writes wait for the caller's commit, as on the shop database.
    if (mysql_autocommit(m_handle, 0)) {
        const DatabaseError e = error(m_handle);
        detach();
        throw e;
    }
}

void Session::detach()
{
    if (!m_handle)
        return;
    // The server rolls back whatever was not committed when the connection ends.
    mysql_close(m_handle);
    m_handle = nullptr;
    m_inTransaction = false;
}

void Session::query(const char *sql)
{
    if (mysql_query(handle(), sql))
        throw error(m_handle);
}

void Session::startTransaction()
{
    // Statements call this before each run, so a transaction already open must be left as it is.
    if (m_inTransaction)
        return;
    query("start transaction");
    m_inTransaction = true;
}

void Session::commit(bool retaining)
{
    if (!m_inTransaction)
        return;
    // Cleared before the call, so after a failed commit the session records no transaction and the
    // next statement starts one.
    m_inTransaction = false;
    if (mysql_commit(handle()))
        throw error(m_handle);
    // Without retaining, the next transaction begins only when a statement runs.
    if (retaining)
        startTransaction();
}

void Session::rollback(bool retaining)
{
    if (!m_inTransaction)
        return;
    // As in commit, the flag is down even when the rollback throws.
    m_inTransaction = false;
    if (mysql_rollback(handle()))
        throw error(m_handle);
    if (retaining)
        startTransaction();
}

QString Session::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    // A backquote inside the name is doubled so that it does not end the quoting: a`b becomes
    // `a``b`.
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

TableInfo Session::describeTable(const QString &table)
{
    std::vector<Row> rows;
    ParamValue name{FieldType::String, 0, table};
    // Running this opens a transaction like any other statement. The rows are read below by
    // position, so the order of the selected columns must match row[0] to row[4].
    prepare(QStringLiteral("select column_name, is_nullable, column_default, extra, column_key from information_schema.columns "
                           "where table_schema = database() and table_name = ? order by ordinal_position"))
        ->execute({name}, &rows);
    TableInfo info;
    info.name = table;
    for (const Row &row : rows) {
        const QString column = row[0].toString().toUpper(); // MySQL matches column names without regard to case
        const QString extra = row[3].toString().toLower();
        const bool generated = extra.contains(QLatin1String("generated"));
        const bool filled = row[2].isValid() || extra.contains(QLatin1String("auto_increment")) || generated;
        info.columns.push_back({column, row[1].toString() == QLatin1String("NO"), filled, generated});
        // Key columns are collected in the table's column order, which is how the query sorts
        // them.
        if (row[4].toString() == QLatin1String("PRI"))
            info.primaryKey.append(column);
    }
    // The catalogue query returns no rows for an unknown table rather than failing, so the error
    // is raised here with the code and state MySQL gives for a missing table.
    if (info.columns.empty())
        throw DatabaseError(QStringLiteral("Tabela %1 não encontrada.").arg(table), {1146}, QStringLiteral("42S02"));
    return info;
}

} // namespace db::mysql

namespace db::driver {
std::unique_ptr<Session> createMysqlSession()
{
    return std::make_unique<mysql::Session>();
}
} // namespace db::driver
