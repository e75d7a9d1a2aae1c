// The MEWTOCOL-COM driver on a scripted channel: the requests of every area
// and data type and what they hand back, reads split to fit the answer buffer,
// the answer checks, refusals and attempts.
#include "driverpanasonicplc.h"
#include "latelinechannel.h"
#include "mewtocoltestframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

// The answer of station 1 to a command whose echo is `echo`.
QByteArray answerOf(const char *echo, const QByteArray &data = QByteArray())
{
    // The station is fixed at 01, and the echo has two letters, so "RC" answers every RCC read. A
    // call without data gives the 9-character answer of a successful write.
    return mewFrame("%01$" + QByteArray(echo) + data);
}

} // namespace

// The bit cases depend on byte order. For R101A the answer 0004 is the word 0x0400, whose bit 10
// is set, while FFFB is 0xFBFF, where only that bit is clear. X0F with three bits starts at bit 15
// of word 0 and runs into bits 0 and 1 of word 1, so two words are read: 0x8000 and 0x0003. T300
// is bit 12 of word 18, as 300 = 18 x 16 + 12. LD0 asks for three bytes, reads two words and drops
// the fourth byte.
TEST(DriverPanasonicPlc, ReadsSendTheirRequestsAndHandBackThePanelsBytes)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QList<QByteArray> requests;
        QList<QByteArray> answers;
        QByteArray result;  // hex
    } cases[] = {
        {"DT100", CommunicatorCommand::WordType, 2, {"%01#RDD0010000101" "54\r"}, {answerOf("RD", "63000400")},
         "63000400"},
        {"FL7", CommunicatorCommand::DWordType, 1, {mewFrame("%01#RDF0000700008")}, {answerOf("RD", "01020304")},
         "01020304"},
        {"LD0", CommunicatorCommand::ByteType, 3, {mewFrame("%01#RDL0000000001")}, {answerOf("RD", "0A0B0C0D")},
         "0a0b0c"},
        {"EV3", CommunicatorCommand::WordType, 1, {mewFrame("%01#RK00030003")}, {answerOf("RK", "E803")}, "e803"},
        {"SV3", CommunicatorCommand::WordType, 1, {mewFrame("%01#RS00030003")}, {answerOf("RS", "0A00")}, "0a00"},
        {"wy2", CommunicatorCommand::WordType, 1, {mewFrame("%01#RCCY00020002")}, {answerOf("RC", "FFFF")}, "ffff"},
        // Bits through their contact words, one byte per bit.
        {"R101A", CommunicatorCommand::BitType, 1, {"%01#RCCR01010101" "07\r"}, {answerOf("RC", "0004")}, "01"},
        {"R101A", CommunicatorCommand::BitType, 1, {"%01#RCCR01010101" "07\r"}, {answerOf("RC", "FFFB")}, "00"},
        {"T300", CommunicatorCommand::BitType, 1, {mewFrame("%01#RCCT00180018")}, {answerOf("RC", "0010")}, "01"},
        {"C17", CommunicatorCommand::BitType, 1, {mewFrame("%01#RCCC00010001")}, {answerOf("RC", "0200")}, "01"},
        {"X0F", CommunicatorCommand::BitRunType, 3, {mewFrame("%01#RCCX00000001")}, {answerOf("RC", "00800300")},
         "010101"},
        // 30 words: 27, then 3, so that no answer passes 119 bytes.
        {"DT0", CommunicatorCommand::WordType, 30,
         {mewFrame("%01#RDD0000000026"), mewFrame("%01#RDD0002700029")},
         {answerOf("RD", QByteArray(108, '1')), answerOf("RD", QByteArray(12, '2'))},
         QByteArray(108, '1') + QByteArray(12, '2')},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn(c.answers);
        DriverPanasonicPlc driver;
        EXPECT_EQ(driver.read(&channel, driverCommand(c.address, c.type, c.length)).toHex(), c.result)
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        // Comparing the whole list fixes the number and order of the requests as well as their
        // text, which matters for the read split in two.
        EXPECT_EQ(channel.sent, c.requests) << c.address;
        // One flush is expected per request, not per call, so the split read counts two.
        EXPECT_EQ(channel.flushes, c.requests.size()) << c.address;
    }
}

TEST(DriverPanasonicPlc, TheStationGoesOutInHexadecimalAndOnlyItsAnswerCounts)
{
    ScriptedChannel channel;
    // 238 is EE in hexadecimal, so a station sent in decimal, or cut to fewer digits, would not
    // match.
    channel.setStation(238);
    channel.answerInTurn({mewFrame("%EE$RD0100")});
    DriverPanasonicPlc driver;
    EXPECT_EQ(driver.read(&channel, driverCommand("DT5", CommunicatorCommand::WordType)).toHex(), QByteArray("0100"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{mewFrame("%EE#RDD0000500005")});

    // 256 is the first station that two hexadecimal characters cannot hold.
    channel.setStation(256);
    // Without clearing, the request of the first read would still be in the list and the check for
    // an untouched line would fail.
    channel.sent.clear();
    EXPECT_EQ(driver.read(&channel, driverCommand("DT5", CommunicatorCommand::WordType)), QByteArray());
    EXPECT_TRUE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

// The bit cases show how a point is built: R1010 is word 101, bit 0, sent as R, 101, 0 and then
// the state 1. Y5 has no word digits and goes out as word 000. For l2F the area letter is
// upper-cased, and the data byte 3 is sent as state 1.
TEST(DriverPanasonicPlc, WritesSendTheirDataAndSucceedOnTheirAnswer)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        QByteArray request;
        // WCC and WCP are both echoed as "WC", so the echo does not tell a word write from a bit
        // write.
        const char *echo;
    } cases[] = {
        {"DT100", CommunicatorCommand::WordType, 1, QByteArray::fromHex("ff00"), mewFrame("%01#WDD0010000100FF00"),
         "WD"},
        // Three bytes are two words, the second padded with a zero byte.
        {"DT100", CommunicatorCommand::ByteType, 3, QByteArray::fromHex("010203"),
         mewFrame("%01#WDD00100001010102" "0300"), "WD"},
        {"LD2", CommunicatorCommand::DWordType, 1, QByteArray::fromHex("78563412"),
         mewFrame("%01#WDL000020000378563412"), "WD"},
        {"WR1", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0100"), mewFrame("%01#WCCR000100010100"),
         "WC"},
        {"EV4", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0a00"), mewFrame("%01#WK000400040A00"), "WK"},
        {"SV4", CommunicatorCommand::WordType, 1, QByteArray::fromHex("e803"), mewFrame("%01#WS00040004E803"), "WS"},
        {"R1010", CommunicatorCommand::BitType, 1, QByteArray(1, '\1'), "%01#WCP1R10101" "11\r", "WC"},
        {"Y5", CommunicatorCommand::BitType, 1, QByteArray(1, '\0'), mewFrame("%01#WCP1Y00050"), "WC"},
        {"l2F", CommunicatorCommand::BitType, 1, QByteArray(1, '\3'), mewFrame("%01#WCP1L002F1"), "WC"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({answerOf(c.echo)});
        DriverPanasonicPlc driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(c.address, c.type, c.length), c.data))
            << c.address << ": " << qPrintable(driver.getLastError());
        // Exactly one request may go out, so a write that needed a second try would fail here.
        EXPECT_EQ(channel.sent, QList<QByteArray>{c.request}) << c.address;
    }
}

// D100 and WX0 would pass the frame builders, which look only at the prefix letters and the range,
// so their refusal has to come from the driver. DT99999 as a double word would end at 100000,
// beyond five digits. R10000 is word 1000, bit 0, one above the three-digit limit of WCP.
TEST(DriverPanasonicPlc, WhatCannotGoOutIsRefusedWithoutTouchingTheLine)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        bool write;
        const char *error;  // null: no error, nothing served
    } cases[] = {
        {"WX0", CommunicatorCommand::WordType, true, "can't write any word to WX0"},
        {"D100", CommunicatorCommand::WordType, true, "can't write any word to D100"},
        {"X0", CommunicatorCommand::BitType, true, "can't write any bit to X0"},
        {"T5", CommunicatorCommand::BitType, true, "can't write any bit to T5"},
        {"D5", CommunicatorCommand::BitType, false, "can't read any bit from D5"},
        {"X0", CommunicatorCommand::WordType, false, "can't read any word from X0"},
        {"DT99999", CommunicatorCommand::DWordType, false, "can't read any word from DT99999"},
        {"R10000", CommunicatorCommand::BitType, true, "can't write any bit to R10000"},
        {"DT0", CommunicatorCommand::QWordType, false, nullptr},
        {"R0", CommunicatorCommand::BitRunType, true, nullptr},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        // With three retries set, a refusal that was treated as a failed try would show up as
        // further requests.
        channel.setRetryTimes(3);
        // A fitting answer to a word write is waiting, so such a write that did go out could
        // succeed and be noticed.
        channel.answerInTurn({answerOf("WD")});
        DriverPanasonicPlc driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type);
        if (c.write) {
            // Four bytes are enough for the word or bit asked for, so the refusal cannot be put
            // down to short data.
            EXPECT_FALSE(driver.write(&channel, command, QByteArray(4, '\1'))) << c.address;
        } else {
            EXPECT_EQ(driver.read(&channel, command), QByteArray()) << c.address;
        }
        EXPECT_EQ(driver.hasError(), c.error != nullptr) << c.address;
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        }
        EXPECT_TRUE(channel.sent.isEmpty()) << c.address;
    }
}

// Each faulty answer is wrong in one chosen way, which shows what is checked first. The wrong
// start also has "xx" for a BCC, yet must be reported as an invalid response and not as a checksum
// error. The answers of another station, with another echo or with garbled data carry a correct
// BCC, so the checksum alone cannot reject them. For "%01!42" the BCC would be 03, which makes 00
// wrong.
TEST(DriverPanasonicPlc, FailedAnswersDeliverNothingAndAreTriedAgain)
{
    const QByteArray good = answerOf("RD", "0500");
    QByteArray badBcc = good;
    // This is the second BCC character, just before the CR. Swapping between '0' and '1' changes
    // it whatever it was and leaves the length and the CR intact.
    badBcc[good.size() - 2] = badBcc.at(good.size() - 2) == '0' ? '1' : '0';
    const struct
    {
        const char *name;
        QByteArray first;
        const char *error;
    } cases[] = {
        {"silence", QByteArray(), "PLC no response"},
        {"a cut head", "%01", "packet loss"},
        {"a cut answer", good.left(10), "packet loss"},
        {"a wrong BCC", badBcc, "checksum error"},
        {"a cut error answer", mewFrame("%01!42").left(7), "packet loss"},
        {"an error answer with a wrong BCC", "%01!4200\r", "checksum error"},
        {"another station", mewFrame("%02$RD0700"), "invalid response"},
        {"another command's echo", answerOf("RC", "0700"), "invalid response"},
        {"no CR", good.left(good.size() - 1) + 'x', "invalid response"},
        {"a wrong start", "#01$RD0700xx\r", "invalid response"},
        {"garbled data", answerOf("RD", "0G00"), "invalid response"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        // One retry makes two tries: the first takes the faulty answer, the second the good one.
        channel.setRetryTimes(1);
        channel.answerInTurn({c.first, good});
        DriverPanasonicPlc driver;
        EXPECT_EQ(driver.read(&channel, driverCommand("DT1", CommunicatorCommand::WordType)).toHex(), QByteArray("0500"))
            << c.name;
        EXPECT_FALSE(driver.hasError()) << c.name;
        // The text of the failed first try remains after the second succeeds, so hasError() and
        // not the text tells whether the call failed.
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(channel.sent.size(), 2) << c.name;

        // Without a further try the failure stands and nothing comes back.
        channel.setRetryTimes(0);
        channel.answerInTurn({c.first});
        EXPECT_EQ(driver.read(&channel, driverCommand("DT1", CommunicatorCommand::WordType)), QByteArray()) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        channel.answerInTurn({c.first});
        // The same answers were shaped for a read, so a write may reject them for another reason;
        // only the failure is checked here, not its text.
        EXPECT_FALSE(driver.write(&channel, driverCommand("DT1", CommunicatorCommand::WordType), QByteArray(2, '\0')))
            << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
    }
}

// A PLC answering every request 4.5 time-outs late, one after another: the
// reads of DT100 and DT200 fail; the late reply of the first comes within
// the next read of DT100, and the late reply of DT200's read came by the
// time the request asked again to confirm it is read, the process having
// stopped right after sending that request. The answers name neither
// address: DT200's value must not be taken for DT100's.
TEST(DriverPanasonicPlc, ALateReplyReadAfterTheProcessStoppedIsNoValue)
{
    constexpr int timeoutMs = 200;
    // The two values differ, so a mix-up shows: 0100 coming back for DT100 is the reply meant for
    // DT200.
    const QHash<QByteArray, QByteArray> words{{"00100", "3412"}, {"00200", "0100"}};
    // The request starts with the seven characters "%01#RDD", so the five from offset 7 are the
    // first address. The delay is 9 x 200 / 2 = 900 ms.
    LateLineChannel channel(
        [&words](const QByteArray &request) { return answerOf("RD", words.value(request.mid(7, 5))); },
        9 * timeoutMs / 2, timeoutMs);
    // The stop comes after the fourth request and lasts 5 x 200 / 2 = 500 ms, two and a half
    // time-outs.
    channel.stopAfterRequest(4, 5 * timeoutMs / 2);
    DriverPanasonicPlc driver;
    const CommunicatorCommand dt100 = driverCommand("DT100", CommunicatorCommand::WordType);
    EXPECT_TRUE(driver.read(&channel, dt100).isEmpty());
    EXPECT_TRUE(driver.read(&channel, driverCommand("DT200", CommunicatorCommand::WordType)).isEmpty());
    const QByteArray value = driver.read(&channel, dt100).toHex();
    // Both giving up and the right value are accepted, since what must not happen is a wrong
    // value. The message names the request whose reply was read last, to trace a mix-up.
    EXPECT_TRUE(value.isEmpty() || value == "3412") << value.constData() << ", the reply to request "
                                                    << channel.lastReplyRead() << " of " << channel.requests();
}
