// Serial port listing over a device folder of the test's own.
#include "platform/os/SerialPorts.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

// Lists a folder of plain files in place of the device folder: ports come back as full paths,
// grouped as ttyS, ttyUSB, ttyACM, with numbers compared as numbers, so ttyS2 precedes ttyS10.
// Names without a number, or of another kind, are left out.
TEST(SerialPortsTest, ListsTheThreeKindsInNaturalOrder)
{
    testsupport::TempDir dev;
    for (const char *name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "ttyS0", "ttySX", "tty0", "ttyUSB", "lp0"}) {
        QFile f(dev.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList expected = {dev.file("ttyS0"), dev.file("ttyS2"), dev.file("ttyS10"), dev.file("ttyUSB0"),
                                  dev.file("ttyACM1")};
    EXPECT_EQ(os::serialPorts(dev.path()), expected);
}

TEST(SerialPortsTest, EmptyFolder_ListsNothing)
{
    testsupport::TempDir dev;
    EXPECT_TRUE(os::serialPorts(dev.path()).isEmpty());
}
