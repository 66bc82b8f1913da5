// pt-BR number and date formatting and parsing, as the programs saw it under Brazilian
// regional settings, without touching the process locale.
#pragma once

#include "platform/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace base {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString currencyString = QStringLiteral("R$");

    // The Brazilian defaults; copy and change a field to override per call.
    static const FormatSettings &ptBR();
};

// FormatFloat masks: '0' digit, '#' optional digit, '.' decimal point, ',' thousands grouping,
// "..."/'...' literals, other characters literal (a '%' is printed, not multiplied), up to three
// sections "positive;negative;zero". Rounding is half away from zero on the decimal value.
QString formatFloat(const QString &mask, double value, const FormatSettings &fs = FormatSettings::ptBR());
QString formatFloat(const QString &mask, const Currency &value, const FormatSettings &fs = FormatSettings::ptBR());
// "#,##0.00" shorthand for money shown to users: formatMoney(1234.5) == "1.234,50".
QString formatMoney(const Currency &value, const FormatSettings &fs = FormatSettings::ptBR());

// The plain masks ("0", "#0.00", "0.000": one required integer digit, every decimal required,
// nothing else) written straight into a caller's buffer, for writers of millions of fields: the
// same characters formatFloat gives under such a mask, without building a string.
// The decimals of `mask` when it is plain (0 to 18), otherwise -1.
int plainMaskDecimals(const QString &mask);
// Room a plain number may take: sign, 20 whole digits, separator, 18 decimals.
inline constexpr qsizetype kPlainNumberMax = 64;
// Writes `value` rounded half away from zero to `decimals` (0 to 18) decimals with `separator`
// at `out` (kPlainNumberMax characters) and returns the characters written; for a double, -1 when
// it needs formatFloat's general path (not a finite number, or too large).
qsizetype formatPlain(char *out, const Currency &value, int decimals, char separator);
qsizetype formatPlain(char *out, double value, int decimals, char separator);

// FormatDateTime patterns: d dd ddd dddd ddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// am/pm, '/' and ':' as the settings' separators, "..."/'...' literals; 'm' right after an
// hour is minutes. Day and month names are Portuguese. A null date or time gives "".
QString formatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &fs = FormatSettings::ptBR());
QString formatDateTime(const QString &pattern, const QDate &value, const FormatSettings &fs = FormatSettings::ptBR());
QString formatDateTime(const QString &pattern, const QTime &value, const FormatSettings &fs = FormatSettings::ptBR());

// StrTo*Def: the value of the text, or `def` when it is not one. Numbers accept "1.234,56",
// "1234,56" and "1234.56" (the rules of Currency::tryParse); integers allow surrounding spaces.
int strToIntDef(const QString &text, int def);
qint64 strToInt64Def(const QString &text, qint64 def);
double strToFloatDef(const QString &text, double def);
Currency strToCurrDef(const QString &text, const Currency &def);
// Dates in the settings' short format ("dd/mm/yyyy", also "d/m/yy": two-digit years fall within
// fifty years of Clock::today()); `def` when the text is no valid date.
QDate strToDateDef(const QString &text, const QDate &def, const FormatSettings &fs = FormatSettings::ptBR());

} // namespace base
