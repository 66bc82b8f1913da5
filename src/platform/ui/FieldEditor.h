// What every data-aware control offers its binding: the stored value in and out.
#pragma once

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

} // namespace ui
