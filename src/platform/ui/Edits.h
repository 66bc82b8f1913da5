// Data-aware edits: text edit with case, length, password and mask; memo; check box; combo; image.
#pragma once

#include "platform/ui/EditMask.h"
#include "platform/ui/FieldEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

class Edit : public QLineEdit, public FieldEditor {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);

    // Letters typed become upper case.
    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }
    // Every character shown as `c` (the password edits use '*'); a null QChar shows text.
    void setPasswordChar(QChar c);
    // An edit mask such as "###.###.###-##;1;" (empty removes it).
    void setEditMask(const QString &maskText);
    const EditMask &editMask() const { return m_mask; }
    // Money shown with this format ("0.00": every value with its two decimals); empty: as stored.
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    QVariant fieldValue() const override;
    void setFieldValue(const QVariant &value) override;

signals:
    // The user changed the text (not a setFieldValue()).
    void edited();

protected:
    // A click past what was typed in a masked edit puts the cursor where typing continues: at the
    // mask's end nothing can be typed, and a user clicking into an empty CPF field would type
    // into nothing.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void upperCaseTyped();
    // The first empty place of the mask, where typing continues (the end when it is full).
    int fimDoDigitado() const;

    bool m_upper = false;
    EditMask m_mask;
    QString m_displayFormat;
};

class Memo : public QPlainTextEdit, public FieldEditor {
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);
    void setUpperCase(bool on) { m_upper = on; }
    // At most `n` characters (0: no limit); longer text is cut as it is typed or set.
    void setMaxLength(int n) { m_maxLength = n; }

    QVariant fieldValue() const override;
    void setFieldValue(const QVariant &value) override;

signals:
    void edited();

private:
    void textTyped();

    bool m_upper = false;
    int m_maxLength = 0;
    bool m_setting = false;
};

// Checked stores 'S', unchecked 'N' (other pairs can be set); any other stored value unchecks.
class CheckBox : public QCheckBox, public FieldEditor {
    Q_OBJECT
public:
    explicit CheckBox(const QString &text = {}, QWidget *parent = nullptr);
    void setValues(const QString &checked, const QString &unchecked);

    QVariant fieldValue() const override;
    void setFieldValue(const QVariant &value) override;

signals:
    void edited();

private:
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};

// A list of fixed items storing the chosen item's text, its index, or the value it was added with
// (a letter shown as a word).
class ComboBox : public QComboBox, public FieldEditor {
    Q_OBJECT
public:
    enum class Stores { Text, Index, Data };
    explicit ComboBox(QWidget *parent = nullptr);
    void setStores(Stores s) { m_stores = s; }

    QVariant fieldValue() const override;
    void setFieldValue(const QVariant &value) override;

signals:
    void edited();

private:
    Stores m_stores = Stores::Text;
};

// A picture from a blob field, centred and scaled in proportion.
class ImageBox : public QLabel, public FieldEditor {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    QVariant fieldValue() const override { return m_bytes.isEmpty() ? QVariant() : QVariant(m_bytes); }
    void setFieldValue(const QVariant &value) override;
    // Loads a picture file; false (nothing changed) when it is not a picture.
    bool loadFile(const QString &path);
    bool hasPicture() const { return !m_bytes.isEmpty(); }

signals:
    void edited();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QByteArray m_bytes;
};

} // namespace ui
