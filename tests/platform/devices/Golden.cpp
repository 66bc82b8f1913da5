// Golden-file comparison that shows the first differing byte.
#include "Golden.h"

#include "support/Artifacts.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

namespace devicestest {

// Keeps device output comparable with stored bytes: the produced bytes are saved first, then
// either replace the golden file or are checked against it, so a failing run still leaves its
// output behind.
QString goldenPath(const QString &name)
{
    return QStringLiteral(DEVICES_GOLDEN_DIR "/") + name;
}

void expectGolden(const QString &name, const QByteArray &bytes)
{
    testsupport::guardaArtefato(QStringLiteral("devices/") + name, bytes);
    QFile file(goldenPath(name));
    if (qEnvironmentVariable("RIDA_WRITE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << name.toStdString();
    const QByteArray expected = file.readAll();
    if (expected == bytes)
        return;
    // Stops at the first mismatch or at the end of the shorter array. If 10 bytes are expected and
    // only the first 8 arrive, i is 8 and the "got" dump is empty.
    qsizetype i = 0;
    while (i < expected.size() && i < bytes.size() && expected[i] == bytes[i])
        ++i;
    ADD_FAILURE() << name.toStdString() << ": differs at byte " << i << " (expected "
                  << expected.size() << " bytes, got " << bytes.size() << ")\nexpected: "
                  << expected.mid(i, 24).toHex(' ').toStdString() << "\n     got: "
                  << bytes.mid(i, 24).toHex(' ').toStdString();
}

} // namespace devicestest
