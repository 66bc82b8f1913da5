// Single-instance guard across real processes: held, renamed copy, killed holder.
#include "platform/os/SingleInstance.h"

#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lock files of this test only; the helper processes inherit the variable.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    // Starts a helper that holds the guard until its input closes.
    std::unique_ptr<QProcess> startHolder(const QString &program = QStringLiteral(OS_GUARD_HELPER))
    {
        auto p = std::make_unique<QProcess>();
        p->start(program, {});
        EXPECT_TRUE(p->waitForStarted());
        EXPECT_TRUE(p->waitForReadyRead(10000));
        EXPECT_EQ(p->readLine().trimmed(), "taken");
        return p;
    }

    // Runs a helper to its end and returns what it printed.
    static QByteArray runHelper(const QString &program)
    {
        QProcess p;
        p.start(program, {});
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.readAllStandardOutput().trimmed();
    }

    static void finish(QProcess &p)
    {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
    }

    testsupport::TempDir m_runtime;
};

TEST_F(SingleInstanceTest, SecondProcess_IsRefusedWhileFirstRuns)
{
    auto holder = startHolder();
    EXPECT_EQ(runHelper(QStringLiteral(OS_GUARD_HELPER)), "refused");
    finish(*holder);
    EXPECT_EQ(runHelper(QStringLiteral(OS_GUARD_HELPER)), "taken");
}

TEST_F(SingleInstanceTest, RenamedCopy_IsNotRefused)
{
    testsupport::TempDir bin;
    const QString copy = bin.file(QStringLiteral("os_guard_helper_copia"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OS_GUARD_HELPER), copy));
    auto holder = startHolder();
    EXPECT_EQ(runHelper(copy), "taken");
    finish(*holder);
}

TEST_F(SingleInstanceTest, GuardOfKilledProcess_DoesNotBlock)
{
    auto holder = startHolder();
    ::kill(pid_t(holder->processId()), SIGKILL);
    ASSERT_TRUE(holder->waitForFinished(10000));
    EXPECT_EQ(holder->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(runHelper(QStringLiteral(OS_GUARD_HELPER)), "taken");
}

TEST_F(SingleInstanceTest, SameNameInThisProcess_IsRefusedUntilReleased)
{
    os::SingleInstance first;
    os::SingleInstance second;
    ASSERT_TRUE(first.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_TRUE(first.tryAcquire(QStringLiteral("Mutex_Teste"))); // already ours
    EXPECT_FALSE(second.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_TRUE(second.tryAcquire(QStringLiteral("Mutex_Outro")));
    first.release();
    os::SingleInstance third;
    EXPECT_TRUE(third.tryAcquire(QStringLiteral("Mutex_Teste")));
}

TEST_F(SingleInstanceTest, DefaultName_IsMutexAndExecutableFileName)
{
    EXPECT_EQ(os::SingleInstance::defaultName(), QStringLiteral("Mutex_test_platform_os"));
}

TEST_F(SingleInstanceTest, NameWithSlash_StaysInTheLockFolder)
{
    os::SingleInstance guard;
    ASSERT_TRUE(guard.tryAcquire(QStringLiteral("Mutex_../fora")));
    EXPECT_TRUE(QFile::exists(m_runtime.file(QStringLiteral("Mutex_.._fora.lock"))));
}

} // namespace
