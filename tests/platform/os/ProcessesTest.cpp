// Process checks, detached starts and waiting for exit codes with real programs.
#include "platform/os/Processes.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Exercises process lookup, waiting and detached starts with real programs: the test binary
// itself, sleep, sh and a script written on the spot. Lookup is checked while a process lives and
// again after it has ended. Waiting hands back the exit code, or -1 both for a program that cannot
// start and for one that passes its time limit. A detached start gives no process to wait on, so
// its test looks for a file that the script leaves behind.
TEST(ProcessesTest, IsProgramRunning_FindsThisProgramInAnyLetterCase)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(os::isProgramRunning(self));
    EXPECT_TRUE(os::isProgramRunning(self.toUpper()));
    EXPECT_FALSE(os::isProgramRunning(QStringLiteral("Quellon_nao_roda")));
    EXPECT_FALSE(os::isProgramRunning(QString()));
}

TEST(ProcessesTest, IsProgramRunning_SeesAnotherProgramUntilItEnds)
{
    testsupport::TempDir dir;
    const QString program = dir.file(QStringLiteral("Quellon"));
    // The process runs under the copied file's name, so another sleep on the machine cannot be
    // mistaken for it.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess running;
    running.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_TRUE(os::isProgramRunning(QStringLiteral("quellon")));
    // One letter short must not match: letter case is ignored, but the name has to be whole.
    EXPECT_FALSE(os::isProgramRunning(QStringLiteral("Quello")));
    running.kill();
    // kill() only sends the signal; waiting makes sure the process is gone before the next lookup.
    running.waitForFinished();
    EXPECT_FALSE(os::isProgramRunning(QStringLiteral("QUELLON")));
}

TEST(ProcessesTest, RunAndWait_ReturnsTheExitCode)
{
    EXPECT_EQ(os::runAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}), 7);
    EXPECT_EQ(os::runAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}), 0);
    EXPECT_EQ(os::runAndWait(QStringLiteral("/nao/existe")), -1);
}

TEST(ProcessesTest, RunAndWait_KillsAProgramPastItsTimeout)
{
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(os::runAndWait(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, 200), -1);
    // The bound is loose for slow machines, yet far below the 30 seconds that a call without a
    // working limit would take.
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(ProcessesTest, StartDetached_RunsInTheProgramsFolder)
{
    testsupport::TempDir dir;
    const QString script = dir.file(QStringLiteral("Quellon"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\npwd > pasta.txt\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(os::startDetached(script));
    // The script writes to a relative name, so the file shows up here only if its working folder
    // was the script's own.
    const QString out = dir.file(QStringLiteral("pasta.txt"));
    // The detached program runs on its own: wait until its file is written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 5000));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromLocal8Bit(result.readAll().trimmed())).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(ProcessesTest, StartDetached_MissingProgram_ReturnsFalse)
{
    testsupport::TempDir dir;
    EXPECT_FALSE(os::startDetached(dir.file(QStringLiteral("Marvane"))));
}

} // namespace
