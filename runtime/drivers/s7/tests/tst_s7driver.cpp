// The S7-300 Ethernet driver: address texts, the byte layout
// it hands the runtime, BCD timers and counters, and its attempts,
// reconnects and errors against the fake PLC, in memory and over TCP.
#include "drivercommand.h"
#include "drivers7300ethernet.h"
#include "driversetting.h"
#include "heldport.h"
#include "s7fakeplc.h"
#include "scriptedchannel.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The PDUs of the data packets a channel saw (connection requests left out).
QList<QByteArray> jobsOf(const QList<QByteArray> &packets)
{
    QList<QByteArray> jobs;
    for (const QByteArray &packet : packets)
        if (!S7FakePlc::pduOf(packet).isEmpty())
            jobs << S7FakePlc::pduOf(packet);
    return jobs;
}

// Item fields of a read or write job: area, DB, address.
QByteArray itemOf(const QByteArray &job)
{
    return job.mid(10 + 2 + 6, 6).toHex();
}

// A channel to the fake PLC, its replies passed through `change`.
struct FakeLine
{
    FakeLine()
    {
        plc.setMemory(0x83, 0, QByteArray(32, '\0'));
        plc.setMemory(0x82, 0, QByteArray(32, '\0'));
        plc.setMemory(0x84, 10, QByteArray(256, '\0'));
        plc.setMemory(0x1D, 0, QByteArray(32, '\0'));
        plc.setMemory(0x1C, 0, QByteArray(32, '\0'));
        channel.setStation(2);
        channel.setResponder([this](const QByteArray &request) {
            const QByteArray reply = plc.answer(request);
            return change ? change(request, reply) : reply;
        });
    }

    QList<QByteArray> jobs() const { return jobsOf(channel.sent); }

    S7FakePlc plc;
    ScriptedChannel channel;
    std::function<QByteArray(const QByteArray &, const QByteArray &)> change;
};

} // namespace

TEST(S7Driver, ByteAddresses)
{
    DriverS7_300_Ethernet driver;
    const struct
    {
        const char *address;
        const char *area;
        char size;
        int db;
        int start;
    } cases[] = {
        {"DB10.DBW4", "DB", 'W', 10, 4}, {"db10.dbw4", "DB", 'W', 10, 4}, {"DB10.DBX4", "DB", 'B', 10, 4},
        {"DB3.DBD8", "DB", 'D', 3, 8},   {"VW100", "VW", 'W', 10, 100},  {"DBW100", "DBW", 'W', 10, 100},
        {"vb7", "vb", 'B', 10, 7},       {"MW10", "MW", 'W', 0, 10},     {"IB0", "IB", 'B', 0, 0},
        {"QD4", "QD", 'D', 0, 4},
    };
    for (const auto &c : cases) {
        QByteArray area;
        char size = 0;
        int db = -1;
        int start = -1;
        ASSERT_TRUE(driver.parseAddress(QLatin1String(c.address), area, size, db, start)) << c.address;
        EXPECT_EQ(area, QByteArray(c.area)) << c.address;
        EXPECT_EQ(size, c.size) << c.address;
        EXPECT_EQ(db, c.db) << c.address;
        EXPECT_EQ(start, c.start) << c.address;
    }
    for (const char *refused : {"MW", "M10.3", "DB10.DBW", "DBW4x", "XMW4", "DB99999999999.DBW0", "T5", "C5"}) {
        QByteArray area;
        char size = 0;
        int db = 0;
        int start = 0;
        EXPECT_FALSE(driver.parseAddress(QLatin1String(refused), area, size, db, start)) << refused;
    }
}

TEST(S7Driver, BitTimerAndCounterAddresses)
{
    DriverS7_300_Ethernet driver;
    QByteArray area;
    int db = -1, byte = -1, bit = -1;
    ASSERT_TRUE(driver.parseBitAddress("DB5.DBX12.3", area, db, byte, bit));
    EXPECT_EQ(QString("%1 %2 %3 %4").arg(QString(area)).arg(db).arg(byte).arg(bit), "DB 5 12 3");
    ASSERT_TRUE(driver.parseBitAddress("v12.3", area, db, byte, bit));
    EXPECT_EQ(QString("%1 %2 %3 %4").arg(QString(area)).arg(db).arg(byte).arg(bit), "v 10 12 3");
    ASSERT_TRUE(driver.parseBitAddress("Q4.7", area, db, byte, bit));
    EXPECT_EQ(QString("%1 %2 %3 %4").arg(QString(area)).arg(db).arg(byte).arg(bit), "Q 0 4 7");
    for (const char *refused : {"M10.8", "M10", "X1.2", "DB5.DBW12.3"})
        EXPECT_FALSE(driver.parseBitAddress(QLatin1String(refused), area, db, byte, bit)) << refused;

    const struct
    {
        const char *address;
        int number;
        int timeBase;
    } timers[] = {{"T10ms1", 1, 0}, {"T100ms3", 3, 1}, {"t1S20", 20, 2}, {"T10s7", 7, 3}};
    for (const auto &t : timers) {
        int number = -1;
        unsigned char timeBase = 0xFF;
        ASSERT_TRUE(driver.parseTmrAddress(QLatin1String(t.address), area, number, &timeBase)) << t.address;
        EXPECT_EQ(number, t.number) << t.address;
        EXPECT_EQ(timeBase, t.timeBase) << t.address;
    }
    int number = -1;
    EXPECT_FALSE(driver.parseTmrAddress("T5", area, number));
    EXPECT_FALSE(driver.parseTmrAddress("T1000ms5", area, number));
    ASSERT_TRUE(driver.parseCntAddress("C7", area, number));
    EXPECT_EQ(number, 7);
    // Anchored: only a whole counter address is one.
    for (const char *refused : {"XC5", "C5X", "MC5", "C"})
        EXPECT_FALSE(driver.parseCntAddress(QLatin1String(refused), area, number)) << refused;
}

TEST(S7Driver, ReadsAreHandedOverInTheRuntimesByteOrder)
{
    FakeLine line;
    line.plc.setMemory(0x83, 0, hex("0011223344556677889900aabbccddeeff"));
    DriverS7_300_Ethernet driver;
    // MW10 as 3 bytes: 4 bytes read, swapped pairwise, cut to 3.
    EXPECT_EQ(driver.read(&line.channel, driverCommand("MW10", CommunicatorCommand::ByteType, 3)).toHex(),
              QByteArray("aa00cc"));
    EXPECT_EQ(itemOf(line.jobs().last()), QByteArray("000083000050"));
    EXPECT_EQ(line.jobs().last().mid(16, 2).toHex(), QByteArray("0004"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("MD0", CommunicatorCommand::DWordType)).toHex(),
              QByteArray("33221100"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("MW2", CommunicatorCommand::WordType, 2)).toHex(),
              QByteArray("33225544"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("MB4", CommunicatorCommand::ByteType, 2)).toHex(),
              QByteArray("4455"));
    // M10.3 to M11.0: bytes 10 and 11, the bits shifted down.
    line.plc.setMemory(0x83, 0, QByteArray(10, '\0') + hex("a801"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("M10.3", CommunicatorCommand::BitRunType, 6)).toHex(),
              QByteArray("35"));
    EXPECT_EQ(line.jobs().last().mid(16, 2).toHex(), QByteArray("0002"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

TEST(S7Driver, WritesGoOutBigEndianAndBitByBit)
{
    FakeLine line;
    DriverS7_300_Ethernet driver;
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("DB10.DBW4", CommunicatorCommand::WordType), hex("3412")));
    EXPECT_EQ(line.plc.memory(0x84, 10).mid(4, 2).toHex(), QByteArray("1234"));
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("VD8", CommunicatorCommand::DWordType), hex("78563412")));
    EXPECT_EQ(line.plc.memory(0x84, 10).mid(8, 4).toHex(), QByteArray("12345678"));
    // A byte command longer than its data is padded with zeros.
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("DBB20", CommunicatorCommand::ByteType, 3), hex("ff")));
    EXPECT_EQ(line.plc.memory(0x84, 10).mid(20, 3).toHex(), QByteArray("ff0000"));

    // Five bits from Q4.6: one request each, across the byte border.
    const int before = line.jobs().size();
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("Q4.6", CommunicatorCommand::BitRunType, 5), hex("15")));
    const QList<QByteArray> jobs = line.jobs().mid(before);
    ASSERT_EQ(jobs.size(), 5);
    const char *addresses[] = {"000082000026", "000082000027", "000082000028", "000082000029", "00008200002a"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(itemOf(jobs.at(i)), QByteArray(addresses[i])) << i;
    EXPECT_EQ(line.plc.memory(0x82, 0).mid(4, 2).toHex(), QByteArray("4005"));
}

TEST(S7Driver, TimersAndCountersAreThreeBcdDigits)
{
    FakeLine line;
    DriverS7_300_Ethernet driver;
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("T100ms3", CommunicatorCommand::WordType), hex("7d00")));
    EXPECT_EQ(line.plc.memory(0x1D, 0).mid(6, 2).toHex(), QByteArray("1125"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("T100ms3", CommunicatorCommand::WordType)).toHex(),
              QByteArray("7d00"));
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("C7", CommunicatorCommand::WordType), hex("2a00")));
    EXPECT_EQ(line.plc.memory(0x1C, 0).mid(14, 2).toHex(), QByteArray("0042"));
    ASSERT_TRUE(driver.write(&line.channel, driverCommand("T10s1", CommunicatorCommand::WordType), hex("e703")));
    EXPECT_EQ(line.plc.memory(0x1D, 0).mid(2, 2).toHex(), QByteArray("3999"));
    // The time base is dropped on reading.
    EXPECT_EQ(driver.read(&line.channel, driverCommand("T1s1", CommunicatorCommand::WordType)).toHex(),
              QByteArray("e703"));

    // 1000 and above do not fit three digits: refused, nothing sent.
    const int before = line.channel.sent.size();
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("C7", CommunicatorCommand::WordType), hex("e803")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("value 1000 out of the BCD range 0 to 999"));
    EXPECT_FALSE(
        driver.write(&line.channel, driverCommand("T10ms2", CommunicatorCommand::WordType, 2), hex("0100ffff")));
    EXPECT_EQ(line.channel.sent.size(), before);
    EXPECT_EQ(line.plc.memory(0x1C, 0).mid(14, 2).toHex(), QByteArray("0042"));
}

TEST(S7Driver, AddressesNoPatternTakesAreNotSupported)
{
    FakeLine line;
    line.channel.setRetryTimes(2);
    DriverS7_300_Ethernet driver;
    for (const char *address : {"T5", "XC5", "MW", "M10.3"}) {
        EXPECT_TRUE(driver.read(&line.channel, driverCommand(address, CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("no support ") + address);
        // The driver's own refusal: the PLC is not in question.
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
    }
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("MW10", CommunicatorCommand::BitType), hex("01")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no support MW10"));
    // Only the S7 connection went out.
    EXPECT_TRUE(line.jobs().size() == 1 && line.jobs().first().at(10) == char(0xF0));
}

TEST(S7Driver, CalledTsapCarriesTheStation)
{
    for (int station : {0, 2}) {
        FakeLine line;
        line.channel.setStation(station);
        DriverS7_300_Ethernet driver;
        ASSERT_FALSE(driver.read(&line.channel, driverCommand("MB0", CommunicatorCommand::ByteType)).isEmpty());
        EXPECT_EQ(line.plc.calledTsap(), 0x0100 | station);
    }
}

TEST(S7Driver, RepliesThatDoNotHoldTheValueFail)
{
    const struct
    {
        const char *name;
        const char *replyPdu;
        const char *error;
        int jobs; // with 1 retry, the S7 connection included
    } cases[] = {
        {"fewer bytes than asked", "32030000ffff000200060000" "0401" "ff040010a1a2", "PLC returned 2 of 4 bytes", 3},
        {"no data", "32030000ffff000200050000" "0401" "ff04000000", "PLC returned a packet with no result data", 3},
        // The PLC's answers: not asked again.
        {"item not available", "32030000ffff000200040000" "0401" "0a000000", "desired item is not available in the PLC (code 0AH)",
         2},
        {"error word", "32030000ffff000000008104",
         "context is not supported. Step7 says:Function not implemented or error in telgram. (code 8104H)", 2},
        {"unknown transport size", "32030000ffff000200080000" "0401" "ff070020a1a2a3a4",
         "PLC responds with an unknown data type", 4},
    };
    for (const auto &c : cases) {
        FakeLine line;
        line.channel.setRetryTimes(1);
        line.change = [&c](const QByteArray &request, const QByteArray &reply) {
            const QByteArray pdu = S7FakePlc::pduOf(request);
            return pdu.size() > 10 && pdu.at(10) == 0x04 ? S7FakePlc::dataPacket(hex(c.replyPdu)) : reply;
        };
        DriverS7_300_Ethernet driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand("MD0", CommunicatorCommand::DWordType)).isEmpty())
            << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        // A PLC answer keeps the connection; an undecodable one opens it again.
        EXPECT_EQ(line.jobs().size(), c.jobs) << c.name;
    }
}

namespace {

// The fake PLC behind a TCP peer, whose answers to read jobs the test picks.
struct TcpPlc
{
    using ReadReply = std::function<ScriptedTcpPeer::Reply(const QByteArray &reply, int index)>;

    explicit TcpPlc(ReadReply readReply = nullptr)
        : peer([this, readReply](const QByteArray &request, int index) {
            const QByteArray reply = plc.answer(request);
            const QByteArray pdu = S7FakePlc::pduOf(request);
            const bool read = pdu.size() > 10 && pdu.at(10) == 0x04;
            return read && readReply ? readReply(reply, index) : ScriptedTcpPeer::answer(reply);
        })
    {
        plc.setMemory(0x84, 1, hex("cafe"));
    }

    S7FakePlc plc;
    ScriptedTcpPeer peer;
};

CommunicatorCommand dbw0()
{
    return driverCommand("DB1.DBW0", CommunicatorCommand::WordType);
}

} // namespace

// A time-out closes both connections; the retries of the read open no other,
// the next read does.
TEST(S7Driver, ATimeOutEndsTheReadsConnectionAndItsRetriesOpenNoOther)
{
    TcpPlc plc([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
    TcpLink link(plc.peer.port(), 100, 3, 2);
    DriverS7_300_Ethernet driver;
    EXPECT_TRUE(driver.read(&link.channel, dbw0()).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Timeout when waiting for PLC response"));
    EXPECT_EQ(plc.peer.connections(), 1);
    EXPECT_FALSE(link.channel.isConnected());
    EXPECT_FALSE(driver.isConnected(&link.channel));
    int reads = 0;
    for (const QByteArray &request : plc.peer.requests())
        reads += S7FakePlc::pduOf(request).mid(10, 1) == hex("04");
    EXPECT_EQ(reads, 1);

    EXPECT_TRUE(driver.read(&link.channel, dbw0()).isEmpty());
    EXPECT_EQ(plc.peer.connections(), 2);
}

TEST(S7Driver, ReadsResumeAfterThePeerHangsUp)
{
    int readsSeen = 0;
    TcpPlc plc([&readsSeen](const QByteArray &reply, int) {
        return ++readsSeen == 2 ? ScriptedTcpPeer::hangUp() : ScriptedTcpPeer::answer(reply);
    });
    TcpLink link(plc.peer.port(), 300, 1, 2);
    DriverS7_300_Ethernet driver;
    EXPECT_EQ(driver.read(&link.channel, dbw0()).toHex(), QByteArray("feca"));
    // The second read finds the connection closed, reconnects and reads.
    EXPECT_EQ(driver.read(&link.channel, dbw0()).toHex(), QByteArray("feca")) << qPrintable(driver.getLastError());
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(plc.peer.connections(), 2);
}

TEST(S7Driver, ConnectFailuresEndTheCommandAtOnce)
{
    // No peer: the TCP connect fails, with the channel's text, no retry.
    const HeldPort closed;
    TcpLink nobody(closed.port(), 100, 3, 2);
    DriverS7_300_Ethernet driver;
    EXPECT_TRUE(driver.read(&nobody.channel, dbw0()).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_FALSE(driver.getLastError().isEmpty());
    EXPECT_EQ(driver.getLastError(), nobody.channel.getLastError());

    // A peer that never confirms the connection: "unknow error", closed.
    ScriptedTcpPeer mute([](const QByteArray &request, int) {
        return request.size() == 22 ? ScriptedTcpPeer::answer(hex("0300000702f080")) : ScriptedTcpPeer::silence();
    });
    TcpLink link(mute.port(), 100, 3, 2);
    EXPECT_FALSE(driver.write(&link.channel, dbw0(), hex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("unknow error"));
    EXPECT_EQ(mute.connections(), 1);
    EXPECT_FALSE(link.channel.isConnected());
}
