// The validator of number fields by their column's type.
#include "platform/ui/ValidadorNumero.h"

#include "platform/base/Currency.h"
#include "platform/base/Error.h"
#include "platform/db/Value.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <limits>

namespace ui {

namespace {

// The most integer digits a column keeps: a Numeric is an exact 64-bit integer of its scale,
// read through Currency's four decimals up to that scale.
int digitosInteiros(const db::FieldDef &def)
{
    // This is only a digit count: 99999 passes for a SmallInt here and is turned down by
    // cabeNoInteiro. A Numeric of scale 6 keeps 18 - 6 = 12 integer digits.
    switch (def.type) {
    case db::FieldType::SmallInt: return 5;
    case db::FieldType::Integer: return 10;
    case db::FieldType::Numeric: return def.scale <= base::Currency::kDecimals ? 14 : 18 - def.scale;
    default: return 18;
    }
}

bool cabeNoInteiro(const db::FieldDef &def, const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    if (!ok)
        return true; // a lone sign: still on its way
    if (def.type == db::FieldType::SmallInt)
        return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
    if (def.type == db::FieldType::Integer)
        return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    return true;
}

} // namespace

ValidadorNumero::ValidadorNumero(const db::FieldDef &def, QObject *parent) : QValidator(parent), m_def(def) {}

QValidator::State ValidadorNumero::validate(QString &input, int &) const
{
    const QString texto = input.trimmed();
    // Intermediate lets the user clear the field before typing a new number.
    if (texto.isEmpty())
        return Intermediate;
    static const QRegularExpression inteiro(QStringLiteral("^[+-]?\\d*$"));
    // Dots may stand anywhere before the single optional comma, since they are just dropped when
    // counting digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[\\d.]*(,\\d*)?$"));
    const bool semDecimais = db::isIntegerType(m_def.type);
    if (!(semDecimais ? inteiro : decimal).match(texto).hasMatch())
        return Invalid;
    // For "1.234,56" this takes "1.234" and then strips it to "1234", four digits.
    QString digitos = texto.section(QLatin1Char(','), 0, 0);
    digitos.remove(QRegularExpression(QStringLiteral("[^\\d]")));
    // Leading zeros do not use up the limit: "007" counts as one digit, and a lone "0" is kept.
    while (digitos.startsWith(QLatin1Char('0')) && digitos.size() > 1)
        digitos.remove(0, 1);
    // The count runs first, so the text reaching cabeNoInteiro is short enough for 64 bits.
    if (digitos.size() > digitosInteiros(m_def) || (semDecimais && !cabeNoInteiro(m_def, texto)))
        return Invalid;
    try {
        // Called only to see whether the conversion throws; its result is dropped.
        db::value::toStorage(m_def, texto);
    } catch (const base::Error &) {
        // Invalid would make the line edit refuse the keystroke, while Intermediate lets the user
        // go on typing.
        return Intermediate;
    }
    return Acceptable;
}

void campoNumerico(QLineEdit *edit, int decimais)
{
    db::FieldDef def;
    def.name = edit->objectName();
    // Without decimals the field is a BigInt, which gets the default limit of 18 digits.
    def.type = decimais > 0 ? db::FieldType::Numeric : db::FieldType::BigInt;
    def.scale = decimais;
    // setValidator takes no ownership; the edit as parent deletes the validator.
    edit->setValidator(new ValidadorNumero(def, edit));
}

} // namespace ui
