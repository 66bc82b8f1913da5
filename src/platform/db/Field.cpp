// Typed access to a dataset's field and to a query parameter.
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

namespace db {

namespace {
// Gives typed reads and writes over values that stay in their storage form until asked for. A
// field read takes the current row's stored value from the dataset and converts it by the field's
// definition; a write converts the other way and hands the result to the dataset. A parameter
// holds its own kind, scale and data instead, and borrows the same converters by building a
// temporary definition.
const QVariant kNull;
}

const FieldDef &Field::def() const
{
    return m_dataset.defAt(m_index);
}

void Field::setRequired(bool required)
{
    // Changes the dataset's own definition, so every Field of this column sees it. The index is
    // not range-checked here.
    m_dataset.m_defs[size_t(m_index)].required = required;
}

const QVariant &Field::stored() const
{
    const QVariant *v = m_dataset.currentStored(m_index);
    // The shared null gives the returned reference something lasting to point at when the dataset
    // has no current value.
    return v ? *v : kNull;
}

bool Field::isNull() const { return !stored().isValid(); }
QVariant Field::value() const { return value::natural(def(), stored()); }
QString Field::asString() const { return value::asString(def(), stored()); }
// Suits values within int's range; asInt64 keeps all 64 bits.
int Field::asInteger() const { return int(value::asInt64(def(), stored())); }
qint64 Field::asInt64() const { return value::asInt64(def(), stored()); }
double Field::asFloat() const { return value::asFloat(def(), stored()); }
base::Currency Field::asCurrency() const { return value::asCurrency(def(), stored()); }
QDateTime Field::asDateTime() const { return value::asDateTime(def(), stored()); }
QDate Field::asDate() const { return value::asDateTime(def(), stored()).date(); }
QTime Field::asTime() const { return value::asTime(def(), stored()); }
bool Field::asBoolean() const { return value::asBoolean(def(), stored()); }
QByteArray Field::asBytes() const { return value::asBytes(def(), stored()); }

void Field::setValue(const QVariant &value)
{
    m_dataset.setStored(m_index, value::toStorage(def(), value));
}

QVariant Param::value() const
{
    FieldDef def;
    // Type and scale are all that is filled in; name and size keep their defaults.
    def.type = m_value.type;
    def.scale = m_value.scale;
    return value::natural(def, m_value.data);
}

QString Param::asString() const
{
    FieldDef def;
    def.type = m_value.type;
    def.scale = m_value.scale;
    return value::asString(def, m_value.data);
}

qint64 Param::asInteger() const
{
    FieldDef def;
    def.type = m_value.type;
    def.scale = m_value.scale;
    return value::asInt64(def, m_value.data);
}

void Param::setValue(const QVariant &value)
{
    // An invalid value goes through clear() so that the parameter keeps its kind.
    if (!value.isValid()) {
        clear();
        return;
    }
    m_value = value::paramFrom(value);
}

void Param::setAsString(const QString &v) { m_value = ParamValue{FieldType::String, 0, v}; }
void Param::setAsInteger(qint64 v) { m_value = ParamValue{FieldType::BigInt, 0, qlonglong(v)}; }
void Param::setAsFloat(double v) { m_value = ParamValue{FieldType::Double, 0, v}; }
// Goes through setValue because the scale has to come from paramFrom; the setters around it store
// scale 0.
void Param::setAsCurrency(const base::Currency &v) { setValue(QVariant::fromValue(v)); }
// An invalid date becomes a NULL that is still of kind Date.
void Param::setAsDate(const QDate &v) { m_value = ParamValue{FieldType::Date, 0, v.isValid() ? QVariant(v) : QVariant()}; }
void Param::setAsTime(const QTime &v) { m_value = ParamValue{FieldType::Time, 0, v.isValid() ? QVariant(v) : QVariant()}; }
void Param::setAsDateTime(const QDateTime &v)
{
    m_value = ParamValue{FieldType::DateTime, 0, v.isValid() ? QVariant(v) : QVariant()};
}
void Param::setAsBoolean(bool v) { m_value = ParamValue{FieldType::Boolean, 0, v}; }
void Param::setAsMemo(const QString &v) { m_value = ParamValue{FieldType::Memo, 0, v}; }
void Param::setAsBlob(const QByteArray &v) { m_value = ParamValue{FieldType::Blob, 0, v}; }

} // namespace db
