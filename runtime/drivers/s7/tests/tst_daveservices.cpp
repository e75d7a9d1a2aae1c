// The user-data services (system state lists, the PLC clock) and the job
// services, against scripted replies written from the user-data PDU.
#include "s7fakeplc.h"
#include "s7session.h"
#include "scriptedchannel.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A user-data reply: parameter 00 01 12 08 12 84 01 seq 00 more 00 00 and
// the data item FF 09 with the part.
QByteArray szlReply(int sequence, bool more, const QByteArray &part, int error = 0)
{
    QByteArray param = hex("000112081284") + QByteArray(1, char(1)) + QByteArray(1, char(sequence)) + hex("00")
                       + QByteArray(1, char(more ? 1 : 0)) + QByteArray(1, char(error >> 8)) + QByteArray(1, char(error));
    QByteArray data = hex("ff09") + QByteArray(1, char(part.size() >> 8)) + QByteArray(1, char(part.size())) + part;
    QByteArray header = hex("32070000ffff") + QByteArray(1, char(0)) + QByteArray(1, char(param.size()))
                        + QByteArray(1, char(data.size() >> 8)) + QByteArray(1, char(data.size()));
    return S7FakePlc::dataPacket(header + param + data);
}

} // namespace

TEST(DaveServices, SystemStateListPartsAreJoinedWithFollowUps)
{
    ScriptedChannel channel;
    int asked = 0;
    channel.setResponder([&asked](const QByteArray &) {
        const QByteArray parts[] = {hex("00110001aabb"), hex("ccdd"), hex("eeff")};
        const int part = asked++;
        return szlReply(0x33, part < 2, parts[part]);
    });
    S7Session session(&channel);
    uc buffer[16] = {};
    ASSERT_EQ(daveReadSZL(session.dc(), 0x0011, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), 10).toHex(), QByteArray("00110001aabbccddeeff"));
    EXPECT_EQ(daveGetAnswLen(session.dc()), 10);
    EXPECT_EQ(daveGetU16(session.dc()), 0xeeff);
    ASSERT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.at(0)).mid(10).toHex(' '),
              QByteArray("00 01 12 04 11 44 01 00 ff 09 00 04 00 11 00 01"));
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.at(1)).mid(10).toHex(' '),
              QByteArray("00 01 12 08 12 44 01 33 00 00 00 00 0a 00 00 00"));
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.at(0)).at(1), char(7));
}

TEST(DaveServices, SystemStateListIsCutToTheBufferAndEndsWithAnEndlessPlc)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &) { return szlReply(1, true, hex("0102030405")); });
    S7Session session(&channel);
    struct
    {
        uc buffer[8];
        uc guard[4];
    } memory;
    memset(&memory, 0xA5, sizeof memory);
    ASSERT_EQ(daveReadSZL(session.dc(), 0x0011, 0, memory.buffer, sizeof memory.buffer), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(memory.buffer), 8).toHex(), QByteArray("0102030405010203"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(memory.guard), 4).toHex(), QByteArray("a5a5a5a5"));
    // One request and at most 256 follow-ups.
    EXPECT_EQ(channel.sent.size(), 257);
}

TEST(DaveServices, UserDataErrorsComeFromTheParameterPart)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        int result;
    } cases[] = {
        {"error code in the parameter part", szlReply(0, false, hex("0011"), 0xD401), 0xD401},
        {"item not available", S7FakePlc::dataPacket(hex("32070000ffff000c0004" "000112081284010000000000"
                                                          "0a000000")), 10},
        {"not a user-data reply", S7FakePlc::dataPacket(hex("32030000ffff000200050000" "0401" "ff04000800")), -128},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setResponder([&c](const QByteArray &) { return c.reply; });
        S7Session session(&channel);
        uc buffer[8];
        EXPECT_EQ(daveReadSZL(session.dc(), 0x0011, 0, buffer, sizeof buffer), c.result) << c.name;
        EXPECT_EQ(daveGetAnswLen(session.dc()), 0) << c.name;
    }
}

TEST(DaveServices, OrderCodeIsTheTwentyOneBytesAtOffsetTen)
{
    ScriptedChannel channel;
    const QByteArray list = hex("011100010000001c0001") + QByteArray("6ES7 315-2EH14-0AB0 ") + hex("00010000");
    channel.setResponder([&list](const QByteArray &) { return szlReply(1, false, list); });
    S7Session session(&channel);
    char code[22];
    ASSERT_EQ(daveGetOrderCode(session.dc(), code), 0);
    EXPECT_STREQ(code, "6ES7 315-2EH14-0AB0 ");
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.first()).mid(22).toHex(), QByteArray("01110001"));

    channel.setResponder([](const QByteArray &) { return szlReply(1, false, hex("0111000100")); });
    EXPECT_EQ(daveGetOrderCode(session.dc(), code), -124);
}

TEST(DaveServices, ClockAndJobRequests)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &request) {
        const QByteArray pdu = S7FakePlc::pduOf(request);
        if (pdu.at(1) == char(1))
            return S7FakePlc::dataPacket(hex("32030000ffff000100000000") + pdu.mid(10, 1));
        return szlReply(0, false, hex("00192612180915304500"));
    });
    S7Session session(&channel);
    ASSERT_EQ(daveReadPLCTime(session.dc()), 0);
    EXPECT_EQ(daveGetAnswLen(session.dc()), 10);
    EXPECT_EQ(daveGetU8At(session.dc(), 2), 0x26);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.last()).mid(10).toHex(' '),
              QByteArray("00 01 12 04 11 47 01 00 0a 00 00 00"));

    const uc ts[] = {0x00, 0x19, 0x26, 0x12, 0x18, 0x09, 0x15, 0x30, 0x45, 0x00};
    ASSERT_EQ(daveSetPLCTime(session.dc(), ts), 0);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.last()).mid(10).toHex(' '),
              QByteArray("00 01 12 04 11 47 02 00 ff 09 00 0a 00 19 26 12 18 09 15 30 45 00"));
    ASSERT_EQ(daveSetPLCTimeToSystime(session.dc()), 0);
    const QByteArray now = S7FakePlc::pduOf(channel.sent.last()).mid(22, 10);
    EXPECT_EQ(now.left(2).toHex(), QByteArray("0019"));
    EXPECT_EQ(daveFromBCD(uc(now.at(2))), QDate::currentDate().year() % 100);

    ASSERT_EQ(daveStop(session.dc()), 0);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.last()).mid(10), hex("290000000000") + QByteArray("\tP_PROGRAM"));
    ASSERT_EQ(daveStart(session.dc()), 0);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.last()).mid(10).size(), 20);
    ASSERT_EQ(daveCopyRAMtoROM(session.dc()), 0);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.last()).mid(10), hex("28000000000000fd0002455005") + QByteArray("_MODU"));

    channel.setResponder([](const QByteArray &) { return S7FakePlc::dataPacket(hex("32030000ffff000000008402")); });
    EXPECT_EQ(daveStop(session.dc()), 0x8402);

    // A set clock is acknowledged with "no data"; a read that gets it failed.
    channel.setResponder([](const QByteArray &) {
        return S7FakePlc::dataPacket(hex("32070000ffff000c0004" "000112081287020000000000" "0a000000"));
    });
    EXPECT_EQ(daveSetPLCTime(session.dc(), ts), 0);
    EXPECT_EQ(daveReadPLCTime(session.dc()), 10);
}
