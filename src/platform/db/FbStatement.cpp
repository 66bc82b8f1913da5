// The Firebird driver: prepared statements, parameter messages and fetching rows.
#include "platform/db/FbSession.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/RowReader.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

namespace db::fb {

using namespace Firebird;

namespace {

// Runs prepared statements by exchanging flat memory messages with the engine. Session::prepare
// wraps the engine's handle in a Statement, which describes its result columns once. On each run
// inputMetadata settles the layout of the parameters, fillInput writes their values into it, and
// the engine either executes the statement or opens a cursor. Each fetched row overwrites the same
// output buffer, from which readRow makes a stored Row or Reader hands out single values. The
// order matters: the layout and the encoded texts must be ready before the message is filled, and
// a row must be consumed before the next fetch.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr qint64 kDateEpoch = 2400001; // Julian day of 17/11/1858, day 0 of ISC_DATE

// Where and how one result column lies in the output message. `type` has its nullable bit removed,
// `length` is in bytes, `scale` is the engine's (negative for decimals), and the two offsets count
// from the start of the buffer.
struct Column {
    unsigned type;
    int subType;
    unsigned length;
    int scale;
    unsigned charset;
    unsigned offset;
    unsigned nullOffset;
};

// The widest character of the set in bytes, used to turn a byte length into a length in
// characters.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case 4: return 4;   // UTF8
    case 3: return 3;   // UNICODE_FSS
    default: return 1;
    }
}

// Fills `col` with the layout needed to read the column and returns the description that the
// dataset layer sees. An alias names the field when there is one; the origin table and column are
// kept apart for writing back.
FieldDef describe(IMessageMetadata *meta, unsigned i, Column &col)
{
    Status st;
    // The lowest bit of an SQL type code only says that nulls are allowed; clearing it lets the
    // code be compared with the SQL_ constants.
    col = {meta->getType(&st, i) & ~1u, meta->getSubType(&st, i), meta->getLength(&st, i), meta->getScale(&st, i),
           meta->getCharSet(&st, i), meta->getOffset(&st, i), meta->getNullOffset(&st, i)};
    FieldDef def;
    def.name = QString::fromUtf8(meta->getAlias(&st, i));
    if (def.name.isEmpty())
        def.name = QString::fromUtf8(meta->getField(&st, i));
    def.originTable = QString::fromUtf8(meta->getRelation(&st, i));
    def.originColumn = QString::fromUtf8(meta->getField(&st, i));
    def.required = !meta->isNullable(&st, i);
    switch (col.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        // The low byte of the charset is the character set, the byte above it the collation, hence
        // the mask.
        def.type = (col.charset & 0xFF) == kCharsetOctets ? FieldType::Bytes : FieldType::String;
        // The engine reports bytes: a VARCHAR(20) in UTF-8 has length 80, and 80 / 4 gives 20
        // characters.
        def.size = def.type == FieldType::Bytes ? int(col.length) : int(col.length) / bytesPerChar(col.charset & 0xFF);
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Decimals are integers with a negative scale: 12.34 in a NUMERIC(15,2) arrives as 1234
        // with scale -2, and the field gets scale 2.
        if (col.scale < 0) {
            def.type = FieldType::Numeric;
            def.scale = -col.scale;
        } else {
            def.type = col.type == SQL_SHORT ? FieldType::SmallInt
                       : col.type == SQL_LONG ? FieldType::Integer : FieldType::BigInt;
        }
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: def.type = FieldType::Double; break;
    case SQL_TYPE_DATE: def.type = FieldType::Date; break;
    case SQL_TYPE_TIME: def.type = FieldType::Time; break;
    case SQL_TIMESTAMP: def.type = FieldType::DateTime; break;
    case SQL_BOOLEAN: def.type = FieldType::Boolean; break;
    case SQL_BLOB: def.type = col.subType == 1 ? FieldType::Memo : FieldType::Blob; break;
    default: def.type = FieldType::String; break; // SQL_NULL and the like: always null
    }
    return def;
}

// ISC_TIME counts ten-thousandths of a second and QTime milliseconds: 432005000 becomes 43200500,
// which is 12:00:00.500. Anything finer than a millisecond is cut off.
QTime fromIscTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_TIME toIscTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// One prepared statement with its message buffers, which are reused from run to run. A run
// therefore overwrites the row of the one before, and a statement must not be run again from
// inside its own row callback. It keeps a reference to the session, which must outlive its use.
class Statement : public driver::Statement {
public:
    Statement(Session &session, IStatement *statement);
    ~Statement() override;

    int paramCount() const override { return int(m_inCount); }
    const std::vector<FieldDef> &columns() const override { return m_defs; }
    bool isSelect() const override { return m_select; }
    qint64 execute(const std::vector<ParamValue> &params, std::vector<Row> *rows) override;
    void forEachRow(const std::vector<ParamValue> &params, const RowVisitor &visit) override;

private:
    class Reader;
    // Opens the select's cursor and calls `fetched` for each row in the output buffer.
    void fetchAll(const std::vector<ParamValue> &params, const std::function<void()> &fetched);
    QVariant readValue(size_t i);
    IMessageMetadata *inputMetadata(const std::vector<ParamValue> &params);
    unsigned textLength(unsigned i);
    void describeParam(IMetadataBuilder *builder, unsigned i, const ParamValue &p);
    void fillInput(const std::vector<ParamValue> &params);
    void readRow(Row &row);
    static QByteArrayView textOf(const Column &c, const unsigned char *at);
    static QVariant readText(const Column &c, const unsigned char *at);
    QByteArray readBlob(const ISC_QUAD &id);
    ISC_QUAD writeBlob(const QByteArray &data, bool text);

    // Asked for the transaction at each run, since a commit between two runs replaces it.
    Session &m_session;
    IStatement *m_statement;
    IMessageMetadata *m_in = nullptr;
    IMessageMetadata *m_out = nullptr;
    unsigned m_inCount = 0;
    bool m_select = false;
    std::vector<FieldDef> m_defs;
    std::vector<Column> m_cols;
    // Holds one row at a time; m_cols says where each column lies in it.
    std::vector<unsigned char> m_outBuffer;
    std::vector<unsigned char> m_inBuffer;
    // The encoded text and byte parameters of the current run, shared by textLength, describeParam
    // and fillInput so that nothing is encoded twice.
    std::vector<QByteArray> m_texts;
    // The input message built for the last parameter kinds, reused while they stay the same:
    // its shape (kind, scale and text length of each parameter) and where each value goes. Tens
    // of thousands of rows are inserted one statement call each, so none of this is asked of the
    // client library again while the shape holds.
    struct InSlot {
        unsigned type, offset, nullOffset;
    };
    IMessageMetadata *m_builtIn = nullptr;
    std::vector<int> m_builtSignature, m_signature;
    std::vector<InSlot> m_builtSlots;
    unsigned m_builtLength = 0;
    // The statement's own type and width of each parameter.
    std::vector<unsigned> m_inTypes, m_inLengths;
};

// Asks the engine once for everything that stays fixed while the statement lives: parameter types
// and widths, result columns and the size of a row.
Statement::Statement(Session &session, IStatement *statement) : m_session(session), m_statement(statement)
{
    Status st;
    m_in = m_statement->getInputMetadata(&st);
    m_out = m_statement->getOutputMetadata(&st);
    m_inCount = m_in->getCount(&st);
    for (unsigned i = 0; i < m_inCount; ++i) {
        m_inTypes.push_back(m_in->getType(&st, i) & ~1u);
        m_inLengths.push_back(m_in->getLength(&st, i));
    }
    const unsigned type = m_statement->getType(&st);
    m_select = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    const unsigned count = m_out->getCount(&st);
    m_cols.resize(count);
    for (unsigned i = 0; i < count; ++i)
        m_defs.push_back(describe(m_out, i, m_cols[i]));
    m_outBuffer.resize(m_out->getMessageLength(&st));
}

// The metadata objects are counted references and are released here; the statement is freed on the
// server, which can fail.
Statement::~Statement()
{
    if (m_builtIn)
        m_builtIn->release();
    m_in->release();
    m_out->release();
    try {
        Status st;
        m_statement->free(&st);
    } catch (const FbException &) {
        m_statement->release(); // the attachment is gone; only the handle is left to free
    }
}

// The input message takes each parameter in the form of its value, so that the engine converts
// it to what the statement needs (a Currency into NUMERIC(15,3), a text into an INTEGER ...).
// The declared length of a text parameter: the statement's own width when the value fits, so
// that the message keeps its shape from call to call.
unsigned Statement::textLength(unsigned i)
{
    // For a VARCHAR of 80 bytes, texts of 3 and 60 bytes both declare 80 and share one message,
    // while one of 100 bytes declares 100 and forces a new one. An empty text still declares 1.
    const unsigned type = m_inTypes[i];
    const unsigned described = (type == SQL_VARYING || type == SQL_TEXT) ? m_inLengths[i] : 0;
    return std::max({described, unsigned(m_texts[i].size()), 1u});
}

// Returns the layout for these parameters, building a new one only when their signature differs
// from the last. The caller must have checked the parameter count, as m_inTypes is indexed by it.
// The result stays owned by the statement.
IMessageMetadata *Statement::inputMetadata(const std::vector<ParamValue> &params)
{
    // Texts are encoded once here; their lengths are part of the message's shape.
    m_texts.resize(params.size());
    m_signature.clear();
    for (size_t i = 0; i < params.size(); ++i) {
        const ParamValue &p = params[i];
        m_texts[i].clear();
        // Adding 1 keeps a kind whose number is 0 apart from null.
        m_signature.push_back(p.isNull() ? 0 : int(p.type) + 1);
        m_signature.push_back(p.scale);
        if (!p.isNull() && (isTextType(p.type) || p.type == FieldType::Blob || p.type == FieldType::Bytes)) {
            m_texts[i] = isTextType(p.type) ? p.data.toString().toUtf8() : p.data.toByteArray();
            m_signature.push_back(int(textLength(unsigned(i))));
        } else {
            m_signature.push_back(-1);
        }
    }
    // The same kinds, scales and text lengths give the same offsets, so the kept slots still hold
    // and only the values need writing.
    if (m_builtIn && m_signature == m_builtSignature)
        return m_builtIn;
    Status st;
    IMetadataBuilder *builder = m_in->getBuilder(&st);
    IMessageMetadata *meta = nullptr;
    // If a parameter is refused here, the previous message, its signature and its slots are still
    // untouched and still match each other.
    try {
        for (unsigned i = 0; i < m_inCount; ++i)
            describeParam(builder, i, params[i]);
        meta = builder->getMetadata(&st);
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();
    if (m_builtIn)
        m_builtIn->release();
    // Message, signature, slots and length describe one layout and are replaced together;
    // fillInput trusts them to agree.
    m_builtIn = meta;
    m_builtSignature = m_signature;
    m_builtSlots.clear();
    for (unsigned i = 0; i < m_inCount; ++i)
        m_builtSlots.push_back({meta->getType(&st, i) & ~1u, meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
    m_builtLength = meta->getMessageLength(&st);
    return meta;
}

// Declares how parameter i will be sent, going by the kind of its value; the statement's own type
// matters for nulls, booleans and blobs.
void Statement::describeParam(IMetadataBuilder *builder, unsigned i, const ParamValue &p)
{
    Status st;
    const unsigned described = m_inTypes[i];
    if (p.isNull()) {
        // A null needs no data, so the described type is kept and only marked nullable. SQL_NULL
        // carries no data type, so VARCHAR takes its place.
        builder->setType(&st, i, (described == SQL_NULL ? SQL_VARYING : described) | 1);
        return;
    }
    // Every attribute is set: the builder keeps the described length otherwise.
    auto set = [&](unsigned type, unsigned length, int scale = 0, int subType = 0, unsigned charset = 0) {
        builder->setType(&st, i, type | 1);
        builder->setLength(&st, i, length);
        builder->setScale(&st, i, scale);
        builder->setSubType(&st, i, subType);
        builder->setCharSet(&st, i, charset);
    };
    switch (p.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: set(SQL_INT64, 8); break;
    // The value travels as its scaled integer: 1234 with p.scale 2 is declared with scale -2, and
    // the engine reads 12.34.
    case FieldType::Numeric: set(SQL_INT64, 8, -p.scale); break;
    case FieldType::Double: set(SQL_DOUBLE, 8); break;
    case FieldType::Date: set(SQL_TYPE_DATE, 4); break;
    case FieldType::Time: set(SQL_TYPE_TIME, 4); break;
    case FieldType::DateTime: set(SQL_TIMESTAMP, 8); break;
    // Where the statement does not expect a BOOLEAN, the value goes as the number 1 or 0;
    // fillInput makes the same conversion.
    case FieldType::Boolean: described == SQL_BOOLEAN ? set(SQL_BOOLEAN, 1) : set(SQL_INT64, 8); break;
    default: { // text and bytes: a blob when the statement wants one, else a VARCHAR
        const bool bytes = p.type == FieldType::Blob || p.type == FieldType::Bytes;
        const unsigned charset = bytes ? kCharsetOctets : kCharsetUtf8;
        if (described == SQL_BLOB) {
            set(SQL_BLOB, 8, 0, bytes ? 0 : 1, charset);
        } else {
            // A VARCHAR holds at most 32765 bytes, so a longer value is accepted only where the
            // statement takes a blob.
            if (m_texts[i].size() > 32765)
                throw DatabaseError(QStringLiteral("Valor de parâmetro longo demais (%1 bytes).").arg(m_texts[i].size()));
            set(SQL_VARYING, textLength(i), 0, 0, charset);
        }
        break;
    }
    }
}

// Fills the message inputMetadata built last, at the places kept with it.
void Statement::fillInput(const std::vector<ParamValue> &params)
{
    // The buffer starts as zeros, so the place of a null parameter holds no bytes left from the
    // last run.
    m_inBuffer.assign(m_builtLength, 0);
    unsigned char *buf = m_inBuffer.data();
    for (unsigned i = 0; i < m_inCount; ++i) {
        const ParamValue &p = params[i];
        const InSlot &slot = m_builtSlots[i];
        // The engine takes -1 as null and 0 as a value present.
        auto *nullFlag = reinterpret_cast<short *>(buf + slot.nullOffset);
        *nullFlag = p.isNull() ? -1 : 0;
        if (p.isNull())
            continue;
        unsigned char *at = buf + slot.offset;
        switch (slot.type) {
        case SQL_INT64: {
            const qint64 v = p.type == FieldType::Boolean ? (p.data.toBool() ? 1 : 0) : p.data.toLongLong();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_DOUBLE: {
            const double v = p.data.toDouble();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_BOOLEAN: *at = p.data.toBool() ? 1 : 0; break;
        case SQL_TYPE_DATE: {
            // The engine counts days from its own epoch: 1 January 2000 is Julian day 2451545,
            // less 2400001 gives 51544.
            const ISC_DATE v = ISC_DATE(p.data.toDate().toJulianDay() - kDateEpoch);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME v = toIscTime(p.data.toTime());
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = p.data.toDateTime();
            ISC_TIMESTAMP v{ISC_DATE(dt.date().toJulianDay() - kDateEpoch), toIscTime(dt.time())};
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case SQL_BLOB: {
            // The message carries only the blob's id, so its content is written first, in the
            // transaction that will run the statement.
            const ISC_QUAD id = writeBlob(m_texts[i], isTextType(p.type));
            std::memcpy(at, &id, sizeof id);
            break;
        }
        // A VARCHAR is a two-byte length followed by the text, without a closing null.
        // describeParam has already limited the size, so the length fits.
        default: { // SQL_VARYING
            const QByteArray &data = m_texts[i];
            const unsigned short len = static_cast<unsigned short>(data.size());
            std::memcpy(at, &len, sizeof len);
            std::memcpy(at + sizeof len, data.constData(), len);
            break;
        }
        }
    }
}

// A select is read through a cursor and returns 0; other statements run once, add their RETURNING
// row if asked, and return the number of records affected. The count check comes first because the
// steps below index the parameters without looking.
qint64 Statement::execute(const std::vector<ParamValue> &params, std::vector<Row> *rows)
{
    if (params.size() != m_inCount)
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetros e recebeu %2.").arg(m_inCount).arg(params.size()));
    if (m_select) {
        fetchAll(params, [&] {
            // Without a list to fill, the rows are still fetched to the end and dropped.
            if (!rows)
                return;
            rows->emplace_back();
            readRow(rows->back());
        });
        return 0;
    }
    return guarded([&]() -> qint64 {
        Status st;
        ITransaction *tra = m_session.transaction();
        IMessageMetadata *in = m_inCount ? inputMetadata(params) : m_in;
        if (m_inCount)
            fillInput(params);
        // Taken after fillInput, since resizing the buffer there may move it.
        unsigned char *inBuf = m_inCount ? m_inBuffer.data() : nullptr;
        const bool returns = !m_defs.empty();
        m_statement->execute(&st, tra, in, inBuf, returns ? m_out : nullptr, returns ? m_outBuffer.data() : nullptr);
        if (returns && rows) {
            rows->emplace_back();
            readRow(rows->back());
        }
        return qint64(m_statement->getAffectedRecords(&st));
    });
}

// Each call of `fetched` must take what it needs from m_outBuffer before returning. Engine errors
// become DatabaseError through guarded; exceptions of other types thrown by `fetched` pass through
// as they are.
void Statement::fetchAll(const std::vector<ParamValue> &params, const std::function<void()> &fetched)
{
    guarded([&] {
        Status st;
        ITransaction *tra = m_session.transaction();
        IMessageMetadata *in = m_inCount ? inputMetadata(params) : m_in;
        if (m_inCount)
            fillInput(params);
        IResultSet *rs = m_statement->openCursor(&st, tra, in, m_inCount ? m_inBuffer.data() : nullptr, m_out, 0);
        try {
            while (rs->fetchNext(&st, m_outBuffer.data()) == IStatus::RESULT_OK)
                fetched();
            rs->close(&st);
        } catch (...) {
            // A successful close gives up the cursor itself, so release belongs only to the
            // failing path, which includes an exception from `fetched`.
            rs->release();
            throw;
        }
    });
}

// The row in the output buffer, its numbers, texts and dates read in place.
class Statement::Reader : public RowReader {
public:
    // Copies nothing: one Reader serves the whole select and shows whatever row the buffer holds
    // at the moment.
    explicit Reader(Statement &s) : RowReader(s.m_defs), m_s(s) {}
    bool isNull(int i) const override
    {
        return *reinterpret_cast<const short *>(m_s.m_outBuffer.data() + m_s.m_cols[size_t(i)].nullOffset) != 0;
    }
    QVariant stored(int i) const override { return m_s.readValue(size_t(i)); }
    // The unscaled integer as stored, so 12.34 with two decimals gives 1234. A null gives 0, so
    // callers who must tell them apart ask isNull first; types that are not integers go to the
    // base class.
    qint64 asScaled(int i) const override
    {
        const Column &c = m_s.m_cols[size_t(i)];
        const unsigned char *at = m_s.m_outBuffer.data() + c.offset;
        if (isNull(i))
            return 0;
        switch (c.type) {
        case SQL_SHORT: return *reinterpret_cast<const short *>(at);
        case SQL_LONG: return *reinterpret_cast<const ISC_LONG *>(at);
        case SQL_INT64: return *reinterpret_cast<const ISC_INT64 *>(at);
        default: return RowReader::asScaled(i);
        }
    }
    QString asString(int i) const override
    {
        const Column &c = m_s.m_cols[size_t(i)];
        const bool text = (c.type == SQL_TEXT || c.type == SQL_VARYING) && (c.charset & 0xFF) != kCharsetOctets;
        // Only whole numbers are formatted here; with a scale, 1234 would lose its decimal point,
        // so those go to the base class.
        const bool integer = (c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64) && c.scale == 0;
        if (isNull(i))
            return QString();
        if (text)
            return QString::fromUtf8(textOf(c, m_s.m_outBuffer.data() + c.offset));
        if (integer)
            return QString::number(asScaled(i));
        return RowReader::asString(i);
    }
    QDate asDate(int i) const override
    {
        const Column &c = m_s.m_cols[size_t(i)];
        // Nulls and columns of another type, timestamps among them, are left to the base class.
        if (c.type != SQL_TYPE_DATE || isNull(i))
            return RowReader::asDate(i);
        return QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE *>(m_s.m_outBuffer.data() + c.offset) + kDateEpoch);
    }

private:
    Statement &m_s;
};

// The visitor sees the row in place, without a Row being built. Values must be copied out during
// the call, as the next fetch overwrites them.
void Statement::forEachRow(const std::vector<ParamValue> &params, const RowVisitor &visit)
{
    if (params.size() != m_inCount)
        throw DatabaseError(QStringLiteral("O comando espera %1 parâmetros e recebeu %2.").arg(m_inCount).arg(params.size()));
    if (!m_select)
        throw DatabaseError(QStringLiteral("O comando não é uma consulta."));
    const Reader reader(*this);
    fetchAll(params, [&] { visit(reader); });
}

// Returns a view into the message, valid only until the buffer is written again; readText and
// asString turn it into values of their own.
QByteArrayView Statement::textOf(const Column &c, const unsigned char *at)
{
    const char *data = reinterpret_cast<const char *>(at);
    qsizetype len = c.length;
    if (c.type == SQL_VARYING) {
        // The first two bytes give the real length; c.length is only the declared maximum.
        len = *reinterpret_cast<const unsigned short *>(at);
        data += sizeof(unsigned short);
    }
    if (c.type == SQL_TEXT && (c.charset & 0xFF) != kCharsetOctets) // CHAR is blank-padded; the padding is not part of the value
        while (len > 0 && data[len - 1] == ' ')
            --len;
    return QByteArrayView(data, len);
}

QVariant Statement::readText(const Column &c, const unsigned char *at)
{
    const QByteArrayView text = textOf(c, at);
    // Binary columns stay bytes, since decoding them as UTF-8 would damage them.
    if ((c.charset & 0xFF) == kCharsetOctets)
        return text.toByteArray();
    return QString::fromUtf8(text);
}

void Statement::readRow(Row &row)
{
    row.resize(m_cols.size());
    for (size_t i = 0; i < m_cols.size(); ++i)
        row[i] = readValue(i);
}

// Converts one column to its storage form. An invalid QVariant stands for null, integers of each
// width become qlonglong, and decimals stay unscaled, their scale being kept in the FieldDef.
QVariant Statement::readValue(size_t i)
{
    const unsigned char *buf = m_outBuffer.data();
    const Column &c = m_cols[i];
    if (*reinterpret_cast<const short *>(buf + c.nullOffset) != 0)
        return QVariant();
    const unsigned char *at = buf + c.offset;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return readText(c, at);
    case SQL_SHORT: return qlonglong(*reinterpret_cast<const short *>(at));
    case SQL_LONG: return qlonglong(*reinterpret_cast<const ISC_LONG *>(at));
    case SQL_INT64: return qlonglong(*reinterpret_cast<const ISC_INT64 *>(at));
    case SQL_FLOAT: return double(*reinterpret_cast<const float *>(at));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double *>(at);
    case SQL_BOOLEAN: return *at != 0;
    case SQL_TYPE_DATE: return QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE *>(at) + kDateEpoch);
    case SQL_TYPE_TIME: return fromIscTime(*reinterpret_cast<const ISC_TIME *>(at));
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(at);
        return QDateTime(QDate::fromJulianDay(ts->timestamp_date + kDateEpoch), fromIscTime(ts->timestamp_time));
    }
    case SQL_BLOB: {
        // The row holds only the blob's id; fetching the content costs further calls to the
        // engine, for each row in which the column is read.
        const QByteArray data = readBlob(*reinterpret_cast<const ISC_QUAD *>(at));
        return c.subType == 1 ? QVariant(QString::fromUtf8(data)) : QVariant(data);
    }
    default: return QVariant();
    }
}

// Reads the whole blob into memory piece by piece, in the session's current transaction.
QByteArray Statement::readBlob(const ISC_QUAD &id)
{
    Status st;
    ISC_QUAD blobId = id;
    IBlob *blob = m_session.attachment()->openBlob(&st, m_session.transaction(), &blobId, 0, nullptr);
    QByteArray data;
    char chunk[32768];
    try {
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
            // A segment longer than the chunk comes in several calls with another result code;
            // only the end of the data stops the loop.
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, got);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

// Creates a blob and returns the id the engine gave it, for fillInput to put into the message.
// Empty data gives an empty blob, not a null.
ISC_QUAD Statement::writeBlob(const QByteArray &data, bool text)
{
    Status st;
    ISC_QUAD id{};
    // A text blob is written in UTF-8 like every other text of the connection.
    static const unsigned char textBpb[] = {isc_bpb_version1, isc_bpb_source_type, 1, 1, isc_bpb_target_type, 1, 1};
    IBlob *blob = m_session.attachment()->createBlob(&st, m_session.transaction(), &id,
                                                     text ? sizeof textBpb : 0, text ? textBpb : nullptr);
    try {
        // A segment's length must fit in 16 bits, so the data goes in pieces: 70000 bytes are
        // written as 32768, 32768 and 4464.
        for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
            const qsizetype len = std::min<qsizetype>(32768, data.size() - pos);
            blob->putSegment(&st, unsigned(len), data.constData() + pos);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

} // namespace

// Preparing needs a transaction as well, so this starts one when none is active.
std::unique_ptr<driver::Statement> Session::prepare(const QString &sql)
{
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    return guarded([&]() -> std::unique_ptr<driver::Statement> {
        Status st;
        const QByteArray text = sql.toUtf8();
        // Prefetching brings the metadata along with the prepare, which spares the Statement
        // constructor further trips to the server.
        IStatement *statement = m_attachment->prepare(&st, transaction(), 0, text.constData(), SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA);
        return std::make_unique<Statement>(*this, statement);
    });
}

} // namespace db::fb
