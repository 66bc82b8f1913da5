// Binds a data-aware control to a field of a dataset: shows the current row's value and
// writes what the user changed back into the field.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace db {
class Field;
struct FieldDef;
}

namespace ui {

class DataSource;
class FieldEditor;

class FieldLink : public QObject {
    Q_OBJECT
public:
    // `control` is one of the data-aware controls (Edit, Memo, CheckBox, ComboBox, LookupCombo,
    // ImageBox); the link lives as long as the control. Typing into it puts the dataset in
    // edit state (or inserts into an empty one); the value reaches the field when the control
    // loses focus and in any case before the row is posted.
    FieldLink(DataSource &source, const QString &field, QWidget *control);

    const QString &fieldName() const { return m_field; }
    // The field in the open dataset; null while it is closed.
    const db::Field *field() const;
    // Writes a pending change into the field now.
    void updateRecord();
    // Shows the field's current value (dropping what was typed and not written).
    void showValue();
    // Read-only links show the value and never write.
    void setReadOnly(bool on) { m_readOnly = on; }

private slots:
    void edited();

private:
    // A number field's edit takes only what its column can hold, once the column is known.
    void validaPeloTipo(const db::FieldDef &def);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A window may give back its data sources before its controls: the link then goes quiet.
    QPointer<DataSource> m_source;
    QString m_field;
    QPointer<QWidget> m_control;
    FieldEditor *m_editor = nullptr;
    bool m_pending = false;
    bool m_showing = false;
    bool m_entering = false; // the user's first change is putting the dataset in edit state
    bool m_readOnly = false;
    bool m_validado = false;
};

// Binds `control` to `field` and returns the link (owned by the control).
FieldLink *bindField(DataSource &source, const QString &field, QWidget *control);

} // namespace ui
