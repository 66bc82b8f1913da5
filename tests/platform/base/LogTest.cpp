// Log files: one file per pattern value, timestamped lines appended, folder created, failures reported.
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes log lines under a clock the test controls and compares the resulting files in full. The
// file name and the line prefix are both date patterns, evaluated at each write, so moving the
// clock changes the file without a new Log object.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(Log, AppendsTimestampedLinesToOneFilePerDay)
{
    testsupport::TempDir dir;
    const QString folder = dir.file("Log"); // does not exist yet
    const base::Log log(folder, "yyyy-mm-dd'.txt'", "'#>_ 'hh:nn:ss'|'");
    base::ClockOverride clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));

    EXPECT_TRUE(log.write(QString::fromUtf8("Remessa gerada")));
    // 61 seconds move both the minute and the second, from 09:07:03 to 09:08:04.
    clock.advance(61 * 1000);
    EXPECT_TRUE(log.write(QString::fromUtf8("Retorno lido: ação")));
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)));
    EXPECT_EQ(log.currentFile(), folder + "/2024-03-06.txt");
    EXPECT_TRUE(log.write("dia seguinte"));

    EXPECT_EQ(readAll(folder + "/2024-03-05.txt"),
              QString::fromUtf8("#>_ 09:07:03|Remessa gerada\n#>_ 09:08:04|Retorno lido: ação\n").toUtf8());
    EXPECT_EQ(readAll(folder + "/2024-03-06.txt"), "#>_ 00:00:01|dia seguinte\n");
}

TEST(Log, ReportsAFolderThatCannotBeCreated)
{
    testsupport::TempDir dir;
    QFile blocker(dir.file("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "arquivo" is a plain file, so no folder can be made beneath it, whatever the user's
    // permissions. The failure is returned as false.
    const base::Log log(dir.file("arquivo/Log"), "'log.txt'", "");
    EXPECT_FALSE(log.write("perdido"));
}
