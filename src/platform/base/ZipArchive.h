// Zip archives (libzip): reading the entries as the archive lists them and copying one entry to
// a file, and writing a new archive of files. Deciding which entries may be unpacked, and where,
// is the caller's business.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

namespace base {

// Writes `path` anew holding each file of `files` deflated under its file name alone. The archive
// is written beside its place and moved in once complete: a failure leaves no partial archive and
// an earlier one as it was. Throws base::Error naming the file and the reason.
void writeZip(const QString &path, const QStringList &files);

class ZipArchive {
public:
    struct Entry {
        QString name;           // as stored, with '\' turned into '/' (Windows tools write it)
        bool isDir = false;     // the name ends with '/'
        bool isSymlink = false; // recorded as a symbolic link by a Unix tool
        quint32 unixMode = 0;   // permission bits when a Unix tool recorded them, else 0
    };

    // Opens and checks the archive; throws base::Error naming the file and libzip's reason.
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    const std::vector<Entry> &entries() const { return m_entries; }

    // Writes entry `index` to `target` (created or truncated), its CRC checked as it is read;
    // throws base::Error. The caller removes a partly written target.
    void extract(std::size_t index, const QString &target) const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_path;
    std::vector<Entry> m_entries;
};

} // namespace base
