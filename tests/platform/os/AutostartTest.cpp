// Start with the system through an XDG autostart entry under a configuration folder of the test.
#include "platform/os/Autostart.h"

#include "platform/base/Error.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes, reads and removes autostart entries in a folder that belongs to the single test. SetUp
// points XDG_CONFIG_HOME at that folder, so the os functions work there and leave the user's own
// entries alone; it must therefore run before the first os call. The tests judge both the
// functions' answers and the text of the entry on disk.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString entryText(const QString &name)
    {
        QFile f(os::autostartFile(name));
        // A missing entry reads as empty text, so the checks on its content fail instead of
        // stopping the test.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Built before SetUp and removed after TearDown, so the folder exists for as long as the
    // variable points to it.
    testsupport::TempDir m_config;
};

TEST_F(AutostartTest, On_WritesEntryThatStartsTheProgramFromItsFolder)
{
    os::setStartWithSystem(QStringLiteral("Brimsel"), true, QStringLiteral("/opt/loja/Brimsel"));
    EXPECT_EQ(os::autostartFile(QStringLiteral("Brimsel")), m_config.file(QStringLiteral("autostart/Brimsel.desktop")));
    EXPECT_TRUE(os::startsWithSystem(QStringLiteral("Brimsel")));
    const QString text = entryText(QStringLiteral("Brimsel"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/loja/Brimsel\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/loja\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Brimsel\n")));
}

TEST_F(AutostartTest, PathWithShellCharacters_IsQuotedNotInterpreted)
{
    os::setStartWithSystem(QStringLiteral("Orvanta"), true, QStringLiteral("/opt/minha loja/$x\"/Orv%anta"));
    // Two layers of escaping meet here. Quoting puts a backslash before the dollar sign and the
    // quote, and the entry format doubles that backslash; a percent sign is doubled because a
    // single one starts a field code.
    EXPECT_TRUE(entryText(QStringLiteral("Orvanta")).contains(
        QStringLiteral("\nExec=\"/opt/minha loja/\\\\$x\\\\\"/Orv%%anta\"\n")));
}

TEST_F(AutostartTest, Off_RemovesEntryAndMissingEntryIsNoError)
{
    os::setStartWithSystem(QStringLiteral("Orvanta"), true, QStringLiteral("/opt/loja/Orvanta"));
    os::setStartWithSystem(QStringLiteral("Orvanta"), false);
    EXPECT_FALSE(os::startsWithSystem(QStringLiteral("Orvanta")));
    EXPECT_NO_THROW(os::setStartWithSystem(QStringLiteral("Orvanta"), false));
}

TEST_F(AutostartTest, UnwritableFolder_ThrowsPortugueseError)
{
    // A plain file where the autostart folder should be.
    QFile blocker(m_config.file(QStringLiteral("autostart")));
    // Creates the file, so the path is taken and no folder can be made there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        os::setStartWithSystem(QStringLiteral("Brimsel"), true, QStringLiteral("/opt/loja/Brimsel"));
        FAIL() << "sem erro";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar a inicialização automática")));
    }
}

} // namespace
