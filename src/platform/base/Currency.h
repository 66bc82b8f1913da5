// Exact money: a fixed-point number with four decimals, as the programs' currency type.
#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace base {

class Currency {
public:
    static constexpr int kDecimals = 4;
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    // Whole units: Currency(10) is 10,0000. Implicit so that `total * 3` and `x == 0` read naturally.
    constexpr Currency(int units) : m_value(int64_t(units) * kScale) {}
    static Currency fromUnits(int64_t units);
    // The raw value in ten-thousandths.
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_value = raw; return c; }
    // A Firebird NUMERIC/DECIMAL: `value` scaled by 10^scale (scale <= 0, e.g. -2 for NUMERIC(18,2)).
    // Digits beyond the fourth decimal are rounded half away from zero.
    static Currency fromScaled(int64_t value, int scale);
    // Rounded half away from zero to four decimals, from the shortest decimal form of the double
    // (so 1.00005 becomes 1,0001 and not 1,0000 through its binary approximation).
    static Currency fromDouble(double value);
    // Accepts "1.234,56", "1234,56", "1234.56", "-0,5", "R$ 10,00" and surrounding spaces;
    // when both separators appear the last one is the decimal point; a single '.' is a decimal
    // point, repeated '.' are thousands separators. Throws base::Error on anything else.
    static Currency fromString(const QString &text);
    // Same rules; returns false instead of throwing.
    static bool tryParse(const QString &text, Currency &out);

    constexpr int64_t raw() const { return m_value; }
    // The value as a Firebird scaled integer, rounded half away from zero when scale < -4.
    int64_t toScaled(int scale) const;
    double toDouble() const { return double(m_value) / double(kScale); }
    // Machine form with a '.' and the decimals that are not zero ("-1234.5", "10").
    QString toString() const;

    // Half away from zero to `decimals` (0..4) places: 2,125 -> 2,13 and -2,125 -> -2,13.
    Currency round(int decimals = 2) const;
    // Drops the digits after `decimals` places, towards zero.
    Currency trunc(int decimals = 2) const;
    Currency abs() const;
    bool isZero() const { return m_value == 0; }
    bool isNegative() const { return m_value < 0; }

    Currency operator-() const;
    Currency &operator+=(const Currency &o);
    Currency &operator-=(const Currency &o);
    // Products and quotients are exact to the fourth decimal, rounded half away from zero.
    Currency &operator*=(const Currency &o);
    Currency &operator/=(const Currency &o);
    friend Currency operator+(Currency a, const Currency &b) { return a += b; }
    friend Currency operator-(Currency a, const Currency &b) { return a -= b; }
    friend Currency operator*(Currency a, const Currency &b) { return a *= b; }
    friend Currency operator/(Currency a, const Currency &b) { return a /= b; }

    friend constexpr bool operator==(const Currency &, const Currency &) = default;
    friend constexpr auto operator<=>(const Currency &, const Currency &) = default;

private:
    int64_t m_value = 0;
};

} // namespace base
