// Text log files: timestamped lines appended to a file in a given folder.
#include "platform/base/Log.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>

namespace base {

Log::Log(const QString &folder, const QString &fileNamePattern, const QString &prefixPattern)
    : m_folder(folder), m_fileNamePattern(fileNamePattern), m_prefixPattern(prefixPattern)
{
}

QString Log::currentFile() const
{
    return pathJoin(m_folder, formatDateTime(m_fileNamePattern, Clock::now()));
}

bool Log::write(const QString &text) const
{
    const QDateTime now = Clock::now();
    if (!QDir().mkpath(m_folder))
        return false;
    QFile file(pathJoin(m_folder, formatDateTime(m_fileNamePattern, now)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // One write per line, so lines of processes sharing the file do not interleave.
    const QByteArray line = (formatDateTime(m_prefixPattern, now) + text + u'\n').toUtf8();
    return file.write(line) == line.size() && file.flush();
}

} // namespace base
