// Lookup combo box: shows the list field of a list source and stores the key field.
#pragma once

#include "platform/ui/FieldEditor.h"

#include <QComboBox>
#include <QStringList>

class QCompleter;
class QIdentityProxyModel;

namespace ui {

class DatasetModel;
class FiltroDaLista;
class TextoDaLista;

class LookupCombo : public QComboBox, public FieldEditor {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // The rows to choose from, the field stored (key) and the field shown (list).
    void setListSource(DatasetModel *list, const QString &keyField, const QString &listField);
    // Each row shown as the texts of `fields` joined by `separator` ("SÃO PAULO - SP").
    void setListFields(const QStringList &fields, const QString &separator);
    // A long list the user finds the row in by typing: the rows holding what was typed, in any
    // case and with or without accents, drop down as it is typed, and a whole key typed (a
    // city's IBGE code) chooses its row at once. What matches nothing is dropped on leaving.
    void setSearchable(bool on);

    // The chosen row's key; null when nothing is chosen.
    QVariant fieldValue() const override;
    // Chooses the row whose key equals `value` (nothing when none does).
    void setFieldValue(const QVariant &value) override;

signals:
    void edited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void listChanged();
    void typed(const QString &text);
    void choose(int row);

    DatasetModel *m_list = nullptr;
    int m_keyColumn = -1;
    QString m_keyField;
    QString m_listField;
    QVariant m_wanted; // the key to show again once the list is (re)loaded
    TextoDaLista *m_texts = nullptr;
    FiltroDaLista *m_filter = nullptr;
    QCompleter *m_completer = nullptr;
};

} // namespace ui
