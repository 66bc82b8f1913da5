// Windows INI settings files (Banco.ini and the like) as the programs' users write them.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace base {

// Sections and keys match without regard to case; keys and values are trimmed, and a value in
// matching quotes loses them, as Windows reads them. Lines starting with ';' or '#' are comments.
// A section that appears twice is read as one; when a key appears more than once the FIRST
// occurrence wins (as Windows does), and a write changes that occurrence.
// Every write, delete and erase rewrites the file at once, atomically (like the programs'
// TIniFile), keeping comments, blank lines, order and the spelling of untouched lines.
// Files are read as UTF-8, or as Windows-1252 when their bytes are not valid UTF-8 (Notepad's
// "ANSI"); they are written back in the encoding and line ends they were read in (a text that no
// longer fits Windows-1252 is written in UTF-8).
class IniFile {
public:
    // A missing file reads as empty and is created on the first write. Throws base::Error when
    // the file exists but cannot be read.
    explicit IniFile(const QString &path);
    // INI text held in memory (a table built into the program); writes change only the memory.
    static IniFile fromText(const QString &text);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Integer text (surrounding spaces allowed), else `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    // As the programs' INI readers have always read it: an integer, non-zero is true; anything else (also "true") gives `def`.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // "1,5" or "1.5", else `def`.
    double readFloat(const QString &section, const QString &key, double def) const;
    // "dd/mm/yyyy", else `def`.
    QDate readDate(const QString &section, const QString &key, const QDate &def) const;

    // Writes throw base::Error when the file cannot be written; the old file then stays as it was.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1" / "0"
    void writeFloat(const QString &section, const QString &key, double value); // "1,5"
    void writeDate(const QString &section, const QString &key, const QDate &value); // "dd/mm/yyyy"

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Names as first written in the file, each once, in file order.
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Removes every occurrence of the section with its keys and its comments.
    void eraseSection(const QString &section);
    // Removes every occurrence of the key in the section.
    void deleteKey(const QString &section, const QString &key);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString name;     // section name or key
        QString value;    // key's value as read
        int header = -1;  // index of the section header this line falls under
    };

    IniFile() = default;
    void setText(const QString &text);
    void parse();
    void commit(const QStringList &raw);
    int findKey(const QString &section, const QString &key) const;
    bool under(const Line &line, const QString &section) const;

    QString m_path;
    QStringList m_raw;   // the file's lines as they stand
    QList<Line> m_lines; // m_raw parsed, one entry per line
    QString m_newline = QStringLiteral("\n");
    bool m_windows1252 = false;
    bool m_bom = false;
};

} // namespace base
