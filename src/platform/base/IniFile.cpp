// Windows INI files: tolerant reading, atomic rewriting that keeps the user's layout.
#include "platform/base/IniFile.h"

#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"

#include <QFile>

#include <utility>

namespace base {

namespace {

// Keeps INI text as two parallel lists: the lines as written (m_raw) and their parsed form
// (m_lines), where the same index means the same line. Both the file constructor and fromText()
// load through setText(), which splits the text and calls parse(). Reads search m_lines through
// findKey() and convert the text they find. Changes build a new list of raw lines and hand it to
// commit(), which writes the file first and only then replaces m_raw and parses again.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Removes one matching pair only; a lone quote character is shorter than a pair and stays.
QString unquote(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The text to write after '=' so that reading it back gives exactly `value`.
QString quotedIfNeeded(const QString &value)
{
    // Quotes are added when reading would alter the value: " a " would lose its spaces, and a
    // value already in quotes would lose them, so it gets a second pair for unquote() to remove.
    return unquote(value.trimmed()) == value ? value : u'"' + value + u'"';
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Refuses names that parse() would read back differently: a ']' would end the header early, an '='
// would split the key, and a leading '[', ';' or '#' would make the line something other than a
// key. A line break would spill the text onto another line.
void checkNames(const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty() || hasLineBreak(section) || section.contains(u']'))
        throw Error(QStringLiteral("Nome de seção inválido: \"%1\".").arg(section));
    if (key.trimmed().isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.trimmed().startsWith(u'[')
        || key.trimmed().startsWith(u';') || key.trimmed().startsWith(u'#'))
        throw Error(QStringLiteral("Nome de chave inválido: \"%1\".").arg(key));
    if (hasLineBreak(value))
        throw Error(QStringLiteral("O valor da chave \"%1\" não pode ter quebra de linha.").arg(key));
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // The mark is taken off the text but remembered, so that commit() can put it back.
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        bytes.remove(0, 3);
    setText(fromUnicodeOrWindows1252(bytes, &m_windows1252));
}

IniFile IniFile::fromText(const QString &text)
{
    // The path stays empty, which is how commit() knows there is no file to write.
    IniFile ini;
    ini.setText(text);
    return ini;
}

void IniFile::setText(const QString &text)
{
    // A single CRLF anywhere makes every line end in CRLF at the next write; otherwise the default
    // "\n" stays.
    if (text.contains(QStringLiteral("\r\n")))
        m_newline = QStringLiteral("\r\n");
    m_raw = text.split(u'\n');
    // Text ending in a line break leaves an empty last piece that is not a line: "a\n" splits into
    // "a" and "". commit() adds the final break again.
    if (!m_raw.isEmpty() && m_raw.last().isEmpty())
        m_raw.removeLast();
    for (QString &line : m_raw)
        if (line.endsWith(u'\r'))
            line.chop(1);
    parse();
}

void IniFile::parse()
{
    // Each raw line gets exactly one entry, comments and blank lines included as Other;
    // writeString(), eraseSection() and deleteKey() depend on the matching indexes.
    m_lines.clear();
    int header = -1;
    for (const QString &raw : std::as_const(m_raw)) {
        const QString t = raw.trimmed();
        Line line;
        line.header = header;
        const qsizetype close = t.indexOf(u']');
        const qsizetype eq = t.indexOf(u'=');
        if (t.startsWith(u'[') && close > 0) {
            line.kind = Line::Section;
            line.name = t.mid(1, close - 1).trimmed();
            header = int(m_lines.size());
            // A header falls under itself, so eraseSection() removes it along with its lines.
            line.header = header;
        } else if (header >= 0 && eq > 0 && !t.startsWith(u';') && !t.startsWith(u'#')) {
            // Lines before the first section never become keys, nor do lines with nothing before
            // the '='. The first '=' splits the line, so "a=b=c" has the value "b=c".
            line.kind = Line::Key;
            line.name = t.left(eq).trimmed();
            line.value = unquote(t.mid(eq + 1).trimmed());
        }
        m_lines.append(line);
    }
}

bool IniFile::under(const Line &line, const QString &section) const
{
    // Compares the header's name and not its index, which is what joins repeated sections into
    // one.
    return line.header >= 0 && same(m_lines.at(line.header).name, section);
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    // Scanning from the top makes the first occurrence win, also across repeated sections.
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Line::Key && same(line.name, key) && under(line, section))
            return i;
    }
    return -1;
}

void IniFile::commit(const QStringList &raw)
{
    if (!m_path.isEmpty()) {
        QString text = raw.join(m_newline);
        if (!raw.isEmpty())
            text += m_newline;
        QByteArray bytes;
        // m_windows1252 stays set after a fallback to UTF-8, so a later write from this object
        // whose text fits again goes back to Windows-1252.
        if (m_windows1252 && fitsWindows1252(text)) {
            bytes = toWindows1252(text);
        } else {
            bytes = text.toUtf8();
            if (m_bom)
                bytes.prepend("\xEF\xBB\xBF");
        }
        writeFileAtomically(m_path, bytes);
    }
    // Reached only when the write did not throw, so after a failure memory still matches the old
    // file.
    m_raw = raw;
    parse();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines.at(i).value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    return strToIntDef(readString(section, key, QString()), def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    return strToFloatDef(readString(section, key, QString()), def);
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    // A missing key gives empty text, which does not split into three parts, so strToDateDef()
    // returns `def`.
    return strToDateDef(readString(section, key, QString()), def);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkNames(section, key, value);
    // Edits go to a copy; m_raw changes only in commit().
    QStringList raw = m_raw;
    const int at = findKey(section, key);
    if (at >= 0) {
        // Keep the key's spelling and the spacing around '=' as the user wrote them.
        const QString &old = raw.at(at);
        // A key cannot contain '=', so the first one is the separator. Writing 90 over "Porta  =
        // 80" gives "Porta  =  90".
        qsizetype cut = old.indexOf(u'=') + 1;
        while (cut < old.size() && old.at(cut).isSpace())
            ++cut;
        raw[at] = old.left(cut) + quotedIfNeeded(value);
        commit(raw);
        return;
    }
    const QString line = key.trimmed() + u'=' + quotedIfNeeded(value);
    int header = -1;
    for (int i = 0; i < m_lines.size() && header < 0; ++i)
        if (m_lines.at(i).kind == Line::Section && same(m_lines.at(i).name, section))
            header = i;
    if (header < 0) {
        raw << u'[' + section.trimmed() + u']' << line;
    } else {
        // After the last key of the section's first occurrence, before its trailing comments.
        int insertAt = header + 1;
        // The next header carries its own index, which ends the loop. With the header at 3, keys
        // at 4 and 5 and a comment at 6, the new line goes in at 6 and the comment moves down.
        for (int i = header + 1; i < m_lines.size() && m_lines.at(i).header == header; ++i)
            if (m_lines.at(i).kind == Line::Key)
                insertAt = i + 1;
        raw.insert(insertAt, line);
    }
    commit(raw);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, formatFloat(QString(), value));
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    // An invalid date formats as empty text, so the key is written with no value.
    writeString(section, key, formatDateTime(FormatSettings::ptBR().shortDateFormat, value));
}

bool IniFile::sectionExists(const QString &section) const
{
    for (const Line &line : m_lines)
        if (line.kind == Line::Section && same(line.name, section))
            return true;
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &line : m_lines)
        if (line.kind == Line::Section && !out.contains(line.name, Qt::CaseInsensitive))
            out << line.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    for (const Line &line : m_lines)
        if (line.kind == Line::Key && under(line, section) && !out.contains(line.name, Qt::CaseInsensitive))
            out << line.name;
    return out;
}

void IniFile::eraseSection(const QString &section)
{
    QStringList raw;
    for (int i = 0; i < m_lines.size(); ++i)
        if (!under(m_lines.at(i), section))
            raw << m_raw.at(i);
    // Lines are only ever dropped, so an equal count means nothing matched and the file is not
    // rewritten.
    if (raw.size() != m_raw.size())
        commit(raw);
}

// The section header stays even when its last key goes.
void IniFile::deleteKey(const QString &section, const QString &key)
{
    QStringList raw;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!(line.kind == Line::Key && same(line.name, key) && under(line, section)))
            raw << m_raw.at(i);
    }
    if (raw.size() != m_raw.size())
        commit(raw);
}

} // namespace base
