// The query: statement text, parameters, opening, statements without rows and batches.
#include "platform/db/Query.h"

#include "platform/db/Value.h"

namespace db {

// Holds a statement with named parameters and runs it, either as an opening that yields rows or as
// a command that yields a count. Setting the text parses it once; each run then sends the parsed
// text with the parameters' values laid out in placeholder order. An opening may stop after a
// first page, and fetchMore reuses the same path to read everything. After the rows arrive, the
// columns' origins decide which table is written and which fields must be filled, so those answers
// depend on the last opening.
Query::Query(Connection &connection) : m_connection(connection) {}

void Query::setSql(const QString &sql)
{
    if (active())
        close();
    m_sql = sql;
    m_parsed = sqltext::parseParams(sql);
    // The new list is built apart from m_params because findParam still searches the old
    // parameters for values to carry over. The move at the end destroys the old ones, so a Param
    // reference taken before this call must not be used after it.
    std::deque<Param> params;
    for (const QString &name : m_parsed.names) {
        // A name used twice in the text gets a single Param.
        bool seen = false;
        for (const Param &p : params)
            seen = seen || p.name() == name;
        if (seen)
            continue;
        const Param *old = findParam(name);
        params.push_back(old ? *old : Param(name));
    }
    m_params = std::move(params);
}

void Query::setSql(const QStringList &lines)
{
    setSql(lines.join(QLatin1Char('\n')));
}

Param *Query::findParam(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    Param *p = findParam(name);
    if (!p)
        throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return *p;
}

// Gives one value per placeholder, not per parameter: names A, B, A yield three values from two
// Params, the first repeated at the end.
std::vector<ParamValue> Query::paramValues() const
{
    std::vector<ParamValue> values;
    values.reserve(size_t(m_parsed.names.size()));
    for (const QString &name : m_parsed.names) {
        for (const Param &p : m_params) {
            if (p.name() == name) {
                values.push_back(p.raw());
                break;
            }
        }
    }
    return values;
}

void Query::doOpen(std::vector<FieldDef> &defs, std::vector<Row> &rows)
{
    if (m_sql.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não tem comando SQL."));
    // While the dataset is active the flag stays as it is, so the choice made by fetchMore
    // outlasts its own refresh.
    if (!active()) // a new opening: its first page again
        m_wholeResult = m_firstPage <= 0;
    m_moreRows = false;
    if (m_wholeResult) {
        m_connection.run(m_parsed.sql, paramValues(), &rows, &defs);
    } else {
        // One row past the page tells whether more are left, without counting them.
        m_connection.run(m_parsed.sql + QStringLiteral(" ROWS %1").arg(m_firstPage + 1), paramValues(), &rows, &defs);
        // With a first page of 50 the statement asks for 51 rows: if 51 come, the last is dropped
        // and more are reported; 50 or fewer are the whole result.
        if (rows.size() > size_t(m_firstPage)) {
            rows.resize(size_t(m_firstPage));
            m_moreRows = true;
        }
    }
    markRequired(defs);
}

void Query::fetchMore()
{
    if (!m_moreRows)
        return;
    // Must be set before the refresh, since doOpen reads it to choose between page and whole
    // result.
    m_wholeResult = true;
    refresh(); // the rows read again with the rest, the cursor on the same row
}

// A value is required to post only in a column of the update table that is NOT NULL and that
// nothing else fills (a default, a computed value, an identity).
void Query::markRequired(std::vector<FieldDef> &defs)
{
    // Stored first because updateTable() falls back on these columns when no table was named.
    m_lastDefs = defs;
    const QString target = updateTable();
    const TableInfo *info = nullptr;
    if (!target.isEmpty() && !m_readOnly) {
        try {
            info = &m_connection.tableInfo(target);
        } catch (const DatabaseError &) {
            info = nullptr; // not a table (a procedure, a view without columns): nothing to check
        }
    }
    for (FieldDef &d : defs) {
        const TableInfo::Column *c = info && d.originTable == target ? info->column(d.originColumn) : nullptr;
        d.required = c && c->notNull && !c->hasDefault;
    }
}

QString Query::updateTable() const
{
    if (!m_updateTable.isEmpty()) {
        // Unquoted names fold to upper case as the engine does, quoted ones keep their case:
        // pedido becomes PEDIDO, "Pedido" becomes Pedido. The size check keeps a lone quote from
        // counting as both ends.
        const QString t = m_updateTable.trimmed();
        if (t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')) && t.size() > 1)
            return t.mid(1, t.size() - 2);
        return t.toUpper();
    }
    for (const FieldDef &d : m_lastDefs) {
        if (!d.originTable.isEmpty())
            return d.originTable;
    }
    return QString();
}

void Query::setKeyFields(const QString &fields)
{
    m_keyFields.clear();
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_keyFields.append(f.trimmed().toUpper());
}

void Query::takeMasterValues(const QStringList &fields, const QVariantList &values)
{
    // Fields without a parameter of that name are skipped, and a field beyond the end of the
    // values gets a null.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (Param *p = findParam(fields[i]))
            p->setValue(values.value(i));
    }
}

qint64 Query::execSQL()
{
    if (active())
        close();
    m_rowsAffected = m_connection.run(m_parsed.sql, paramValues());
    return m_rowsAffected;
}

qint64 Query::execBatch(const std::vector<QVariantList> &rows)
{
    if (active())
        close();
    Transaction transaction(m_connection);
    qint64 total = 0;
    size_t line = 0;
    try {
        for (const QVariantList &row : rows) {
            // Counted before the run, so the error names the failing row, starting from 1.
            ++line;
            // A row shorter than the parameter list leaves the remaining ones null; surplus values
            // are ignored.
            for (size_t i = 0; i < m_params.size(); ++i)
                m_params[i].setValue(row.value(qsizetype(i)));
            total += m_connection.run(m_parsed.sql, paramValues());
        }
        transaction.commit();
    } catch (const DatabaseError &e) {
        transaction.rollback();
        // The engine's codes travel with the new message, so callers can still tell a key
        // violation from other errors.
        throw DatabaseError(QStringLiteral("Linha %1 do lote: %2").arg(line).arg(e.message()), e.gdsCodes(),
                            e.sqlState());
    }
    m_rowsAffected = total;
    return total;
}

} // namespace db
