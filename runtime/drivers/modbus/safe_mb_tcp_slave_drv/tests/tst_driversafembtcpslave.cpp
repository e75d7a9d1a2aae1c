// The unoptimized Modbus TCP driver: no project database, byte commands as
// registers, bare error texts and a station that never counts as
// disconnected.
#include "communicatorcommand.h"
#include "driversafembtcpslave.h"
#include "fakemodbusslave.h"
#include "mbapframes.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

class SafeMbTcpSlaveDriver : public ::testing::Test
{
protected:
    ScriptedTcpPeer::Script fakeSlave()
    {
        return [this](const QByteArray &request, int) { return ScriptedTcpPeer::answer(mbapAnswer(slave, request)); };
    }

    // An application folder without any project.
    TempAppDir appDir;
    FakeModbusSlave slave;
    DriverSafeMbTcpSlave driver;
};

} // namespace

TEST_F(SafeMbTcpSlaveDriver, WorksWithoutAProjectAndReadsBitAreaBytesAsInputRegisters)
{
    slave.inputRegisters[0] = 0xA1B2;
    slave.holding[4] = 0x0102;
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port());
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 2, "DO1")).toHex(), QByteArray("b2a1"));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 2, "DI1")).toHex(), QByteArray("b2a1"));
    EXPECT_TRUE(driver.write(&link.channel, modbusCommand(2, 1, "HR6"), QByteArray::fromHex("0403")));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 3, "HR5")).toHex(), QByteArray("020104"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> requests = peer.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests.at(0).toHex(' '), QByteArray("00 01 00 00 00 06 01 04 00 00 00 01"));
    EXPECT_EQ(requests.at(1).mid(7).toHex(), QByteArray("0400000001"));
    EXPECT_EQ(requests.at(3).mid(7).toHex(), QByteArray("0300040002"));
}

TEST_F(SafeMbTcpSlaveDriver, FailuresKeepTheirBareTexts)
{
    // The peer's answer to a request: none, or an exception.
    const struct
    {
        const char *name;
        QByteArray exceptionPdu;
        const char *error;
        int requests; // a time-out closes the connection: no retry on another
    } cases[] = {
        {"silent", QByteArray(), "Resource temporarily unavailable(11)", 1},
        // The slave's answer: not asked again.
        {"exception", QByteArray::fromHex("8302"), "exception code:02", 1},
    };
    for (const auto &c : cases) {
        ScriptedTcpPeer peer([&](const QByteArray &request, int) {
            return c.exceptionPdu.isEmpty()
                ? ScriptedTcpPeer::silence()
                : ScriptedTcpPeer::answer(mbap(transactionOf(request), 1, c.exceptionPdu));
        });
        TcpLink link(peer.port(), 200, 1);
        EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 10, "HR100")).isEmpty()) << c.name;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(peer.requests().size(), c.requests) << c.name;
    }
}

// Its connected state is the channel's, so that the link paces a peer that
// is gone.
TEST_F(SafeMbTcpSlaveDriver, TheStationCountsAsDisconnectedWhileItsChannelIsClosed)
{
    ScriptedTcpPeer peer([this](const QByteArray &request, int index) {
        return index == 0 ? ScriptedTcpPeer::silence() : ScriptedTcpPeer::answer(mbapAnswer(slave, request));
    });
    TcpLink link(peer.port(), 200);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_FALSE(link.channel.isConnected());
    EXPECT_FALSE(driver.isConnected(&link.channel));
    // The next command connects again, is sent once and succeeds.
    EXPECT_TRUE(driver.write(&link.channel, modbusCommand(2, 1, "HR1"), QByteArray::fromHex("0100")));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_EQ(slave.holding[0], 1);
}
