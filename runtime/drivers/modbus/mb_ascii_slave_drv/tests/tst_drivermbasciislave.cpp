// The Modbus ASCII driver with valid bit addresses: byte commands on coils
// and discrete inputs read the project's addresses only.
#include "asciiframes.h"
#include "drivermbasciislave.h"
#include "fakemodbusslave.h"
#include "fixtureproject.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonObject asciiProject()
{
    QJsonArray tags;
    // The gap between DI4 and DI9 forces two separate reads, and DO2 stands alone among the coils
    // so that its neighbours can be shown to be skipped.
    const QStringList addresses = {"DI1", "DI2", "DI3", "DI4", "DI9", "DO2", "HR1"};
    for (int i = 0; i < addresses.size(); ++i)
        tags.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("t%1").arg(i)}, {"link", 3},
                                {"type", 0}, {"address", addresses.at(i)}});
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 3}, {"name", "ASCII"}, {"port", 1002},
                                         {"driver", "mb_ascii_slave_drv"}, {"model", "Modbus ASCII"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", tags},
    };
}

class MbAsciiTest : public ::testing::Test
{
protected:
    // The project has to be in place before the first command, because the driver then loads its
    // tag addresses from it.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FixtureProject::build(asciiProject(), app.path(), &error)) << qPrintable(error);
        channel.setResponder([this](const QByteArray &request) { return asciiAnswer(slave, request); });
    }

    QByteArray unit(int i) const { return asciiPayload(channel.sent.value(i)).mid(1); }

    TempAppDir app;
    FakeModbusSlave slave;
    ScriptedChannel channel;   // port "COM2": the link's port 1002
    DriverMbAsciiSlave driver;
};

} // namespace

TEST_F(MbAsciiTest, BitAreaBytesReadTheDefinedAddressesOnly)
{
    for (int i = 0; i < 16; ++i)
        slave.inputs[i] = true;
    channel.setDelay(20);
    // Two bytes cover DI1 to DI16. The tags leave one run of four bits from 0 and a single bit at
    // 8, hence two requests.
    const QByteArray value = driver.read(&channel, modbusCommand(1, 2, "DI1"));
    ASSERT_EQ(channel.sent.size(), 2) << qPrintable(driver.getLastError());
    EXPECT_EQ(unit(0), hexBytes("0200000004"));
    EXPECT_EQ(unit(1), hexBytes("0200080001"));
    // The channel's delay must also separate the requests of one command; 19 instead of 20 allows
    // for millisecond rounding.
    EXPECT_GE(channel.sentAtMs.at(1) - channel.sentAtMs.at(0), 19);
    // The slave has all 16 inputs set, yet bits without a tag stay 0: DI1 to DI4 give 0F and DI9
    // gives 01.
    EXPECT_EQ(value, hexBytes("0F01"));

    channel.sent.clear();
    slave.coils[1] = true;
    // DO3 is on in the slave but has no tag, so the result keeps only the bit of DO2, which is 02.
    slave.coils[2] = true;
    EXPECT_EQ(driver.read(&channel, modbusCommand(5, 1, "FN5DO1")), hexBytes("02"));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(unit(0), hexBytes("0100010001"));

    // Other areas read as the unoptimized driver does.
    channel.sent.clear();
    EXPECT_EQ(driver.read(&channel, modbusCommand(1, 2, "HR1")), hexBytes("0000"));
    EXPECT_EQ(unit(0), hexBytes("0300000002"));
}

// The word commands on HR1 use no bit addresses, yet they fail too. The second round shows that a
// failed load is not mistaken for a finished one.
TEST(DriverMbAsciiSlaveWithoutProject, EveryCommandFailsUntilTheTableLoads)
{
    TempAppDir app;
    ScriptedChannel channel;
    DriverMbAsciiSlave driver;
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(driver.read(&channel, modbusCommand(2, 1, "HR1")).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("can not open database"));
        EXPECT_FALSE(driver.write(&channel, modbusCommand(2, 1, "HR1"), hexBytes("0100")));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}
