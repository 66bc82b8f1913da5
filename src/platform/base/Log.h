// Text log files kept by subsystems: timestamped lines appended to a file in a given folder.
#pragma once

#include <QString>

namespace base {

// The file name and the line prefix are FormatDateTime patterns applied to Clock::now(), so a
// log per day with lines "#>_ hh:mm:ss|text" is
//   Log(pathJoin(programFolder(), "Log"), "yyyy-mm-dd'.txt'", "'#>_ 'hh:nn:ss'|'").write(text);
class Log {
public:
    Log(const QString &folder, const QString &fileNamePattern, const QString &prefixPattern);

    // Appends prefix + text + "\n" (UTF-8) in one write, creating the folder when missing.
    // Returns false when the line could not be written: a log must never stop the work it
    // records, so the caller decides whether that matters.
    bool write(const QString &text) const;
    // The file the next line goes to.
    QString currentFile() const;

private:
    QString m_folder;
    QString m_fileNamePattern;
    QString m_prefixPattern;
};

} // namespace base
