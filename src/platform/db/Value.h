// Conversions between the values callers give and read and the form a dataset stores.
//
// Storage form, one QVariant per value (an invalid QVariant is NULL):
//   String, Memo -> QString         SmallInt, Integer, BigInt -> qlonglong
//   Numeric      -> qlonglong holding value * 10^scale (exact)
//   Double -> double   Date -> QDate   Time -> QTime   DateTime -> QDateTime
//   Boolean -> bool    Blob, Bytes -> QByteArray
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Driver.h"
#include "platform/db/Types.h"

#include <QDateTime>
#include <QVariant>

namespace db::value {

// Converts a caller's value (int, qlonglong, double, QString, base::Currency, QDate, QTime,
// QDateTime, bool, QByteArray) into the storage form of `def`. Text is read the pt-BR way
// ("1.234,56", "31/12/2024"). Throws DatabaseError naming the field when it does not fit.
QVariant toStorage(const FieldDef &def, const QVariant &value);

// The value in the form a grid or a report wants: Numeric as base::Currency (as double when it
// has more than four decimals), everything else as stored.
QVariant natural(const FieldDef &def, const QVariant &stored);

// Typed reads. NULL reads as empty text, 0, a null date or false, as the programs expect.
// Text of numbers and dates is the pt-BR form: "1234,5", "31/12/2024", "31/12/2024 10:20:30".
QString asString(const FieldDef &def, const QVariant &stored);
qint64 asInt64(const FieldDef &def, const QVariant &stored);
double asFloat(const FieldDef &def, const QVariant &stored);
base::Currency asCurrency(const FieldDef &def, const QVariant &stored);
QDateTime asDateTime(const FieldDef &def, const QVariant &stored);
QTime asTime(const FieldDef &def, const QVariant &stored);
bool asBoolean(const FieldDef &def, const QVariant &stored);
QByteArray asBytes(const FieldDef &def, const QVariant &stored);

// A parameter value from a caller's value, its kind taken from the value's own type.
ParamValue paramFrom(const QVariant &value);

// Compares two stored values of the same field: <0, 0, >0; NULL sorts first.
int compare(const FieldDef &def, const QVariant &a, const QVariant &b);

} // namespace db::value
