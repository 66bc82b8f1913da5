// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <QTemporaryDir>

namespace testsupport {

class TempDir {
public:
    TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/rida-test-XXXXXX")) {}
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
