// Lookup combo box over a dataset model.
#include "platform/ui/LookupCombo.h"

#include "platform/ui/DatasetModel.h"
#include "platform/ui/Enums.h"

namespace ui {

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_wanted = fieldValue();
        emit edited();
    });
}

void LookupCombo::setListSource(DatasetModel *list, const QString &keyField, const QString &listField)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    setModel(list);
    connect(list, &QAbstractItemModel::modelReset, this, &LookupCombo::listChanged);
    listChanged();
}

void LookupCombo::listChanged()
{
    if (!m_list)
        return;
    m_keyColumn = m_list->columnOf(m_keyField);
    const int listColumn = m_list->columnOf(m_listField);
    if (listColumn >= 0)
        setModelColumn(listColumn);
    setFieldValue(m_wanted);
}

QVariant LookupCombo::fieldValue() const
{
    if (!m_list || m_keyColumn < 0 || currentIndex() < 0)
        return {};
    return m_list->index(currentIndex(), m_keyColumn).data(ColumnRole);
}

void LookupCombo::setFieldValue(const QVariant &value)
{
    m_wanted = value;
    int found = -1;
    if (m_list && m_keyColumn >= 0 && !value.isNull()) {
        for (int row = 0; row < m_list->rowCount() && found < 0; ++row) {
            const QVariant key = m_list->index(row, m_keyColumn).data(ColumnRole);
            if (!key.isNull() && key.toString() == value.toString())
                found = row;
        }
    }
    setCurrentIndex(found);
}

} // namespace ui
