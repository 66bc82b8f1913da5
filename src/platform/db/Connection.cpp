// The connection to the shop database: parameters, its one transaction, reconnection.
#include "platform/db/Connection.h"

#include "platform/db/FbSession.h"
#include "platform/db/SqlText.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/Value.h"

namespace db {

namespace {
constexpr size_t kMaxPrepared = 200;

QString savepointName(int level)
{
    return QStringLiteral("RIDA_SP%1").arg(level);
}

// Where a guard was opened, as its developer looks it up: the file from the source folder on and
// the line.
QString guardPlace(const std::source_location &where)
{
    QString file = QString::fromUtf8(where.file_name());
    for (const QLatin1String root : {QLatin1String("/src/"), QLatin1String("/tests/"), QLatin1String("/bench/")}) {
        const qsizetype at = file.lastIndexOf(root);
        if (at >= 0) {
            file = file.mid(at + 1);
            break;
        }
    }
    return QStringLiteral("%1:%2").arg(file).arg(where.line());
}
} // namespace

Connection::Connection() : m_session(driver::createFirebirdSession()) {}

Connection::Connection(std::unique_ptr<driver::Session> session) : m_session(std::move(session)) {}

Connection::~Connection()
{
    m_prepared.clear(); // statements go before the attachment they belong to
}

void Connection::connect()
{
    if (m_session->isAttached())
        return;
    m_prepared.clear();
    m_tables.clear();
    m_session->attach(m_params);
    m_depth = 0;
    m_dirty = false;
    m_pendingBase = false;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            disconnect();
            throw;
        }
    }
}

void Connection::disconnect()
{
    m_prepared.clear();
    m_tables.clear();
    m_depth = 0;
    m_dirty = false;
    m_pendingBase = false;
    m_session->detach();
}

bool Connection::connected() const
{
    return m_session->isAttached();
}

void Connection::reconnect()
{
    try {
        disconnect();
    } catch (const DatabaseError &) {
        // The old attachment is gone already; its handles were released by the driver.
    }
    connect();
}

void Connection::startTransaction()
{
    openLevel(false);
}

int Connection::openLevel(bool savepoint)
{
    if (!connected())
        connect();
    const bool unowned = m_depth == 0 && m_dirty && m_session->inTransaction();
    if (m_depth == 0 && !unowned && !savepoint) {
        beginTransaction();
        m_depth = 1;
        return m_depth;
    }
    if (m_depth == 0) {
        // Writes of the caller are pending without a guard (they are committed explicitly
        // later), or a savepoint guard must never commit: the new level nests under a savepoint
        // over a transaction that no guard owns, so that neither its commit nor its rollback
        // decides the fate of work that is not its own.
        beginTransaction();
        savepointAt(2);
        m_pendingBase = true;
        m_depth = 2;
        return m_depth;
    }
    savepointAt(m_depth + 1);
    return ++m_depth;
}

void Connection::beginTransaction()
{
    try {
        m_session->startTransaction();
    } catch (const DatabaseError &e) {
        if (!m_autoReconnect || !e.isConnectionLost())
            throw;
        const bool lostWrites = m_dirty;
        reconnect();
        if (lostWrites)
            throw;
        m_session->startTransaction();
    }
}

void Connection::savepointAt(int level)
{
    run(QStringLiteral("SAVEPOINT ") + savepointName(level), {}, nullptr, nullptr, false);
}

bool Connection::inTransaction() const
{
    return m_session->inTransaction();
}

void Connection::refuseInsideGuard(const char *what) const
{
    if (m_guards.empty())
        return;
    throw DatabaseError(QStringLiteral("Erro interno: %1 da transação dentro da unidade de trabalho aberta em %2, que a "
                                       "conclui sozinha ao seu fim.")
                            .arg(QLatin1String(what), guardPlace(m_guards.back().second)));
}

void Connection::endTransaction(bool commit)
{
    if (commit)
        m_session->commit(false);
    else
        m_session->rollback(false);
    m_depth = 0;
    m_dirty = false;
    m_pendingBase = false;
}

void Connection::commit()
{
    refuseInsideGuard("commit");
    endTransaction(true);
}

void Connection::commitRetaining()
{
    refuseInsideGuard("commit");
    m_session->commit(true);
    retained();
}

void Connection::rollback()
{
    refuseInsideGuard("rollback");
    endTransaction(false);
}

void Connection::restartTransaction()
{
    // The connection ends the transaction for its own guard, which begins again at once.
    const bool guarded = m_depth == 1;
    endTransaction(false);
    if (guarded) {
        beginTransaction();
        m_depth = 1;
    }
}

void Connection::rollbackRetaining()
{
    refuseInsideGuard("rollback");
    m_session->rollback(true);
    retained();
}

void Connection::retained()
{
    // The transaction goes on with nothing pending; its first level stays with the guard that
    // started it, if any. Savepoints are gone with the work they marked.
    m_depth = m_depth > 0 && !m_pendingBase ? 1 : 0;
    m_dirty = false;
    m_pendingBase = false;
}

void Connection::leaveLevel(int level)
{
    m_depth = level - 1;
    if (m_depth == 1 && m_pendingBase) { // back to the caller's own pending work, which no guard owns
        m_depth = 0;
        m_pendingBase = false;
    }
}

void Connection::commitLevel(int level, const std::source_location &where)
{
    // The whole transaction ended under the guard (its attachment was lost): what the guard did
    // is gone, which its commit must not report as kept.
    if (m_depth < level)
        throw DatabaseError(QStringLiteral("Erro interno: a transação da unidade de trabalho aberta em %1 terminou antes "
                                           "do seu fim; o que ela fez não foi gravado.")
                                .arg(guardPlace(where)));
    if (level <= 1) {
        commit();
        return;
    }
    run(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(level), {}, nullptr, nullptr, false);
    leaveLevel(level);
}

void Connection::rollbackLevel(int level)
{
    if (m_depth < level) // the whole transaction ended meanwhile: nothing left to undo
        return;
    if (level <= 1) {
        endTransaction(false);
        return;
    }
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(level), {}, nullptr, nullptr, false);
    run(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(level), {}, nullptr, nullptr, false);
    leaveLevel(level);
}

driver::Statement &Connection::prepared(const QString &sql, std::unique_ptr<driver::Statement> &once, bool keep)
{
    if (!keep) {
        once = m_session->prepare(sql);
        return *once;
    }
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end())
        return *it->second;
    // Statements kept prepared would hold the tables that DDL changes "in use"; DDL also
    // makes the table descriptions stale.
    if (sqltext::isDdl(sql)) {
        clearPrepared();
        once = m_session->prepare(sql);
        return *once;
    }
    if (m_prepared.size() >= kMaxPrepared)
        m_prepared.clear();
    return *m_prepared.emplace(sql, m_session->prepare(sql)).first->second;
}

void Connection::clearPrepared()
{
    m_prepared.clear();
    m_tables.clear();
}

void Connection::attachedOnce(const std::function<void()> &body, const std::function<bool()> &repeatable)
{
    for (int attempt = 0;; ++attempt) {
        const bool earlierWrites = m_dirty || m_depth > 0;
        try {
            if (!connected()) {
                if (!m_autoReconnect)
                    throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
                connect();
            }
            body();
            return;
        } catch (const DatabaseError &e) {
            if (attempt > 0 || !m_autoReconnect || !e.isConnectionLost())
                throw;
            // The attachment is lost: connect again (running afterConnect). Work pending in the
            // lost transaction is gone, so the caller hears of it; a lone statement runs again.
            reconnect();
            if (earlierWrites || !repeatable())
                throw;
        }
    }
}

qint64 Connection::run(const QString &sql, const std::vector<ParamValue> &params, std::vector<Row> *rows,
                       std::vector<FieldDef> *fields, bool keepPrepared)
{
    const size_t rowsBefore = rows ? rows->size() : 0;
    qint64 affected = 0;
    attachedOnce(
        [&] {
            std::unique_ptr<driver::Statement> once;
            driver::Statement &statement = prepared(sql, once, keepPrepared);
            affected = statement.execute(params, rows);
            // A statement that failed undid its own changes, so only one that ran counts as
            // pending work.
            if (!statement.isSelect())
                m_dirty = true;
            if (fields) // after the run: a driver may type expression columns from their values
                *fields = statement.columns();
        },
        [&] {
            if (rows)
                rows->resize(rowsBefore);
            return true;
        });
    return affected;
}

std::vector<ParamValue> Connection::named(const QString &sql, const QVariantMap &params, QString &positional)
{
    const sqltext::Parsed parsed = sqltext::parseParams(sql);
    std::vector<ParamValue> values;
    for (const QString &name : parsed.names) {
        auto it = params.constBegin();
        for (; it != params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                break;
        }
        if (it == params.constEnd())
            throw DatabaseError(QStringLiteral("Parâmetro '%1' não informado.").arg(name));
        values.push_back(value::paramFrom(it.value()));
    }
    positional = parsed.sql;
    return values;
}

qint64 Connection::execSQL(const QString &sql, const QVariantMap &params)
{
    QString positional;
    const std::vector<ParamValue> values = named(sql, params, positional);
    return run(positional, values);
}

void Connection::forEachRow(const QString &sql, const QVariantMap &params, const std::function<void(const RowReader &)> &visit)
{
    QString positional;
    const std::vector<ParamValue> values = named(sql, params, positional);
    bool handed = false;
    attachedOnce(
        [&] {
            std::unique_ptr<driver::Statement> once;
            prepared(positional, once, true).forEachRow(values, [&](const RowReader &row) {
                handed = true;
                visit(row);
            });
        },
        // Rows already handed over cannot be taken back.
        [&] { return !handed; });
}

const TableInfo &Connection::tableInfo(const QString &table)
{
    auto it = m_tables.find(table);
    if (it != m_tables.end())
        return it->second;
    if (!connected())
        connect();
    TableInfo info = m_session->describeTable(table);
    if (info.columns.empty())
        throw DatabaseError(QStringLiteral("A tabela %1 não existe.").arg(table));
    return m_tables.emplace(table, std::move(info)).first->second;
}

QString Connection::oneRowClause() const
{
    return m_session->oneRowClause();
}

QString Connection::quoteIdentifier(const QString &name) const
{
    return m_session->quoteIdentifier(name);
}

void Connection::setForcedWrites(const ConnectionParams &params, bool on)
{
    fb::guarded([&] {
        const std::vector<unsigned char> dpb = fb::attachParams(params, 0, false, on ? 1 : 0);
        fb::Status st;
        Firebird::IAttachment *attachment = fb::Api::get().provider->attachDatabase(
            &st, fb::connectionString(params).constData(), unsigned(dpb.size()), dpb.data());
        attachment->detach(&st);
    });
}

void Connection::createDatabase(const ConnectionParams &params, int pageSize, bool forcedWrites)
{
    using namespace Firebird;
    fb::guarded([&] {
        const std::vector<unsigned char> dpb = fb::attachParams(params, pageSize, true, forcedWrites ? 1 : 0);
        fb::Status st;
        IAttachment *attachment = fb::Api::get().provider->createDatabase(
            &st, fb::connectionString(params).constData(), unsigned(dpb.size()), dpb.data());
        attachment->detach(&st);
    });
}

Transaction::Transaction(Connection &connection, Mode mode, std::source_location where)
    : m_connection(connection), m_where(where), m_level(connection.openLevel(mode == Mode::Savepoint))
{
    m_id = ++connection.m_guardsOpened;
    connection.m_guards.emplace_back(m_id, where);
}

void Transaction::close()
{
    m_done = true;
    auto &guards = m_connection.m_guards;
    for (auto it = guards.begin(); it != guards.end(); ++it) {
        if (it->first == m_id) {
            guards.erase(it);
            return;
        }
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DatabaseError &) {
        // Nothing to report to from a destructor; the engine drops the work with the attachment.
    }
}

void Transaction::commit()
{
    if (m_done) {
        if (!m_committed) // a guard rolled back has nothing to keep
            throw DatabaseError(QStringLiteral("Erro interno: a unidade de trabalho aberta em %1 já foi desfeita.")
                                    .arg(guardPlace(m_where)));
        return;
    }
    m_committed = true;
    close();
    m_connection.commitLevel(m_level, m_where);
}

void Transaction::rollback()
{
    if (m_done)
        return;
    close();
    m_connection.rollbackLevel(m_level);
}

} // namespace db
