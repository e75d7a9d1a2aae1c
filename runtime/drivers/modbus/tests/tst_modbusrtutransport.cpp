// The exchange of one RTU request and the tests of its reply, on a
// scripted channel and on a pty with a scripted device at the far end.
#include "fakemodbusslave.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "modbusrtutransport.h"
#include "ptypeer.h"
#include "refusedreplies.h"
#include "scriptedchannel.h"
#include "transportframes.h"
#include "transportoverpty.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(ModbusRtuTransport, ErrorLadderOfTheReply)
{
    expectRepliesRefused<ModbusRtuTransport>(readHoldingRegisters(10), {
        {"silent", QByteArray(), "PLC no response"},
        {"three bytes", hexBytes("010314"), "received bytes < 5"},
        {"other station", tenRegisterReply(2), "invalid slave id:2"},
        {"exception 2", rtuFrame(hexBytes("018302")), "exception code:0x02"},
        {"exception 0x0B", rtuFrame(hexBytes("01830B")), "exception code:0x0B"},
        {"exception with bad CRC", corrupted(rtuFrame(hexBytes("018302"))), "CRC error"},
        {"other function", rtuFrame(hexBytes("0104020000")), "invalid response"},
        {"short rest", tenRegisterReply().left(20), "packet loss"},
        {"bad CRC", corrupted(tenRegisterReply()), "CRC error"},
    });
}

TEST(ModbusRtuTransport, OnlyASilentStationAskedAgainWaitsForAQuietLine)
{
    expectQuietWaitsOnlyBeforeASilentStationIsAskedAgain<ModbusRtuTransport>(
        readHoldingRegisters(10), rtuFrame(hexBytes("018302")), tenRegisterReply());
}

// After a read the station left unanswered, its answer to a read of
// another length cannot be that read's late reply (it would miss its length
// or its CRC): it is used without waiting for silence. An answer to a read
// of the same length waits for it.
TEST(ModbusRtuTransport, AfterAFailedReadOnlyAnAnswerOfTheSameLengthWaitsForSilence)
{
    ScriptedChannel channel;
    bool silent = true;
    channel.setResponder([&silent](const QByteArray &) { return silent ? QByteArray() : tenRegisterReply(); });
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    QByteArray body;
    EXPECT_FALSE(transport.exchange(&channel, readHoldingRegisters(1), body));
    silent = false;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body));
    EXPECT_EQ(channel.silences, 0) << "a read of ten registers";

    silent = true;
    EXPECT_FALSE(transport.exchange(&channel, readHoldingRegisters(10), body));
    silent = false;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body));
    EXPECT_EQ(channel.silences, 1) << "a read of as many registers as the failed one";
}

TEST(ModbusRtuTransport, SoundReplyGivesTheBodyAfterTheFunctionByte)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &) { return tenRegisterReply(); });
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body));
    EXPECT_FALSE(errors.hasError());
    EXPECT_EQ(body.size(), 21);
    EXPECT_EQ(uchar(body.at(0)), 20);
    EXPECT_EQ(body.mid(1, 2), hexBytes("1234"));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.sent.first(), hexBytes("01030000000AC5CD"));
    EXPECT_EQ(channel.flushes, 1);
}

TEST(ModbusRtuTransport, ByteCountAndWriteEchoAreNotCompared)
{
    ScriptedChannel channel;
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    QByteArray body;

    QByteArray wrongCount = tenRegisterReply();
    wrongCount[2] = 0x05;
    channel.setResponder([&](const QByteArray &) { return rtuFrame(wrongCount.left(wrongCount.size() - 2)); });
    EXPECT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body));

    ModbusRequest write;
    write.station = 1;
    write.pdu = ModbusPdu::writeMultipleRegisters(0, 1, hexBytes("0001"));
    write.replyBodySize = ModbusPdu::replyBodySize(WriteMultipleRegisters, 1);
    channel.setResponder([](const QByteArray &) { return rtuFrame(hexBytes("0110 0063 0001")); });
    EXPECT_TRUE(transport.exchange(&channel, write, body));
    EXPECT_FALSE(errors.hasError());
}

TEST(ModbusRtuTransport, BroadcastIsSentWithoutWaitingForAReply)
{
    ScriptedChannel channel;
    int answered = 0;
    channel.setResponder([&](const QByteArray &) { ++answered; return QByteArray(); });
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    ModbusRequest request;
    request.station = 0;
    request.pdu = ModbusPdu::writeSingleRegister(9, hexBytes("01F4"));
    request.replyBodySize = 4;
    QByteArray body;
    EXPECT_TRUE(transport.exchange(&channel, request, body));
    EXPECT_FALSE(errors.hasError());
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.sent.first().left(6), hexBytes("0006000901F4"));
}

// The same ladder through the serial channel on a pty.
using RtuOverPty = TransportOverPty<ModbusRtuTransport>;

TEST_F(RtuOverPty, SoundReplyArrives)
{
    FakeModbusSlave slave;
    slave.holding[0] = 0xBEEF;
    PtyPeer peer([&](const QByteArray &request) { return slave.answer(request); });
    open(peer);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body)) << qPrintable(errors.text());
    EXPECT_EQ(body.mid(1, 2), hexBytes("BEEF"));
    EXPECT_EQ(peer.requests().value(0), hexBytes("01030000000AC5CD"));
}

TEST_F(RtuOverPty, InjectedFaults)
{
    expectReplyErrors(readHoldingRegisters(10), {
        {"short frame", hexBytes("0103"), "received bytes < 5"},
        {"cut after the head", tenRegisterReply().left(9), "packet loss"},
        {"bad CRC", corrupted(tenRegisterReply()), "CRC error"},
        {"exception", rtuFrame(hexBytes("018302")), "exception code:0x02"},
    });
}

TEST_F(RtuOverPty, ARefusedReplyDoesNotShiftTheRepliesAfterIt)
{
    // The device answers at the pace of 9600 baud, so the rest of a stray
    // reply is still arriving when the transport refuses its head. Every
    // later reply carries its own number in each register. The time-out is
    // long beside a reply's 30 ms, so that a busy machine waking the reader
    // late costs no reply: only a shifted one fails, one that is not the
    // reply to the last request sent.
    constexpr int characterTimeUs = 1150;
    constexpr int timeoutMs = 1000;
    for (const StrayReply &stray : strayReplies()) {
        // Counted on the peer's thread, read on the test's.
        std::atomic<int> index{0};
        PtyPeer peer(
            [&](const QByteArray &) {
                const int current = index++;
                return current == 0 ? stray.bytes : tenRegisterReply(1, quint16(current));
            },
            characterTimeUs);
        open(peer, timeoutMs);
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&channel, readHoldingRegisters(10), body)) << stray.name;
        for (int read = 1; read <= 20; ++read) {
            body.clear();
            ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body))
                << stray.name << " read " << read << ": " << qPrintable(errors.text());
            // The answer to the last request sent (after a failure the first
            // answer may be confirmed by asking again).
            EXPECT_EQ(uchar(body.at(1)) << 8 | uchar(body.at(2)), index - 1) << stray.name << " read " << read;
        }
        channel.disconnect();
    }
}

TEST_F(RtuOverPty, AnotherStationsLateReplyIsNeverTheAnswer)
{
    expectAnotherStationsLateReplyNeverAnswers(
        readHoldingRegisters(10),
        {[](const QByteArray &request) { return int(uchar(request.at(0))); },
         [](int station) { return tenRegisterReply(uchar(station), quint16(0x1111 * station)); },
         [](const QByteArray &body) { return body.mid(1, 2) == hexBytes("1111"); }});
}

TEST_F(RtuOverPty, SilentDeviceCostsOneReadTimeout)
{
    expectSilentDeviceCostsOneReadTimeout(readHoldingRegisters(10));
}

// A whole reply of another station (a neighbour's late one) before the
// answer is passed over: the answer is taken, and the exchange is sound.
TEST(ModbusRtuTransport, AnotherStationsWholeReplyBeforeTheAnswerIsPassedOver)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &) { return tenRegisterReply(2, 0x4321) + tenRegisterReply(1); });
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(10), body)) << qPrintable(errors.text());
    EXPECT_EQ(body.mid(1, 2), hexBytes("1234"));
}

// A write's reply echoes its function and address, so no late reply of a
// failed read can pass for it: it is told written without a silence.
TEST(ModbusRtuTransport, AWriteAfterAFailedReadWaitsForNoSilence)
{
    ScriptedChannel channel;
    bool silent = true;
    channel.setResponder([&silent](const QByteArray &request) { return silent ? QByteArray() : request; });
    ModbusErrorState errors;
    ModbusRtuTransport transport(errors);
    QByteArray body;
    EXPECT_FALSE(transport.exchange(&channel, readHoldingRegisters(1), body));
    silent = false;
    ModbusRequest write;
    write.station = 1;
    write.pdu = ModbusPdu::writeSingleRegister(5, hexBytes("0042"));
    write.replyBodySize = ModbusPdu::replyBodySize(write.function(), 1);
    EXPECT_TRUE(transport.exchange(&channel, write, body)) << qPrintable(errors.text());
    EXPECT_EQ(channel.silences, 0);
}
