// Field links between data-aware controls and the dataset's current row.
#include "platform/ui/FieldLink.h"

#include "platform/base/Error.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/ValidadorNumero.h"

#include <QEvent>
#include <QWidget>

namespace ui {

FieldLink::FieldLink(DataSource &source, const QString &field, QWidget *control)
    : QObject(control), m_source(&source), m_field(field), m_control(control), m_editor(dynamic_cast<FieldEditor *>(control))
{
    if (!m_editor)
        throw base::Error(QStringLiteral("O controle ligado ao campo %1 não é editável.").arg(field));
    connect(&source, &DataSource::recordChanged, this, &FieldLink::showValue);
    connect(&source, &DataSource::rowsChanged, this, &FieldLink::showValue);
    connect(&source, &DataSource::aboutToPost, this, &FieldLink::updateRecord);
    // Each control announces its own edits through an "edited()" signal.
    connect(control, SIGNAL(edited()), this, SLOT(edited()));
    control->installEventFilter(this);
    showValue();
}

const db::Field *FieldLink::field() const
{
    if (!m_source || !m_source->dataset().active())
        return nullptr;
    return m_source->dataset().findField(m_field);
}

void FieldLink::showValue()
{
    if (!m_control || !m_source || m_entering)
        return;
    db::Dataset &ds = m_source->dataset();
    m_showing = true;
    const db::Field *f = ds.active() ? ds.findField(m_field) : nullptr;
    if (f)
        validaPeloTipo(f->def());
    m_editor->setFieldValue(f && (!ds.isEmpty() || ds.state() == db::DatasetState::Insert) ? f->value() : QVariant());
    m_showing = false;
    m_pending = false;
}

void FieldLink::edited()
{
    if (m_showing || m_readOnly || !m_source)
        return;
    db::Dataset &ds = m_source->dataset();
    if (!ds.active())
        return;
    try {
        if (ds.state() == db::DatasetState::Browse) {
            // Starting the edit announces the row again; what was typed must survive that.
            m_entering = true;
            ds.edit();
            m_entering = false;
        }
        m_pending = true;
    } catch (const base::Error &e) {
        m_entering = false;
        dialogs().error(e.message());
        showValue();
    }
}

void FieldLink::updateRecord()
{
    if (!m_pending || !m_control || !m_source || m_readOnly)
        return;
    db::Dataset &ds = m_source->dataset();
    if (ds.state() != db::DatasetState::Edit && ds.state() != db::DatasetState::Insert)
        return;
    // Still pending when the field refuses the text: the control keeps it, the message says
    // why, and the row cannot be posted with the old value as if it were the typed one.
    ds.fieldByName(m_field).setValue(m_editor->fieldValue());
    m_pending = false;
}

void FieldLink::validaPeloTipo(const db::FieldDef &def)
{
    if (m_validado)
        return;
    m_validado = true;
    auto *edit = qobject_cast<Edit *>(m_control.data());
    if (edit && edit->editMask().isEmpty() && !edit->validator() && db::isNumberType(def.type))
        edit->setValidator(new ValidadorNumero(def, edit));
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_pending) {
        try {
            updateRecord();
        } catch (const base::Error &e) {
            dialogs().error(e.message());
        }
    }
    return QObject::eventFilter(watched, event);
}

FieldLink *bindField(DataSource &source, const QString &field, QWidget *control)
{
    return new FieldLink(source, field, control);
}

} // namespace ui
