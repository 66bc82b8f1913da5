// pt-BR FormatFloat masks and number parsing on exact decimal digits (dates are in FormatDate.cpp).
#include "platform/base/Format.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <optional>

#include <charconv>
#include <cmath>

namespace base {

const FormatSettings &FormatSettings::ptBR()
{
    static const FormatSettings settings;
    return settings;
}

namespace {

// An absolute decimal value as ASCII digits: the integer digits without leading zeros (none for
// zero) followed by every fraction digit, so masks round the value the user sees and not a binary
// neighbour. Kept in a fixed buffer: formatting a field allocates nothing but its result.
struct Decimal {
    static constexpr int kCapacidade = 420; // the longest fixed form of a double, and a carry
    std::array<char, kCapacidade> digits{};
    int whole = 0;
    int fraction = 0;
    bool negative = false;

    char fractionAt(int i) const { return digits[size_t(whole + i)]; }

    // Zero with `decimals` fraction digits.
    static Decimal zeros(int decimals)
    {
        Decimal d;
        d.fraction = std::clamp(decimals, 0, kCapacidade);
        std::fill(d.digits.begin(), d.digits.begin() + d.fraction, '0');
        return d;
    }

    bool isZero() const
    {
        for (int i = 0; i < whole + fraction; ++i)
            if (digits[size_t(i)] != '0')
                return false;
        return true;
    }

    // Half away from zero to `decimals` fraction digits (the sign stays apart, so this is symmetric).
    Decimal rounded(int decimals) const
    {
        Decimal out = *this;
        decimals = std::clamp(decimals, 0, std::max(0, kCapacidade - whole - 2));
        if (out.fraction <= decimals) {
            std::fill(out.digits.begin() + whole + out.fraction, out.digits.begin() + whole + decimals, '0');
            out.fraction = decimals;
            return out;
        }
        const bool up = out.fractionAt(decimals) >= '5';
        out.fraction = decimals;
        if (!up)
            return out;
        int i = out.whole + out.fraction - 1;
        for (; i >= 0 && out.digits[size_t(i)] == '9'; --i)
            out.digits[size_t(i)] = '0';
        if (i >= 0) {
            ++out.digits[size_t(i)];
        } else {
            std::copy_backward(out.digits.begin(), out.digits.begin() + out.whole + out.fraction,
                               out.digits.begin() + out.whole + out.fraction + 1);
            out.digits[0] = '1';
            ++out.whole;
        }
        return out;
    }
};

// Digits as "123.45" (optionally signed); leading zeros of the integer part are dropped.
Decimal fromPlainText(const char *text, const char *end)
{
    Decimal d;
    if (text < end && *text == '-') {
        d.negative = true;
        ++text;
    }
    while (text < end && *text == '0')
        ++text;
    bool afterPoint = false;
    for (; text < end && d.whole + d.fraction < Decimal::kCapacidade - 1; ++text) {
        if (*text == '.') {
            afterPoint = true;
            continue;
        }
        d.digits[size_t(d.whole + d.fraction)] = *text;
        ++(afterPoint ? d.fraction : d.whole);
    }
    return d;
}

Decimal fromCurrency(const Currency &value)
{
    Decimal d;
    d.negative = value.raw() < 0;
    // Unsigned, so that the most negative value has an absolute value too.
    const uint64_t abs = d.negative ? uint64_t(0) - uint64_t(value.raw()) : uint64_t(value.raw());
    char buffer[24];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, abs);
    const int n = int(res.ptr - buffer);
    const int inteiros = n > Currency::kDecimals ? n - Currency::kDecimals : 0;
    std::copy(buffer, buffer + inteiros, d.digits.begin());
    d.whole = inteiros;
    // The four fraction digits, with the zeros a small value lacks in front.
    const int faltam = Currency::kDecimals - (n - inteiros);
    std::fill(d.digits.begin() + inteiros, d.digits.begin() + inteiros + faltam, '0');
    std::copy(buffer + inteiros, res.ptr, d.digits.begin() + inteiros + faltam);
    d.fraction = Currency::kDecimals;
    return d;
}

// The shortest decimal text that reads back as the same double, as Currency::fromDouble does.
Decimal fromDouble(double value)
{
    char buffer[Decimal::kCapacidade];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc()) {
        const QByteArray texto = QString::number(value, 'f', 0).toLatin1();
        return fromPlainText(texto.constData(), texto.constData() + texto.size());
    }
    return fromPlainText(buffer, res.ptr);
}

// One section of a mask, split into placeholders, the decimal point and literal text.
struct Token {
    enum Kind { Digit, Point, Literal } kind;
    QString text; // the literal, or "0"/"#" for a digit
};

struct Section {
    QList<Token> tokens;
    int integerSlots = 0;
    int integerRequired = 0;
    int fractionSlots = 0;
    int fractionRequired = 0;
    bool grouping = false;
    bool hasPoint = false;
};

QStringList splitSections(const QString &mask)
{
    QStringList sections(1);
    QChar quote;
    for (QChar ch : mask) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += ch;
    }
    return sections;
}

Section parseSection(const QString &mask)
{
    Section s;
    bool seenRequired = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar ch = mask.at(i);
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = mask.indexOf(ch, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            s.tokens.append({Token::Literal, mask.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (ch == u'0' || ch == u'#') {
            s.tokens.append({Token::Digit, QString(ch)});
            if (s.hasPoint) {
                ++s.fractionSlots;
                if (ch == u'0')
                    s.fractionRequired = s.fractionSlots;
            } else {
                ++s.integerSlots;
                seenRequired = seenRequired || ch == u'0';
                if (seenRequired)
                    ++s.integerRequired;
            }
        } else if (ch == u'.' && !s.hasPoint) {
            s.hasPoint = true;
            s.tokens.append({Token::Point, QString()});
        } else if (ch == u',') {
            s.grouping = true;
        } else {
            s.tokens.append({Token::Literal, QString(ch)});
        }
    }
    return s;
}

// A mask split into its sections once; positive, negative (when given) and zero (when given).
struct Mask {
    Section positive;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

Mask parseMask(const QString &text)
{
    const QStringList sections = splitSections(text);
    Mask m{parseSection(sections.at(0)), {}, {}};
    if (sections.size() > 1 && !sections.at(1).isEmpty())
        m.negative = parseSection(sections.at(1));
    if (sections.size() > 2 && !sections.at(2).isEmpty())
        m.zero = parseSection(sections.at(2));
    return m;
}

// Programs format with a handful of masks, millions of times: each is parsed once per thread.
const Mask &cachedMask(const QString &text)
{
    thread_local QHash<QString, Mask> cache;
    auto it = cache.constFind(text);
    if (it == cache.constEnd()) {
        if (cache.size() > 256) // a program building masks on the fly must not grow without end
            cache.clear();
        it = cache.insert(text, parseMask(text));
    }
    return *it;
}

// Writes the integer digits whose positions (counted from the right, 0-based) are in [from, to].
void putIntegerDigits(QString &out, const char *digits, int count, qsizetype from, qsizetype to,
                      const Section &s, const FormatSettings &fs)
{
    for (qsizetype pos = to; pos >= from; --pos) {
        if (pos >= count)
            continue;
        out += QLatin1Char(digits[count - 1 - pos]);
        if (s.grouping && pos > 0 && pos % 3 == 0)
            out += fs.thousandSeparator;
    }
}

void applySection(QString &out, const Section &s, const Decimal &value, const FormatSettings &fs)
{
    // The integer digits, with the zeros the mask requires in front.
    std::array<char, Decimal::kCapacidade + 64> digitos;
    const int zeros = std::max(0, std::min(s.integerRequired, 64) - value.whole);
    std::fill(digitos.begin(), digitos.begin() + zeros, '0');
    std::copy(value.digits.begin(), value.digits.begin() + value.whole, digitos.begin() + zeros);
    const int count = zeros + value.whole;
    int shownFraction = value.fraction;
    while (shownFraction > s.fractionRequired && value.fractionAt(shownFraction - 1) == '0')
        --shownFraction;

    out.reserve(out.size() + count + shownFraction + 8);
    if (value.negative)
        out += u'-';
    int integerIndex = 0;
    int fractionIndex = 0;
    bool afterPoint = false;
    for (const Token &t : s.tokens) {
        if (t.kind == Token::Literal) {
            out += t.text;
        } else if (t.kind == Token::Point) {
            // Without integer placeholders (".00") the integer digits still appear before the point.
            if (s.integerSlots == 0)
                putIntegerDigits(out, digitos.data(), count, 0, count, s, fs);
            if (shownFraction > 0)
                out += fs.decimalSeparator;
            afterPoint = true;
        } else if (afterPoint) {
            if (fractionIndex < shownFraction)
                out += QLatin1Char(value.fractionAt(fractionIndex));
            ++fractionIndex;
        } else {
            const qsizetype pos = s.integerSlots - 1 - integerIndex;
            // The first placeholder takes every digit the mask has no room for.
            putIntegerDigits(out, digitos.data(), count, pos, integerIndex == 0 ? count : pos, s, fs);
            ++integerIndex;
        }
    }
}

void formatDecimal(QString &out, const QString &maskText, const Decimal &value, const FormatSettings &fs)
{
    const Mask &mask = cachedMask(maskText);
    const bool useNegative = value.negative && mask.negative;
    const Section *s = useNegative ? &*mask.negative : &mask.positive;
    Decimal shown = value.rounded(s->fractionSlots);
    if (useNegative)
        shown.negative = false; // the negative section writes its own sign, if any
    if (shown.isZero()) {
        // A value that rounds to zero is zero: no "-0,00", and the zero section when there is one.
        if (mask.zero) {
            s = &*mask.zero;
            shown = Decimal::zeros(s->fractionSlots);
        } else if (useNegative) {
            s = &mask.positive;
            shown = Decimal::zeros(s->fractionSlots);
        }
        shown.negative = false;
    }
    applySection(out, *s, shown, fs);
}

// The general form an empty mask gives: shortest digits, the settings' decimal point.
void generalForm(QString &out, const Decimal &value, const FormatSettings &fs)
{
    int fraction = value.fraction;
    while (fraction > 0 && value.fractionAt(fraction - 1) == '0')
        --fraction;
    out.reserve(out.size() + value.whole + fraction + 3);
    if (value.negative && !value.isZero())
        out += u'-';
    if (value.whole == 0)
        out += u'0';
    for (int i = 0; i < value.whole; ++i)
        out += QLatin1Char(value.digits[size_t(i)]);
    if (fraction > 0)
        out += fs.decimalSeparator;
    for (int i = 0; i < fraction; ++i)
        out += QLatin1Char(value.fractionAt(i));
}

void formatTo(QString &out, const QString &mask, const Decimal &d, const FormatSettings &fs)
{
    if (mask.isEmpty())
        generalForm(out, d, fs);
    else
        formatDecimal(out, mask, d, fs);
}

} // namespace

void appendFormatFloat(QString &out, const QString &mask, double value, const FormatSettings &fs)
{
    if (std::isnan(value))
        out += QLatin1StringView("NAN");
    else if (std::isinf(value))
        out += value < 0 ? QLatin1StringView("-INF") : QLatin1StringView("INF");
    else
        formatTo(out, mask, fromDouble(value), fs);
}

void appendFormatFloat(QString &out, const QString &mask, const Currency &value, const FormatSettings &fs)
{
    formatTo(out, mask, fromCurrency(value), fs);
}

QString formatFloat(const QString &mask, double value, const FormatSettings &fs)
{
    QString out;
    appendFormatFloat(out, mask, value, fs);
    return out;
}

QString formatFloat(const QString &mask, const Currency &value, const FormatSettings &fs)
{
    QString out;
    appendFormatFloat(out, mask, value, fs);
    return out;
}

QString formatMoney(const Currency &value, const FormatSettings &fs)
{
    return formatFloat(QStringLiteral("#,##0.00"), value, fs);
}

int strToIntDef(const QString &text, int def)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : def;
}

qint64 strToInt64Def(const QString &text, qint64 def)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? v : def;
}

double strToFloatDef(const QString &text, double def)
{
    // Currency::tryParse settles which separator is the decimal point; the digits are then read
    // in full so that values with more than four decimals keep them.
    Currency check;
    if (!Currency::tryParse(text, check))
        return def;
    QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2);
    t.remove(u' ');
    const qsizetype comma = t.lastIndexOf(u',');
    const qsizetype dot = t.lastIndexOf(u'.');
    const bool commaIsPoint = comma > dot && t.count(u',') == 1;
    const bool dotIsPoint = dot > comma && t.count(u'.') == 1;
    QString canonical;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if ((ch == u',' && commaIsPoint) || (ch == u'.' && dotIsPoint))
            canonical += u'.';
        else if (ch != u',' && ch != u'.')
            canonical += ch;
    }
    bool ok = false;
    const double v = canonical.toDouble(&ok);
    return ok ? v : def;
}

Currency strToCurrDef(const QString &text, const Currency &def)
{
    Currency v;
    return Currency::tryParse(text, v) ? v : def;
}

} // namespace base
