// Conversions between callers' values and the storage form of a dataset's fields.
#include "platform/db/Value.h"

#include "platform/base/Format.h"
#include "platform/db/DatabaseError.h"

#include <QRegularExpression>

#include <cmath>

namespace db::value {

using base::Currency;

namespace {

// Currency is a user-defined metatype whose id is assigned at run time, so it cannot be a case
// label. The conversions therefore test for it before they switch on the built-in ids.
bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

// Plain integer arithmetic, so no rounding enters a scaled value. Zero or a negative n gives 1,
// and 10^18 is the largest power a qint64 holds.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Throws, and [[noreturn]] tells the compiler so: toDateTime and toTime can end in this call
// without a return value.
[[noreturn]] void invalid(const FieldDef &def, const QVariant &value)
{
    throw DatabaseError(QStringLiteral("'%1' não é um valor válido para o campo %2.")
                            .arg(isCurrency(value) ? value.value<Currency>().toString() : value.toString(), def.name));
}

// pt-BR number text ("1.234,56") to the machine form ("1234.56"); machine text passes through.
QString machineNumber(const QString &text)
{
    QString t = text.trimmed();
    // A dot counts as a thousands separator only when a comma is present: "1.234,56" becomes
    // "1234.56", while "1.234" stays a number with three decimals. The dots must go before the
    // comma turns into one, or the decimal point would be removed with them.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

qint64 toInteger(const FieldDef &def, const QVariant &v)
{
    // Rounded to whole units first, so that dividing the raw value by kScale does not simply cut
    // the decimals off.
    if (isCurrency(v))
        return v.value<Currency>().round(0).raw() / Currency::kScale;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case QMetaType::Float: return std::llround(v.toDouble());
    // Text must be a whole number as it stands. "12,5" and "1.234" are refused rather than
    // rounded, and so is empty text.
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            invalid(def, v);
        return n;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            invalid(def, v);
        return n;
    }
    }
}

// Text with more decimals than Currency keeps, read exactly: "0,123456" into scale 6.
qint64 scaledFromText(const FieldDef &def, const QVariant &v)
{
    // Both digit groups may be empty so that ",5" and "5," are accepted. The pattern therefore
    // also matches a lone sign or empty text, which the check after it refuses.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(machineNumber(v.toString()));
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        invalid(def, v);
    const QString fraction = m.captured(3);
    // The fraction is cut or padded with zeros to exactly scale digits, then added as an integer.
    // At scale 6, "1,5" gives 1 * 1000000 + 500000 = 1500000.
    qint64 value = m.captured(2).toLongLong() * pow10(def.scale)
                   + fraction.left(def.scale).leftJustified(def.scale, QLatin1Char('0')).toLongLong();
    // The first dropped digit alone decides the rounding. The sign is still set aside here, so
    // adding one moves away from zero: "-0,1234565" at scale 6 goes from 123456 to 123457 and is
    // returned as -123457.
    if (fraction.size() > def.scale && fraction.at(def.scale) >= QLatin1Char('5'))
        ++value; // half away from zero
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

// Gives the integer a Numeric is stored as, the value times 10^scale: 12,34 at scale 2 is 1234.
// Currency does the work while its own decimals suffice; larger scales take a path that does not
// pass through it.
qint64 toScaled(const FieldDef &def, const QVariant &v)
{
    if (isCurrency(v))
        return v.value<Currency>().toScaled(-def.scale);
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (def.scale <= Currency::kDecimals)
            return Currency::fromDouble(v.toDouble()).toScaled(-def.scale);
        return std::llround(v.toDouble() * double(pow10(def.scale)));
    case QMetaType::QString: {
        // Currency would drop the decimals beyond its own, so longer scales are read digit by
        // digit.
        if (def.scale > Currency::kDecimals)
            return scaledFromText(def, v);
        Currency c;
        if (!Currency::tryParse(v.toString(), c))
            invalid(def, v);
        return c.toScaled(-def.scale);
    }
    // Whole numbers only need the factor: 7 at scale 2 is stored as 700.
    default: return toInteger(def, v) * pow10(def.scale);
    }
}

// Accepts a date-time, a date (taken as its midnight) or text in one of the listed formats;
// anything else, a bare time included, throws. The Date conversion in toStorage goes through here
// too and then drops the time.
QDateTime toDateTime(const FieldDef &def, const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // The whole text has to match a format. Slashed dates are read day first, dashed ones year
        // first, and a format without a time yields midnight.
        for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-ddTHH:mm:ss",
                                   "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
            if (dt.isValid())
                return dt;
        }
        break;
    }
    default: break;
    }
    invalid(def, v);
}

// Takes the time part of a date-time, but a date alone is refused. Text may leave out the seconds,
// which then read as zero; text that also holds a date does not match.
QTime toTime(const FieldDef &def, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.metaType().id() == QMetaType::QString) {
        for (const char *format : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
            const QTime t = QTime::fromString(v.toString().trimmed(), QLatin1String(format));
            if (t.isValid())
                return t;
        }
    }
    invalid(def, v);
}

// Text is limited to the listed words, in either case, so "SIM" throws. Other values go through
// toInteger, where a double is rounded first: 0.4 becomes 0 and so false.
bool toBoolean(const FieldDef &def, const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("FALSE") || t == QLatin1String("N") || t == QLatin1String("0"))
            return false;
        invalid(def, v);
    }
    return toInteger(def, v) != 0;
}

// FloatToStr-like text of an exact scaled integer: "1234,5", "-0,25", "10".
QString scaledText(qint64 value, int scale)
{
    const bool negative = value < 0;
    // Negated in unsigned arithmetic because the smallest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    const quint64 p = quint64(pow10(scale));
    QString text = QString::number(magnitude / p);
    // Left-padding keeps the zeros after the comma: 105 at scale 2 splits into 1 and 5, and the 5
    // must read "05" to give "1,05".
    QString fraction = scale > 0 ? QString::number(magnitude % p).rightJustified(scale, QLatin1Char('0')) : QString();
    // Trailing zeros are dropped, and the comma with them when nothing is left: 1000 at scale 2
    // gives "10".
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

// A null date or time, or empty text for a field that is not text, is NULL (as the programs
// cleared a date or number field by giving it empty text).
bool isNullValue(const FieldDef &def, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType: return true;
    case QMetaType::QDate: return !value.toDate().isValid();
    case QMetaType::QTime: return !value.toTime().isValid();
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    // Blank text stays a value of its own for String, Memo, Blob and Bytes fields; for the other
    // types it clears the field.
    case QMetaType::QString: return !isTextType(def.type) && def.type != FieldType::Blob && def.type != FieldType::Bytes
                                    && value.toString().trimmed().isEmpty();
    default: return false;
    }
}

} // namespace

// Brings a caller's value to the one form the functions below read for its field type: integers
// and Numeric as qlonglong (Numeric scaled), binary as QByteArray, NULL as an invalid QVariant.
// NULL is settled first, so the conversions never see blank text for a number or date. Throws
// DatabaseError when a conversion refuses the value.
QVariant toStorage(const FieldDef &def, const QVariant &value)
{
    if (isNullValue(def, value))
        return QVariant();
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (isCurrency(value))
            return value.value<Currency>().toString();
        if (value.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: return qlonglong(toInteger(def, value));
    case FieldType::Numeric: return qlonglong(toScaled(def, value));
    case FieldType::Double:
        if (isCurrency(value))
            return value.value<Currency>().toDouble();
        if (value.metaType().id() == QMetaType::QString) {
            bool ok = false;
            const double d = machineNumber(value.toString()).toDouble(&ok);
            if (!ok)
                invalid(def, value);
            return d;
        }
        return value.toDouble();
    case FieldType::Date: return toDateTime(def, value).date();
    case FieldType::Time: return toTime(def, value);
    case FieldType::DateTime: return toDateTime(def, value);
    case FieldType::Boolean: return toBoolean(def, value);
    case FieldType::Blob:
    case FieldType::Bytes:
        // Text goes in as UTF-8, which asString decodes again.
        if (value.metaType().id() == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    case FieldType::Unknown: break;
    }
    return value;
}

// The value in the type callers compute with. A stored Numeric is only a scaled integer, so it
// becomes a Currency, or a double when its scale exceeds Currency's decimals. Other types are
// handed out as stored, and NULL stays an invalid QVariant.
QVariant natural(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return QVariant();
    if (def.type == FieldType::Numeric) {
        if (def.scale <= Currency::kDecimals)
            return QVariant::fromValue(Currency::fromScaled(stored.toLongLong(), -def.scale));
        return double(stored.toLongLong()) / double(pow10(def.scale));
    }
    return stored;
}

QString asString(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return QString();
    switch (def.type) {
    case FieldType::Numeric: return scaledText(stored.toLongLong(), def.scale);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0,3".
    case FieldType::Double: return QString::number(stored.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    // In formatDateTime's patterns mm is the month and nn the minutes, unlike the Qt patterns used
    // in toDateTime.
    case FieldType::Date: return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), stored.toDate());
    case FieldType::Time: return base::formatDateTime(QStringLiteral("hh:nn:ss"), stored.toTime());
    case FieldType::DateTime: {
        const QDateTime dt = stored.toDateTime();
        // As the programs showed it: the time is left out at midnight.
        if (dt.time() == QTime(0, 0))
            return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), dt.date());
        return base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt);
    }
    case FieldType::Boolean: return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
    case FieldType::Bytes: return QString::fromUtf8(stored.toByteArray());
    default: return stored.toString();
    }
}

// NULL reads as 0, so a caller that must tell the two apart has to test the stored value. Numeric
// is rounded to whole units. Types that are neither numbers nor Boolean go through their text,
// which throws unless it is a whole number.
qint64 asInt64(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return 0;
    if (def.type == FieldType::Numeric)
        return Currency::fromScaled(stored.toLongLong(), -def.scale).round(0).raw() / Currency::kScale;
    if (isNumberType(def.type) || def.type == FieldType::Boolean)
        return toInteger(def, stored);
    return toInteger(def, stored.toString());
}

double asFloat(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return 0.0;
    if (def.type == FieldType::Numeric)
        return double(stored.toLongLong()) / double(pow10(def.scale));
    // Text is parsed by toStorage under a copy of the definition marked Double, so it accepts
    // "1.234,56" and errors still name this field. Blank text becomes NULL there and reads as 0,
    // whereas asInt64 throws on it.
    if (isTextType(def.type)) {
        FieldDef asDouble = def;
        asDouble.type = FieldType::Double;
        return toStorage(asDouble, stored).toDouble();
    }
    return stored.toDouble();
}

Currency asCurrency(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return Currency();
    switch (def.type) {
    // The stored integer means different things by type: 1234 is 12,34 in a Numeric of scale 2,
    // but 1234 whole units in an integer field.
    case FieldType::Numeric: return Currency::fromScaled(stored.toLongLong(), -def.scale);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: return Currency::fromUnits(stored.toLongLong());
    case FieldType::Double: return Currency::fromDouble(stored.toDouble());
    default: {
        Currency c;
        if (!Currency::tryParse(stored.toString(), c))
            invalid(def, stored);
        return c;
    }
    }
}

QDateTime asDateTime(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return QDateTime();
    // 30 December 1899 is day zero of Delphi's date-time values, so a bare time is placed on that
    // day.
    if (def.type == FieldType::Time)
        return QDateTime(QDate(1899, 12, 30), stored.toTime());
    return toDateTime(def, stored);
}

QTime asTime(const FieldDef &def, const QVariant &stored)
{
    return stored.isValid() ? toTime(def, stored) : QTime();
}

bool asBoolean(const FieldDef &def, const QVariant &stored)
{
    return stored.isValid() && toBoolean(def, stored);
}

// Fields that are not binary give the UTF-8 bytes of their display text: a Numeric stored as 1234
// at scale 2 yields "12,34".
QByteArray asBytes(const FieldDef &def, const QVariant &stored)
{
    if (!stored.isValid())
        return QByteArray();
    if (def.type == FieldType::Blob || def.type == FieldType::Bytes)
        return stored.toByteArray();
    return asString(def, stored).toUtf8();
}

// No field definition is at hand here, so the parameter's type comes from the value's own type.
// Currency travels as its raw integer with Currency's scale, which keeps it exact.
ParamValue paramFrom(const QVariant &value)
{
    if (!value.isValid())
        return ParamValue{};
    if (isCurrency(value))
        return ParamValue{FieldType::Numeric, Currency::kDecimals, qlonglong(value.value<Currency>().raw())};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ParamValue{FieldType::BigInt, 0, value.toLongLong()};
    case QMetaType::Double:
    case QMetaType::Float: return ParamValue{FieldType::Double, 0, value.toDouble()};
    case QMetaType::Bool: return ParamValue{FieldType::Boolean, 0, value.toBool()};
    // An invalid date, time or date-time becomes a NULL that still carries its type, unlike the
    // default ParamValue returned for an invalid QVariant.
    case QMetaType::QDate: return ParamValue{FieldType::Date, 0, value.toDate().isValid() ? value : QVariant()};
    case QMetaType::QTime: return ParamValue{FieldType::Time, 0, value.toTime().isValid() ? value : QVariant()};
    case QMetaType::QDateTime:
        return ParamValue{FieldType::DateTime, 0, value.toDateTime().isValid() ? value : QVariant()};
    case QMetaType::QByteArray: return ParamValue{FieldType::Blob, 0, value};
    default: return ParamValue{FieldType::String, 0, value.toString()};
    }
}

// Orders two stored values of the same field. Only the sign of the result counts, since the text
// and byte comparisons may return more than 1 or less than -1.
int compare(const FieldDef &def, const QVariant &a, const QVariant &b)
{
    // NULL sorts before a value (0 - 1 = -1), and two NULLs are equal.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    switch (def.type) {
    case FieldType::String:
    // Compares character codes, case-sensitively and without regard to locale: "Z" comes before
    // "a", and accented letters after "z".
    case FieldType::Memo: return a.toString().compare(b.toString());
    case FieldType::Double: return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    case FieldType::Date: return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    case FieldType::Time: return a.toTime() < b.toTime() ? -1 : a.toTime() > b.toTime() ? 1 : 0;
    case FieldType::DateTime: return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    case FieldType::Blob:
    case FieldType::Bytes: return a.toByteArray().compare(b.toByteArray());
    // Numeric needs no conversion: both sides share the field's scale, so their scaled integers
    // order as the values do.
    default: return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong() ? 1 : 0;
    }
}

} // namespace db::value

namespace db {

bool isIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::BigInt;
}

// Boolean is not counted as a number, which is why asInt64 names it separately.
bool isNumberType(FieldType type)
{
    return isIntegerType(type) || type == FieldType::Numeric || type == FieldType::Double;
}

// Bytes is left out although it comes from a character column: its stored form is a QByteArray,
// not a QString.
bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// The name must match exactly, case included. The pointer refers into this TableInfo's own
// columns, so it must not outlive them; nullptr means there is no such column.
const TableInfo::Column *TableInfo::column(const QString &name) const
{
    for (const Column &c : columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

} // namespace db
