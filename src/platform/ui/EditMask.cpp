// Edit-mask parsing, its Qt input mask and the stored/shown value conversions.
#include "platform/ui/EditMask.h"

#include <algorithm>

namespace ui {

namespace {

// Indexes of the ';' that end the mask and the literal flag (a '\;' belongs to the mask).
QVector<int> fieldSeparators(const QString &mask)
{
    // The scan stops at two separators, so a further ';' does not count as one.
    // "###.###.###-##;1;" gives 14 and 16.
    QVector<int> at;
    for (int i = 0; i < mask.size() && at.size() < 2; ++i) {
        if (mask[i] == u'\\')
            ++i;
        else if (mask[i] == u';')
            at << i;
    }
    return at;
}

} // namespace

// Splits the text at its separators, then turns the body into one Position per shown character. In
// "###.###.###-##;1;" the body is the first 14 characters, the flag is "1", and nothing follows
// the second ';', so the blank stays '_'.
EditMask::EditMask(const QString &maskText)
{
    const QVector<int> sep = fieldSeparators(maskText);
    const QString body = sep.isEmpty() ? maskText : maskText.left(sep[0]);
    if (sep.size() >= 1) {
        const QString flag = maskText.mid(sep[0] + 1, (sep.size() > 1 ? sep[1] : maskText.size()) - sep[0] - 1);
        // Only "0" drops the literals; an empty or unknown flag keeps them.
        m_saveLiterals = flag.trimmed() != QStringLiteral("0");
    }
    if (sep.size() >= 2 && sep[1] + 1 < maskText.size())
        m_blank = maskText[sep[1] + 1];

    int caseMode = 0;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'!' && i == 0)
            continue;
        // Tested before the single signs: otherwise "<>" would be read as '<' and then '>',
        // leaving upper case on.
        if (c == u'<' && i + 1 < body.size() && body[i + 1] == u'>') {
            caseMode = 0;
            ++i;
            continue;
        }
        if (c == u'>' || c == u'<') {
            caseMode = c == u'>' ? 1 : -1;
            continue;
        }
        Position p;
        p.caseMode = caseMode;
        switch (c.unicode()) {
        case 'L': case 'l': p.slot = Slot::Letter; break;
        case 'A': case 'a': p.slot = Slot::AlphaNum; break;
        case 'C': case 'c': p.slot = Slot::Any; break;
        case '0': case '9': p.slot = Slot::Digit; break;
        case '#': p.slot = Slot::DigitOrSign; break;
        case '_': p.literal = u' '; break;
        case '\\':
            // Here i moves on but c stays the backslash, so an escaped 'L' becomes a literal and
            // is not marked as required below.
            if (++i < body.size())
                p.literal = body[i];
            break;
        default: p.literal = c; break;
        }
        p.required = (c == u'L' || c == u'A' || c == u'C' || c == u'0');
        if (p.slot == Slot::Literal && p.literal.isNull())
            continue; // a trailing backslash
        m_positions << p;
    }
}

QString EditMask::qtInputMask() const
{
    if (m_positions.isEmpty())
        return {};
    static const QString qtSpecial = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}");
    QString out;
    int caseMode = 0;
    for (const Position &p : m_positions) {
        // A case sign in Qt also holds until the next one, so it is written only where the mode
        // changes; '!' ends the conversion.
        if (p.caseMode != caseMode) {
            out += p.caseMode == 1 ? u'>' : p.caseMode == -1 ? u'<' : u'!';
            caseMode = p.caseMode;
        }
        switch (p.slot) {
        case Slot::Letter: out += p.required ? u'A' : u'a'; break;
        case Slot::AlphaNum: out += p.required ? u'N' : u'n'; break;
        case Slot::Any: out += p.required ? u'X' : u'x'; break;
        // The two digits trade places: '0' is the required digit in these masks, while in Qt it is
        // '9'.
        case Slot::Digit: out += p.required ? u'9' : u'0'; break;
        case Slot::DigitOrSign: out += u'#'; break;
        case Slot::Literal:
            // A literal that Qt would take for a mask sign needs a backslash before it.
            if (qtSpecial.contains(p.literal))
                out += u'\\';
            out += p.literal;
            break;
        }
    }
    return out + u';' + m_blank;
}

// A null QChar stands for a position past the end of the text, and every slot refuses it.
bool EditMask::accepts(const Position &p, QChar c) const
{
    switch (p.slot) {
    case Slot::Letter: return c.isLetter();
    case Slot::AlphaNum: return c.isLetterOrNumber();
    case Slot::Any: return !c.isNull() && c != m_blank;
    case Slot::Digit: return c.isDigit();
    case Slot::DigitOrSign: return c.isDigit() || c == u'+' || c == u'-';
    case Slot::Literal: return false;
    }
    return false;
}

// Walks text and mask in step, so the text must still have its blanks in place. With literals
// kept, "123.___.___-__" becomes "123.   .   -", where the spaces hold later characters in
// position. With literals dropped it becomes "123", and gaps between typed characters close up.
QString EditMask::storedValue(const QString &shownText) const
{
    if (m_positions.isEmpty())
        return shownText;
    QString full;
    QString typed;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        const QChar c = i < shownText.size() ? shownText[i] : QChar();
        if (p.slot == Slot::Literal) {
            full += p.literal;
        } else if (accepts(p, c)) {
            full += c;
            typed += c;
        } else {
            full += u' ';
        }
    }
    // Without this an untouched mask would store its literals alone.
    if (typed.isEmpty())
        return {};
    // Blanks are kept as spaces inside the value, as the edit stored them; trailing ones go.
    while (m_saveLiterals && full.endsWith(u' '))
        full.chop(1);
    return m_saveLiterals ? full : typed;
}

// Decides first how to read the value. "12345678909" has '4' where the first '.' belongs, so its
// characters are dealt to the slots in turn, giving "123.456.789-09". A value with each literal in
// place is read index by index instead.
QString EditMask::shownText(const QString &storedValue) const
{
    if (m_positions.isEmpty())
        return storedValue;
    // The stored value carries the literals when each literal sits in its own place.
    bool positional = !storedValue.isEmpty() && storedValue.size() <= m_positions.size();
    for (int i = 0; positional && i < storedValue.size(); ++i) {
        const Position &p = m_positions[i];
        positional = p.slot != Slot::Literal || storedValue[i] == p.literal;
    }
    positional = positional && storedValue.size() > 0 &&
                 std::any_of(m_positions.begin(), m_positions.begin() + storedValue.size(),
                             [](const Position &p) { return p.slot == Slot::Literal; });
    QString out;
    int next = 0;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.slot == Slot::Literal) {
            out += p.literal;
            continue;
        }
        // When dealt in turn, a character its slot refuses is still used up, and the slot shows
        // the blank.
        const int from = positional ? i : next++;
        const QChar c = from < storedValue.size() ? storedValue[from] : QChar();
        out += accepts(p, c) ? c : m_blank;
    }
    return out;
}

// Optional slots may stay blank, so a mask of only '#' and literals is complete even with nothing
// typed.
bool EditMask::isComplete(const QString &shownText) const
{
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.required && !accepts(p, i < shownText.size() ? shownText[i] : QChar()))
            return false;
    }
    return true;
}

} // namespace ui
