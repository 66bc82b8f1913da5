// What every data-aware control offers its binding: the stored value in and out.
#pragma once

#include <QString>
#include <QVariant>

namespace ui {

// The value as the field stores it (masked edits without unsaved literals, check boxes as
// 'S'/'N', combo boxes as text or index). A null QVariant is an empty field.
class FieldEditor {
public:
    virtual ~FieldEditor() = default;
    virtual QVariant fieldValue() const = 0;
    virtual void setFieldValue(const QVariant &value) = 0;
};

// The text a control or a grid cell shows for a field's value: money and numbers the pt-BR
// way ("1234,5"), dates "dd/mm/yyyy", blobs "(BLOB)", null as "".
QString displayText(const QVariant &value);

} // namespace ui
