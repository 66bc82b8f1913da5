// Computer name, local address and the version stamp read back from executable files.
#include "platform/os/SystemInfo.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

#include <gtest/gtest.h>

namespace {

// Writes a file holding `before`, a version stamp with `version`, a NUL and `after`.
QString writeStampedFile(const testsupport::TempDir &dir, const QByteArray &version)
{
    // The marker is joined at run time, so these two literals do not place it whole in the test
    // program's own file, whose version other tests read.
    QByteArray marker("\x01RIDA-FILE");
    marker += "-VERSION=";
    const QString path = dir.file(QStringLiteral("programa"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The stamp sits 4096 bytes in, so the reader has to search for it, and the NUL marks where
    // the version ends and the trailing filler begins.
    f.write(QByteArray(4096, 'x') + marker + version + QByteArray(1, '\0') + QByteArray(100, 'y'));
    // Leaving the function closes the file and writes out what is buffered, so the caller can read
    // it at once.
    return path;
}

TEST(SystemInfoTest, ComputerName_IsHostNameOfAtMost15Characters)
{
    const QString name = os::computerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 15);
    EXPECT_FALSE(name.contains(u'.'));
}

TEST(SystemInfoTest, LocalIPv4_IsAnIPv4Address)
{
    QHostAddress address;
    // Parsing comes first: a text that is not an address stops the test here.
    ASSERT_TRUE(address.setAddress(os::localIPv4()));
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
}

// The system's interface list read directly agrees with Qt Network's view of the same interfaces.
TEST(SystemInfoTest, LocalIPv4AndConnected_AgreeWithQtNetwork)
{
    QStringList enderecos;
    bool conectado = false;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        // Being connected takes an interface that is up, running and not loopback, with at least
        // one address of any family; an IPv6 address alone is enough.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            conectado = true;
        // The address list is less strict than the flag above: it does not ask for a running
        // interface, but it takes IPv4 only.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                enderecos << e.ip().toString();
    }
    // Without an address of its own the machine reports loopback. With several, the choice among
    // them is left open, so being in the list is enough.
    if (enderecos.isEmpty())
        EXPECT_EQ(os::localIPv4(), "127.0.0.1");
    else
        EXPECT_TRUE(enderecos.contains(os::localIPv4())) << os::localIPv4().toStdString();
    EXPECT_EQ(os::conectadoARede(), conectado);
}

TEST(SystemInfoTest, FileVersion_ReadsTheStampAsFourNumbers)
{
    struct Case { const char *stamp; const char *expected; };
    // Short stamps are filled up with zeros, and each part is read as a number, which drops the
    // leading zero of 07. Anything else falls back to 1.0.0, recognisable by its three parts.
    const Case cases[] = {
        {"6.0.1.23", "6.0.1.23"},
        {"6.0", "6.0.0.0"},
        {"07.1.0.2", "7.1.0.2"},
        {"", "1.0.0"},          // an empty stamp is no version
        {"6.x.1", "1.0.0"},     // nor is garbage
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        testsupport::TempDir dir;
        EXPECT_EQ(os::fileVersion(writeStampedFile(dir, c.stamp)), QString::fromLatin1(c.expected));
    }
}

TEST(SystemInfoTest, FileVersion_WithoutStampOrFile_Is100)
{
    testsupport::TempDir dir;
    QFile f(dir.file(QStringLiteral("sem_versao")));
    f.open(QIODevice::WriteOnly);
    f.write("conteudo qualquer");
    f.close();
    EXPECT_EQ(os::fileVersion(f.fileName()), QStringLiteral("1.0.0"));
    EXPECT_EQ(os::fileVersion(dir.file(QStringLiteral("nao_existe"))), QStringLiteral("1.0.0"));
    EXPECT_EQ(os::fileVersion(dir.file(QStringLiteral("vazio"))), QStringLiteral("1.0.0"));
}

TEST(SystemInfoTest, ExecutableVersion_IsTheBuildsStamp)
{
    const QString stamped = os::stampedVersion();
    const QString version = os::executableVersion();
    // A prefix is compared because a short stamp grows when read back: 6.0 becomes 6.0.0.0.
    if (stamped.isEmpty())
        EXPECT_EQ(version, QStringLiteral("1.0.0"));
    else
        EXPECT_TRUE(version.startsWith(stamped)) << version.toStdString();
    // Three dots mean four numbers; the fallback has only two dots and is allowed by name.
    EXPECT_EQ(version.count(u'.') == 3 || version == QStringLiteral("1.0.0"), true);
}

TEST(SystemInfoTest, ExecutableVersion_IsTheProjectsVersion)
{
    EXPECT_EQ(os::stampedVersion(), QStringLiteral(RIDA_EXPECTED_VERSION));
    // Both calls can give the same text only when the stamp already has its full form, since a
    // short one would come back padded.
    EXPECT_EQ(os::executableVersion(), QStringLiteral(RIDA_EXPECTED_VERSION));
}

TEST(SystemInfoTest, ExecutableModified_IsTheFileDate)
{
    const QDateTime modified = os::executableModified();
    ASSERT_TRUE(modified.isValid());
    // The five seconds allow for a file time slightly ahead of the clock.
    EXPECT_LE(modified, QDateTime::currentDateTime().addSecs(5));
    EXPECT_FALSE(os::fileModified(QStringLiteral("/nao/existe")).isValid());
}

} // namespace
