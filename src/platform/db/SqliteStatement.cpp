// The SQLite driver: prepared statements, parameter binding and reading rows in storage form.
#include "platform/db/SqliteSession.h"

#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace db::sqlite {

namespace {

// The kind of a column from its declared type, by SQLite's own affinity rules refined with the
// names the programs' tables use. Unknown: an expression, typed from the values it returns.
FieldDef typeFromDeclared(const QString &declared)
{
    FieldDef def;
    const QString d = declared.trimmed().toUpper();
    // NUMERIC(15,2) gives 15 and 2; VARCHAR(40) gives 40 and 0.
    static const QRegularExpression sizes(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = sizes.match(d);
    const int first = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int second = m.hasMatch() ? m.captured(2).toInt() : 0;
    // The order of the tests matters: DATETIME and TIMESTAMP must come before the DATE and TIME
    // prefixes, which would otherwise claim them and lose part of the value.
    if (d.isEmpty())
        def.type = FieldType::Unknown;
    else if (d.contains(QLatin1String("BOOL")))
        def.type = FieldType::Boolean;
    else if (d.contains(QLatin1String("DATETIME")) || d.contains(QLatin1String("TIMESTAMP")))
        def.type = FieldType::DateTime;
    else if (d.startsWith(QLatin1String("DATE")))
        def.type = FieldType::Date;
    else if (d.startsWith(QLatin1String("TIME")))
        def.type = FieldType::Time;
    else if (d.contains(QLatin1String("INT")))
        def.type = d.startsWith(QLatin1String("SMALLINT")) || d.startsWith(QLatin1String("TINYINT")) ? FieldType::SmallInt
                                                                                                   : FieldType::BigInt;
    else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT"))) {
        def.type = FieldType::String;
        def.size = first;
    } else if (d.contains(QLatin1String("CLOB")))
        def.type = FieldType::Memo;
    else if (d.contains(QLatin1String("BLOB")))
        def.type = FieldType::Blob;
    else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        def.type = FieldType::Double;
    else if (d.startsWith(QLatin1String("NUMERIC")) || d.startsWith(QLatin1String("DECIMAL"))) {
        // Without decimals, as in NUMERIC(15), the column is read as a whole number and needs no
        // scaling.
        def.type = second > 0 ? FieldType::Numeric : FieldType::BigInt;
        def.scale = second;
    } else
        def.type = FieldType::Unknown;
    // Blank and unrecognised declarations both end as Unknown, which the Statement constructor
    // treats as an expression.
    return def;
}

// Zero or a negative n gives 1. The largest power a qint64 holds is 10^18, so n must not exceed
// 18.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// "12.3456" / "-1e-3" -> value * 10^scale, rounded half away from zero, without going through a
// double when the text is a plain decimal (exact money).
bool scaledFromText(const QString &text, int scale, qint64 &out)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = plain.match(text);
    // The pattern also matches an empty text, a lone sign or a lone ".", so at least one digit is
    // required here.
    if (m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        QString fraction = m.captured(3);
        // With scale 2, "12.345" keeps "34" and its next digit 5 rounds 1234 up to 1235. "7" is
        // padded to "700".
        const bool roundUp = fraction.size() > scale && fraction.at(scale) >= u'5';
        fraction = fraction.left(scale).leftJustified(scale, u'0');
        bool ok = false;
        qint64 v = (m.captured(2) + fraction).toLongLong(&ok);
        // Digits that do not convert have overflowed. An empty text is allowed: ".7" with scale 0
        // leaves no digits, v stays 0 and rounds up to 1.
        if (!ok && !(m.captured(2) + fraction).isEmpty())
            return false;
        if (roundUp)
            ++v;
        // The sign goes on after rounding, so "-12.345" gives -1235, away from zero.
        out = m.captured(1) == QLatin1String("-") ? -v : v;
        return true;
    }
    // Exponent forms come here: "1e-3" with scale 4 gives 10.
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return false;
    out = qint64(std::llround(d * double(pow10(scale))));
    return true;
}

// The text must fit one form entirely. A date alone gets midnight, and an invalid result tells
// read() to raise its error.
QDateTime dateTimeFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// Milliseconds are written only when present. read() chooses its format by the same ".", so a time
// written here reads back.
QString timeText(const QTime &t)
{
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// A date and time held as a number: a REAL is a Julian day (SQLite's julianday()), an INTEGER
// seconds since 1970 (unixepoch()).
QDateTime dateTimeFromNumber(sqlite3_stmt *stmt, int i)
{
    // Seconds are converted from UTC to local time, while a Julian day below is taken as it
    // stands, with no zone shift.
    if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER)
        return QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, i), QTimeZone::utc()).toLocalTime();
    // Julian days begin at noon, so half a day is added to make the whole part change at midnight:
    // 2440587.5 becomes 2440588.0, which is 1970-01-01 at 00:00.
    const double jd = sqlite3_column_double(stmt, i) + 0.5;
    const qint64 day = qint64(std::floor(jd));
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(std::llround((jd - double(day)) * 86400000.0)) % 86400000));
}

// One prepared statement, which it owns and finalises. It can run many times: each execute resets
// it, binds, steps through the rows and settles the kinds of the expression columns.
class Statement : public driver::Statement {
public:
    Statement(Session &session, sqlite3_stmt *stmt);
    ~Statement() override { sqlite3_finalize(m_stmt); }

    int paramCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    const std::vector<FieldDef> &columns() const override { return m_defs; }
    bool isSelect() const override { return m_select; }
    qint64 execute(const std::vector<ParamValue> &params, std::vector<Row> *rows) override;

private:
    void bind(const std::vector<ParamValue> &params);
    QVariant read(int i) const;
    QVariant readLoose(int i) const;
    void typeExpressions(std::vector<Row> &rows, size_t first);

    // A reference, not ownership: the Session has to be alive whenever the statement runs.
    Session &m_session;
    sqlite3_stmt *m_stmt;
    bool m_select = false;
    // Runs parallel to m_expression, one entry per result column. For expression columns the type
    // can change with each run, so it describes the values only after execute.
    std::vector<FieldDef> m_defs;
    std::vector<bool> m_expression; // typed from the values of each run
};

Statement::Statement(Session &session, sqlite3_stmt *stmt) : m_session(session), m_stmt(stmt)
{
    const int count = sqlite3_column_count(m_stmt);
    // Having columns is not enough: INSERT ... RETURNING has them too but writes, so it is not a
    // select.
    m_select = count > 0 && sqlite3_stmt_readonly(m_stmt);
    for (int i = 0; i < count; ++i) {
        // SQLite gives a null declared type for an expression, which becomes an empty text and so
        // Unknown.
        FieldDef def = typeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(m_stmt, i)));
        m_expression.push_back(def.type == FieldType::Unknown);
        // A provisional kind, in force until a run returns a value that is not null.
        if (def.type == FieldType::Unknown)
            def.type = FieldType::String;
        def.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        def.originTable = QString::fromUtf8(sqlite3_column_table_name(m_stmt, i)).toUpper();
        def.originColumn = QString::fromUtf8(sqlite3_column_origin_name(m_stmt, i)).toUpper();
        m_defs.push_back(def);
    }
}

void Statement::bind(const std::vector<ParamValue> &params)
{
    for (size_t k = 0; k < params.size(); ++k) {
        // SQLite numbers its parameters from 1.
        const int i = int(k) + 1;
        const ParamValue &p = params[k];
        int rc = SQLITE_OK;
        if (p.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i);
        } else {
            switch (p.type) {
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::BigInt: rc = sqlite3_bind_int64(m_stmt, i, p.data.toLongLong()); break;
            case FieldType::Boolean: rc = sqlite3_bind_int(m_stmt, i, p.data.toBool() ? 1 : 0); break;
            case FieldType::Numeric:
                // The digits are divided back to the value: 1234 with scale 2 is bound as 12.34.
                // Scale 0 stays an integer, which keeps large numbers exact.
                rc = p.scale == 0 ? sqlite3_bind_int64(m_stmt, i, p.data.toLongLong())
                                  : sqlite3_bind_double(m_stmt, i, double(p.data.toLongLong()) / double(pow10(p.scale)));
                break;
            case FieldType::Double: rc = sqlite3_bind_double(m_stmt, i, p.data.toDouble()); break;
            case FieldType::Blob:
            case FieldType::Bytes: {
                const QByteArray b = p.data.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because b is gone before
                // the statement is stepped. The text binding below relies on the same.
                rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                QString text;
                // Dates and times are stored as text in forms that dateTimeFromText and read()
                // accept, year first so that they sort in time order.
                if (p.type == FieldType::Date)
                    text = p.data.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else if (p.type == FieldType::Time)
                    text = timeText(p.data.toTime());
                else if (p.type == FieldType::DateTime)
                    text = p.data.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd ")) + timeText(p.data.toDateTime().time());
                else
                    text = p.data.toString();
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text64(m_stmt, i, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            raise(m_session.handle(), rc);
    }
}

qint64 Statement::execute(const std::vector<ParamValue> &params, std::vector<Row> *rows)
{
    // Checked up front, because a parameter left unbound would silently count as NULL.
    if (params.size() != size_t(paramCount()))
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetros e recebeu %2.").arg(paramCount()).arg(params.size()));
    // SQLite refuses to bind on a statement that has been stepped and not reset. Reset keeps the
    // old bindings, so they are cleared separately.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    // As with Firebird, every statement runs in the connection's transaction until the caller commits.
    m_session.startTransaction();
    bind(params);
    // New rows are appended to whatever the caller's vector holds, and only those from this index
    // on are retyped.
    const size_t first = rows ? rows->size() : 0;
    for (;;) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            // The message is read from the handle before the reset, while it still belongs to the
            // failed step.
            const DatabaseError e = error(m_session.handle(), rc);
            sqlite3_reset(m_stmt);
            throw e;
        }
        // Stepping goes on even when no rows are wanted, so the statement runs to its end.
        if (!rows)
            continue;
        Row row(m_defs.size());
        for (size_t i = 0; i < m_defs.size(); ++i)
            row[i] = m_expression[i] ? readLoose(int(i)) : read(int(i));
        rows->push_back(std::move(row));
    }
    sqlite3_reset(m_stmt);
    if (rows)
        typeExpressions(*rows, first);
    // For a select, sqlite3_changes64 would still show the count of an earlier write, hence the 0.
    return m_select ? 0 : qint64(sqlite3_changes64(m_session.handle()));
}

// A value of a declared column, in the storage form of its kind (see Value.h).
QVariant Statement::read(int i) const
{
    // Taken before any call to text(), because asking SQLite for text may convert the value and
    // make its reported type unreliable.
    const int type = sqlite3_column_type(m_stmt, i);
    if (type == SQLITE_NULL)
        return {};
    const FieldDef &def = m_defs[size_t(i)];
    const auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
    };
    // Declared to return a QVariant, though it only throws, so that it can stand in the
    // conditional expressions below.
    const auto invalid = [&]() -> QVariant {
        throw DatabaseError(QStringLiteral("Valor inválido no campo %1: %2").arg(def.name, text()));
    };
    switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        // SQLite lets an integer column hold other kinds. Those are rounded, so 2.5 gives 3, and
        // text that is no number gives 0.
        return type == SQLITE_TEXT || type == SQLITE_FLOAT ? qlonglong(std::llround(text().toDouble()))
                                                           : qlonglong(sqlite3_column_int64(m_stmt, i));
    case FieldType::Boolean: {
        if (type != SQLITE_TEXT)
            return sqlite3_column_int64(m_stmt, i) != 0;
        // Any other text reads as false, without an error.
        const QString t = text().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("s") || t == QLatin1String("1");
    }
    case FieldType::Numeric: {
        qint64 v = 0;
        // SQLite may keep 12.00 as the integer 12, so the scale is applied here: with scale 2 it
        // gives 1200.
        if (type == SQLITE_INTEGER)
            return qlonglong(sqlite3_column_int64(m_stmt, i) * pow10(def.scale));
        // A REAL also goes through its text, so 12.34 gives exactly 1234 instead of a product of
        // doubles.
        return scaledFromText(text(), def.scale, v) ? QVariant(qlonglong(v)) : invalid();
    }
    case FieldType::Double: return sqlite3_column_double(m_stmt, i);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        QDateTime dt;
        // A time by itself has no date part, so it would fit none of the forms in
        // dateTimeFromText.
        if (type == SQLITE_TEXT && def.type == FieldType::Time) {
            const QTime t = QTime::fromString(text().trimmed(), text().contains(u'.') ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
            return t.isValid() ? QVariant(t) : invalid();
        }
        dt = type == SQLITE_TEXT ? dateTimeFromText(text()) : dateTimeFromNumber(m_stmt, i);
        if (!dt.isValid())
            return invalid();
        return def.type == FieldType::Date ? QVariant(dt.date()) : def.type == FieldType::Time ? QVariant(dt.time()) : QVariant(dt);
    }
    case FieldType::Blob:
    case FieldType::Bytes:
        // The explicit length keeps zero bytes inside the data. An empty blob still gives a valid
        // QVariant, which sets it apart from NULL.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
    default: return text();
    }
}

// A value of an expression as SQLite holds it; typeExpressions() gives the column one kind.
QVariant Statement::readLoose(int i) const
{
    // The exact QVariant types matter: typeExpressions tells the kinds apart by them, and an int
    // in place of qlonglong would be taken for bytes.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
    }
}

// An expression column takes the widest kind among the values of this run (integer, then
// double, then text; bytes when it returned bytes), and every value of it is put in that form.
void Statement::typeExpressions(std::vector<Row> &rows, size_t first)
{
    for (size_t c = 0; c < m_defs.size(); ++c) {
        if (!m_expression[c])
            continue;
        int widest = -1; // 0 integer, 1 double, 2 text, 3 bytes
        for (size_t r = first; r < rows.size(); ++r) {
            const QVariant &v = rows[r][c];
            if (!v.isValid())
                continue;
            // Values 1, 2.5 and NULL give kinds 0 and 1, so the column becomes Double and holds
            // 1.0, 2.5 and NULL.
            const int kind = v.typeId() == QMetaType::LongLong ? 0 : v.typeId() == QMetaType::Double ? 1
                             : v.typeId() == QMetaType::QString ? 2 : 3;
            widest = std::max(widest, kind);
        }
        if (widest < 0)
            continue; // nothing but nulls: the kind of an earlier run, or text
        // Indexed by widest, so the order must follow the kind numbers above.
        static const FieldType kinds[] = {FieldType::BigInt, FieldType::Double, FieldType::String, FieldType::Blob};
        m_defs[c].type = kinds[widest];
        for (size_t r = first; r < rows.size(); ++r) {
            QVariant &v = rows[r][c];
            if (!v.isValid())
                continue;
            if (widest == 1)
                v = v.toDouble();
            else if (widest == 2 && v.typeId() != QMetaType::QString)
                v = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
            else if (widest == 3)
                v = v.toByteArray();
        }
    }
}

} // namespace

std::unique_ptr<driver::Statement> Session::prepare(const QString &sql)
{
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // tail points into text, which therefore has to live until the second prepare below.
    int rc = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK)
        raise(m_handle, rc);
    // Blank text or comments alone compile without error but give no statement.
    if (!stmt)
        throw DatabaseError(QStringLiteral("Comando SQL vazio."));
    // SQLite would silently ignore everything after the first statement.
    sqlite3_stmt *next = nullptr;
    // Compiling the rest shows whether it holds anything: blanks, comments or a final ";" give no
    // statement, while "SELECT 1; SELECT 2" gives one and is refused. A remainder that does not
    // compile is refused as well.
    rc = sqlite3_prepare_v2(m_handle, tail, int(text.constData() + text.size() - tail), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next) {
        sqlite3_finalize(stmt);
        throw DatabaseError(QStringLiteral("O comando SQL deve ter uma só instrução."));
    }
    // Ownership of stmt passes to the Statement, whose destructor finalises it.
    return std::make_unique<Statement>(*this, stmt);
}

} // namespace db::sqlite
