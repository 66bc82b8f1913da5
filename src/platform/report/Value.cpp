// Report values: exact numbers, default texts and display formats through the pt-BR formatter.
#include "platform/report/Value.h"

#include "platform/base/Format.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace report {
namespace {

// Turns the QVariant values of a report into numbers, booleans and printed text. formatValue picks
// a formatter by the kind of the display format, and falls back to toText when the format is empty
// or does not suit the value's type. Integers and money reach base::formatFloat as Currency, while
// floating values stay doubles except inside a percent pattern. Nothing is kept between calls but
// one compiled regular expression.
bool isCurrency(const QVariant &v) { return v.metaType() == QMetaType::fromType<base::Currency>(); }

bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

QString formatNumber(const QVariant &v, const QString &format)
{
    if (format.contains(u'%'))
        return formatNumberPattern(format, toCurrency(v));
    // Doubles are passed unconverted, so that digits beyond Currency's four decimals still reach
    // the mask.
    if (isFloating(v))
        return base::formatFloat(format, v.toDouble());
    return base::formatFloat(format, toCurrency(v));
}

QString formatDate(const QVariant &v, const QString &format)
{
    if (v.typeId() == QMetaType::QDate)
        return base::formatDateTime(format, v.toDate());
    // A QVariant holding a QTime does not convert to QDateTime, so times need their own call. The
    // last line is left with real QDateTime values, because formatValue tests isDateLike first.
    if (v.typeId() == QMetaType::QTime)
        return base::formatDateTime(format, v.toTime());
    return base::formatDateTime(format, v.toDateTime());
}

bool isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

} // namespace

bool isNumeric(const QVariant &v) { return isCurrency(v) || isInteger(v) || isFloating(v); }

base::Currency toCurrency(const QVariant &v)
{
    if (isCurrency(v))
        return v.value<base::Currency>();
    if (isInteger(v))
        return base::Currency::fromUnits(v.toLongLong());
    if (isFloating(v))
        return base::Currency::fromDouble(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString) {
        base::Currency c;
        return base::Currency::tryParse(v.toString(), c) ? c : base::Currency();
    }
    return base::Currency();
}

QVariant fromCurrency(const base::Currency &c) { return QVariant::fromValue(c); }

bool toBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The test runs on the four decimals of Currency, so a double such as 0.00001 counts as false.
    if (isNumeric(v))
        return !toCurrency(v).isZero();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return false;
}

QString toText(const QVariant &v)
{
    // This check comes before the type tests because a variant can have a type and still be null:
    // a null integer prints nothing instead of a zero.
    if (!v.isValid() || v.isNull())
        return QString();
    if (isCurrency(v) || isInteger(v))
        return base::formatFloat(QString(), toCurrency(v));
    if (isFloating(v))
        return base::formatFloat(QString(), v.toDouble());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate());
    case QMetaType::QTime:
        return base::formatDateTime(QStringLiteral("hh:nn:ss"), v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as a plain date: 05/03/2026 00:00:00 prints
        // "05/03/2026", while 14:30 on that day prints "05/03/2026 14:30:00".
        return base::formatDateTime(dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                             : QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return bytes.contains('\0') ? QString() : QString::fromUtf8(bytes); // binary blobs print nothing
    }
    default:
        return v.toString();
    }
}

QString formatValue(const QVariant &v, const DisplayFormat &format)
{
    if (format.format.isEmpty() || !v.isValid() || v.isNull())
        return toText(v);
    switch (format.kind) {
    case DisplayFormat::Kind::Numeric:
        return isNumeric(v) ? formatNumber(v, format.format) : toText(v);
    case DisplayFormat::Kind::DateTime:
        return isDateLike(v) ? formatDate(v, format.format) : toText(v);
    case DisplayFormat::Kind::Boolean: {
        if (v.typeId() != QMetaType::Bool && !isNumeric(v))
            return toText(v);
        // The false word comes first: with "Não,Sim" a true value takes index 1, "Sim". If the
        // format has a single word, false prints it and a true value keeps its default text.
        const QStringList words = format.format.split(u',');
        const int index = toBool(v) ? 1 : 0;
        return index < words.size() ? words.at(index) : toText(v);
    }
    case DisplayFormat::Kind::Text:
        break;
    }
    return toText(v);
}

QString formatNumberPattern(const QString &pattern, const base::Currency &value)
{
    static const QRegularExpression re(QStringLiteral("%-?(\\d*)(?:\\.(\\d+))?([dDfFnNmMgGeE])"));
    // Only the first specifier is replaced; a pattern without one comes back unchanged. "Total:
    // %2.2m" gives width 2, precision 2 and type m.
    const QRegularExpressionMatch m = re.match(pattern);
    if (!m.hasMatch())
        return pattern;
    const QChar type = m.captured(3).at(0).toLower();
    // A missing precision means two decimals, while an explicit 0 also drops the decimal point
    // from the mask.
    const int precision = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
    const QString decimals = precision > 0 ? QStringLiteral(".") + QString(precision, u'0') : QString();
    QString text;
    // Type d prints no decimals and n adds thousands separators. For m a second mask section puts
    // the minus sign before the currency symbol, as in "-R$ 1.234,56". Type g takes the default
    // number text and ignores the precision.
    if (type == u'd')
        text = base::formatFloat(QStringLiteral("0"), value);
    else if (type == u'f' || type == u'e')
        text = base::formatFloat(QStringLiteral("0") + decimals, value);
    else if (type == u'n')
        text = base::formatFloat(QStringLiteral("#,##0") + decimals, value);
    else if (type == u'm')
        text = base::formatFloat(QStringLiteral("\"R$ \"#,##0") + decimals + QStringLiteral(";\"-R$ \"#,##0") + decimals, value);
    else
        text = base::formatFloat(QString(), value);
    // A missing width converts to 0 and adds no padding. With "%10.2f" the value 12.5 becomes
    // "12,50" and gets five spaces on its left.
    const int width = m.captured(1).toInt();
    if (text.size() < width)
        text = text.rightJustified(width, u' ');
    return pattern.left(m.capturedStart()) + text + pattern.mid(m.capturedEnd());
}

} // namespace report
