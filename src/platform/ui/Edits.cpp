// Data-aware edits.
#include "platform/ui/Edits.h"

#include "platform/base/Currency.h"
#include "platform/base/Format.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QResizeEvent>

namespace ui {

// ---- Edit ----

namespace {

// The program's style with another password character: a style sheet would do the same but
// costs the window that shows the edit its style sheet machinery (the login, at start-up).
class EstiloSenha : public QProxyStyle {
public:
    // Naming the style makes the proxy create a base of its own; given the application's style
    // object, it would take ownership of it.
    EstiloSenha(QChar caractere, QObject *dono) : QProxyStyle(QApplication::style()->name()), m_caractere(caractere)
    {
        // QWidget::setStyle() does not take ownership, so the edit must own the style as its
        // parent.
        setParent(dono);
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *retorno) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_caractere.unicode();
        return QProxyStyle::styleHint(hint, option, widget, retorno);
    }

private:
    QChar m_caractere;
};

} // namespace

// textEdited comes only from the user, not from setText(), so loading a value does not emit
// edited(). The case is changed first, so that listeners read the final text.
Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        upperCaseTyped();
        emit edited();
    });
}

void Edit::upperCaseTyped()
{
    // A masked edit is left alone because its case signs are already part of the Qt input mask.
    if (!m_upper || !m_mask.isEmpty())
        return;
    const QString upper = text().toUpper();
    if (upper == text())
        return;
    // setText() moves the cursor to the end, which would disturb typing in the middle of the text.
    const int cursor = cursorPosition();
    setText(upper);
    setCursorPosition(cursor);
}

void Edit::setPasswordChar(QChar c)
{
    QStyle *anterior = style();
    if (c.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyle(nullptr);
    } else {
        setEchoMode(QLineEdit::Password);
        setStyle(new EstiloSenha(c, this));
    }
    // Deleted only after setStyle() has replaced it, so the edit does not point to a dead style.
    // The cast matters because style() returns the shared application style when the edit has none
    // of its own.
    if (dynamic_cast<EstiloSenha *>(anterior))
        delete anterior;
}

void Edit::setEditMask(const QString &maskText)
{
    // Read while the old mask is still set, since fieldValue() interprets the text through m_mask.
    const QVariant value = fieldValue();
    m_mask = EditMask(maskText);
    setInputMask(m_mask.qtInputMask());
    if (!value.toString().isEmpty())
        setFieldValue(value);
}

// Uses displayText() because text() leaves out the blanks of a masked edit. "123.___.___-__" gives
// 4; a full mask gives its length.
int Edit::fimDoDigitado() const
{
    const qsizetype vaga = displayText().indexOf(m_mask.blank());
    return vaga < 0 ? int(displayText().size()) : int(vaga);
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class places the cursor first. A selection is then left alone, as moving the cursor
    // would clear it.
    QLineEdit::mouseReleaseEvent(event);
    if (m_mask.isEmpty() || hasSelectedText())
        return;
    const int fim = fimDoDigitado();
    if (cursorPosition() > fim)
        setCursorPosition(fim);
}

QVariant Edit::fieldValue() const
{
    return m_mask.isEmpty() ? text() : m_mask.storedValue(displayText());
}

void Edit::setFieldValue(const QVariant &value)
{
    // Qualified because QLineEdit has a displayText() of its own, which would hide the free
    // function.
    QString v = ui::displayText(value);
    if (!m_displayFormat.isEmpty() && value.metaType() == QMetaType::fromType<base::Currency>())
        v = base::formatFloat(m_displayFormat, value.value<base::Currency>());
    if (m_upper)
        v = v.toUpper();
    if (m_mask.isEmpty()) {
        setText(v);
        return;
    }
    // The shown form with blanks in the empty places is what the edit's own mask reads back.
    setText(m_mask.shownText(v));
}

// ---- Memo ----

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    // textChanged also fires for changes made by code, so m_setting marks those and keeps them
    // from counting as typing.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_setting)
            return;
        textTyped();
        emit edited();
    });
}

void Memo::textTyped()
{
    QString text = toPlainText();
    const QString original = text;
    if (m_upper)
        text = text.toUpper();
    // Cut after upper-casing, which can lengthen the text ('ß' becomes "SS").
    if (m_maxLength > 0 && text.size() > m_maxLength)
        text.truncate(m_maxLength);
    if (text == original)
        return;
    // setPlainText() sends the cursor to the start, so it is put back, clamped to the cut text:
    // with a limit of 5, position 6 becomes 5.
    const int cursor = qMin(textCursor().position(), int(text.size()));
    m_setting = true;
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(cursor);
    setTextCursor(c);
    m_setting = false;
}

QVariant Memo::fieldValue() const { return toPlainText(); }

// Applies the length limit but, unlike Edit, leaves the case of a loaded value as it is.
void Memo::setFieldValue(const QVariant &value)
{
    m_setting = true;
    QString text = ui::displayText(value);
    if (m_maxLength > 0)
        text.truncate(m_maxLength);
    setPlainText(text);
    m_setting = false;
}

// ---- CheckBox ----

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    // clicked, unlike toggled, is not emitted by setChecked(), so loading a value stays silent.
    connect(this, &QCheckBox::clicked, this, &CheckBox::edited);
}

// The current check mark is not worked out again, so the pair must be set before a value is
// loaded.
void CheckBox::setValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
}

QVariant CheckBox::fieldValue() const { return isChecked() ? m_checked : m_unchecked; }

void CheckBox::setFieldValue(const QVariant &value)
{
    // Trimmed, so a value padded with spaces still matches.
    setChecked(!value.isNull() && value.toString().trimmed() == m_checked);
}

// ---- ComboBox ----

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    // activated reports the user's choice only, not setCurrentIndex().
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::edited);
}

// With nothing chosen, Index gives -1 and the other modes give null; setFieldValue() turns either
// back into no choice.
QVariant ComboBox::fieldValue() const
{
    if (m_stores == Stores::Index)
        return currentIndex();
    if (m_stores == Stores::Data)
        return currentIndex() < 0 ? QVariant() : currentData();
    return currentIndex() < 0 ? QVariant() : QVariant(currentText());
}

void ComboBox::setFieldValue(const QVariant &value)
{
    if (value.isNull()) {
        setCurrentIndex(-1);
        return;
    }
    if (m_stores == Stores::Index) {
        bool ok = false;
        const int i = value.toInt(&ok);
        setCurrentIndex(ok && i >= 0 && i < count() ? i : -1);
        return;
    }
    if (m_stores == Stores::Data) {
        // A value not in the list gives -1, which clears the choice.
        setCurrentIndex(findData(value.toString()));
        return;
    }
    setCurrentIndex(findText(value.toString()));
}

// ---- ImageBox ----

ImageBox::ImageBox(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // An explicit minimum lets layouts shrink the label below the size of its picture.
    setMinimumSize(1, 1);
}

void ImageBox::setFieldValue(const QVariant &value)
{
    m_bytes = value.isNull() ? QByteArray() : value.toByteArray();
    refresh();
}

bool ImageBox::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    // Checked before m_bytes is touched, so a refused file leaves the current picture in place.
    if (!QImageReader(&buffer).canRead())
        return false;
    m_bytes = bytes;
    refresh();
    emit edited();
    return true;
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

// Scales from the original bytes each time, so repeated resizing does not degrade the picture.
// Bytes that cannot be decoded show nothing but remain the field's value.
void ImageBox::refresh()
{
    QPixmap picture;
    if (m_bytes.isEmpty() || !picture.loadFromData(m_bytes)) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace ui
