// The MySQL driver: prepared statements, parameter binding and reading rows in storage form.
#include "platform/db/MysqlSession.h"

#include <mysql.h>

#include <QDateTime>

#include <cstring>

namespace db::mysql {

namespace {

// utf8mb4 reports its widths in bytes, four to a character; binary columns carry set 63.
constexpr unsigned kBinarySet = 63;
// A varchar(50) reports a length of 200, which divided by 4 gives back the size 50.
constexpr unsigned kBytesPerChar = 4;
// Most values fit here; a longer one is fetched again with its own buffer.
constexpr unsigned long kInlineBuffer = 256;

// Maps the client's column description to a FieldDef. The type chosen here decides how
// Statement::value later parses the column's text, so the two switches must agree.
FieldDef fieldFrom(const MYSQL_FIELD &f)
{
    FieldDef def;
    def.name = QString::fromUtf8(f.name);
    def.originTable = QString::fromUtf8(f.org_table);
    // Upper case, to match the column names describeTable returns.
    def.originColumn = QString::fromUtf8(f.org_name).toUpper();
    // An auto-increment column is NOT NULL but may be left empty, because the server fills it.
    def.required = (f.flags & NOT_NULL_FLAG) && !(f.flags & AUTO_INCREMENT_FLAG);
    const bool binary = f.charsetnr == kBinarySet;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR: def.type = FieldType::SmallInt; break;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: def.type = FieldType::Integer; break;
    case MYSQL_TYPE_LONGLONG: def.type = FieldType::BigInt; break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // A decimal without decimals is a whole number, so decimal(10,0) reads as BigInt and
        // decimal(10,2) as Numeric with scale 2.
        def.type = f.decimals > 0 ? FieldType::Numeric : FieldType::BigInt;
        def.scale = int(f.decimals);
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: def.type = FieldType::Double; break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: def.type = FieldType::Date; break;
    case MYSQL_TYPE_TIME: def.type = FieldType::Time; break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: def.type = FieldType::DateTime; break;
    case MYSQL_TYPE_BIT: def.type = FieldType::Boolean; break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    // TEXT and BLOB columns share these type codes; only the character set tells them apart.
    case MYSQL_TYPE_BLOB: def.type = binary ? FieldType::Blob : FieldType::Memo; break;
    default:
        def.type = binary ? FieldType::Bytes : FieldType::String;
        def.size = int(binary ? f.length : f.length / kBytesPerChar);
        break;
    }
    return def;
}

// Gives 1 for zero or a negative n. The result fits in 64 bits up to n = 18.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The server's decimal text ("-12.30") as value × 10^scale, exactly.
qint64 scaled(const QByteArray &text, int scale)
{
    const qsizetype dot = text.indexOf('.');
    QByteArray whole = dot < 0 ? text : text.left(dot);
    QByteArray fraction = dot < 0 ? QByteArray() : text.mid(dot + 1);
    // The sign is set aside so that rounding works on the magnitude: "-1.235" at scale 2 gives
    // 123, rounds up to 124 and returns -124.
    const bool negative = whole.startsWith('-');
    if (negative)
        whole.remove(0, 1);
    // Looks at the first digit that will be cut, so this must come before the fraction is
    // shortened.
    const bool roundUp = fraction.size() > scale && fraction.at(scale) >= '5';
    fraction = fraction.left(scale);
    // Short fractions are padded: "12.3" at scale 2 becomes 12 and "30", hence 1230.
    while (fraction.size() < scale)
        fraction.append('0');
    qint64 v = (whole + fraction).toLongLong();
    if (roundUp)
        ++v;
    return negative ? -v : v;
}

// Builds the client's time structure for a date, time or date-time parameter. The parts a kind
// does not use stay zero from the memset, as do those of an invalid date or time.
MYSQL_TIME timeFrom(const ParamValue &p)
{
    MYSQL_TIME t;
    std::memset(&t, 0, sizeof t);
    QDate d;
    QTime h;
    if (p.type == FieldType::Date) {
        d = p.data.toDate();
        t.time_type = MYSQL_TIMESTAMP_DATE;
    } else if (p.type == FieldType::Time) {
        h = p.data.toTime();
        t.time_type = MYSQL_TIMESTAMP_TIME;
    } else {
        d = p.data.toDateTime().date();
        h = p.data.toDateTime().time();
        t.time_type = MYSQL_TIMESTAMP_DATETIME;
    }
    if (d.isValid()) {
        t.year = unsigned(d.year());
        t.month = unsigned(d.month());
        t.day = unsigned(d.day());
    }
    if (h.isValid()) {
        t.hour = unsigned(h.hour());
        t.minute = unsigned(h.minute());
        t.second = unsigned(h.second());
        // The client counts microseconds: 250 ms becomes 250000.
        t.second_part = static_cast<unsigned long>(h.msec()) * 1000;
    }
    return t;
}

class Statement : public driver::Statement {
public:
    Statement(Session &session, MYSQL_STMT *stmt, bool select);
    ~Statement() override { mysql_stmt_close(m_stmt); }

    int paramCount() const override { return int(mysql_stmt_param_count(m_stmt)); }
    const std::vector<FieldDef> &columns() const override { return m_defs; }
    bool isSelect() const override { return m_select; }
    qint64 execute(const std::vector<ParamValue> &params, std::vector<Row> *rows) override;

private:
    [[noreturn]] void fail();
    void readColumns();
    QVariant value(size_t i, const QByteArray &text) const;

    // A reference, so the session must outlive its statements; execute() uses it to open the
    // transaction.
    Session &m_session;
    // Owned from construction and closed by the destructor.
    MYSQL_STMT *m_stmt;
    // Affects only what execute() returns.
    bool m_select = false;
    std::vector<FieldDef> m_defs;
};

Statement::Statement(Session &session, MYSQL_STMT *stmt, bool select) : m_session(session), m_stmt(stmt), m_select(select)
{
    readColumns();
}

// The result's columns: known after the prepare for a select, after the run for a write with
// RETURNING.
void Statement::readColumns()
{
    MYSQL_RES *meta = mysql_stmt_result_metadata(m_stmt);
    // No metadata means the statement yields no result columns; m_defs then stays as it was.
    if (!meta)
        return;
    m_defs.clear();
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
    for (unsigned i = 0; i < count; ++i)
        m_defs.push_back(fieldFrom(fields[i]));
    mysql_free_result(meta);
}

void Statement::fail()
{
    // The error is taken before the result is freed, since later calls on the statement can reset
    // it. Freeing the result lets the connection accept further commands.
    const DatabaseError e = error(m_stmt);
    mysql_stmt_free_result(m_stmt);
    throw e;
}

// Turns the server's text for column i into the storage form of its type. NULL never gets here, as
// execute() skips it.
QVariant Statement::value(size_t i, const QByteArray &text) const
{
    const FieldDef &def = m_defs[i];
    switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: return qlonglong(text.toLongLong());
    // A BIT column arrives as raw bytes rather than digits, so a leading zero byte counts as false
    // just like the text "0".
    case FieldType::Boolean: return !text.isEmpty() && text != "0" && text.at(0) != '\0';
    // Stored as a scaled integer: "12.30" with scale 2 is kept as 1230.
    case FieldType::Numeric: return qlonglong(scaled(text, def.scale));
    case FieldType::Double: return text.toDouble();
    case FieldType::Date: {
        const QDate d = QDate::fromString(QString::fromLatin1(text.left(10)), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant(); // the zero date "0000-00-00" reads as empty
    }
    case FieldType::Time: {
        const QString t = QString::fromLatin1(text);
        // Only the first 8 characters are read, so fractions of a second are dropped, and text
        // that is not a time of day reads as empty.
        const QTime h = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
        return h.isValid() ? QVariant(h) : QVariant();
    }
    case FieldType::DateTime: {
        const QString t = QString::fromLatin1(text);
        // The first 19 characters end at the seconds: "2024-05-01 10:20:30.123456" loses its
        // fraction. The zero date-time reads as empty.
        const QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
    case FieldType::Bytes: return text;
    default: return QString::fromUtf8(text);
    }
}

qint64 Statement::execute(const std::vector<ParamValue> &params, std::vector<Row> *rows)
{
    if (params.size() != size_t(paramCount()))
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetros e recebeu %2.").arg(paramCount()).arg(params.size()));
    // Every statement runs in the connection's transaction until the caller commits.
    m_session.startTransaction();

    // The binds hold raw pointers into the vectors below, so these are sized once, never grown,
    // and stay alive until the statement has run.
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<long long> integers(params.size());
    std::vector<double> doubles(params.size());
    std::vector<MYSQL_TIME> times(params.size());
    std::vector<QByteArray> texts(params.size());
    std::vector<unsigned long> lengths(params.size());
    for (size_t k = 0; k < params.size(); ++k) {
        const ParamValue &p = params[k];
        MYSQL_BIND &b = binds[k];
        std::memset(&b, 0, sizeof b);
        if (p.isNull()) {
            // A NULL needs no buffer, whatever the parameter's kind.
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (p.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Boolean:
            // Booleans travel as 1 or 0, and all whole-number kinds share one 64-bit buffer.
            integers[k] = p.type == FieldType::Boolean ? (p.data.toBool() ? 1 : 0) : p.data.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &integers[k];
            break;
        case FieldType::Double:
            doubles[k] = p.data.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[k];
            break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            times[k] = timeFrom(p);
            b.buffer_type = p.type == FieldType::Date ? MYSQL_TYPE_DATE : p.type == FieldType::Time ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
            b.buffer = &times[k];
            break;
        default: {
            if (p.type == FieldType::Numeric) {
                // The exact decimal as text: the server converts it without a double's error.
                const qint64 v = p.data.toLongLong();
                // With scale 2 the unit is 100, so -1230 splits into 12 and 30 and is sent as
                // "-12.30".
                const qint64 unit = pow10(p.scale);
                const qint64 whole = (v < 0 ? -v : v) / unit, fraction = (v < 0 ? -v : v) % unit;
                // The sign comes from v, because a whole part of 0 would lose it, and the fraction
                // is padded on the left: -5 at scale 2 gives "-0.05", not "-0.5".
                texts[k] = QByteArray(v < 0 ? "-" : "") + QByteArray::number(whole)
                           + (p.scale > 0 ? "." + QByteArray::number(fraction).rightJustified(p.scale, '0') : QByteArray());
            } else if (p.type == FieldType::Blob || p.type == FieldType::Bytes) {
                texts[k] = p.data.toByteArray();
            } else {
                texts[k] = p.data.toString().toUtf8();
            }
            b.buffer_type = p.type == FieldType::Blob || p.type == FieldType::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            // Taken after texts[k] has its final content; assigning to it again would leave the
            // bind pointing at the old buffer.
            b.buffer = texts[k].data();
            lengths[k] = static_cast<unsigned long>(texts[k].size());
            b.buffer_length = lengths[k];
            b.length = &lengths[k];
            break;
        }
        }
    }
    if (!binds.empty() && mysql_stmt_bind_param(m_stmt, binds.data()))
        fail();
    if (mysql_stmt_execute(m_stmt))
        fail();
    // No result columns: a plain write, answered with its affected rows. The session connects with
    // CLIENT_FOUND_ROWS, so an update counts the rows it matched even where nothing changed.
    if (mysql_stmt_field_count(m_stmt) == 0)
        return qint64(mysql_stmt_affected_rows(m_stmt));
    if (m_defs.size() != mysql_stmt_field_count(m_stmt))
        readColumns();
    qint64 fetched = 0;

    // Every column is read as the server's text and put in its storage form (Value.h).
    const size_t n = m_defs.size();
    std::vector<MYSQL_BIND> out(n);
    std::vector<QByteArray> buffers(n, QByteArray(int(kInlineBuffer), '\0'));
    std::vector<unsigned long> outLengths(n);
    // my_bool is a char type, so each element has an address the binds can use, which vector<bool>
    // would not give.
    std::vector<my_bool> nulls(n), truncated(n);
    for (size_t i = 0; i < n; ++i) {
        MYSQL_BIND &b = out[i];
        std::memset(&b, 0, sizeof b);
        // Asking for a string makes the client convert every column type to text, the one form
        // value() parses.
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = buffers[i].data();
        b.buffer_length = kInlineBuffer;
        b.length = &outLengths[i];
        b.is_null = &nulls[i];
        b.error = &truncated[i];
    }
    if (n > 0 && mysql_stmt_bind_result(m_stmt, out.data()))
        fail();
    for (;;) {
        const int rc = mysql_stmt_fetch(m_stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        // Only 1 is an error. MYSQL_DATA_TRUNCATED also comes through here and is expected for a
        // value longer than its inline buffer.
        if (rc == 1)
            fail();
        ++fetched;
        // Without a place for rows the loop still fetches to the end, both for the count and to
        // empty the result.
        if (!rows)
            continue;
        Row row(n);
        for (size_t i = 0; i < n; ++i) {
            // Leaves the cell as an invalid QVariant, which is how Field::isNull recognises NULL.
            if (nulls[i])
                continue;
            QByteArray text;
            // The length reported is the full one even when the buffer was too short. A value of
            // exactly 256 bytes fits; at 257 it is fetched again whole, from offset 0.
            if (outLengths[i] > kInlineBuffer) {
                text = QByteArray(int(outLengths[i]), '\0');
                MYSQL_BIND whole;
                std::memset(&whole, 0, sizeof whole);
                whole.buffer_type = MYSQL_TYPE_STRING;
                whole.buffer = text.data();
                whole.buffer_length = outLengths[i];
                unsigned long got = 0;
                whole.length = &got;
                if (mysql_stmt_fetch_column(m_stmt, &whole, unsigned(i), 0))
                    fail();
            } else {
                // The length is passed because the buffer still holds bytes of earlier rows and
                // binary data may contain zeros.
                text = QByteArray(buffers[i].constData(), int(outLengths[i]));
            }
            row[i] = value(i, text);
        }
        rows->push_back(std::move(row));
    }
    // Rows are read straight from the connection, which must be done with this result before it
    // takes another command.
    mysql_stmt_free_result(m_stmt);
    return m_select ? 0 : fetched; // a write with RETURNING: one row back per row written
}

} // namespace

// Prepares the text on the server and wraps the handle in a Statement, which then owns it. Until
// that point a failure has to close the handle here.
std::unique_ptr<driver::Statement> Session::prepare(const QString &sql)
{
    MYSQL_STMT *stmt = mysql_stmt_init(handle());
    if (!stmt)
        throw error(handle());
    // MariaDB takes RETURNING on INSERT and DELETE, not on UPDATE: the dataset's write-back asks
    // for one only to read values the table filled in, so the update runs without it and the row
    // stays as the dataset holds it. The clause is the last part of the text the layer builds.
    QString comando = sql;
    if (comando.trimmed().startsWith(QLatin1String("UPDATE "), Qt::CaseInsensitive)) {
        // Searches from the end, so only the last clause is cut: "UPDATE t SET a = ? RETURNING a"
        // is sent as "UPDATE t SET a = ?". With no such clause r is -1 and the text stays whole.
        const qsizetype r = comando.lastIndexOf(QLatin1String(" RETURNING "), -1, Qt::CaseInsensitive);
        if (r > 0)
            comando.truncate(r);
    }
    const QByteArray text = comando.toUtf8();
    if (mysql_stmt_prepare(stmt, text.constData(), text.size())) {
        // Copied before the close, which frees the statement holding the message.
        const DatabaseError e = error(stmt);
        mysql_stmt_close(stmt);
        throw e;
    }
    // Six characters are enough for the longest word compared, "select". A statement beginning
    // otherwise that returns rows reports how many were fetched.
    const QString head = sql.trimmed().left(6).toLower();
    const bool select = head.startsWith(QLatin1String("select")) || head.startsWith(QLatin1String("with"))
                        || head.startsWith(QLatin1String("show"));
    return std::make_unique<Statement>(*this, stmt, select);
}

} // namespace db::mysql
