// The S7 PDU: request bytes as the services build them, and the decoding
// of replies, honest ones from a fake PLC and ones whose lengths lie.
#include "s7fakeplc.h"
#include "s7session.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray bytes(const uc *from, int count)
{
    return QByteArray(reinterpret_cast<const char *>(from), count);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray requestPdu(const PDU &p)
{
    return bytes(p.header, p.hlen + p.plen + p.dlen);
}

// A channel whose PLC is the fake, its replies passed through `change`.
struct FakeLine
{
    explicit FakeLine(std::function<QByteArray(const QByteArray &)> change = nullptr)
    {
        channel.setResponder([this, change](const QByteArray &request) {
            const QByteArray reply = plc.answer(request);
            return change ? change(reply) : reply;
        });
    }

    S7FakePlc plc;
    ScriptedChannel channel;
};

// The reply with its PDU replaced: the TPKT length follows the new PDU.
QByteArray withPdu(const QByteArray &pdu)
{
    return S7FakePlc::dataPacket(pdu);
}

} // namespace

TEST(DavePdu, ReadItemForFiveBytesOfDb10FromByte4)
{
    S7Session session(nullptr);
    PDU p;
    davePrepareReadRequest(session.dc(), &p);
    ASSERT_EQ(daveAddVarToReadRequest(&p, daveDB, 10, 4, 5), 0);
    EXPECT_EQ(p.header, session.dc()->msgOut + 7);
    EXPECT_EQ(requestPdu(p).toHex(' '), QByteArray("32 01 00 00 00 00 00 0e 00 00 04 01 12 0a 10 02 00 05 00 0a 84 00 00 20"));
}

TEST(DavePdu, ItemsOfTimersBitsAndAnalogInputs)
{
    struct Case
    {
        int area;
        int start;
        int count;
        int isBit;
        const char *item;
    };
    const Case cases[] = {
        {daveTimer, 7, 1, 0, "120a101d000100001d000007"},
        {daveCounter, 3, 2, 0, "120a101c000200001c000003"},
        {daveTimer200, 5, 1, 0, "120a101f000100001f000005"},
        {daveFlags, 19, 1, 1, "120a10010001000083000013"},
        {daveAnaIn, 2, 4, 0, "120a10040004000006000010"},
    };
    for (const Case &c : cases) {
        S7Session session(nullptr);
        PDU p;
        davePrepareReadRequest(session.dc(), &p);
        ASSERT_EQ(daveAddToReadRequest(&p, c.area, 0, c.start, c.count, c.isBit), 0);
        EXPECT_EQ(bytes(p.param + 2, 12).toHex(), QByteArray(c.item)) << c.area;
    }
}

TEST(DavePdu, SettingBit3OfOutputByte2)
{
    FakeLine line;
    line.plc.setMemory(daveOutputs, 0, QByteArray(4, '\0'));
    S7Session session(&line.channel);
    ASSERT_EQ(daveSetBit(session.dc(), daveOutputs, 0, 2, 3), 0);
    ASSERT_EQ(line.channel.sent.size(), 1);
    const QByteArray pdu = S7FakePlc::pduOf(line.channel.sent.first());
    EXPECT_EQ(pdu.mid(10).toHex(' '), QByteArray("05 01 12 0a 10 01 00 01 00 00 82 00 00 13 00 03 00 01 01"));
    EXPECT_EQ(line.plc.memory(daveOutputs).toHex(), QByteArray("00000800"));
    ASSERT_EQ(daveClrBit(session.dc(), daveOutputs, 0, 2, 3), 0);
    EXPECT_EQ(line.plc.memory(daveOutputs).toHex(), QByteArray("00000000"));
}

TEST(DavePdu, OddWriteItemIsFollowedByOneFillByte)
{
    S7Session session(nullptr);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    const uc three[] = {1, 2, 3};
    const uc two[] = {4, 5};
    ASSERT_EQ(daveAddVarToWriteRequest(&p, daveDB, 1, 0, 3, three), 0);
    ASSERT_EQ(daveAddVarToWriteRequest(&p, daveFlags, 0, 6, 2, two), 0);
    EXPECT_EQ(p.param[1], 2);
    EXPECT_EQ(p.plen, 26);
    EXPECT_EQ(bytes(p.param + 14, 12).toHex(), QByteArray("120a10020002000083000030"));
    EXPECT_EQ(bytes(p.data, p.dlen).toHex(' '), QByteArray("00 04 00 18 01 02 03 00 00 04 00 10 04 05"));
    EXPECT_EQ(p.udata, p.data + 4);
    EXPECT_EQ(p.header[9], p.dlen);
}

TEST(DavePdu, TimerWritesCountWordsAndCarryOctets)
{
    S7Session session(nullptr);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    const uc value[] = {0x11, 0x25};
    ASSERT_EQ(daveAddVarToWriteRequest(&p, daveTimer, 0, 3, 2, value), 0);
    EXPECT_EQ(bytes(p.param, p.plen + p.dlen).toHex(' '),
              QByteArray("05 01 12 0a 10 1d 00 01 00 00 1d 00 00 03 00 09 00 02 11 25"));
}

TEST(DavePdu, ReferencesCountFromFfffOnAndAreKeptWhenSet)
{
    FakeLine line;
    line.plc.setMemory(daveFlags, 0, QByteArray(8, '\0'));
    S7Session session(&line.channel);
    uc buffer[2];
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(daveReadBytes(session.dc(), daveFlags, 0, 0, 2, buffer), 0);
    ASSERT_EQ(line.channel.sent.size(), 3);
    EXPECT_EQ(S7FakePlc::pduOf(line.channel.sent.at(0)).mid(4, 2).toHex(), QByteArray("ffff"));
    EXPECT_EQ(S7FakePlc::pduOf(line.channel.sent.at(1)).mid(4, 2).toHex(), QByteArray("0000"));
    EXPECT_EQ(S7FakePlc::pduOf(line.channel.sent.at(2)).mid(4, 2).toHex(), QByteArray("0001"));

    PDU p;
    davePrepareReadRequest(session.dc(), &p);
    daveAddVarToReadRequest(&p, daveFlags, 0, 0, 2);
    p.header[4] = 0x12;
    p.header[5] = 0x34;
    ASSERT_EQ(_daveExchange(session.dc(), &p), 0);
    EXPECT_EQ(S7FakePlc::pduOf(line.channel.sent.last()).mid(4, 2).toHex(), QByteArray("1234"));
    EXPECT_EQ(session.dc()->PDUnumber & 0xFFFF, 1); // a request with its own reference takes no number
}

TEST(DavePdu, ReadBytesCopiesTheDataAndKeepsTheResult)
{
    FakeLine line;
    line.plc.setMemory(daveDB, 10, hex("00112233445566778899"));
    S7Session session(&line.channel);
    uc buffer[5] = {};
    ASSERT_EQ(daveReadBytes(session.dc(), daveDB, 10, 4, 5, buffer), 0);
    EXPECT_EQ(bytes(buffer, 5).toHex(), QByteArray("4455667788"));
    EXPECT_EQ(daveGetAnswLen(session.dc()), 5);
    EXPECT_EQ(daveGetU16(session.dc()), 0x4455);
    EXPECT_EQ(daveGetU8At(session.dc(), 4), 0x88);
}

TEST(DavePdu, ReplyErrorsBecomeErrorNumbers)
{
    struct Case
    {
        const char *name;
        const char *replyPdu;
        int result;
    };
    const Case cases[] = {
        {"item not available", "32030000ffff000200040000" "0401" "0a000000", 10},
        {"item code FF, data part under 5 bytes", "32030000ffff000200040000" "0401" "ff040000", 255},
        {"error word", "32030000ffff000000008104", 0x8104},
        {"unknown transport size", "32030000ffff000200050000" "0401" "ff070008aa", -129},
        {"write function code in a read reply", "32030000ffff000200050000" "0501" "ff040008aa", -128},
        {"item with no payload", "32030000ffff000200050000" "0401" "ff04000000", -124},
        {"empty data part", "32030000ffff000200000000" "0401", -124},
        {"item longer than the data part", "32030000ffff000200050000" "0401" "ff040040aa", -123},
        {"parameter part past the packet", "32030000ffff00ff00050000" "0401" "ff040008aa", -123},
        {"data part past the packet", "32030000ffff000200ff0000" "0401" "ff040008aa", -123},
        {"acknowledgement header cut", "32030000ffff00000000", -123},
        {"packet too short for a reply", "32030000", -1024},
    };
    for (const Case &c : cases) {
        FakeLine line([&c](const QByteArray &) { return withPdu(hex(c.replyPdu)); });
        S7Session session(&line.channel);
        uc buffer[8] = {};
        EXPECT_EQ(daveReadBytes(session.dc(), daveDB, 1, 0, 1, buffer), c.result) << c.name;
        EXPECT_EQ(daveGetAnswLen(session.dc()), 0) << c.name;
    }
}

TEST(DavePdu, ReplyOfAnotherProtocolIsNotDecoded)
{
    FakeLine line([](const QByteArray &reply) {
        QByteArray changed = reply;
        changed[7] = 0x33;
        return changed;
    });
    line.plc.setMemory(daveFlags, 0, QByteArray(4, '\1'));
    S7Session session(&line.channel);
    uc buffer[4];
    EXPECT_EQ(daveReadBytes(session.dc(), daveFlags, 0, 0, 4, buffer), -123);
}

TEST(DavePdu, ReplyWithFewerBytesThanAskedIsCopiedAsFarAsItGoes)
{
    FakeLine line([](const QByteArray &) { return withPdu(hex("32030000ffff000200060000" "0401" "ff040010a1a2")); });
    S7Session session(&line.channel);
    uc buffer[4] = {0, 0, 0, 0};
    ASSERT_EQ(daveReadBytes(session.dc(), daveFlags, 0, 0, 4, buffer), 0);
    EXPECT_EQ(bytes(buffer, 4).toHex(), QByteArray("a1a20000"));
    EXPECT_EQ(daveGetAnswLen(session.dc()), 2);
}

TEST(DavePdu, WriteRepliesReportTheItemCode)
{
    FakeLine line;
    line.plc.setMemory(daveDB, 3, QByteArray(4, '\0'));
    S7Session session(&line.channel);
    const uc value[] = {0xCA, 0xFE};
    EXPECT_EQ(daveWriteBytes(session.dc(), daveDB, 3, 2, 2, value), 0);
    EXPECT_EQ(line.plc.memory(daveDB, 3).toHex(), QByteArray("0000cafe"));
    EXPECT_EQ(daveWriteBytes(session.dc(), daveDB, 3, 3, 2, value), 5);
    EXPECT_EQ(daveWriteBytes(session.dc(), daveDB, 4, 0, 2, value), 10);
}

TEST(DavePdu, NegotiationOnlyLowersTheMaximum)
{
    const std::pair<int, int> cases[] = {{240, 240}, {3840, 1920}, {960, 960}};
    for (const auto &c : cases) {
        const QByteArray granted = QByteArray::number(c.first, 16).rightJustified(4, '0');
        FakeLine line([&granted](const QByteArray &) {
            return withPdu(hex("32030000ffff000800000000" "f00000010001") + hex(granted));
        });
        S7Session session(&line.channel);
        PDU p;
        ASSERT_EQ(_daveNegPDUlengthRequest(session.dc(), &p), 0) << c.first;
        EXPECT_EQ(daveGetMaxPDULen(session.dc()), c.second) << c.first;
        EXPECT_EQ(S7FakePlc::pduOf(line.channel.sent.first()).toHex(' '),
                  QByteArray("32 01 00 00 ff ff 00 08 00 00 f0 00 00 01 00 01 03 c0"));
    }
}

TEST(DavePdu, NegotiationReplyWithoutTheLengthIsRefused)
{
    FakeLine line([](const QByteArray &) { return withPdu(hex("32030000ffff000400000000" "f0000001")); });
    S7Session session(&line.channel);
    PDU p;
    EXPECT_EQ(_daveNegPDUlengthRequest(session.dc(), &p), -123);
    EXPECT_EQ(daveGetMaxPDULen(session.dc()), 1920);
}

TEST(DavePdu, RequestsThatWouldLeaveTheSendBufferAreRefused)
{
    S7Session session(nullptr);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    const QByteArray big(2048, 'x');
    // 7 bytes of framing, 10 of header, 2 + 12 of parameters, 4 of data header.
    EXPECT_EQ(daveAddVarToWriteRequest(&p, daveDB, 1, 0, 2014, big.constData()), -133);
    EXPECT_EQ(p.plen, 2);
    EXPECT_EQ(p.dlen, 0);
    EXPECT_EQ(p.param[1], 0);
    ASSERT_EQ(daveAddVarToWriteRequest(&p, daveDB, 1, 0, 2013, big.constData()), 0);
    EXPECT_EQ(7 + p.hlen + p.plen + p.dlen, 2048);
    EXPECT_EQ(daveAddVarToWriteRequest(&p, daveDB, 1, 0, 20, big.constData()), -133);

    davePrepareReadRequest(session.dc(), &p);
    int added = 0;
    while (daveAddVarToReadRequest(&p, daveDB, 1, 0, 1) == 0)
        ++added;
    EXPECT_EQ(added, (2048 - 7 - 10 - 2) / 12);
}

TEST(DavePdu, AddressesBeyondTheItemFieldsAreRefused)
{
    S7Session session(nullptr);
    PDU p;
    davePrepareReadRequest(session.dc(), &p);
    EXPECT_EQ(daveAddVarToReadRequest(&p, daveDB, 1, 0x200000, 1), 5);
    EXPECT_EQ(daveAddVarToReadRequest(&p, daveDB, 0x10000, 0, 1), 5);
    EXPECT_EQ(daveAddVarToReadRequest(&p, daveDB, 1, -1, 1), 5);
    EXPECT_EQ(daveAddVarToReadRequest(&p, daveDB, 1, 0, 0x10000), 5);
    EXPECT_EQ(daveAddVarToReadRequest(&p, daveDB, 1, 0x1FFFFF, 1), 0);
    davePrepareWriteRequest(session.dc(), &p);
    const uc value = 0;
    EXPECT_EQ(daveAddVarToWriteRequest(&p, daveDB, 1, 0x200000, 1, &value), 5);
    EXPECT_EQ(p.param[1], 0);
}

TEST(DavePdu, ExecReadRequestGivesOneResultPerItem)
{
    FakeLine line;
    line.plc.setMemory(daveDB, 1, hex("0102030405"));
    line.plc.setMemory(daveFlags, 0, hex("f0f1f2"));
    S7Session session(&line.channel);
    PDU p;
    davePrepareReadRequest(session.dc(), &p);
    daveAddVarToReadRequest(&p, daveDB, 1, 0, 3);
    daveAddVarToReadRequest(&p, daveDB, 2, 0, 1);
    daveAddVarToReadRequest(&p, daveFlags, 0, 1, 2);
    std::unique_ptr<daveResultSet, DaveFree> set(daveNewResultSet());
    ASSERT_EQ(daveExecReadRequest(session.dc(), &p, set.get()), 0);
    ASSERT_EQ(set->numResults, 3);
    ASSERT_EQ(daveUseResult(session.dc(), set.get(), 0), 0);
    EXPECT_EQ(bytes(set->results[0].bytes, set->results[0].length).toHex(), QByteArray("010203"));
    EXPECT_EQ(daveUseResult(session.dc(), set.get(), 1), 10);
    ASSERT_EQ(daveUseResult(session.dc(), set.get(), 2), 0);
    EXPECT_EQ(daveGetU16(session.dc()), 0xf1f2);
    daveFreeResults(set.get());
}

TEST(DavePdu, ExecReadRequestStopsWhereTheReplyEnds)
{
    // Two items counted, the second cut off after its return code.
    FakeLine line([](const QByteArray &) {
        return withPdu(hex("32030000ffff000200080000" "0402" "ff040008aa00" "ff04"));
    });
    S7Session session(&line.channel);
    PDU p;
    davePrepareReadRequest(session.dc(), &p);
    daveAddVarToReadRequest(&p, daveDB, 1, 0, 1);
    daveAddVarToReadRequest(&p, daveDB, 1, 1, 1);
    std::unique_ptr<daveResultSet, DaveFree> set(daveNewResultSet());
    ASSERT_EQ(daveExecReadRequest(session.dc(), &p, set.get()), 0);
    ASSERT_EQ(set->numResults, 2);
    EXPECT_EQ(set->results[0].error, 0);
    EXPECT_EQ(set->results[0].length, 1);
    EXPECT_EQ(set->results[1].error, -123);
    EXPECT_EQ(set->results[1].bytes, nullptr);
    daveFreeResults(set.get());
}

TEST(DavePdu, ExecWriteRequestMapsTheItemCodes)
{
    // Five items answered, four codes in the data part.
    FakeLine line([](const QByteArray &) { return withPdu(hex("32030000ffff000200040000" "0505" "ff030a44")); });
    S7Session session(&line.channel);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    const uc value = 1;
    for (int i = 0; i < 5; ++i)
        daveAddVarToWriteRequest(&p, daveFlags, 0, i, 1, &value);
    std::unique_ptr<daveResultSet, DaveFree> set(daveNewResultSet());
    ASSERT_EQ(daveExecWriteRequest(session.dc(), &p, set.get()), 0);
    ASSERT_EQ(set->numResults, 5);
    const int expected[] = {0, 10, 10, -125, -123};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(set->results[i].error, expected[i]) << i;
    daveFreeResults(set.get());
}

TEST(DavePdu, ManyBytesAreSplitByTheNegotiatedLength)
{
    S7FakePlc plc;
    QByteArray memory(1000, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i * 7);
    plc.setMemory(daveDB, 5, memory);
    ScriptedChannel channel;
    channel.setResponder([&plc](const QByteArray &request) { return plc.answer(request); });
    S7Session session(&channel);
    session.dc()->maxPDUlength = 240;
    QByteArray buffer(500, '\0');
    ASSERT_EQ(daveReadManyBytes(session.dc(), daveDB, 5, 10, 500, buffer.data()), 0);
    EXPECT_EQ(buffer, memory.mid(10, 500));
    // 222 bytes a request while more than 222 remain: 222, 222, 56.
    ASSERT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.at(0)).mid(16, 2).toHex(), QByteArray("00de"));
    EXPECT_EQ(S7FakePlc::pduOf(channel.sent.at(2)).mid(16, 2).toHex(), QByteArray("0038"));

    const QByteArray written(300, '\x5a');
    ASSERT_EQ(daveWriteManyBytes(session.dc(), daveDB, 5, 600, 300, written.constData()), 0);
    EXPECT_EQ(plc.memory(daveDB, 5).mid(600, 300), written);
    EXPECT_EQ(channel.sent.size(), 3 + 2); // 212 and 88

    EXPECT_EQ(daveReadManyBytes(session.dc(), daveDB, 5, 0, 0, buffer.data()), -132);
    EXPECT_EQ(daveReadManyBytes(session.dc(), daveDB, 5, 0, 10, nullptr), -130);
    session.dc()->maxPDUlength = 18;
    EXPECT_EQ(daveReadManyBytes(session.dc(), daveDB, 5, 0, 10, buffer.data()), -123);
}

TEST(DavePdu, ManyBytesFailWhenAChunkComesBackShort)
{
    FakeLine line([](const QByteArray &) { return withPdu(hex("32030000ffff000200060000" "0401" "ff040010a1a2")); });
    S7Session session(&line.channel);
    QByteArray buffer(4, '\0');
    EXPECT_EQ(daveReadManyBytes(session.dc(), daveDB, 1, 0, 4, buffer.data()), -1024);
}
