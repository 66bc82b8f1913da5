// Edit masks in the notation the screens were designed with ("###.###.###-##;1;").
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

namespace ui {

// Mask characters: L letter, l optional letter, A letter or digit, a optional, C any
// character, c optional, 0 digit, 9 optional digit, # optional digit or sign; > upper case
// and < lower case from there on, <> neither; \ takes the next character literally; _ is a
// literal blank; a leading ! only changes how blanks are trimmed. Any other character is a
// literal. After the first ';' the flag 1 keeps the literals in the stored value and 0 drops
// them; after the second ';' comes the blank shown in empty positions ('_' by default).
class EditMask {
public:
    enum class Slot { Literal, Letter, AlphaNum, Any, Digit, DigitOrSign };
    struct Position {
        Slot slot = Slot::Literal;
        bool required = false;
        QChar literal;
        int caseMode = 0; // 1 upper, -1 lower
    };

    EditMask() = default;
    explicit EditMask(const QString &maskText);

    bool isEmpty() const { return m_positions.isEmpty(); }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    const QVector<Position> &positions() const { return m_positions; }

    // The same mask for QLineEdit::setInputMask.
    QString qtInputMask() const;

    // The value to store for the text shown (literals in their places, blanks in the empty
    // positions): with the literals when they are kept, else only the characters typed.
    // Nothing typed stores "".
    QString storedValue(const QString &shownText) const;
    // The text to show for a stored value (both forms are accepted: with or without literals).
    QString shownText(const QString &storedValue) const;
    // True when every required position holds a character.
    bool isComplete(const QString &shownText) const;

private:
    bool accepts(const Position &p, QChar c) const;

    QVector<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace ui
