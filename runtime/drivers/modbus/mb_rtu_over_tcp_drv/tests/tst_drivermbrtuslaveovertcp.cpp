// The Modbus RTU over TCP driver on a real TCP channel to a scripted
// device: the RTU error texts with their command suffix, which failures
// close the connection, reconnection by the next attempt, and the valid
// bit addresses of the channel's own link.
#include "communicatorcommand.h"
#include "drivermbrtuslaveovertcp.h"
#include "ethernetproject.h"
#include "fakemodbusslave.h"
#include "heldport.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <gtest/gtest.h>

namespace {

QByteArray corrupted(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x01);
    return frame;
}

class MbRtuSlaveOverTcpDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(buildEthernetProject(appDir.path(), {{1, {"DO1", "DO2", "DO5"}}, {2, {"DO3"}}}));
    }

    ScriptedTcpPeer::Script fakeSlave()
    {
        return [this](const QByteArray &request, int) { return ScriptedTcpPeer::answer(slave.answer(request)); };
    }

    TempAppDir appDir;
    FakeModbusSlave slave;
    DriverMbRtuSlaveOverTcp driver;
};

} // namespace

TEST_F(MbRtuSlaveOverTcpDriver, FailuresOfTheReplyAndTheConnection)
{
    const auto readTen = modbusCommand(2, 10, "HR100");
    const struct
    {
        const char *name;
        // The first reply; the slave answers the later ones.
        std::function<ScriptedTcpPeer::Reply(const QByteArray &request)> first;
        const char *error;
        int connections;
    } cases[] = {
        {"bad CRC", [&](const QByteArray &r) { return ScriptedTcpPeer::answer(corrupted(slave.answer(r))); },
         "CRC error (read 10 word(s) from 1-HR100)", 1},
        {"exception", [](const QByteArray &) { return ScriptedTcpPeer::answer(rtuFrame(hexBytes("018302"))); },
         "exception code:0x02 (read 10 word(s) from 1-HR100)", 1},
        {"short rest", [&](const QByteArray &r) { return ScriptedTcpPeer::answer(slave.answer(r).left(12)); },
         "packet loss (read 10 word(s) from 1-HR100)", 2},
        {"hang-up", [](const QByteArray &) { return ScriptedTcpPeer::hangUp(); },
         "PLC no response (read 10 word(s) from 1-HR100)", 2},
    };
    for (const auto &c : cases) {
        // Fails alone; with one retry the second attempt succeeds on the
        // same connection, and a command whose connection closed opens no
        // other. An exception is the slave's answer: not asked again.
        const bool closes = c.connections > 1;
        const bool answered = QByteArray(c.name) == "exception";
        for (int retries : {0, 1}) {
            DriverMbRtuSlaveOverTcp fresh;
            ScriptedTcpPeer peer([&](const QByteArray &request, int index) {
                return index == 0 ? c.first(request) : ScriptedTcpPeer::answer(slave.answer(request));
            });
            TcpLink link(peer.port(), 300, retries);
            const QByteArray value = fresh.read(&link.channel, readTen);
            const bool fails = retries == 0 || closes || answered;
            EXPECT_EQ(value.size(), fails ? 0 : 20) << c.name;
            EXPECT_EQ(fresh.hasError(), fails) << c.name;
            if (fails)
                EXPECT_EQ(fresh.getLastError(), QString::fromLatin1(c.error)) << c.name;
            EXPECT_EQ(peer.connections(), 1) << c.name;
        }
    }
}

TEST_F(MbRtuSlaveOverTcpDriver, AReplyInSeveralSegmentsIsGathered)
{
    slave.holding[99] = 0xBEEF;
    ScriptedTcpPeer peer([this](const QByteArray &request, int) {
        const QByteArray reply = slave.answer(request);
        return ScriptedTcpPeer::inSegments({reply.left(1), reply.mid(1, 6), reply.mid(7)}, 40);
    });
    TcpLink link(peer.port(), 500);
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(2, 2, "HR100")).toHex(), QByteArray("efbe0000"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

TEST_F(MbRtuSlaveOverTcpDriver, WriteEchoesThatComeShortOrBroken)
{
    const struct
    {
        const char *name;
        int keptBytes;
        bool corrupt;
        const char *error;
        bool connected;
    } cases[] = {
        {"4 bytes", 4, false, "received bytes < 5 (write 1 word to 1-HR1)", false},
        {"6 bytes", 6, false, "packet loss (write 1 word to 1-HR1)", false},
        {"whole with bad CRC", 8, true, "CRC error (write 1 word to 1-HR1)", true},
    };
    for (const auto &c : cases) {
        ScriptedTcpPeer peer([&](const QByteArray &request, int) {
            const QByteArray echo = slave.answer(request);
            return ScriptedTcpPeer::answer((c.corrupt ? corrupted(echo) : echo).left(c.keptBytes));
        });
        TcpLink link(peer.port(), 300);
        EXPECT_FALSE(driver.write(&link.channel, modbusCommand(2, 1, "HR1"), QByteArray::fromHex("0100")));
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_EQ(driver.isConnected(&link.channel), c.connected) << c.name;
    }
}

TEST_F(MbRtuSlaveOverTcpDriver, AnUnreachableServerEndsTheCommandWithTheChannelsText)
{
    const HeldPort gone;
    const quint16 port = gone.port();
    TcpLink link(port, 300, 3);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Connection refused(111)"));
}

TEST_F(MbRtuSlaveOverTcpDriver, ByteReadsOfCoilsUseTheTagsOfTheChannelsLink)
{
    for (int offset = 0; offset < 8; ++offset)
        slave.coils[offset] = true;
    const struct
    {
        int linkId;
        // Function, start and quantity of each request.
        QList<QByteArray> requests;
        const char *value;
    } cases[] = {
        // DO1, DO2 and DO5 of link 1; DO3 of link 2. Both links sit on the
        // Ethernet port, so the port alone cannot tell them apart.
        {1, {"0100000002", "0100040001"}, "13"},
        {2, {"0100020001"}, "04"},
    };
    for (const auto &c : cases) {
        DriverMbRtuSlaveOverTcp linkDriver;
        ScriptedTcpPeer peer(fakeSlave());
        TcpLink link(peer.port(), 500, 0, 1, 0, c.linkId);
        EXPECT_EQ(linkDriver.read(&link.channel, modbusCommand(1, 1, "DO1")).toHex(), QByteArray(c.value))
            << c.linkId << qPrintable(linkDriver.getLastError());
        QList<QByteArray> requests;
        for (const QByteArray &request : peer.requests())
            requests << request.mid(1, 5).toHex();
        EXPECT_EQ(requests, c.requests) << c.linkId;
    }
}
