// The ends of the current-data block: a write whose range passes the end is
// refused and the block keeps its size, and a read past the end hands back
// what lies inside, or nothing, with the error set, when nothing does.
#include "drivervehiclediag.h"
#include "vehiclediagtesting.h"

#include <gtest/gtest.h>

TEST(VehicleDiagBlockEnds, AWriteMustLieInsideTheBlock)
{
    const struct
    {
        const char *address;
        int count;
        bool stored;
    } cases[] = {
        {"CurrentData2044", 4, true},
        {"CurrentData2040", 8, true},
        {"CurrentData2046", 4, false},
        {"CurrentData2048", 1, false},
        {"CurrentData2000000000", 4, false},
        {"CurrentData9000000000000000000", 4, false},
        {"CurrentData-1", 4, false},
        {"CurrentData0", 2049, false},
    };
    for (const auto &c : cases) {
        DriverVehicleDiag driver;
        NodeChannel node;
        node.setRetryTimes(3);
        const QByteArray data(c.count, '\x5a');
        EXPECT_EQ(driver.write(&node, dataCommand(QLatin1String(c.address), c.count), data), c.stored) << c.address;
        EXPECT_EQ(driver.hasError(), !c.stored) << c.address;
        // A refusal is not tried again.
        EXPECT_EQ(node.delaysTaken, 1) << c.address;
        EXPECT_EQ(driver.block().bytes().size(), 2048) << c.address;
        EXPECT_EQ(driver.block().bytes().count('\x5a'), c.stored ? c.count : 0) << c.address;
    }
}

TEST(VehicleDiagBlockEnds, AWriteLongerThanItsCommandStoresTheCommandsBytesOnly)
{
    DriverVehicleDiag driver;
    NodeChannel node;
    ASSERT_TRUE(driver.write(&node, dataCommand(QStringLiteral("CurrentData1800")), QByteArray(8, '\x5a')));
    EXPECT_EQ(driver.block().bytes().count('\x5a'), 4);
    ASSERT_TRUE(driver.write(&node, dataCommand(QStringLiteral("CurrentData1900")), QByteArray(2, '\x5b')));
    EXPECT_EQ(driver.block().bytes().mid(1900, 4), QByteArray("\x5b\x5b\0\0", 4));
    EXPECT_EQ(driver.block().bytes().size(), 2048);
}

TEST(VehicleDiagBlockEnds, AReadPastTheEndGivesWhatLiesInsideOrFails)
{
    const struct
    {
        const char *address;
        int count;
        int delivered;
    } cases[] = {
        {"CurrentData2044", 4, 4},
        {"CurrentData2046", 4, 2},
        {"CurrentData2047", 8, 1},
        {"CurrentData2048", 4, 0},
        {"CurrentData5000000000", 4, 0},
        {"CurrentData-4", 4, 0},
    };
    for (const auto &c : cases) {
        DriverVehicleDiag driver;
        NodeChannel node;
        node.setRetryTimes(3);
        ASSERT_TRUE(driver.write(&node, dataCommand(QStringLiteral("CurrentData2040"), 8), QByteArray(8, '\x5a')));
        node.delaysTaken = 0;
        const QByteArray bytes = driver.read(&node, dataCommand(QLatin1String(c.address), c.count));
        EXPECT_EQ(bytes, QByteArray(c.delivered, '\x5a')) << c.address;
        EXPECT_EQ(driver.hasError(), c.delivered == 0) << c.address;
        // No retry brings the block nearer.
        EXPECT_EQ(node.delaysTaken, 1) << c.address;
    }
}
