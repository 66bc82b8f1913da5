// The Firebird driver: attachment, transaction, errors and table descriptions.
#include "platform/db/FbSession.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/UnitOfWork.h"
#include "platform/base/BibliotecaAdiada.h"

#include <ibase.h>

#include <vector>

namespace db::fb {

using namespace Firebird;

namespace {

// The client library is opened on the first database call, not when a program starts (the back
// office shows its login window before it reaches the database). Its names join the program's,
// as a linked library's would, for the engine's plugins it loads.
constexpr char kCliente[] = "libfbclient.so.2";

// Finds one entry point of the client library by name, as a pointer of type F. A missing library
// or name ends in an exception, so callers can call the result without a null check.
template <typename F>
F doCliente(const char *nome)
{
    static const base::BibliotecaAdiada cliente(kCliente, true);
    const auto funcao = cliente.funcao<F>(nome);
    if (!funcao)
        throw DatabaseError(QStringLiteral("A biblioteca cliente do Firebird (%1) não pôde ser carregada.").arg(QLatin1String(kCliente)));
    return funcao;
}

} // namespace

Api &Api::get()
{
    // The static is initialised once even with several threads; if the lambda throws, it stays
    // uninitialised and the next call runs it again.
    static Api api = [] {
        Api a{};
        a.master = doCliente<decltype(&fb_get_master_interface)>("fb_get_master_interface")();
        a.util = a.master->getUtilInterface();
        a.provider = a.master->getDispatcher();
        return a;
    }();
    return api;
}

// Collects the engine's codes from the status vector, asks the client library for the SQLSTATE and
// the text, and ends in a throw on each path, which guarded relies on.
void raise(const IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    QList<qint64> codes;
    // The vector is a run of clusters, each a tag and its argument. {isc_arg_gds, c,
    // isc_arg_string, s, isc_arg_end} yields the single code c.
    for (const intptr_t *p = vector; p && *p != isc_arg_end;) {
        const intptr_t arg = p[0];
        if (arg == isc_arg_gds)
            codes.append(qint64(p[1]));
        // A counted string takes three cells (tag, length, pointer), the others two; a wrong step
        // would read an argument as a tag.
        p += (arg == isc_arg_cstring) ? 3 : 2;
    }
    // Five characters of SQLSTATE and the closing null.
    char state[6] = {};
    static const auto sqlState = doCliente<decltype(&fb_sqlstate)>("fb_sqlstate");
    sqlState(state, const_cast<ISC_STATUS *>(reinterpret_cast<const ISC_STATUS *>(vector)));
    char text[4096] = {};
    Api::get().util->formatStatus(text, sizeof(text) - 1, const_cast<IStatus *>(status));
    QString message = QString::fromUtf8(text).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Erro do banco de dados (código %1).").arg(codes.value(0));
    throw DatabaseError(message, codes, QString::fromLatin1(state));
}

Session::~Session()
{
    try {
        detach();
    } catch (...) {
        // A failing detach at destruction has no one to report to; the engine frees the handles.
    }
}

// A blank server yields the bare path. A blank port drops the "/port" part: host "srv" and path
// "x.fdb" give "srv:x.fdb", and the client picks its default port.
QByteArray connectionString(const ConnectionParams &params)
{
    const QByteArray path = params.database.toUtf8();
    if (params.server.trimmed().isEmpty())
        return path;
    QByteArray host = params.server.trimmed().toUtf8();
    if (!params.port.trimmed().isEmpty())
        host += '/' + params.port.trimmed().toUtf8();
    return host + ':' + path;
}

// Page size, database character set and dialect go in only when `create` is set, so attach can
// pass a page size of 0.
std::vector<unsigned char> attachParams(const ConnectionParams &params, int pageSize, bool create, int forcedWrites)
{
    Status st;
    IXpbBuilder *dpb = Api::get().util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, params.userName.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
    if (params.server.trimmed().isEmpty())
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, params.charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    if (forcedWrites >= 0)
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites);
    const unsigned char *buffer = dpb->getBuffer(&st);
    // The buffer belongs to the builder, so the bytes are copied out before dispose.
    std::vector<unsigned char> out(buffer, buffer + dpb->getBufferLength(&st));
    dpb->dispose();
    return out;
}

void Session::attach(const ConnectionParams &params)
{
    // Attaching again first gives up the earlier attachment, rolling back its open transaction.
    detach();
    m_readOnly = params.readOnly;
    guarded([&] {
        const std::vector<unsigned char> dpb = attachParams(params, 0, false);
        Status st;
        m_attachment = Api::get().provider->attachDatabase(&st, connectionString(params).constData(),
                                                          unsigned(dpb.size()), dpb.data());
    });
}

void Session::detach()
{
    if (!m_attachment)
        return;
    // The members are cleared before the engine is called, so whatever fails below, the session
    // already counts as detached and a second detach returns at once.
    IAttachment *attachment = m_attachment;
    ITransaction *transaction = m_transaction;
    m_attachment = nullptr;
    m_transaction = nullptr;
    // A lost attachment cannot be detached cleanly; its handles are released either way.
    try {
        // The transaction goes first, because the engine refuses to detach while one is active.
        Status st;
        if (transaction)
            transaction->rollback(&st);
    } catch (const FbException &) {
        // A successful rollback or detach gives up the handle itself; release is needed only after
        // a failure.
        transaction->release();
    }
    try {
        Status st;
        attachment->detach(&st);
    } catch (const FbException &) {
        attachment->release();
    }
}

void Session::startTransaction()
{
    if (m_transaction)
        return;
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    // Read committed, so that each statement sees what other programs committed; wait on locks,
    // for the connection's lock time-out at most.
    std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    // The time-out follows a length byte of 4, low byte first: 300 seconds is 0x012C and goes in
    // as 44, 1, 0, 0. With zero or less the item is left out and the wait has no limit of its own.
    if (const int timeout = lockTimeoutSeconds(); timeout > 0) {
        const auto segundos = quint32(timeout);
        tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4, (unsigned char)(segundos & 0xff), (unsigned char)((segundos >> 8) & 0xff),
                               (unsigned char)((segundos >> 16) & 0xff), (unsigned char)((segundos >> 24) & 0xff)});
    }
    // Read-only connections: a snapshot, so that one transaction's statements agree with each other.
    static const unsigned char tpbLeitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    guarded([&] {
        Status st;
        m_transaction = m_readOnly ? m_attachment->startTransaction(&st, sizeof(tpbLeitura), tpbLeitura)
                                   : m_attachment->startTransaction(&st, unsigned(tpb.size()), tpb.data());
    });
}

// The pointer stays the session's. A commit or rollback that does not retain makes it stale, so it
// is fetched anew for each use.
ITransaction *Session::transaction()
{
    startTransaction();
    return m_transaction;
}

void Session::commit(bool retaining)
{
    if (!m_transaction)
        return;
    guarded([&] {
        Status st;
        // Retaining makes the work permanent but keeps the transaction and its handle in use; a
        // plain commit ends both.
        if (retaining) {
            m_transaction->commitRetaining(&st);
        } else {
            m_transaction->commit(&st);
            // Reached only when the commit succeeded. A failed one throws before this line,
            // leaving the transaction in place so that it can still be rolled back.
            m_transaction = nullptr;
        }
    });
}

void Session::rollback(bool retaining)
{
    if (!m_transaction)
        return;
    guarded([&] {
        Status st;
        if (retaining) {
            m_transaction->rollbackRetaining(&st);
        } else {
            m_transaction->rollback(&st);
            m_transaction = nullptr;
        }
    });
}

// Inner quotes are doubled: a"b becomes "a""b". A quoted name is case-sensitive, so it must be
// spelled as the catalogue holds it.
QString Session::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Reads the catalogue with this session's own statements, so it starts a transaction when none is
// active. The name is matched exactly; an unknown table gives empty lists, not an error.
TableInfo Session::describeTable(const QString &table)
{
    // TRIM is needed because catalogue names are blank-padded. NOT NULL and a default may come
    // from the column or from its domain, so both are consulted.
    static const char *columnsSql =
        "SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),"
        " CASE WHEN RF.RDB$DEFAULT_SOURCE IS NOT NULL OR F.RDB$DEFAULT_SOURCE IS NOT NULL"
        " OR RF.RDB$IDENTITY_TYPE IS NOT NULL OR F.RDB$COMPUTED_BLR IS NOT NULL THEN 1 ELSE 0 END,"
        " CASE WHEN F.RDB$COMPUTED_BLR IS NOT NULL THEN 1 ELSE 0 END"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION";
    // Ordered by position within the index, so a key of several columns keeps its declared order.
    static const char *keySql =
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC"
        " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"
        " WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
        " ORDER BY S.RDB$FIELD_POSITION";
    const std::vector<ParamValue> name{ParamValue{FieldType::String, 0, table}};
    TableInfo info;
    info.name = table;
    std::vector<Row> rows;
    prepare(QString::fromLatin1(columnsSql))->execute(name, &rows);
    for (const Row &row : rows)
        info.columns.push_back({row[0].toString(), row[1].toLongLong() != 0, row[2].toLongLong() != 0,
                                row[3].toLongLong() != 0});
    // execute appends to `rows`; without this the column rows would be read again as key names.
    rows.clear();
    prepare(QString::fromLatin1(keySql))->execute(name, &rows);
    for (const Row &row : rows)
        info.primaryKey.append(row[0].toString());
    return info;
}

} // namespace db::fb

namespace db::driver {
std::unique_ptr<Session> createFirebirdSession()
{
    return std::make_unique<fb::Session>();
}
} // namespace db::driver
