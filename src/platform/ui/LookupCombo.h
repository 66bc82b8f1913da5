// Lookup combo box: shows the list field of a list source and stores the key field.
#pragma once

#include "platform/ui/FieldEditor.h"

#include <QComboBox>

namespace ui {

class DatasetModel;

class LookupCombo : public QComboBox, public FieldEditor {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // The rows to choose from, the field stored (key) and the field shown (list).
    void setListSource(DatasetModel *list, const QString &keyField, const QString &listField);

    // The chosen row's key; null when nothing is chosen.
    QVariant fieldValue() const override;
    // Chooses the row whose key equals `value` (nothing when none does).
    void setFieldValue(const QVariant &value) override;

signals:
    void edited();

private:
    void listChanged();

    DatasetModel *m_list = nullptr;
    int m_keyColumn = -1;
    QString m_keyField;
    QString m_listField;
    QVariant m_wanted; // the key to show again once the list is (re)loaded
};

} // namespace ui
