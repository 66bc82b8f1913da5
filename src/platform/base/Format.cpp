// pt-BR FormatFloat masks and number parsing on exact decimal digits (dates are in FormatDate.cpp).
#include "platform/base/Format.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace base {

const FormatSettings &FormatSettings::ptBR()
{
    static const FormatSettings settings;
    return settings;
}

namespace {

// An absolute decimal value as digit text: integer digits without leading zeros ("" for zero)
// and every fraction digit, so masks round the value the user sees and not a binary neighbour.
struct Decimal {
    QString whole;
    QString fraction;
    bool negative = false;

    bool isZero() const
    {
        auto allZero = [](const QString &s) {
            for (QChar ch : s)
                if (ch != u'0')
                    return false;
            return true;
        };
        return allZero(whole) && allZero(fraction);
    }

    // Half away from zero to `decimals` fraction digits (the sign stays apart, so this is symmetric).
    Decimal rounded(int decimals) const
    {
        Decimal out = *this;
        if (out.fraction.size() <= decimals) {
            out.fraction = out.fraction.leftJustified(decimals, u'0');
            return out;
        }
        const bool up = out.fraction.at(decimals) >= u'5';
        out.fraction.truncate(decimals);
        if (!up)
            return out;
        QString digits = out.whole + out.fraction;
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits.at(i) == u'9'; --i)
            digits[i] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(u'1');
        out.whole = digits.left(digits.size() - decimals);
        out.fraction = digits.right(decimals);
        return out;
    }
};

Decimal fromPlainText(QString text)
{
    Decimal d;
    if (text.startsWith(u'-')) {
        d.negative = true;
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    d.whole = point < 0 ? text : text.left(point);
    d.fraction = point < 0 ? QString() : text.mid(point + 1);
    while (d.whole.startsWith(u'0'))
        d.whole.remove(0, 1);
    return d;
}

Decimal fromCurrency(const Currency &value)
{
    Decimal d;
    d.negative = value.raw() < 0;
    // Unsigned, so that the most negative value has an absolute value too.
    const uint64_t abs = d.negative ? uint64_t(0) - uint64_t(value.raw()) : uint64_t(value.raw());
    if (abs >= uint64_t(Currency::kScale))
        d.whole = QString::number(abs / uint64_t(Currency::kScale));
    d.fraction = QString::number(abs % uint64_t(Currency::kScale)).rightJustified(Currency::kDecimals, u'0');
    return d;
}

// The shortest decimal text that reads back as the same double, as Currency::fromDouble does.
Decimal fromDouble(double value)
{
    char buffer[400];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return fromPlainText(QString::number(value, 'f', 0));
    return fromPlainText(QString::fromLatin1(buffer, int(res.ptr - buffer)));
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

// Writes the integer digits whose positions (counted from the right, 0-based) are in [from, to].
void putIntegerDigits(QString &out, const QString &digits, qsizetype from, qsizetype to,
                      const Section &s, const FormatSettings &fs)
{
    for (qsizetype pos = to; pos >= from; --pos) {
        if (pos >= digits.size())
            continue;
        out += digits.at(digits.size() - 1 - pos);
        if (s.grouping && pos > 0 && pos % 3 == 0)
            out += fs.thousandSeparator;
    }
}

QString applySection(const Section &s, const Decimal &value, const FormatSettings &fs)
{
    QString digits = value.whole;
    if (digits.size() < s.integerRequired)
        digits = digits.rightJustified(s.integerRequired, u'0');
    qsizetype shownFraction = value.fraction.size();
    while (shownFraction > s.fractionRequired && value.fraction.at(shownFraction - 1) == u'0')
        --shownFraction;

    QString out;
    out.reserve(digits.size() + (digits.size() / 3) + s.tokens.size() + 2);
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
                putIntegerDigits(out, digits, 0, digits.size(), s, fs);
            if (shownFraction > 0)
                out += fs.decimalSeparator;
            afterPoint = true;
        } else if (afterPoint) {
            if (fractionIndex < shownFraction)
                out += value.fraction.at(fractionIndex);
            ++fractionIndex;
        } else {
            const qsizetype pos = s.integerSlots - 1 - integerIndex;
            // The first placeholder takes every digit the mask has no room for.
            putIntegerDigits(out, digits, pos, integerIndex == 0 ? digits.size() : pos, s, fs);
            ++integerIndex;
        }
    }
    return out;
}

// A mask split into its sections and parsed. The text writers format millions of fields with a
// handful of masks, so each mask is parsed once per thread and kept.
struct ParsedMask {
    QList<Section> sections;
    bool hasNegative = false;
    bool hasZero = false;
    // For a plain mask ("0", "#0", "#0.00", "0.000000": one section, one required integer digit,
    // every decimal required, nothing else) its number of decimals; otherwise -1.
    int plainDecimals = -1;
};

int plainDecimals(const QStringList &sections, const Section &s)
{
    if (sections.size() != 1 || s.grouping || s.integerRequired != 1 || s.fractionRequired != s.fractionSlots)
        return -1;
    for (const Token &t : s.tokens)
        if (t.kind == Token::Literal)
            return -1;
    return s.fractionSlots;
}

const ParsedMask &parsedMask(const QString &mask)
{
    thread_local QHash<QString, ParsedMask> cache;
    // The same mask object comes again and again (a writer's mask in force): no hashing for it.
    // `last` is set at every return, so no insert or clear can leave it pointing at a freed entry.
    thread_local QString lastMask;
    thread_local const ParsedMask *last = nullptr;
    if (last && mask.isSharedWith(lastMask) && mask.constData() == lastMask.constData()
        && mask.size() == lastMask.size())
        return *last;
    lastMask = mask;
    const auto found = cache.constFind(mask);
    if (found != cache.constEnd())
        return *(last = &*found);
    if (cache.size() >= 256) // masks built from data must not grow it without bound
        cache.clear();
    ParsedMask p;
    const QStringList sections = splitSections(mask);
    for (const QString &section : sections)
        p.sections.append(parseSection(section));
    p.hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    p.hasZero = sections.size() > 2 && !sections.at(2).isEmpty();
    p.plainDecimals = plainDecimals(sections, p.sections.at(0));
    return *(last = &*cache.insert(mask, p));
}

QString formatDecimal(const QString &mask, Decimal value, const FormatSettings &fs)
{
    const ParsedMask &p = parsedMask(mask);
    const bool useNegative = value.negative && p.hasNegative;
    const Section *s = &p.sections.at(useNegative ? 1 : 0);
    Decimal shown = value.rounded(s->fractionSlots);
    if (useNegative)
        shown.negative = false; // the negative section writes its own sign, if any
    if (shown.isZero()) {
        // A value that rounds to zero is zero: no "-0,00", and the zero section when there is one.
        if (p.hasZero) {
            s = &p.sections.at(2);
            shown = Decimal().rounded(s->fractionSlots);
        } else if (useNegative) {
            s = &p.sections.at(0);
            shown = Decimal().rounded(s->fractionSlots);
        }
        shown.negative = false;
    }
    return applySection(*s, shown, fs);
}

// `value` rounded half away from zero to `decimals` decimals, with at least one integer digit,
// written at `out` (room for kPlainNumberMax characters); the number of characters written.
// With `Kept` decimals of the value's own: every divisor a constant, so no division instruction.
template <int Kept>
qsizetype plainCurrencyKept(char *out, const Currency &value, int decimals, char separator)
{
    constexpr uint64_t pow10[] = {1, 10, 100, 1000, 10000};
    constexpr uint64_t scale = pow10[Currency::kDecimals - Kept];
    const bool negative = value.raw() < 0;
    // Unsigned, so that the most negative value has an absolute value too.
    const uint64_t abs = negative ? uint64_t(0) - uint64_t(value.raw()) : uint64_t(value.raw());
    uint64_t units = abs / scale;
    if ((abs % scale) * 2 >= scale)
        ++units;
    const uint64_t whole = units / pow10[Kept];
    uint64_t fraction = units % pow10[Kept];
    char *p = out;
    if (negative && units != 0)
        *p++ = '-';
    p = std::to_chars(p, p + 24, whole).ptr;
    if (decimals > 0) {
        *p++ = separator;
        for (int i = Kept - 1; i >= 0; --i) {
            p[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        p += Kept;
        for (int extra = decimals - Kept; extra > 0; --extra)
            *p++ = '0';
    }
    return p - out;
}

qsizetype plainCurrency(char *out, const Currency &value, int decimals, char separator)
{
    static_assert(Currency::kDecimals == 4);
    switch (std::min(decimals, Currency::kDecimals)) {
    case 4:
        return plainCurrencyKept<4>(out, value, decimals, separator);
    case 3:
        return plainCurrencyKept<3>(out, value, decimals, separator);
    case 2:
        return plainCurrencyKept<2>(out, value, decimals, separator);
    case 1:
        return plainCurrencyKept<1>(out, value, decimals, separator);
    default:
        return plainCurrencyKept<0>(out, value, decimals, separator);
    }
}

// "-"? whole "," decimals from the run [kept, end) whose first `wholeDigits` are the whole part.
qsizetype plainFrom(char *out, const char *kept, const char *end, qsizetype wholeDigits, bool negative, char separator)
{
    char *o = out;
    const bool zero = std::all_of(kept, end, [](char c) { return c == '0'; });
    if (negative && !zero)
        *o++ = '-';
    o = std::copy(kept, kept + wholeDigits, o);
    if (end > kept + wholeDigits) {
        *o++ = separator;
        o = std::copy(kept + wholeDigits, end, o);
    }
    return o - out;
}

// The shortest digits that read back as `value`, rounded half away from zero to `decimals`
// decimals; -1 when the value does not fit the buffer (the general path takes it).
qsizetype plainDouble(char *out, double value, int decimals, char separator)
{
    // Most values carry no more decimals than asked (amounts, rates and quantities typed with
    // their decimals): their product by the power of ten is then a whole number, and the shortest
    // digits rounded would give that same number, so it is written directly.
    static constexpr double escala[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals >= 0 && decimals < int(std::size(escala))) {
        const double escalado = value * escala[decimals];
        const double absEscalado = std::fabs(escalado);
        // A product such as 0,21 × 3 lies a few units of its last bit from its decimal value.
        // Below 2^32 that distance is under 1e-5 of the last decimal asked, so when the product
        // is not near a half the shortest digits round to the product's own nearest whole number.
        // Below 2^50 the whole part converts exactly, so no library rounding call is needed.
        if (absEscalado < 0x1p50) {
            const int64_t truncado = int64_t(escalado);
            const double fracao = std::fabs(escalado - double(truncado));
            if (fracao == 0 || (absEscalado < 0x1p32 && std::fabs(fracao - 0.5) > 1e-4)) {
                const int64_t inteiro = fracao > 0.5 ? truncado + (escalado < 0 ? -1 : 1) : truncado;
                const uint64_t abs = inteiro < 0 ? uint64_t(-inteiro) : uint64_t(inteiro);
                // Written from the last decimal backwards: the decimals come out padded and the
                // divisions are by ten alone (in 32 bits for the usual amounts). The digits end in
                // the middle of the buffer, so that they are moved to `out` (kPlainNumberMax
                // characters) in one block of a fixed size.
                char digitos[64];
                char *const fim = digitos + 32;
                char *q = fim;
                const auto escreve = [&](auto resto) {
                    for (int i = 0; i < decimals; ++i, resto /= 10)
                        *--q = char('0' + resto % 10);
                    if (decimals > 0)
                        *--q = separator;
                    do {
                        *--q = char('0' + resto % 10);
                        resto /= 10;
                    } while (resto != 0);
                };
                if (abs <= 0xFFFFFFFFu)
                    escreve(uint32_t(abs));
                else
                    escreve(abs);
                if (inteiro < 0)
                    *--q = '-';
                std::memcpy(out, q, 32);
                return fim - q;
            }
        }
    }
    char digits[64];
    const auto res = std::to_chars(digits, digits + 40, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return -1;
    const char *begin = digits;
    const char *end = res.ptr;
    const bool negative = *begin == '-';
    if (negative)
        ++begin;
    const char *point = std::find(begin, end, '.');
    // Whole digits (without leading zeros) and the decimals kept, as one run of digits.
    char kept[64];
    char *k = kept;
    const char *w = begin;
    while (w < point - 1 && *w == '0')
        ++w;
    k = std::copy(w, point, k);
    const qsizetype wholeDigits = k - kept;
    const char *f = point < end ? point + 1 : end;
    for (int i = 0; i < decimals; ++i)
        *k++ = f + i < end ? f[i] : '0';
    if (f + decimals < end && f[decimals] >= '5') {
        char *c = k - 1;
        for (; c >= kept && *c == '9'; --c)
            *c = '0';
        if (c >= kept) {
            ++*c;
        } else {
            std::memmove(kept + 1, kept, size_t(k - kept));
            kept[0] = '1';
            ++k;
            return plainFrom(out, kept, k, wholeDigits + 1, negative, separator);
        }
    }
    return plainFrom(out, kept, k, wholeDigits, negative, separator);
}

// The general form an empty mask gives: shortest digits, the settings' decimal point.
QString generalForm(const Decimal &value, const FormatSettings &fs)
{
    QString fraction = value.fraction;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = value.whole.isEmpty() ? QStringLiteral("0") : value.whole;
    if (!fraction.isEmpty())
        out += fs.decimalSeparator + fraction;
    if (value.negative && !value.isZero())
        out.prepend(u'-');
    return out;
}

} // namespace

QString formatFloat(const QString &mask, double value, const FormatSettings &fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // A plain mask rounds the shortest digits of the value in a buffer of characters: the same
    // digits as the general path below, without its text arithmetic.
    if (!mask.isEmpty() && fs.decimalSeparator.unicode() < 0x80) {
        const int decimals = parsedMask(mask).plainDecimals;
        if (decimals >= 0 && decimals <= 18) {
            char out[kPlainNumberMax];
            const qsizetype n = plainDouble(out, value, decimals, char(fs.decimalSeparator.unicode()));
            if (n >= 0)
                return QString::fromLatin1(out, n);
        }
    }
    const Decimal d = fromDouble(value);
    return mask.isEmpty() ? generalForm(d, fs) : formatDecimal(mask, d, fs);
}

QString formatFloat(const QString &mask, const Currency &value, const FormatSettings &fs)
{
    // Money under a plain mask is formatted straight from its raw value: the same digits as the
    // general path below, without its text arithmetic.
    if (!mask.isEmpty() && fs.decimalSeparator.unicode() < 0x80) {
        const int decimals = parsedMask(mask).plainDecimals;
        if (decimals >= 0 && decimals <= 18) {
            char out[kPlainNumberMax];
            return QString::fromLatin1(out, plainCurrency(out, value, decimals, char(fs.decimalSeparator.unicode())));
        }
    }
    const Decimal d = fromCurrency(value);
    return mask.isEmpty() ? generalForm(d, fs) : formatDecimal(mask, d, fs);
}

QString formatMoney(const Currency &value, const FormatSettings &fs)
{
    return formatFloat(QStringLiteral("#,##0.00"), value, fs);
}

int plainMaskDecimals(const QString &mask)
{
    if (mask.isEmpty())
        return -1;
    const int decimals = parsedMask(mask).plainDecimals;
    return decimals <= 18 ? decimals : -1;
}

qsizetype formatPlain(char *out, const Currency &value, int decimals, char separator)
{
    return plainCurrency(out, value, decimals, separator);
}

qsizetype formatPlain(char *out, double value, int decimals, char separator)
{
    if (std::isnan(value) || std::isinf(value))
        return -1;
    return plainDouble(out, value, decimals, separator);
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
