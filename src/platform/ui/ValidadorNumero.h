// Keeps the text of a number field to what its column can hold: digits, a leading sign, the
// thousands points and one decimal comma where the type has decimals. A keystroke that makes
// anything else is refused as it is typed.
#pragma once

#include "platform/db/Types.h"

#include <QValidator>

class QLineEdit;

namespace ui {

class ValidadorNumero : public QValidator {
    Q_OBJECT
public:
    // `def` is a number field (integers, Numeric, Double).
    ValidadorNumero(const db::FieldDef &def, QObject *parent);

    // Invalid: a character or a size the type cannot hold. Intermediate: a number on its way
    // ("", "-", "1.2" of a thousands group not yet complete). Acceptable: what the field stores.
    State validate(QString &input, int &pos) const override;

private:
    db::FieldDef m_def;
};

// Gives `edit`, a number field not bound to a dataset, the validator of a column with `decimais`
// decimals (0: whole numbers).
void campoNumerico(QLineEdit *edit, int decimais);

} // namespace ui
