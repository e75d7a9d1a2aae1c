// The Modbus TCP driver over a real TCP channel to a scripted peer: limits,
// the command put ahead of failures, retries and reconnection, and the
// valid bit addresses of the channel's own link.
#include "communicatorcommand.h"
#include "drivermbtcpslave.h"
#include "ethernetproject.h"
#include "fakemodbusslave.h"
#include "heldport.h"
#include "mbapframes.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"
#include "tempappdir.h"
#include "testcommands.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The function code of each MBAP request.
QList<int> functionsOf(const QList<QByteArray> &requests)
{
    QList<int> functions;
    for (const QByteArray &request : requests)
        functions << uchar(request.at(7));
    // The MBAP header takes bytes 0 to 6: transaction, protocol, length and unit. Byte 7 is the
    // function code, so each request must have at least eight bytes.
    return functions;
}

// Gives each test a project with two links and a simulated slave. The links share DO1, but DI9
// belongs to link 2 alone, which lets a test tell whose tags were used. A test that needs other
// behaviour from the device passes its own script to the peer.
class MbTcpSlaveDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(buildEthernetProject(appDir.path(), {{1, {"DI1", "DI2", "DI3", "DI4", "DI11", "DO1"}},
                                                         {2, {"DI9", "DO1"}}}));
    }

    ScriptedTcpPeer::Script fakeSlave()
    {
        // The script keeps a pointer to the fixture and reads its slave at each request, so
        // registers set after the peer has started are still seen.
        return [this](const QByteArray &request, int) { return ScriptedTcpPeer::answer(mbapAnswer(slave, request)); };
    }

    TempAppDir appDir;
    FakeModbusSlave slave;
    DriverMbTcpSlave driver;
};

} // namespace

TEST_F(MbTcpSlaveDriver, CommandsBeyondTheLimitsFailWithoutTraffic)
{
    // The limits are counted in registers: 63 double words and 252 bytes both need 126, one above
    // the 125 a read may ask for. Three bytes need two registers, which is why the text for that
    // write speaks of 2 words. The part before "> " repeats the address as given, with its
    // station; the part after it drops the FN5, FN6 and SW marks. The prefixed writes are not
    // split when too long: 124 words and 1977 bits are refused.
    const struct
    {
        bool write;
        int dataType;
        int length;
        const char *address;
        const char *error;
    } cases[] = {
        {false, 2, 126, "HR1", "read 126 word(s) from 1-HR1> can't read any word from HR1"},
        {false, 2, 2, "HR65536", "read 2 word(s) from 1-HR65536> can't read any word from HR65536"},
        {false, 3, 63, "IR1", "read 63 dword(s) from 1-IR1> can't read any double word from IR1"},
        {false, 0, 2009, "DO1", "read 2009 bit(s) from 1-DO1> can't read 2009 bits from DO1"},
        {false, 1, 252, "HR1", "read 252 byte(s) from 1-HR1> can't read any byte from HR1"},
        // Longer writes go out as several requests, but not past the end.
        {true, 2, 2, "HR65536", "write 2 word(s) to 1-HR65536> can't write 2 words to HR65536"},
        {true, 1, 3, "HR65536", "write 3 byte(s) to 1-HR65536> can't write 2 words to HR65536"},
        {true, 3, 1, "HRSW65536", "write 1 dword(s) to 1-HRSW65536> can't write 2 words to HR65536"},
        {true, 2, 124, "FN6HR1", "write 124 word(s) to 1-FN6HR1> can't write any word to HR1"},
        {true, 0, 2, "DO65536", "write 2 bit(s) to 1-DO65536> can't write 2 bits to DO65536"},
        {true, 0, 1977, "FN5DO1", "write 1977 bit(s) to 1-FN5DO1> can't write 1977 bits to DO1"},
        {true, 2, 1, "IR1", "write 1 word(s) to 1-IR1> can't write any word to IR1"},
        {true, 0, 1, "DI1", "write 1 bit(s) to 1-DI1> can't write any bit to DI1"},
    };
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port());
    for (const auto &c : cases) {
        const CommunicatorCommand command = modbusCommand(c.dataType, c.length, c.address);
        // 4096 bytes are more than any write in the table needs, so none can fail for lack of
        // data.
        if (c.write)
            EXPECT_FALSE(driver.write(&link.channel, command, QByteArray(4096, '\0'))) << c.error;
        else
            EXPECT_TRUE(driver.read(&link.channel, command).isEmpty()) << c.error;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.error));
    }
    // The limits are checked before anything is sent: the peer has seen no request from any of the
    // cases.
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(MbTcpSlaveDriver, WritesReachTheRegistersAndCoilsInWireOrder)
{
    // Bits 4 to 7 are set beforehand to show that the write of HR10.3 keeps them: 0x00F0 becomes
    // 0x00F8.
    slave.holding[9] = 0x00F0;
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port());
    const auto write = [&](int dataType, int length, const char *address, const QByteArray &data) {
        EXPECT_TRUE(driver.write(&link.channel, modbusCommand(dataType, length, address), data))
            << address << qPrintable(driver.getLastError());
    };
    // The value's bytes run from lowest to highest, so 44332211 is 0x11223344. HR puts the low
    // word, 0x3344, in the first register; HRSW puts the high word there.
    write(3, 1, "HR1", QByteArray::fromHex("44332211"));
    EXPECT_EQ(slave.holding[0], 0x3344);
    EXPECT_EQ(slave.holding[1], 0x1122);
    write(3, 1, "HRSW3", QByteArray::fromHex("44332211"));
    EXPECT_EQ(slave.holding[2], 0x1122);
    EXPECT_EQ(slave.holding[3], 0x3344);
    // The third byte takes a register of its own, whose high byte is written as zero.
    write(1, 3, "HR21", QByteArray::fromHex("AABBCC"));
    EXPECT_EQ(slave.holding[20], 0xBBAA);
    EXPECT_EQ(slave.holding[21], 0x00CC);
    write(0, 1, "HR10.3", QByteArray(1, '\1'));
    EXPECT_EQ(slave.holding[9], 0x00F8);
    // Three bits from bit 4 on: 7 shifted left by 4 is 0x0070. The bits share one read and one
    // write of the register.
    write(0, 3, "FN6HR5.4", QByteArray(1, '\7'));
    EXPECT_EQ(slave.holding[4], 0x0070);
    write(0, 3, "FN5DO10", QByteArray(1, '\5'));
    EXPECT_EQ(QVector<bool>({slave.coils[9], slave.coils[10], slave.coils[11]}), QVector<bool>({true, false, true}));
    write(2, 2, "FN6HR31", QByteArray::fromHex("01000200"));
    EXPECT_EQ(slave.holding[30], 1);
    EXPECT_EQ(slave.holding[31], 2);
    // The three plain register writes use function 16 once each. Each register bit write is a
    // read, 3, followed by 16, or by 6 with the FN6 prefix. Then come one function 5 per coil and
    // one function 6 per word.
    EXPECT_EQ(functionsOf(peer.requests()),
              QList<int>({16, 16, 16, 3, 16, 3, 6, 5, 5, 5, 6, 6}));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(MbTcpSlaveDriver, ReadsConvertToThePanelsOrder)
{
    slave.holding[99] = 0x1234;
    slave.holding[100] = 0x5678;
    slave.inputRegisters[0] = 0xA1B2;
    slave.inputRegisters[1] = 0xC3D4;
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port());
    const auto read = [&](int dataType, int length, const char *address) {
        const QByteArray value = driver.read(&link.channel, modbusCommand(dataType, length, address));
        EXPECT_FALSE(driver.hasError()) << address << qPrintable(driver.getLastError());
        return value.toHex();
    };
    // Registers travel high byte first, while the result has the low byte first: 0x1234 becomes
    // 3412. HRSW swaps the two words of a double word and leaves the bytes within each word as
    // they are.
    EXPECT_EQ(read(2, 2, "HR100"), QByteArray("34127856"));
    EXPECT_EQ(read(3, 1, "HR100"), QByteArray("34127856"));
    EXPECT_EQ(read(3, 1, "HRSW100"), QByteArray("78563412"));
    // Three bytes take two registers, and the high byte of the second, c3, is dropped.
    EXPECT_EQ(read(1, 3, "IR1"), QByteArray("b2a1d4"));
    // 0x1234 shifted right by 2 is 0x048D, and its low five bits are 0x0D.
    EXPECT_EQ(read(0, 5, "HR100.2"), QByteArray("0d"));
    EXPECT_EQ(functionsOf(peer.requests()), QList<int>({3, 3, 3, 4, 3}));
}

// A time-out closes the connection; the retries open no other, the next
// command does, with the next transaction.
TEST_F(MbTcpSlaveDriver, ASilentPeerIsAskedOnceACommandEachOnANewConnection)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    // A time-out of 200 ms with two retries. If each retry opened a connection of its own, the
    // peer would count three after the first command.
    TcpLink link(peer.port(), 200, 2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    // The station's time-out, not the socket's default 3000 ms.
    EXPECT_LT(clock.elapsed(), 2000);
    // Error 11 is what Linux reports when a socket's receive time-out runs out.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 word(s) from 1-HR1> Resource temporarily unavailable(11)"));
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_FALSE(driver.isConnected(&link.channel));
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_EQ(peer.connections(), 2);
    const QList<QByteArray> requests = peer.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(transactionOf(requests.at(0)), 1);
    EXPECT_EQ(transactionOf(requests.at(1)), 2);
}

TEST_F(MbTcpSlaveDriver, APeerThatClosedTheConnectionIsReconnectedByTheNextCommand)
{
    slave.holding[0] = 77;
    // Only the first request is met with a hang-up, so the second command succeeds if it connects
    // anew.
    ScriptedTcpPeer peer([this](const QByteArray &request, int index) {
        return index == 0 ? ScriptedTcpPeer::hangUp() : ScriptedTcpPeer::answer(mbapAnswer(slave, request));
    });
    TcpLink link(peer.port(), 500, 1);
    // One retry is allowed, yet the command fails: a retry does not replace a connection that the
    // peer has closed.
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(driver.isConnected(&link.channel));
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).toHex(), QByteArray("4d00"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_TRUE(driver.isConnected(&link.channel));
}

TEST_F(MbTcpSlaveDriver, AnExceptionLeavesTheConnectionOpen)
{
    // An exception answer carries the function code with its top bit set, 0x83 for function 3, and
    // then the exception code, here 2. The transaction is taken from the request so that the
    // answer matches it.
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        return ScriptedTcpPeer::answer(mbap(transactionOf(request), 1, QByteArray::fromHex("8302")));
    });
    TcpLink link(peer.port(), 500, 2);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 10, "HR100")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 10 word(s) from 1-HR100> exception code:02"));
    // The slave's answer, with two retries left: asked once.
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_TRUE(driver.isConnected(&link.channel));
}

TEST_F(MbTcpSlaveDriver, AnUnreachableServerEndsTheCommandAfterOneConnectWithTheChannelsText)
{
    // Nothing listens on this port, so the connect itself fails.
    const HeldPort gone;
    const quint16 port = gone.port();
    TcpLink link(port, 500, 3);
    EXPECT_FALSE(driver.write(&link.channel, modbusCommand(2, 1, "HR1"), QByteArray(2, '\1')));
    EXPECT_TRUE(driver.hasError());
    // A failed connect is reported without the command in front, unlike errors that arise once the
    // connection is up. Error 111 is connection refused on Linux.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Connection refused(111)"));
}

TEST_F(MbTcpSlaveDriver, EightByteValuesAreRefusedWithAText)
{
    ScriptedTcpPeer peer(fakeSlave());
    TcpLink link(peer.port(), 500, 3);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(4, 1, "HR1")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // This text also lacks the leading command. The type is refused before any request, and the
    // three retries change nothing.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("unsupported data type: HR1"));
    EXPECT_FALSE(driver.write(&link.channel, modbusCommand(4, 1, "HR1"), QByteArray(8, '\0')));
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(MbTcpSlaveDriver, ByteReadsOfBitAreasGoThroughTheTagsOfTheChannelsLink)
{
    // Offset 8, DI9, is on as well. If link 1 picked it up, the second byte of its result would be
    // 05 and not 04.
    for (int offset : {0, 1, 2, 3, 8, 10})
        slave.inputs[offset] = true;
    const struct
    {
        int linkId;
        QList<QByteArray> pdus;
        const char *value;
    } cases[] = {
        // DI1..DI4 and DI11: two runs; DI9 of the slave is no tag of link 1.
        {1, {"0200000004", "02000a0001"}, "0f04"},
        {2, {"0200080001"}, "0001"},
    };
    for (const auto &c : cases) {
        // A fresh driver for each link, in place of the fixture's, starts with no tag addresses
        // from the previous case.
        DriverMbTcpSlave linkDriver;
        ScriptedTcpPeer peer(fakeSlave());
        // The last argument is the link whose tags the driver has to use; station and address are
        // the same in both cases.
        TcpLink link(peer.port(), 500, 0, 1, 0, c.linkId);
        EXPECT_EQ(linkDriver.read(&link.channel, modbusCommand(1, 2, "DI1")).toHex(), QByteArray(c.value))
            << c.linkId << qPrintable(linkDriver.getLastError());
        QList<QByteArray> pdus;
        // Dropping the seven header bytes leaves function, offset and count, so the comparison
        // does not depend on transaction numbers.
        for (const QByteArray &request : peer.requests())
            pdus << request.mid(7).toHex();
        EXPECT_EQ(pdus, c.pdus) << c.linkId;
    }
}

// On a serial line station 0 is the broadcast address and gets no answer. Over TCP the driver must
// send the read to unit 0 and wait for the reply.
TEST_F(MbTcpSlaveDriver, UnitZeroIsAskedAndAnsweredLikeAnyOther)
{
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        // Function 4, two data bytes and the register 0xABCD, which the driver returns as cdab.
        return ScriptedTcpPeer::answer(mbap(transactionOf(request), 0, QByteArray::fromHex("0402ABCD")));
    });
    TcpLink link(peer.port(), 500, 0, 0);
    EXPECT_EQ(driver.read(&link.channel, modbusCommand(2, 1, "IR1")).toHex(), QByteArray("cdab"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

TEST_F(MbTcpSlaveDriver, AHangUpSaysTheDeviceClosedTheConnection)
{
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::hangUp(); });
    TcpLink link(peer.port(), 500);
    EXPECT_TRUE(driver.read(&link.channel, modbusCommand(2, 1, "HR1")).isEmpty());
    // A closed connection has its own text, so it can be told from a device that is connected but
    // silent.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read 1 word(s) from 1-HR1> connection closed by the device"));
    EXPECT_FALSE(driver.isConnected(&link.channel));
}
