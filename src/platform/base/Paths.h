// The program's folder (where Banco.ini, Relatorio, Schemas, Log... live), path joining and atomic file writes.
#pragma once

#include <QByteArray>
#include <QString>

namespace base {

// The folder of the running executable, absolute, without a trailing '/'. Tests point it elsewhere
// with ProgramFolderOverride; scripts with the environment variable RIDA_PROGRAM_FOLDER (an
// override wins over the variable, the variable over the executable's real folder).
QString programFolder();

// The tax authorities' XSD schemas the programs validate their documents with: the folder
// `Schemas` in the program's folder (the build puts the repository's schemas/ there).
QString schemasFolder();

class ProgramFolderOverride {
public:
    explicit ProgramFolderOverride(const QString &folder);
    ~ProgramFolderOverride();
    ProgramFolderOverride(const ProgramFolderOverride &) = delete;
    ProgramFolderOverride &operator=(const ProgramFolderOverride &) = delete;

private:
    QString m_previous;
    bool m_hadPrevious;
};

// Joins with exactly one '/' between the parts; '\' in the parts (folder names the programs keep
// in the database, "NFCe\xml") become '/'. `pathJoin(programFolder(), "Relatorio", "x.fr3")`.
QString pathJoin(const QString &a, const QString &b);
template <typename... Rest>
QString pathJoin(const QString &a, const QString &b, const Rest &...rest)
{
    return pathJoin(pathJoin(a, b), rest...);
}

// Replaces `path` with `bytes` so that readers see the old file or the new one, never a part:
// a temporary file in the same folder, flushed to disk, renamed over the target (which keeps the
// old file's permissions). Throws base::Error naming the file; the old file is then untouched.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace base
