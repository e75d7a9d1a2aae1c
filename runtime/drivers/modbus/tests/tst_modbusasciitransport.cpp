// The exchange of one Modbus ASCII request and the tests of its reply, on a
// scripted channel and on a pty with a scripted device at the far end.
#include "asciiframes.h"
#include "fakemodbusslave.h"
#include "modbusasciitransport.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "ptypeer.h"
#include "refusedreplies.h"
#include "scriptedchannel.h"
#include "transportframes.h"
#include "transportoverpty.h"

#include <gtest/gtest.h>

namespace {

// Registers 0x1234 and 0xABCD.
QByteArray twoRegisterReply(unsigned char station = 1)
{
    // The station goes in as a raw byte ahead of function 03, byte count 04 and the four data
    // bytes, so the same registers can come from any station. For station 1 the bytes add up to
    // 0x1C6, which makes the LRC 3A and the whole frame 19 characters long. The tests below cut
    // and patch it at fixed indexes, so a change of its length moves all of them.
    return asciiFrame(QByteArray(1, char(station)) + hexBytes("03041234ABCD"));
}

// A frame whose LRC counts a pair with a character that is not a hex
// digit as 0, as the reader of a frame does.
QByteArray withLrc(const QByteArray &unitText)
{
    // The sum runs over decoded pairs, not over characters. "0103041234ABCG" adds 01, 03, 04, 12,
    // 34 and AB to 0xF9 and counts CG as 0, which gives the LRC 07. The frame is then wrong in its
    // digit alone.
    int sum = 0;
    for (int i = 0; i + 1 < unitText.size(); i += 2) {
        bool ok = false;
        const int value = unitText.mid(i, 2).toInt(&ok, 16);
        sum += ok ? value : 0;
    }
    // The cast keeps the low eight bits of the negated sum, the two's complement that an LRC is:
    // 0xF9 gives 0x07, and 0x1C6 gives 0x3A.
    return ':' + unitText + QByteArray(1, char(-sum)).toHex().toUpper() + "\r\n";
}

} // namespace

TEST(ModbusAsciiTransport, SoundReplyGivesTheBody)
{
    ScriptedChannel channel;
    channel.setResponder([](const QByteArray &) { return twoRegisterReply(); });
    ModbusErrorState errors;
    ModbusAsciiTransport transport(errors);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(2), body)) << qPrintable(errors.text());
    // The body starts at the byte count, with the station, the function and the LRC taken off.
    EXPECT_EQ(body, hexBytes("041234ABCD"));
    // 01, 03 and 02 add up to 6, so the LRC of the request is 0x100 - 6 = FA.
    EXPECT_EQ(channel.sent, QList<QByteArray>{":010300000002FA\r\n"});
    EXPECT_EQ(channel.flushes, 1);

    // Digits of either case.
    channel.setResponder([](const QByteArray &) { return twoRegisterReply().toLower(); });
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(2), body)) << qPrintable(errors.text());
    EXPECT_EQ(body, hexBytes("041234ABCD"));
}

// One reply is one frame, from its colon to its line feed: noise before
// it and a whole frame of another station (a neighbour's late reply, in
// the same read as the answer) are passed over, and what follows the answer
// is not joined to it.
TEST(ModbusAsciiTransport, AReplyIsOneFrameOfTheStationAsked)
{
    ScriptedChannel channel;
    // The frame asked for stands between two frames of station 2. The first of these holds 4321
    // where the answer holds 1234, so a transport that took the first frame it met would show it
    // in the body.
    channel.setResponder([](const QByteArray &) {
        return QByteArray("\x00junk") + twoRegisterReply(2).replace("1234", "4321") + twoRegisterReply()
            + twoRegisterReply(2);
    });
    ModbusErrorState errors;
    ModbusAsciiTransport transport(errors);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(2), body)) << qPrintable(errors.text());
    EXPECT_EQ(body, hexBytes("041234ABCD"));
}

TEST(ModbusAsciiTransport, ErrorLadderOfTheReply)
{
    const QByteArray sound = twoRegisterReply();
    QByteArray badLrc = sound;
    // Index 15 is the first LRC digit, after the colon and fourteen digits. 3A becomes EA, still
    // valid hex, so just the comparison of the sums can refuse the frame.
    badLrc[15] = 'E';
    // The texts show which test refuses a reply first. Ten characters are packet loss, while
    // thirteen are enough to be judged by the LRC. The station is judged before the LRC: 0Z reads
    // as 0 and is reported as station 0. A digit that is not hex in the data is a checksum error
    // even though withLrc makes the sums agree. Past the LRC come the exception, the function and
    // the byte count, which has to be 4 for the two registers asked and has to match the data
    // present.
    expectRepliesRefused<ModbusAsciiTransport>(readHoldingRegisters(2), {
        {"silent", QByteArray(), "PLC no response"},
        {"five characters", ":0103", "packet loss"},
        {"ten characters", sound.left(10), "packet loss"},
        {"other station", twoRegisterReply(2), "invalid station id:2"},
        {"bad hex in the station", withLrc("0Z03041234ABCD"), "invalid station id:0"},
        {"bad LRC", badLrc, "checksum error"},
        {"bad hex in the data", withLrc("0103041234ABCG"), "checksum error"},
        {"cut", sound.left(13), "checksum error"},
        {"exception", ":0183027A\r\n", "exception code: 02H"},
        {"exception 0x0B", asciiFrame(hexBytes("01830B")), "exception code: 0BH"},
        {"other function", asciiFrame(hexBytes("01040400000000")), "invalid response"},
        {"no data", asciiFrame(hexBytes("010300")), "invalid response from PLC"},
        {"fewer bytes than asked", asciiFrame(hexBytes("0103021234")), "invalid response from PLC"},
        {"more bytes than asked", asciiFrame(hexBytes("0103061234ABCD0000")), "invalid response from PLC"},
        {"count beyond the frame", asciiFrame(hexBytes("0103041234")), "invalid response from PLC"},
        {"longer than the buffer", sound.left(15) + QByteArray(600, '0') + "\r\n", "checksum error"},
    });
}

TEST(ModbusAsciiTransport, OnlyASilentStationAskedAgainWaitsForAQuietLine)
{
    // Both replies come from the station asked. One is exception 02 and the other a sound frame,
    // so the check has a refusal as well as a success to set against silence.
    expectQuietWaitsOnlyBeforeASilentStationIsAskedAgain<ModbusAsciiTransport>(
        readHoldingRegisters(2), asciiFrame(hexBytes("018302")), twoRegisterReply());
}

TEST(ModbusAsciiTransport, WriteRepliesAreNotCompared)
{
    ScriptedChannel channel;
    // The reply names register 9 and value FFFF, while the request writes 00FF to register 1. Its
    // frame, station and function are right, and that is enough for the exchange to succeed.
    channel.setResponder([](const QByteArray &) { return asciiFrame(hexBytes("01060009FFFF")); });
    ModbusErrorState errors;
    ModbusAsciiTransport transport(errors);
    ModbusRequest request;
    request.station = 1;
    request.pdu = ModbusPdu::writeSingleRegister(1, hexBytes("00FF"));
    request.replyBodySize = ModbusPdu::replyBodySize(WriteSingleRegister, 1);
    QByteArray body;
    EXPECT_TRUE(transport.exchange(&channel, request, body)) << qPrintable(errors.text());
    // 01, 06, 01 and FF add up to 0x107. The low byte 07 is what counts, hence the LRC F9.
    EXPECT_EQ(channel.sent.value(0), QByteArray(":0106000100FFF9\r\n"));
}

TEST(ModbusAsciiTransport, BroadcastIsSentWithoutWaiting)
{
    ScriptedChannel channel;
    // Nothing comes back, which for any other station would end in "PLC no response". Success
    // without an error therefore shows that no reply was expected.
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    ModbusErrorState errors;
    ModbusAsciiTransport transport(errors);
    ModbusRequest request;
    request.station = 0;
    request.pdu = ModbusPdu::writeSingleCoil(0x13, true);
    // A single coil reply repeats the address and the value, two bytes each. The size is filled in
    // although station 0, the Modbus broadcast address, sends no reply.
    request.replyBodySize = 4;
    QByteArray body;
    EXPECT_TRUE(transport.exchange(&channel, request, body));
    EXPECT_FALSE(errors.hasError());
    EXPECT_EQ(channel.sent.value(0), QByteArray(":00050013FF00E9\r\n"));
}

TEST(ModbusAsciiTransport, RequestsThatDoNotFitAreNotSent)
{
    ScriptedChannel channel;
    ModbusErrorState errors;
    ModbusAsciiTransport transport(errors);
    ModbusRequest request;
    request.station = 1;
    // 124 registers make a PDU of 1 + 2 + 2 + 1 + 248 = 254 bytes, one more than the 253 Modbus
    // allows. With 123 registers it would be 252.
    request.pdu = ModbusPdu::writeMultipleRegisters(0, 124, QByteArray(248, '\0'));
    request.replyBodySize = 4;
    QByteArray body;
    EXPECT_FALSE(transport.exchange(&channel, request, body));
    EXPECT_EQ(errors.text(), QStringLiteral("invalid request"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

// The transport through the serial channel on a pty.
using AsciiOverPty = TransportOverPty<ModbusAsciiTransport>;

TEST_F(AsciiOverPty, SoundReplyArrives)
{
    // The peer's handler holds a reference to the slave, so the slave has to be declared first:
    // locals are destroyed in reverse order and the peer must go before it.
    FakeModbusSlave slave;
    slave.holding[0] = 0xBEEF;
    PtyPeer peer([&](const QByteArray &request) { return asciiAnswer(slave, request); });
    open(peer);
    QByteArray body;
    ASSERT_TRUE(transport.exchange(&channel, readHoldingRegisters(2), body)) << qPrintable(errors.text());
    // Register 1 was never set and reads as 0, which gives the last two bytes of the body.
    EXPECT_EQ(body, hexBytes("04BEEF0000"));
    EXPECT_EQ(peer.requests().value(0), QByteArray(":010300000002FA\r\n"));
}

TEST_F(AsciiOverPty, InjectedFaults)
{
    QByteArray badLrc = twoRegisterReply();
    // This time the second LRC digit changes, 3A to 30, so both digits are covered between this
    // test and the ladder above.
    badLrc[16] = '0';
    // The row without a line end keeps all 17 characters up to the LRC and loses just the CR and
    // LF. It is refused all the same, because a frame is complete only at its line feed.
    expectReplyErrors(readHoldingRegisters(2), {
        {"short frame", ":0103\r\n", "packet loss"},
        {"bad LRC", badLrc, "checksum error"},
        {"bad hex", withLrc("0103041234ABAZ"), "checksum error"},
        {"no line end", twoRegisterReply().left(17), "checksum error"},
        {"exception", ":0183027A\r\n", "exception code: 02H"},
    });
}

TEST_F(AsciiOverPty, AnotherStationsLateReplyIsNeverTheAnswer)
{
    // The three functions read the station from characters 1 and 2 of the request, build the reply
    // of a given station, and recognise station 1's body. The stations answer 1111 and 2222, so
    // the body alone tells whose reply was taken.
    expectAnotherStationsLateReplyNeverAnswers(
        readHoldingRegisters(2),
        {[](const QByteArray &request) { return request.mid(1, 2).toInt(nullptr, 16); },
         [](int station) {
             return asciiFrame(QByteArray(1, char(station)) + hexBytes(station == 1 ? "030411111111" : "030422222222"));
         },
         [](const QByteArray &body) { return body == hexBytes("0411111111"); }});
}

TEST_F(AsciiOverPty, SilentDeviceCostsOneReadTimeout)
{
    expectSilentDeviceCostsOneReadTimeout(readHoldingRegisters(2));
}
