// The unoptimized Modbus RTU over TCP driver: no project database, byte
// commands as registers, the channel's text for a short reply, and
// function 6 series without pauses.
#include "communicatorcommand.h"
#include "driversafembrtuslaveovertcp.h"
#include "fakemodbusslave.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class SafeMbRtuSlaveOverTcpDriver : public ::testing::Test
{
protected:
    ScriptedTcpPeer::Script fakeSlave()
    {
        return [this](const QByteArray &request, int) { return ScriptedTcpPeer::answer(slave.answer(request)); };
    }

    // An application folder without any project.
    TempAppDir appDir;
    FakeModbusSlave slave;
    DriverSafeMbRtuSlaveOverTcp driver;
};

} // namespace

TEST_F(SafeMbRtuSlaveOverTcpDriver, ByteReadsOfBitAreasAreInputRegisterReadsWithoutAProject)
{
    slave.inputRegisters[0] = 0x0201;
    slave.inputs[0] = true;
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port());
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(1, 2, "DI1")).toHex(), QByteArray("0102"));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(0, 16, "DI1")).toHex(), QByteArray("0100"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> requests = peer.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).left(6).toHex(), QByteArray("010400000001"));
    EXPECT_EQ(requests.at(1).left(6).toHex(), QByteArray("010200000010"));
}

TEST_F(SafeMbRtuSlaveOverTcpDriver, AShortRestReportsTheChannelsTextAndReconnects)
{
    ScriptedTcpPeer peer([this](const QByteArray &request, int index) {
        const QByteArray reply = slave.answer(request);
        return ScriptedTcpPeer::answer(index == 0 ? reply.left(9) : reply);
    });
    TcpLink link(peer.port(), 300);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 10, "HR100")).isEmpty());
    EXPECT_EQ(driver.getLastError(),
              QStringLiteral("Resource temporarily unavailable(11) (read 10 word(s) from 1-HR100)"));
    EXPECT_FALSE(driver.isConnected(&link.channel));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(2, 10, "HR100")).size(), 20);
    EXPECT_EQ(peer.connections(), 2);
}

TEST_F(SafeMbRtuSlaveOverTcpDriver, Function6SeriesGoOutBackToBack)
{
    ScriptedTcpPeer peer(fakeSlave());
    // A delay long beside three exchanges on a busy machine: one more delay
    // between the requests would double the time.
    const int delay = 1000;
    TcpLink link(peer.port(), 500, 0, 1, delay);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.write(&link.channel, modbusCommand(2, 3, "FN6HR1"), QByteArray::fromHex("010002000300")));
    // The delay before the attempt only, not between the three requests.
    EXPECT_GE(clock.elapsed(), delay);
    EXPECT_LT(clock.elapsed(), 2 * delay);
    EXPECT_EQ(peer.requests().size(), 3);
    EXPECT_EQ(QVector<quint16>({slave.holding[0], slave.holding[1], slave.holding[2]}), QVector<quint16>({1, 2, 3}));
}
