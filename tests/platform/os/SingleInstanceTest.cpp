// Single-instance guard across real processes: held, renamed copy, killed holder.
#include "platform/os/SingleInstance.h"

#include "platform/base/Error.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks a named lock that one holder at a time can have, across helper processes that print
// "taken" or "refused" and between guards inside this process. The base fixture gives the locks a
// private runtime folder; the derived one takes that variable away and redirects the temporary and
// cache folders, to see where the lock files go then and which folders are turned down. The
// environment has to be set before a helper starts or a guard is tried, because the lock folder is
// worked out from it.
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
        // The first output line proves that the helper's attempt is over; without this wait, a
        // second helper could reach the lock first.
        EXPECT_TRUE(p->waitForReadyRead(10000));
        EXPECT_EQ(p->readLine().trimmed(), "taken");
        return p;
    }

    // Runs a helper to its end and returns what it printed.
    static QByteArray runHelper(const QString &program)
    {
        QProcess p;
        p.start(program, {});
        // A helper that takes the lock keeps running until its input closes, so without this line
        // the wait below would use up its 10 seconds.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.readAllStandardOutput().trimmed();
    }

    // Ends a holder in an orderly way. Waiting for the exit matters: the next attempt on the same
    // lock may only start once the process has let go of it.
    static void finish(QProcess &p)
    {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
    }

    // As a fixture member, the folder outlives the guards and holders that a test body creates.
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
    // The copy's different file name leads to a different lock name, so it can run beside the
    // original.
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
    // CrashExit confirms that the holder had no chance to clean up, so the "taken" below shows
    // that a lock file left behind does not block by itself.
    EXPECT_EQ(holder->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(runHelper(QStringLiteral(OS_GUARD_HELPER)), "taken");
}

TEST_F(SingleInstanceTest, SameNameInThisProcess_IsRefusedUntilReleased)
{
    os::SingleInstance first;
    os::SingleInstance second;
    ASSERT_TRUE(first.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_TRUE(first.tryAcquire(QStringLiteral("Mutex_Teste"))); // already ours
    // The refusal also holds between two guards of one process, while the same guard may ask again
    // for what it already has.
    EXPECT_FALSE(second.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_TRUE(second.tryAcquire(QStringLiteral("Mutex_Outro")));
    first.release();
    os::SingleInstance third;
    // The name is free as soon as first releases it, although first still exists and second still
    // holds its other name.
    EXPECT_TRUE(third.tryAcquire(QStringLiteral("Mutex_Teste")));
}

TEST_F(SingleInstanceTest, DefaultName_IsMutexAndExecutableFileName)
{
    // The expected text contains the test program's file name, so renaming that program means
    // changing this line.
    EXPECT_EQ(os::SingleInstance::defaultName(), QStringLiteral("Mutex_test_platform_os"));
}

TEST_F(SingleInstanceTest, NameWithSlash_StaysInTheLockFolder)
{
    os::SingleInstance guard;
    // The slash turns into an underscore. Taken as a path, the name would ask for a subfolder
    // called "Mutex_.." instead of a file directly in the lock folder.
    ASSERT_TRUE(guard.tryAcquire(QStringLiteral("Mutex_../fora")));
    EXPECT_TRUE(QFile::exists(m_runtime.file(QStringLiteral("Mutex_.._fora.lock"))));
}

// Without XDG_RUNTIME_DIR the locks went into the shared temporary folder, where any user could
// create and hold them, or make their folder first. These tests point the temporary folder and
// the user's cache folder at folders of their own.
class SharedTempFolderTest : public SingleInstanceTest {
protected:
    // Replaces the base SetUp without calling it, so the runtime folder variable is absent here.
    // The old values are saved before the first change, for TearDown to put back.
    void SetUp() override
    {
        for (const char *nome : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            m_antes.append({nome, qgetenv(nome)});
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_cache.file(QStringLiteral("cache")).toLocal8Bit());
    }
    void TearDown() override
    {
        for (const auto &[nome, valor] : m_antes) {
            // A null value means that the variable was not set at all; one that was set but empty
            // is put back as empty.
            if (valor.isNull())
                qunsetenv(nome);
            else
                qputenv(nome, valor);
        }
    }
    QString ownFolder() const { return m_cache.file(QStringLiteral("cache/rida")); }
    // The name carries the user id, for example rida-1000 for user 1000, in the redirected
    // temporary folder.
    QString sharedFolder() const { return m_tmp.file(QStringLiteral("rida-%1").arg(::getuid())); }
    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        // lstat looks at the path itself, so a symbolic link would not be reported with its
        // target's mode.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type:
        // 040700 becomes 0700.
        return st.st_mode & 07777;
    }
    static void expectRefused(const QString &why)
    {
        SCOPED_TRACE(why.toStdString());
        os::SingleInstance guard;
        try {
            // Any return, even false, runs into the failure below: an unacceptable folder has to
            // be reported as an error, not as a lock that someone else holds.
            guard.tryAcquire(QStringLiteral("Mutex_Teste"));
            ADD_FAILURE() << "the lock was taken in a folder that is not ours";
        } catch (const base::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("rida-"))) << e.message().toStdString();
        }
    }

    testsupport::TempDir m_tmp;
    testsupport::TempDir m_cache;
    // The names point to string literals, so the stored pointers stay valid until TearDown.
    QList<std::pair<const char *, QByteArray>> m_antes;
};

TEST_F(SharedTempFolderTest, OldSharedLockHeldBySomeoneElse_NoLongerBlocks)
{
    // Someone else holds the lock file of the old shared path.
    const QByteArray old = QFile::encodeName(m_tmp.file(QStringLiteral("Mutex_os_guard_helper.lock")));
    // O_CLOEXEC keeps the descriptor out of the helper programs, so this process alone holds the
    // old lock while they run.
    const int fd = ::open(old.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    auto holder = startHolder();
    EXPECT_EQ(runHelper(QStringLiteral(OS_GUARD_HELPER)), "refused") << "the guard itself still works";
    finish(*holder);
    ::close(fd);

    EXPECT_EQ(os::SingleInstance::lockFolder(), ownFolder());
    EXPECT_EQ(modeOf(ownFolder()), mode_t(0700));
    // The lock file is still there after the holder has ended: leaving frees the lock but does not
    // remove the file.
    EXPECT_TRUE(QFileInfo::exists(ownFolder() + QStringLiteral("/Mutex_os_guard_helper.lock")));
}

// Another local user made the folder of the old lock first: the shop's user can neither use nor
// remove it, and the program refused to start.
TEST_F(SharedTempFolderTest, FolderMadeFirstInTheSharedTemporaryFolder_DoesNotBlock)
{
    QFile posto(sharedFolder()); // what we can make here: a name that is not our folder
    ASSERT_TRUE(posto.open(QIODevice::WriteOnly));
    posto.close();
    os::SingleInstance guard;
    EXPECT_TRUE(guard.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_EQ(os::SingleInstance::lockFolder(), ownFolder());
    EXPECT_EQ(modeOf(ownFolder()), mode_t(0700));
    EXPECT_TRUE(QFileInfo::exists(ownFolder() + QStringLiteral("/Mutex_Teste.lock")));
    // The blocking file made above must be the only entry, so neither a lock file nor another
    // folder was added beside it.
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(sharedFolder()).fileName()})
        << "nothing of ours in the shared temporary folder";
}

TEST_F(SharedTempFolderTest, RuntimeFolderOthersCanWriteTo_IsPassedOver)
{
    testsupport::TempDir aberta;
    // 01777 lets everyone write, with the sticky bit set, as is usual for a shared temporary
    // folder.
    ASSERT_EQ(::chmod(QFile::encodeName(aberta.path()).constData(), 01777), 0);
    qputenv("XDG_RUNTIME_DIR", aberta.path().toLocal8Bit());
    EXPECT_EQ(os::SingleInstance::lockFolder(), ownFolder());
    ASSERT_EQ(::chmod(QFile::encodeName(aberta.path()).constData(), 0700), 0);
    // Only the mode has changed since the call above, so the folder is judged anew on each call
    // and not remembered from the first.
    EXPECT_EQ(os::SingleInstance::lockFolder(), aberta.path()) << "the runtime folder when it is ours alone";
}

TEST_F(SharedTempFolderTest, OwnFolderOpenToOthers_IsClosedAgain)
{
    ASSERT_TRUE(QDir().mkpath(ownFolder()));
    // mkpath is subject to the process's umask, so the open mode is set explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(ownFolder()).constData(), 0777), 0);
    os::SingleInstance guard;
    EXPECT_TRUE(guard.tryAcquire(QStringLiteral("Mutex_Teste")));
    EXPECT_EQ(modeOf(ownFolder()), mode_t(0700));
}

TEST_F(SharedTempFolderTest, FolderThatIsASymlink_IsRefused)
{
    testsupport::TempDir elsewhere;
    // Only the parent is created, which leaves the last part of the path free for the link.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ownFolder()).path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), ownFolder()));
    expectRefused(QStringLiteral("symlink"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing was created through the link";
}

TEST_F(SharedTempFolderTest, FolderOfAnotherUser_IsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can make a folder owned by another user";
    ASSERT_TRUE(QDir().mkpath(ownFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(ownFolder()).constData(), 0777), 0);
    // An open mode alone gets corrected, as the test of the folder open to others shows, so the
    // refusal expected here comes from the owner.
    ASSERT_EQ(::chown(QFile::encodeName(ownFolder()).constData(), 65534, 65534), 0);
    expectRefused(QStringLiteral("another owner"));
}

} // namespace
