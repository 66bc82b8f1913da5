// Exact money arithmetic: every result is rounded half away from zero to four decimals.
#include "platform/base/Currency.h"

#include "platform/base/Error.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>

namespace base {

namespace {

using i128 = __int128;

// Gives 1 for `n` of 0 or less. The largest power that fits int64_t is 10^18, so callers must not
// ask for more.
constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// num / den rounded half away from zero (den > 0).
i128 roundDiv(i128 num, i128 den)
{
    // C++ division cuts towards zero and the remainder takes the sign of `num`. For -25 / 10, q is
    // -2 and r is -5; twice 5 reaches 10, so the result moves away from zero to -3.
    const i128 q = num / den;
    const i128 r = num % den;
    const i128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= den)
        return num < 0 ? q - 1 : q + 1;
    return q;
}

// The gate from 128-bit results back to the stored 64 bits: it throws instead of wrapping round.
int64_t checked(i128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw Error(QStringLiteral("Valor fora do limite permitido."));
    return int64_t(v);
}

// Parses plain digits with one optional decimal point ('.') into a value scaled by 10^4.
bool parseCanonical(const QString &digits, bool negative, int64_t &out)
{
    i128 whole = 0;
    i128 fraction = 0;
    int fractionDigits = 0;
    bool seenPoint = false;
    bool any = false;
    for (QChar ch : digits) {
        if (ch == u'.') {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (ch < u'0' || ch > u'9')
            return false;
        any = true;
        const int d = ch.unicode() - u'0';
        if (!seenPoint) {
            whole = whole * 10 + d;
            // Stopping here keeps the 128-bit value small enough for the later multiplication by
            // 10000, however many digits the text has.
            if (whole > i128(std::numeric_limits<int64_t>::max()))
                return false;
        } else if (fractionDigits < 18) {
            // Digits after the 18th are checked but not kept. The fifth decimal alone decides a
            // half-away rounding, so they cannot change the result.
            fraction = fraction * 10 + d;
            ++fractionDigits;
        }
    }
    // Refuses an empty text and a lone ".", while ".5" and "5." pass.
    if (!any)
        return false;
    i128 scaled = whole * Currency::kScale;
    // "1.5" has fraction 5 with one digit, so 5 * 1000 is added to 10000. "1.00005" has five
    // digits, so 5 / 10 rounds to 1 and gives 10001.
    if (fractionDigits <= Currency::kDecimals)
        scaled += fraction * pow10(Currency::kDecimals - fractionDigits);
    else
        scaled += roundDiv(fraction, pow10(fractionDigits - Currency::kDecimals));
    if (negative)
        scaled = -scaled;
    // The earlier limit was on whole units; the scaled value needs its own. The sign is applied
    // first so that the lowest int64_t is still accepted.
    if (scaled > std::numeric_limits<int64_t>::max() || scaled < std::numeric_limits<int64_t>::min())
        return false;
    out = int64_t(scaled);
    return true;
}

} // namespace

Currency Currency::fromUnits(int64_t units)
{
    return fromRaw(checked(i128(units) * kScale));
}

Currency Currency::fromScaled(int64_t value, int scale)
{
    if (scale > 0)
        throw Error(QStringLiteral("Escala numérica inválida."));
    // The distance from the source's decimals to four. Scale -2 gives 2, so 1234 becomes 123400
    // (12.34); scale -6 gives -2, so 1234567 is divided by 100 and rounds to 12346 (1.2346).
    const int shift = kDecimals + scale;
    if (shift >= 0)
        return fromRaw(checked(i128(value) * pow10(shift)));
    return fromRaw(checked(roundDiv(value, pow10(-shift))));
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Valor numérico inválido."));
    char buffer[64];
    // A number too long for the buffer in fixed notation, such as 1e300, comes back as an error
    // and not as cut digits.
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        throw Error(QStringLiteral("Valor fora do limite permitido."));
    QString text = QString::fromLatin1(buffer, int(res.ptr - buffer));
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    int64_t raw = 0;
    if (!parseCanonical(text, negative, raw))
        throw Error(QStringLiteral("Valor fora do limite permitido."));
    return fromRaw(raw);
}

bool Currency::tryParse(const QString &input, Currency &out)
{
    QString text = input.trimmed();
    // The currency sign is taken off before the sign of the number: "R$ -5" is read, "-R$ 5" is
    // refused later at the "R".
    if (text.startsWith(QStringLiteral("R$")))
        text = text.mid(2).trimmed();
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1).trimmed();
    } else if (text.startsWith(u'+')) {
        text = text.mid(1).trimmed();
    }
    const qsizetype lastComma = text.lastIndexOf(u',');
    const qsizetype lastDot = text.lastIndexOf(u'.');
    // Stays null when there is no decimal sign: either no separator at all, or one kind repeated,
    // as in "1.234.567".
    QChar decimal;
    if (lastComma >= 0 && lastDot >= 0)
        decimal = lastComma > lastDot ? u',' : u'.';
    else if (lastComma >= 0)
        decimal = text.count(u',') == 1 ? u',' : QChar();
    else if (lastDot >= 0)
        decimal = text.count(u'.') == 1 ? u'.' : QChar();
    // The thousands sign is the one not chosen as decimal. A lone separator always counts as
    // decimal, so "1.234" is a little over one, not a thousand.
    const QChar thousands = decimal == u',' ? u'.' : (decimal == u'.' ? u',' : (lastComma >= 0 ? u',' : u'.'));
    const qsizetype decimalPos = decimal.isNull() ? -1 : text.lastIndexOf(decimal);

    // Thousands separators must group the integer digits by three ("1.234.567").
    const QString integerPart = decimalPos < 0 ? text : text.left(decimalPos);
    if (integerPart.contains(thousands)) {
        // The first group needs one to three characters and the others exactly three:
        // "1234.567,00" is refused. Whether they are digits is checked later by parseCanonical().
        const QStringList groups = integerPart.split(thousands);
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype g = 1; g < groups.size(); ++g)
            if (groups.at(g).size() != 3)
                return false;
    }
    QString canonical;
    canonical.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For "1.234,56" the dot is dropped and the comma at position 5 becomes '.', giving
        // "1234.56". A surplus decimal sign, as in "1.2,3,4", is carried over and makes
        // parseCanonical() fail.
        const QChar ch = text.at(i);
        if (i == decimalPos)
            canonical += u'.';
        else if (ch == thousands && (decimalPos < 0 || i < decimalPos))
            continue;
        else
            canonical += ch;
    }
    int64_t raw = 0;
    if (!parseCanonical(canonical, negative, raw))
        return false;
    // `out` is written only on success; a failed parse leaves the caller's value untouched.
    out = fromRaw(raw);
    return true;
}

Currency Currency::fromString(const QString &text)
{
    Currency c;
    if (!tryParse(text, c))
        throw Error(QStringLiteral("'%1' não é um valor válido.").arg(text));
    return c;
}

int64_t Currency::toScaled(int scale) const
{
    if (scale > 0)
        throw Error(QStringLiteral("Escala numérica inválida."));
    // Scale -2 drops two decimals with rounding: raw 21250 (2.125) becomes 213. Scales below -4
    // only append zeros, which can exceed the limit and throw.
    const int shift = kDecimals + scale;
    if (shift >= 0)
        return checked(roundDiv(m_value, pow10(shift)));
    return checked(i128(m_value) * pow10(-shift));
}

QString Currency::toString() const
{
    const bool negative = m_value < 0;
    // Widened before negating, because the lowest int64_t has no positive counterpart in 64 bits.
    const i128 absValue = negative ? -i128(m_value) : i128(m_value);
    QString whole = QString::number(qulonglong(absValue / kScale));
    // Padding to four digits keeps the place of each one: raw 10050 gives "0050" and so "1.005";
    // without it the text would read 1.5.
    QString frac = QStringLiteral("%1").arg(qulonglong(absValue % kScale), kDecimals, 10, QChar(u'0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString out = negative ? QStringLiteral("-") + whole : whole;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out;
}

Currency Currency::round(int decimals) const
{
    if (decimals >= kDecimals)
        return *this;
    // For two decimals the unit is 100: raw 21250 rounds to 213 units, then 21300. Rounding up can
    // pass the limit, hence checked().
    const int64_t unit = pow10(kDecimals - decimals);
    return fromRaw(checked(roundDiv(m_value, unit) * unit));
}

Currency Currency::trunc(int decimals) const
{
    if (decimals >= kDecimals)
        return *this;
    const int64_t unit = pow10(kDecimals - decimals);
    // Integer division already cuts towards zero, so -21290 gives -21200. The size never grows, so
    // no range check is needed.
    return fromRaw((m_value / unit) * unit);
}

Currency Currency::abs() const
{
    return m_value < 0 ? -*this : *this;
}

Currency Currency::operator-() const
{
    return fromRaw(checked(-i128(m_value)));
}

Currency &Currency::operator+=(const Currency &o)
{
    // The member is assigned only after checked() has passed, so an overflow throws and leaves the
    // old amount in place.
    m_value = checked(i128(m_value) + o.m_value);
    return *this;
}

Currency &Currency::operator-=(const Currency &o)
{
    m_value = checked(i128(m_value) - o.m_value);
    return *this;
}

Currency &Currency::operator*=(const Currency &o)
{
    // Both factors carry the scale, so the product carries it twice and one is divided out: 15000
    // * 22500 / 10000 is 33750, that is 1.5 * 2.25 = 3.375.
    m_value = checked(roundDiv(i128(m_value) * o.m_value, kScale));
    return *this;
}

Currency &Currency::operator/=(const Currency &o)
{
    if (o.m_value == 0)
        throw Error(QStringLiteral("Divisão por zero."));
    // Scaling up before dividing keeps the four decimals: 10 / 3 is 100000 * 10000 / 30000, which
    // rounds to 33333 (3.3333).
    i128 num = i128(m_value) * kScale;
    i128 den = o.m_value;
    // roundDiv() needs a positive divisor, so the sign moves to the numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    m_value = checked(roundDiv(num, den));
    return *this;
}

} // namespace base
