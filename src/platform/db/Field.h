// A field of a dataset (the current row's value with typed access) and a query parameter.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Driver.h"
#include "platform/db/Types.h"

#include <QDateTime>
#include <QVariant>

#include <functional>

namespace db {

class Dataset;

// Reads come from the dataset's current row (the edit buffer while editing); writes need the
// dataset in edit or insert state (calculated fields: inside onCalcFields).
class Field {
public:
    Field(Dataset &dataset, int index) : m_dataset(dataset), m_index(index) {}

    const FieldDef &def() const;
    const QString &fieldName() const { return def().name; }
    FieldType dataType() const { return def().type; }
    int size() const { return def().size; }
    int scale() const { return def().scale; }
    bool required() const { return def().required; }
    void setRequired(bool required);
    bool calculated() const { return def().calculated; }
    int index() const { return m_index; }
    Dataset &dataset() const { return m_dataset; }

    bool isNull() const;
    // The value as a grid or report wants it (Numeric as base::Currency); null QVariant for NULL.
    QVariant value() const;
    QString asString() const;
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    base::Currency asCurrency() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    void setValue(const QVariant &value);
    void setAsString(const QString &v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(qlonglong(v)); }
    void setAsFloat(double v) { setValue(v); }
    void setAsCurrency(const base::Currency &v) { setValue(QVariant::fromValue(v)); }
    void setAsDateTime(const QDateTime &v) { setValue(v); }
    void setAsDate(const QDate &v) { setValue(v); }
    void setAsTime(const QTime &v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsBytes(const QByteArray &v) { setValue(v); }
    void clear() { setValue(QVariant()); }

private:
    const QVariant &stored() const;
    Dataset &m_dataset;
    int m_index;
};

// Handlers of one field, kept by name so that they can be set before the dataset opens.
struct FieldEvents {
    // Runs with the new value already in the field; an exception puts the old value back.
    std::function<void(Field &)> onValidate;
    // Runs after the value changed.
    std::function<void(Field &)> onChange;
};

// A named parameter of a query. It keeps its value and kind until changed, also between
// openings of the query and across changes of its SQL text.
class Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    bool isNull() const { return m_value.isNull(); }
    FieldType dataType() const { return m_value.type; }
    const ParamValue &raw() const { return m_value; }
    QVariant value() const;
    QString asString() const;
    qint64 asInteger() const;

    // The kind follows the value: int -> integer, double, QString, QDate, QTime, QDateTime,
    // bool, QByteArray -> binary blob, base::Currency -> exact NUMERIC with 4 decimals.
    void setValue(const QVariant &value);
    void setAsString(const QString &v);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsCurrency(const base::Currency &v);
    void setAsDate(const QDate &v);
    void setAsTime(const QTime &v);
    void setAsDateTime(const QDateTime &v);
    void setAsBoolean(bool v);
    void setAsMemo(const QString &v);      // text blob
    void setAsBlob(const QByteArray &v);   // binary blob
    // NULL; the kind stays, so the statement still gets a typed NULL.
    void clear() { m_value.data = QVariant(); }

private:
    QString m_name;
    ParamValue m_value;
};

} // namespace db
