// FormatDateTime patterns with Portuguese names, and short-date parsing, under pt-BR settings.
#include "platform/base/Format.h"

#include "platform/base/Clock.h"

#include <QStringList>

namespace base {

namespace {

// Writes dates and times by walking a pattern of letter runs, and reads three-part date text back
// into a QDate. The formatDateTime overloads for a date or a time alone fill in the missing half
// and end in the QDateTime one, which builds a new DateWriter for the call. Its run() copies
// literals and separators and passes letter runs to token() and half-day markers to amPm(), each
// of which returns how many pattern characters it consumed. strToDateDef() takes only the order of
// the fields from the short date format, and expandYear() completes short years.
const char *const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
// Both day tables start on Sunday because the index is dayOfWeek() % 7: Qt counts Monday as 1 and
// Sunday as 7, which becomes 0.
const char *const kLongDays[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira", "sábado"};
const char *const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char *const kLongMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                   "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

QString pad(int value, int width)
{
    // The width is a minimum, so nothing is cut: 7 at width 2 gives "07", and 45 at width 1 still
    // gives "45".
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

// Length of the run of `ch` (either case) starting at `i`.
qsizetype runLength(const QString &p, qsizetype i)
{
    const QChar ch = p.at(i).toLower();
    qsizetype n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == ch)
        ++n;
    return n;
}

bool startsWithCi(const QString &p, qsizetype i, const char *word)
{
    return p.mid(i).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// Holds references only, so the date and the settings must outlive the writer.
struct DateWriter {
    DateWriter(const QDateTime &v, const FormatSettings &f) : value(v), fs(f) {}
    const QDateTime &value;
    const FormatSettings &fs;
    // Set by run() for the whole pattern before the first token is written.
    bool twelveHour = false;
    QChar lastToken; // the last letter token, so that "hh:mm" reads minutes

    QString run(const QString &p);
    qsizetype token(const QString &p, qsizetype i, QString &out);
    qsizetype amPm(const QString &p, qsizetype i, QString &out) const;
};

// The letters are copied from the pattern, so its case is kept: at 15h "AM/PM" writes "PM" and
// "a/p" writes "p".
qsizetype DateWriter::amPm(const QString &p, qsizetype i, QString &out) const
{
    const bool pm = value.time().hour() >= 12;
    if (startsWithCi(p, i, "am/pm")) {
        const QString s = p.mid(i, 5);
        out += pm ? s.mid(3, 2) : s.left(2);
        return 5;
    }
    const QString s = p.mid(i, 3);
    out += pm ? s.mid(2, 1) : s.left(1);
    return 3;
}

qsizetype DateWriter::token(const QString &p, qsizetype i, QString &out)
{
    const QChar c = p.at(i).toLower();
    qsizetype n = runLength(p, i);
    const QDate d = value.date();
    const QTime t = value.time();
    // An 'm' run is minutes only when the last token was the hour; separators and quoted text in
    // between do not change lastToken. Recording it as 'n' makes a further 'm' run the month
    // again.
    if (c == u'm' && lastToken == u'h')
        lastToken = u'n';
    else
        lastToken = c;
    switch (c.unicode()) {
    case u'd':
        if (n >= 5) {
            n = 5;
            // A separate writer keeps the nested format from changing this one's twelveHour and
            // lastToken.
            out += DateWriter(value, fs).run(fs.shortDateFormat);
        } else if (n == 4)
            out += QString::fromUtf8(kLongDays[d.dayOfWeek() % 7]);
        else if (n == 3)
            out += QString::fromUtf8(kShortDays[d.dayOfWeek() % 7]);
        else
            out += pad(d.day(), int(n));
        return n;
    case u'm':
        if (lastToken == u'n')
            out += pad(t.minute(), n == 1 ? 1 : 2);
        else if (n >= 4) {
            // Only four letters are consumed, and the rest start a new token: "mmmmm" in March
            // gives "março3".
            n = 4;
            out += QString::fromUtf8(kLongMonths[d.month() - 1]);
        } else if (n == 3)
            out += QString::fromUtf8(kShortMonths[d.month() - 1]);
        else
            out += pad(d.month(), int(n));
        return n;
    case u'y':
        // For 2005, "yy" gives "05" and three or more letters give "2005".
        out += n <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
        return n;
    case u'h': {
        int h = t.hour();
        // Midnight and noon are both 12 here, and 13h becomes 1.
        if (twelveHour)
            h = h % 12 == 0 ? 12 : h % 12;
        out += pad(h, n == 1 ? 1 : 2);
        return n;
    }
    case u'n':
        out += pad(t.minute(), n == 1 ? 1 : 2);
        return n;
    case u's':
        out += pad(t.second(), n == 1 ? 1 : 2);
        return n;
    case u'z':
        out += pad(t.msec(), n >= 3 ? 3 : 1);
        return n;
    }
    out += p.at(i);
    return 1;
}

QString DateWriter::run(const QString &p)
{
    // The marker usually follows the hour, so it must be known beforehand: at 15h, "hh am/pm"
    // gives "03 pm".
    twelveHour = p.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || p.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    for (qsizetype i = 0; i < p.size();) {
        const QChar ch = p.at(i);
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = p.indexOf(ch, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text, and i then passes
            // the end and stops the loop.
            const qsizetype stop = end < 0 ? p.size() : end;
            out += p.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else if (ch == u'/') {
            out += fs.dateSeparator;
            ++i;
        } else if (ch == u':') {
            out += fs.timeSeparator;
            ++i;
        } else if (startsWithCi(p, i, "am/pm") || startsWithCi(p, i, "a/p")) {
            // The marker is consumed whole, so its '/' is not written as the date separator.
            i += amPm(p, i, out);
            lastToken = u'a';
        } else if (QStringLiteral("dmyhnsz").contains(ch.toLower())) {
            i += token(p, i, out);
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

// Two-digit years fall within fifty years of this year, as the programs' regional settings did.
int expandYear(int twoDigits)
{
    // The pivot is the earliest year a result can have. With 2024 as the current year it is 1974:
    // 74 stays 1974, while 73 gives 1973, falls below the pivot and becomes 2073.
    const int pivot = Clock::today().year() - 50;
    int year = pivot / 100 * 100 + twoDigits;
    if (year < pivot)
        year += 100;
    return year;
}

} // namespace

QString formatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs)
{
    if (!value.isValid())
        return QString();
    return DateWriter(value, fs).run(pattern);
}

// The time is taken as midnight, so hour, minute and second tokens write zeros.
QString formatDateTime(const QString &pattern, const QDate &value, const FormatSettings &fs)
{
    if (!value.isValid())
        return QString();
    return formatDateTime(pattern, QDateTime(value, QTime(0, 0)), fs);
}

QString formatDateTime(const QString &pattern, const QTime &value, const FormatSettings &fs)
{
    if (!value.isValid())
        return QString();
    // A time alone sits on day zero of the programs' calendar.
    return formatDateTime(pattern, QDateTime(QDate(1899, 12, 30), value), fs);
}

QDate strToDateDef(const QString &text, const QDate &def, const FormatSettings &fs)
{
    const QStringList parts = text.trimmed().split(fs.dateSeparator);
    if (parts.size() != 3)
        return def;
    // The order of day, month and year follows the short date format ("dd/mm/yyyy").
    QString order;
    // Only the first appearance of each letter counts, so "dd/mm/yyyy" gives "dmy" and
    // "yyyy-mm-dd" gives "ymd".
    for (QChar ch : fs.shortDateFormat.toLower())
        if ((ch == u'd' || ch == u'm' || ch == u'y') && !order.contains(ch))
            order += ch;
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const QString part = parts.at(k).trimmed();
        bool ok = false;
        const int v = part.toInt(&ok);
        // The signs are refused explicitly because toInt() would accept them.
        if (!ok || part.isEmpty() || part.size() > 4 || part.startsWith(u'+') || part.startsWith(u'-'))
            return def;
        const QChar which = order.at(k);
        if (which == u'd')
            day = v;
        else if (which == u'm')
            month = v;
        else
            year = part.size() <= 2 ? expandYear(v) : v;
    }
    // QDate does the range check, so 31/02 passes the loop above but still returns `def`.
    const QDate date(year, month, day);
    return date.isValid() ? date : def;
}

} // namespace base
