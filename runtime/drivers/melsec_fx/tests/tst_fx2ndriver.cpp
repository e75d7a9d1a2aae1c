// The FX2N and WINMO DPD drivers on a scripted channel: the requests each kind of address sends, what they hand back, what they
// refuse before sending, their attempts and the inquiry handshake, and
// where the two plug-ins differ.
#include "driverdpd.h"
#include "driverfx2n.h"
#include "fxtestframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ENQ, ACK and NAK travel as bare single bytes, without STX, ETX or sum, so each compares directly
// with a whole entry of channel.sent.
const QByteArray ack("\x06");
const QByteArray nak("\x15");
const QByteArray enq("\x05");

// Turns the text of a request into the full frame on the line: STX, the text, ETX and two sum
// digits. It serves for the expected write and force requests too, not just for reads.
QByteArray read(const char *text)
{
    return fxTestFrame(text);
}

// A channel whose device answers every request with `reply`.
struct Line
{
    // The default reply suits writes and forces, which wait for an ACK. A read needs a framed
    // reply from fxTestReply, and an empty array stands for a silent device.
    explicit Line(const QByteArray &reply = ack)
    {
        answerWith(reply);
    }
    void answerWith(const QByteArray &reply)
    {
        // The lambda keeps its own copy of the reply, because callers pass temporaries that are
        // gone by the time the driver sends.
        channel.setResponder([reply](const QByteArray &) { return reply; });
    }
    ScriptedChannel channel;
};

// Hands both drivers back through their common base, so one test body runs against either of them.
std::unique_ptr<FxProgPortDriver> makeDriver(bool dpd)
{
    if (dpd)
        return std::make_unique<DriverDpd>();
    return std::make_unique<DriverFX2N>();
}

class BothDrivers : public ::testing::TestWithParam<bool>
{
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam() may be used in this
    // initializer. Each test gets a new driver, but all rows of a table inside one test share it,
    // along with whatever it remembers of an earlier failure.
    std::unique_ptr<FxProgPortDriver> driver = makeDriver(GetParam());
};

} // namespace

// A read request is E00, four hex digits of byte address and two of byte count. For D100 that is
// 0x4000 + 2 * 100 = 0x40C8 with 04 for two words. The type picks the area as well: T5 read as a
// bit comes from 0x0700, read as a word from 0x100A, where the timer's value lies.
TEST_P(BothDrivers, ReadsSendOneRequestAndHandBackTheReply)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        // Counts units of the type, not bytes: 2 words ask for 4 bytes, 16 bits for 2.
        int length;
        const char *request;
        const char *replyData;  // hex of the bytes the device sends
        // Bit types come back as one byte per bit, lowest bit first, starting at the addressed
        // bit. M5 with 3 bits gets a0, whose bits 5, 6 and 7 are 1, 0, 1, hence 010001. Byte,
        // word, double word and block types come back as the device sent them.
        const char *result;     // hex of what the driver hands back
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 2, "E0040C804", "5c2a3412", "5c2a3412"},
        {"D8000", CommunicatorCommand::WordType, 1, "E000E0002", "0100", "0100"},
        {"M8000", CommunicatorCommand::BitType, 16, "E0001C002", "a503", "0100010000010001" "0101000000000000"},
        {"M8000", CommunicatorCommand::DWordType, 1, "E0001C004", "01020304", "01020304"},
        // X17 is input 15: bit 7 of the second byte.
        {"X17", CommunicatorCommand::BitType, 1, "E00024101", "80", "01"},
        {"X17", CommunicatorCommand::BitRunType, 1, "E00024101", "7f", "00"},
        {"C198", CommunicatorCommand::DWordType, 1, "E000B8C04", "10203040", "10203040"},
        {"C200", CommunicatorCommand::DWordType, 1, "E000C0004", "4c3d2e1f", "4c3d2e1f"},
        {"T5", CommunicatorCommand::BitType, 1, "E00070001", "20", "01"},
        {"T5", CommunicatorCommand::WordType, 1, "E00100A02", "e803", "e803"},
        {"C5", CommunicatorCommand::BitType, 2, "E0006E001", "40", "0001"},
        {"M5", CommunicatorCommand::BitType, 3, "E00000001", "a0", "010001"},
        {"Y0", CommunicatorCommand::ByteType, 2, "E00018002", "0f00", "0f00"},
        {"S8", CommunicatorCommand::BlockType, 1, "E00028101", "ff", "ff"},
        {"TS0", CommunicatorCommand::WordType, 1, "E00020002", "0102", "0102"},
        {"CS8", CommunicatorCommand::BitType, 8, "E0001E101", "81", "0100000000000001"},
        {"D7990", CommunicatorCommand::WordType, 10, "E007E6C14",
         "0100020003000400050006000700080009000a00", "0100020003000400050006000700080009000a00"},
        {"D7999", CommunicatorCommand::WordType, 1, "E007E7E02", "ffff", "ffff"},
    };
    for (const auto &c : cases) {
        // A new channel per row starts with an empty record, so the counts of requests and flushes
        // below belong to this row alone.
        Line line(fxTestReply(QByteArray::fromHex(c.replyData)));
        const QByteArray result = driver->read(&line.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(driver->hasError()) << c.address << ": " << qPrintable(driver->getLastError());
        EXPECT_EQ(result.toHex(), QByteArray(c.result)) << c.address;
        // Has to be an ASSERT, since first() on an empty list is undefined. Exactly one request
        // also shows that no inquiry goes out ahead of a read when nothing has failed before.
        ASSERT_EQ(line.channel.sent.size(), 1) << c.address;
        EXPECT_EQ(line.channel.sent.first(), read(c.request)) << c.address;
        EXPECT_EQ(line.channel.flushes, 1) << c.address;
    }
}

// Two limits meet here. A run must stay inside its device: Y372 is output 250, so 7 bits would
// reach 256, one past Y377. And a request carries at most 62 bytes: 32 words are 64 bytes and 497
// bits need 63. C199 as a double word fails because the 32-bit counters start at C200, in another
// area.
TEST_P(BothDrivers, WhatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // The message repeats the count, the unit and the address as they were asked for, so all
        // three are checked by comparing the whole text.
        const char *text;
    } cases[] = {
        {"C199", CommunicatorCommand::DWordType, 1, "can not read 1 double words from C199"},
        {"D100", CommunicatorCommand::BitType, 1, "can not read 1 bits from D100"},
        {"M3", CommunicatorCommand::ByteType, 4, "can not read 4 bytes from M3"},
        {"T255", CommunicatorCommand::DWordType, 1, "can not read 1 double words from T255"},
        {"Y372", CommunicatorCommand::BitType, 7, "can not read 7 bits from Y372"},
        {"M0", CommunicatorCommand::BitType, 497, "can not read 497 bits from M0"},
        {"Z0", CommunicatorCommand::WordType, 1, "can not read 1 words from Z0"},
        {"M3072", CommunicatorCommand::BitType, 1, "can not read 1 bits from M3072"},
        {"D1x", CommunicatorCommand::WordType, 1, "can not read 1 words from D1x"},
        // What the request or the device cannot hold is not read in part.
        {"D7990", CommunicatorCommand::WordType, 20, "can not read 20 words from D7990"},
        {"D7999", CommunicatorCommand::WordType, 2, "can not read 2 words from D7999"},
        {"D0", CommunicatorCommand::WordType, 32, "can not read 32 words from D0"},
        {"C250", CommunicatorCommand::DWordType, 7, "can not read 7 double words from C250"},
        {"M3056", CommunicatorCommand::WordType, 2, "can not read 2 words from M3056"},
        {"M0", CommunicatorCommand::ByteType, 63, "can not read 63 bytes from M0"},
        // 496 bits from M1 would need a reply of 130 bytes.
        {"M1", CommunicatorCommand::BitType, 496, "can not read 496 bits from M1"},
    };
    for (const auto &c : cases) {
        // This device would answer, so an empty result has to come from the refusal and not from
        // silence.
        Line line(fxTestReply(QByteArray(2, '\0')));
        EXPECT_TRUE(driver->read(&line.channel, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_TRUE(driver->hasError()) << c.address;
        EXPECT_EQ(driver->getLastError(), QLatin1String(c.text));
        // An inquiry would be tolerated here; a request for data would not.
        for (const QByteArray &sent : line.channel.sent)
            EXPECT_EQ(sent, enq) << c.address;
    }
    // The longest runs that fit are read.
    Line line(fxTestReply(QByteArray(62, '\x55')));
    // 496 bits from M0 are bytes 0 to 61, so the count is 62, or 3E in hex.
    EXPECT_EQ(driver->read(&line.channel, driverCommand("M0", CommunicatorCommand::BitType, 496)).size(), 496);
    EXPECT_EQ(line.channel.sent.last(), read("E0000003E"));
    // Bits 1 to 488 also end in byte 61, so this shorter run sends the same request; the driver
    // drops bit 0 and what follows bit 488 from the reply.
    EXPECT_EQ(driver->read(&line.channel, driverCommand("M1", CommunicatorCommand::BitType, 488)).size(), 488);
    EXPECT_EQ(line.channel.sent.last(), read("E0000003E"));
    // 31 words are the same 62 bytes, and word data comes back unexpanded, so the size is 62 and
    // not 31.
    EXPECT_EQ(driver->read(&line.channel, driverCommand("D0", CommunicatorCommand::WordType, 31)).size(), 62);
}

// Two kinds of request appear here. Block writes are E10, address, byte count and the data in hex.
// Single bits are forced with E7 for on and E8 for off, followed by the force number with its low
// byte first: Y5 has number 0x0C05 and is sent as 050C.
TEST_P(BothDrivers, WritesAndForcesOfEachDevice)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // Hex of the data handed to write(). For a bit the lowest bit of the byte decides between
        // on and off.
        const char *data;
        const char *request;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, "5c2a", "E1040C8025C2A"},
        {"D8001", CommunicatorCommand::WordType, 2, "01020304", "E100E0204" "01020304"},
        {"T5", CommunicatorCommand::WordType, 1, "e803", "E10100A02E803"},
        {"C5", CommunicatorCommand::WordType, 1, "0700", "E100A0A020700"},
        {"C210", CommunicatorCommand::DWordType, 1, "4c3d2e1f", "E100C28044C3D2E1F"},
        {"D10", CommunicatorCommand::DWordType, 1, "01020304", "E10401404" "01020304"},
        {"Y10", CommunicatorCommand::ByteType, 1, "a5", "E100181" "01A5"},
        {"M8", CommunicatorCommand::WordType, 1, "ff00", "E100001" "02FF00"},
        {"S0", CommunicatorCommand::ByteType, 1, "01", "E100280" "0101"},
        {"TR8", CommunicatorCommand::ByteType, 1, "01", "E100701" "0101"},
        {"CR16", CommunicatorCommand::ByteType, 1, "02", "E1006E2" "0102"},
        {"Y5", CommunicatorCommand::BitType, 1, "01", "E7050C"},
        {"Y5", CommunicatorCommand::BitType, 1, "00", "E8050C"},
        {"M8002", CommunicatorCommand::BitType, 1, "01", "E7020E"},
        {"TR5", CommunicatorCommand::BitType, 1, "01", "E70510"},
        {"CR5", CommunicatorCommand::BitType, 1, "01", "E7050F"},
        {"S3", CommunicatorCommand::BitType, 1, "01", "E70314"},
        {"M100", CommunicatorCommand::BitType, 1, "01", "E76400"},
    };
    for (const auto &c : cases) {
        // The default ACK is what lets each write succeed; any other answer would make it return
        // false.
        Line line;
        EXPECT_TRUE(
            driver->write(&line.channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver->getLastError());
        ASSERT_EQ(line.channel.sent.size(), 1) << c.address;
        EXPECT_EQ(line.channel.sent.first(), read(c.request)) << c.address;
    }
}

// Reading and writing do not accept the same addresses. T5 and C5 can be read as bits but not
// forced under that name, while TR5 and CR5 can. X, TS and CS take no writes. Runs past the end of
// a device are refused whole: Y376 is output 254, so 3 bits would need 256.
TEST_P(BothDrivers, WritesThatAreRefused)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // Chosen to match type and length, for example 4 bytes for 2 words, so that the refusal
        // comes from the address or the run and not from missing data.
        int dataBytes;
        // Unlike the text for reads, this one names no count: it says "any word" even when 32 were
        // to be written.
        const char *text;
    } cases[] = {
        {"T5", CommunicatorCommand::BitType, 1, 1, "can not write any bit to T5"},
        {"C5", CommunicatorCommand::BitType, 1, 1, "can not write any bit to C5"},
        {"X0", CommunicatorCommand::BitType, 1, 1, "can not write any bit to X0"},
        {"TS0", CommunicatorCommand::BitType, 1, 1, "can not write any bit to TS0"},
        {"D0", CommunicatorCommand::BitType, 1, 1, "can not write any bit to D0"},
        {"Y376", CommunicatorCommand::BitType, 3, 1, "can not write any bit to Y376"},
        {"X0", CommunicatorCommand::ByteType, 1, 1, "can not write any byte to X0"},
        {"CS0", CommunicatorCommand::WordType, 1, 2, "can not write any word to CS0"},
        {"TS0", CommunicatorCommand::DWordType, 1, 4, "can not write any double word to TS0"},
        {"M3", CommunicatorCommand::ByteType, 1, 1, "can not write any byte to M3"},
        {"C199", CommunicatorCommand::DWordType, 1, 4, "can not write any double word to C199"},
        {"Z1", CommunicatorCommand::WordType, 1, 2, "can not write any word to Z1"},
        // Never written in part.
        {"D7999", CommunicatorCommand::WordType, 2, 4, "can not write any word to D7999"},
        {"D0", CommunicatorCommand::WordType, 32, 64, "can not write any word to D0"},
        {"C255", CommunicatorCommand::DWordType, 2, 8, "can not write any double word to C255"},
        {"D0", CommunicatorCommand::ByteType, 63, 63, "can not write any byte to D0"},
        {"M3064", CommunicatorCommand::ByteType, 2, 2, "can not write any byte to M3064"},
    };
    for (const auto &c : cases) {
        Line line;
        EXPECT_FALSE(
            driver->write(&line.channel, driverCommand(c.address, c.type, c.length), QByteArray(c.dataBytes, '\1')))
            << c.address;
        EXPECT_TRUE(driver->hasError()) << c.address;
        EXPECT_EQ(driver->getLastError(), QLatin1String(c.text));
        for (const QByteArray &sent : line.channel.sent)
            EXPECT_EQ(sent, enq) << c.address;
    }
}

// Bits to write are packed, lowest first, although a bit read hands back a byte for each bit. The
// value 0x05 for Y0 to Y2 therefore means on, off, on, and each bit becomes a force request of its
// own.
TEST_P(BothDrivers, ABitRunForcesEveryBitWithTheDelayBetween)
{
    Line line;
    line.channel.setDelay(30);
    EXPECT_TRUE(driver->write(&line.channel, driverCommand("Y0", CommunicatorCommand::BitType, 3), QByteArray("\x05")));
    ASSERT_EQ(line.channel.sent, QList<QByteArray>({read("E7000C"), read("E8010C"), read("E7020C")}));
    // The bound lies a little under the 30 ms delay to leave room for timer rounding. No upper
    // bound is set, so a slow machine does not fail the test.
    EXPECT_GE(line.channel.sentAtMs[1] - line.channel.sentAtMs[0], 25);
    EXPECT_GE(line.channel.sentAtMs[2] - line.channel.sentAtMs[1], 25);

    // A NAK on Y1 ends the write; Y2 is not sent (each attempt starts again at Y0).
    Line refusing;
    // Refuses just the request that switches Y1 off, so the run breaks in the middle.
    refusing.channel.setResponder([](const QByteArray &request) {
        return request == fxTestFrame("E8010C") ? nak : ack;
    });
    EXPECT_FALSE(
        driver->write(&refusing.channel, driverCommand("Y0", CommunicatorCommand::BitType, 3), QByteArray("\x05")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid command to PLC"));
    // Y0 has already been forced by then and no request takes it back: a bit run that fails can
    // leave its first bits changed.
    EXPECT_EQ(refusing.channel.sent, QList<QByteArray>({read("E7000C"), read("E8010C")}));
}

// The same reply can mean different things to a read and to a write. A lone NAK is a reply of the
// wrong length to a read but a refused command to a write. The other rows break one property each:
// the sum, the length, or the hex digits.
TEST_P(BothDrivers, ExchangeFailuresAndTheirTexts)
{
    const struct
    {
        // In the reply to one word, STX is at 0, the data at 1 to 4, ETX at 5 and the sum at 6 and
        // 7. Replacing index 6 turns the sum EE into FE and leaves the rest intact.
        QByteArray reply;
        bool isWrite;
        const char *text;
    } cases[] = {
        {QByteArray(), false, "PLC not connect"},
        {QByteArray(), true, "PLC not connect"},
        {nak, false, "invalid response"},
        {nak, true, "invalid command to PLC"},
        {QByteArray("\x02"), true, "invalid response from PLC"},
        {fxTestReply(QByteArray::fromHex("5c2a")).replace(6, 1, "F"), false, "checksum error"},
        {fxTestReply(QByteArray::fromHex("5c2a00")), false, "invalid response"},
        {fxTestFrame("5C2G"), false, "invalid response"},
    };
    // The driver is kept from row to row, so after the first row it has just failed. The error
    // must still be the one that belongs to the current reply.
    for (const auto &c : cases) {
        Line line(c.reply);
        const CommunicatorCommand d100 = driverCommand("D100", CommunicatorCommand::WordType, 1);
        if (c.isWrite)
            EXPECT_FALSE(driver->write(&line.channel, d100, QByteArray(2, '\0')));
        else
            EXPECT_TRUE(driver->read(&line.channel, d100).isEmpty());
        EXPECT_TRUE(driver->hasError());
        EXPECT_EQ(driver->getLastError(), QLatin1String(c.text)) << c.reply.toHex().constData();
    }
}

// The retry count comes on top of the first attempt: 3 retries make 4 requests, all identical.
TEST_P(BothDrivers, AFailingReadIsTriedOnceAndRetriesEachAfterTheDelay)
{
    Line line{QByteArray()};
    line.channel.setRetryTimes(3);
    line.channel.setDelay(20);
    EXPECT_TRUE(driver->read(&line.channel, driverCommand("D0", CommunicatorCommand::WordType, 1)).isEmpty());
    ASSERT_EQ(line.channel.sent.size(), 4);
    for (const QByteArray &sent : line.channel.sent)
        EXPECT_EQ(sent, read("E00400002"));
    // Starts at 1 because the delay lies between attempts, not before the first. 15 of the 20 ms
    // are enough, as timers may round down.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(line.channel.sentAtMs[i] - line.channel.sentAtMs[i - 1], 15);
    EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC not connect"));

    // The next call: the FX2N driver asks first, the DPD sends its request.
    line.channel.sent.clear();
    // With no retries left, the exact list of requests below describes a single attempt.
    line.channel.setRetryTimes(0);
    // The device now has to tell an inquiry from a request, because a framed reply to ENQ would
    // not count as an ACK.
    line.channel.setResponder([](const QByteArray &request) {
        return request == enq ? ack : fxTestReply(QByteArray::fromHex("0700"));
    });
    EXPECT_EQ(driver->read(&line.channel, driverCommand("D0", CommunicatorCommand::WordType, 1)),
              QByteArray::fromHex("0700"));
    EXPECT_FALSE(driver->hasError());
    // After a failed exchange the FX2N driver checks the link with ENQ before its next request,
    // and the DPD driver does not.
    const bool dpd = GetParam();
    if (dpd)
        EXPECT_EQ(line.channel.sent, QList<QByteArray>({read("E00400002")}));
    else
        EXPECT_EQ(line.channel.sent, QList<QByteArray>({enq, read("E00400002")}));
}

// The inquiry is sent up to three times, with a flush for each, until an ACK comes. A NAK counts
// as no answer, so it uses up all three attempts just as silence does.
TEST_P(BothDrivers, InquiryHandshake)
{
    Line silent{QByteArray()};
    EXPECT_FALSE(driver->initialize(&silent.channel));
    EXPECT_EQ(silent.channel.sent, QList<QByteArray>({enq, enq, enq}));
    EXPECT_EQ(silent.channel.flushes, 3);
    // Both drivers give this text, the DPD one included, so it does not tell which plug-in failed.
    EXPECT_EQ(driver->getLastError(), QStringLiteral("failed to initialize FX2N"));

    Line refusing(nak);
    EXPECT_FALSE(driver->initialize(&refusing.channel));
    EXPECT_EQ(refusing.channel.sent.size(), 3);

    Line answering(ack);
    EXPECT_TRUE(driver->initialize(&answering.channel));
    EXPECT_EQ(answering.channel.sent, QList<QByteArray>({enq}));
    // Without a channel there is nothing to ask, and that counts as success.
    EXPECT_TRUE(driver->initialize(nullptr));
}

// Refused at once, with a reason: they used to fail without any error.
TEST_P(BothDrivers, UnservedDataTypesAreRefusedAtOnce)
{
    Line line;
    EXPECT_TRUE(driver->read(&line.channel, driverCommand("D0", CommunicatorCommand::QWordType, 1)).isEmpty());
    EXPECT_TRUE(driver->hasError());
    // The kind sets a refused address or type apart from a failed exchange, without comparing
    // message texts.
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_FALSE(
        driver->write(&line.channel, driverCommand("D0", CommunicatorCommand::QWordType, 1), QByteArray(8, '\0')));
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // A bit run can be read, as the X17 row of the read test shows, but not written. Writes of
    // several bits use BitType.
    EXPECT_FALSE(
        driver->write(&line.channel, driverCommand("Y0", CommunicatorCommand::BitRunType, 2), QByteArray(1, '\3')));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("no support for the data type of Y0"));
    // Covers all three calls above: even the FX2N driver sends no inquiry after these refusals.
    EXPECT_TRUE(line.channel.sent.isEmpty());
}

// The parameter answers "is it the DPD driver", so false runs as Fx2n and true as Dpd.
INSTANTIATE_TEST_SUITE_P(Fx2nAndDpd, BothDrivers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dpd" : "Fx2n"; });

// The command's length decides how many bytes go out. Surplus data is cut, so 01 02 03 with length
// 2 sends 0102, and short data is filled with zeros, so 01 with length 3 sends 010000.
TEST(Fx2nDriver, ByteDataIsFittedToTheCommandsLength)
{
    DriverFX2N driver;
    Line line;
    EXPECT_TRUE(
        driver.write(&line.channel, driverCommand("D100", CommunicatorCommand::ByteType, 2), QByteArray("\1\2\3")));
    EXPECT_TRUE(driver.write(&line.channel, driverCommand("D100", CommunicatorCommand::ByteType, 3), QByteArray("\1")));
    EXPECT_EQ(line.channel.sent, QList<QByteArray>({read("E1040C8020102"), read("E1040C803010000")}));
}

// Here the data decides, not the command: three bytes with length 2 go out as three, and the count
// in the request is 03. The FX2N driver would cut the same call to two.
TEST(DpdDriver, ByteWritesCarryTheDataAsHandedIn)
{
    DriverDpd driver;
    Line line;
    EXPECT_TRUE(
        driver.write(&line.channel, driverCommand("D100", CommunicatorCommand::ByteType, 2), QByteArray("\1\2\3")));
    EXPECT_EQ(line.channel.sent, QList<QByteArray>({read("E1040C803010203")}));
}
