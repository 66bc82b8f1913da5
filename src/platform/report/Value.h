// Values inside reports: numbers as exact Currency, default texts and display formats (pt-BR).
#pragma once

#include "platform/base/Currency.h"
#include "platform/report/Template.h"

#include <QVariant>

namespace report {

bool isNumeric(const QVariant &v);
// Numbers, money and numeric text as Currency (four decimals); anything else is zero.
base::Currency toCurrency(const QVariant &v);
QVariant fromCurrency(const base::Currency &c);
bool toBool(const QVariant &v);
// The text of a value as the reports show it without a display format: "1234,5", "05/03/2026".
QString toText(const QVariant &v);
// The text of a value under a display format: "R$ #,##0.00" and other FormatFloat masks,
// Format specifiers ("%2.2n", "%2.2f", "%m", "%d"), date patterns, "Não,Sim" for booleans.
// A value of another type than the format's keeps its default text.
QString formatValue(const QVariant &v, const DisplayFormat &format);
// A number pattern of the templates: "%2.2n" -> "1.234,56", "Total: %2.2m" -> "Total: R$ 1.234,56".
QString formatNumberPattern(const QString &pattern, const base::Currency &value);

} // namespace report
