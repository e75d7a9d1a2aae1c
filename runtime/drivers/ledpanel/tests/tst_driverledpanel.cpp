// The LED panel driver on a scripted line and a clock the test steps: the
// status and energy reads, the scan with its count-down and unasked result,
// the read-all, the six LED commands, the blocks' address forms and bounds,
// and how failed exchanges are tried again.
#include "clock.h"
#include "driverledpanel.h"
#include "ledpanellines.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The layout on the status frame: 48 is 'H', 07 the address, 07 the length, 43 48 4b "CHK". These
// bytes add up to 300, or 0x12c, so the frame ends in 2c.
const QByteArray statusFrame = hex("48070743484b2c");
const QByteArray energyFrame = hex("480707504d5245");
const QByteArray scanFrame = hex("4807085343414e7c");
const QByteArray readAllFrame = hex("480708524c41447a");

// Three header bytes, eight info bytes and the sum make the 12 bytes that the length byte 0c
// states, so `info` has to be eight bytes long.
QByteArray statusReply(const char *info)
{
    return summed(hex("48070c") + hex(info));
}

// Holds "SCAN", "OK" and three zeros after the header; with the sum that is 13 bytes, the 0d of
// its third byte.
const QByteArray scanAcknowledgement = summed(hex("48070d5343414e4f4b000000"));

// The seven address bytes start at offset 10 and the sum is byte 17, which gives the 18 bytes of
// ScanResultSize.
QByteArray scanResult(const char *address)
{
    return summed(hex("4807125343414e000000") + hex(address));
}

// Frame i of n of a read-all, its data bytes starting with the count in
// the first frame and i otherwise.
QByteArray readAllReply(int i, int n)
{
    // The filler runs from 0x30 to 0x6f and so is never zero: a stored frame can't be mistaken for
    // the zeroed rest of the block.
    QByteArray data(10, char(0x30 + i % 0x40));
    data[0] = char(i == 0 ? n : i);
    return summed(hex("480711524c41") + data);
}

// A count of 0 still yields one frame, because the count itself arrives in a first frame.
QByteArray readAllReplies(int n)
{
    QByteArray frames;
    for (int i = 0; i < qMax(n, 1); ++i)
        frames += readAllReply(i, n);
    return frames;
}

// The 10-byte answer to the LED commands other than kind 4: "LOK", three zeros and the sum.
const QByteArray commandReply = summed(hex("48070a4c4f4b000000"));

// 31 bytes (0x1f) in all: 10 that no sum covers, then six filler bytes and the 14 of LED data,
// which are summed into byte 30. `ledData` therefore has to be 14 bytes long and lands at offsets
// 16 to 29.
QByteArray feedbackReply(const char *ledData)
{
    return hex("48071f4c464200050000") + summed(hex("aabbccddeeff") + hex(ledData));
}

// The driver's block holds floats as little-endian bit patterns. The pattern is put in host order
// first and then copied bit for bit, as a cast would convert its number instead.
float floatAt(const QByteArray &data, int index)
{
    const quint32 pattern = qFromLittleEndian<quint32>(data.constData() + 4 * index);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

// A driver on a scripted line, at controller address 7, on a clock that
// stands still until the test steps it.
class LedPanel : public ::testing::Test
{
protected:
    // The controller address is byte 0 of the Setting block and goes into the requests, so the
    // expected frames below all carry 07. This write counts as an attempt on the line; tests that
    // count attempts set the counter back first.
    void SetUp() override { ASSERT_TRUE(write("Setting0", hex("07"))); }

    QByteArray read(const char *address, int bytes = 1) { return driver.read(&line, ledCommand(address, bytes)); }
    // Takes the command's byte count from the data. A test that needs the two to disagree has to
    // call driver.write itself.
    bool write(const char *address, const QByteArray &data)
    {
        return driver.write(&line, ledCommand(address, data.size()), data);
    }
    // Starts a scan that the controller acknowledges.
    void startScan()
    {
        // A failed ASSERT leaves only this helper, not the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. Clearing `sent` at the end lets them check just what goes out
        // after the scan request.
        line.answerInTurn({scanAcknowledgement});
        ASSERT_TRUE(write("Setting7", hex("01")));
        ASSERT_TRUE(driver.isScanning());
        line.sent.clear();
    }

    // Declared ahead of the driver, so the clock and the line exist before it is constructed and
    // outlive it.
    SteppedClock clock;
    ControllerLine line;
    DriverLedPanel driver;
};

} // namespace

TEST_F(LedPanel, AStatusReadAsksTheControllerAndSwapsTheThirdAndFourthByte)
{
    // Setting the address in SetUp stored a byte without sending anything.
    EXPECT_TRUE(line.sent.isEmpty());
    line.answerInTurn({statusReply("1122334455667788")});
    EXPECT_EQ(read("ControllerInfo0", 8).toHex(), QByteArray("1122443355667788"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(line.sent, QList<QByteArray>{statusFrame});
    EXPECT_EQ(line.flushes, 1);
    // Every read asks again and gives the bytes at its offset.
    line.answerInTurn({statusReply("0102030405060708")});
    // The block is now 01 02 04 03 05 06 07 08; three bytes from offset 2 are 04 03 05, so the
    // offset counts after the swap.
    EXPECT_EQ(read("ControllerInfo2", 3).toHex(), QByteArray("040305"));
    EXPECT_EQ(line.sent.size(), 2);
}

// The fields are two, two, four, four and two bytes wide. 0x0dac is 3500 and gives 3.5, 0x0929 is
// 2345 and gives 234.5, 0x0001e240 is 123456 and gives 12345.6, 0x03e8 is 1000 and gives 10.0. For
// the last, 0xa000 / 0x8000 is 1.25, and the expected 0.8 is its reciprocal.
TEST_F(LedPanel, AnEnergyReadDecodesFiveBigEndianFieldsIntoFloats)
{
    line.answerInTurn({summed(hex("4807145045" "0dac" "0929" "0001e240" "000003e8" "a000"))});
    const QByteArray energy = read("EnergyInfo0", 20);
    ASSERT_EQ(energy.size(), 20);
    EXPECT_FLOAT_EQ(floatAt(energy, 0), 3.5f);
    EXPECT_FLOAT_EQ(floatAt(energy, 1), 234.5f);
    EXPECT_FLOAT_EQ(floatAt(energy, 2), 12345.6f);
    EXPECT_FLOAT_EQ(floatAt(energy, 3), 10.0f);
    EXPECT_FLOAT_EQ(floatAt(energy, 4), 0.8f);
    EXPECT_EQ(line.sent, QList<QByteArray>{energyFrame});
    // The fifth float starts at byte 4 × 4 = 16.
    EXPECT_EQ(read("EnergyInfo16", 4), energy.mid(16));
}

TEST_F(LedPanel, AFailedStatusOrEnergyExchangeIsTriedAgainAndGivesNothing)
{
    const QByteArray good = statusReply("1122334455667788");
    QByteArray badSum = good;
    // Byte 5 is an info byte; raising it by one while the sum stays makes the check fail on a
    // reply of the right length.
    badSum[5] = char(badSum.at(5) + 1);
    const struct
    {
        const char *fault;
        QByteArray reply;
        // The reason, for a status reply.
        const char *text;
    } faults[] = {{"silence", QByteArray(), "no reply"},
                  {"short", good.left(11), "short reply: 11 of 12 bytes"},
                  {"bad sum", badSum, "reply check sum error"}};
    // Three retries come on top of the first try, hence the four attempts and four frames expected
    // below.
    line.setRetryTimes(3);
    for (const auto &f : faults) {
        for (const char *address : {"ControllerInfo0", "EnergyInfo0"}) {
            line.sent.clear();
            line.attempts = 0;
            line.answerInTurn({f.reply});
            EXPECT_TRUE(read(address, 4).isEmpty()) << f.fault << address;
            EXPECT_TRUE(driver.hasError()) << f.fault << address;
            EXPECT_FALSE(driver.getLastError().isEmpty()) << f.fault << address;
            // The texts fit a status exchange only: an energy reply is 20 bytes long, so the same
            // 12 bytes fail there for another reason.
            if (QByteArray(address).startsWith("Controller"))
                EXPECT_EQ(driver.getLastError(), QLatin1String(f.text)) << f.fault;
            EXPECT_EQ(line.attempts, 4) << f.fault << address;
            EXPECT_EQ(line.sent.size(), 4) << f.fault << address;
        }
        // A good reply on a later attempt is taken.
        line.answerInTurn({f.reply, f.reply, good});
        // The third of the four permitted attempts gets the good reply, and the error of the two
        // before it is gone afterwards.
        EXPECT_EQ(read("ControllerInfo0", 4).toHex(), QByteArray("11224433")) << f.fault;
        EXPECT_FALSE(driver.hasError()) << f.fault;
    }
}

// Byte 7 of AddressInfo shows 119 less the whole seconds since the acknowledgement: 119 at once,
// 118 after 1 s, 59 after 60.5 s and −1, read as ff, after 120.5 s. Bytes 0 to 6 stay zero until
// the result fills them.
TEST_F(LedPanel, AScanCountsDownEachSecondAndTakesTheResultFrom121SecondsOn)
{
    line.answerInTurn({scanAcknowledgement});
    EXPECT_TRUE(write("Setting7", hex("01")));
    EXPECT_EQ(line.sent, QList<QByteArray>{scanFrame});
    EXPECT_TRUE(driver.isScanning());
    // The command byte is cleared once the scan is acknowledged, so a later write to the block
    // doesn't start another.
    EXPECT_EQ(read("Setting7").toHex(), QByteArray("00"));
    // The watch runs before the read: 120 − 1 right after the acknowledgement.
    EXPECT_EQ(read("AddressInfo0", 8).toHex(), QByteArray("0000000000000077"));
    clock.advance(1000);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("76"));
    clock.advance(59500);
    EXPECT_EQ(quint8(read("AddressInfo7").at(0)), 120 - 61);
    // The result is there early, but is not looked for before 121 s.
    line.unasked = scanResult("01020304050607");
    clock.advance(60000);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    EXPECT_TRUE(driver.isScanning());
    // All 18 bytes are still in the line: the read neither took them nor flushed, and a flush
    // would have lost the result for good.
    EXPECT_EQ(line.unasked.size(), 18);
    clock.advance(500);
    EXPECT_EQ(read("AddressInfo0", 8).toHex(), QByteArray("0102030405060700"));
    EXPECT_FALSE(driver.isScanning());
    EXPECT_TRUE(line.unasked.isEmpty());
    // The result was picked up without a request of its own.
    EXPECT_EQ(line.sent, QList<QByteArray>{scanFrame});
    // Idle again: the status read asks the controller.
    line.answerInTurn({statusReply("1122334455667788")});
    EXPECT_EQ(read("ControllerInfo0").toHex(), QByteArray("11"));
    EXPECT_EQ(line.sent.size(), 2);
}

TEST_F(LedPanel, WhileScanningWritesOnlyStoreAndStatusAndEnergyGiveTheLastReplies)
{
    line.answerInTurn({statusReply("1122334455667788")});
    ASSERT_EQ(read("ControllerInfo0", 8).size(), 8);
    line.answerInTurn({summed(hex("4807145045" "0dac" "0929" "0001e240" "000003e8" "4000"))});
    const QByteArray energy = read("EnergyInfo0", 20);
    ASSERT_EQ(energy.size(), 20);
    ASSERT_NO_FATAL_FAILURE(startScan());

    // Bytes 7, 8 and 9 are the command bytes for scan, read-all and LED command. During a scan
    // they keep their values instead of being carried out and cleared, and the writes still
    // succeed.
    EXPECT_TRUE(write("Setting9", hex("02")));
    EXPECT_TRUE(write("Setting8", hex("01")));
    EXPECT_TRUE(write("Setting7", hex("01")));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(read("Setting7", 3).toHex(), QByteArray("010102"));
    // Both blocks come from the replies fetched before the scan, since asking now would put a
    // request on the line the result is due on.
    EXPECT_EQ(read("ControllerInfo0", 8).toHex(), QByteArray("1122443355667788"));
    EXPECT_EQ(read("EnergyInfo0", 20), energy);
    EXPECT_TRUE(line.sent.isEmpty());
}

TEST_F(LedPanel, TheResultIsLookedForUntilOneComesWholeHoweverLongTheScanRuns)
{
    ASSERT_NO_FATAL_FAILURE(startScan());
    // This read at 120.5 s leaves ff in the count-down byte. From 121 s on the byte is no longer
    // recalculated; at 300 s the sum would be 119 − 300 = −181, which shows as 4b.
    clock.advance(120500);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    // Past 255 s the count-down does not start over.
    clock.advance(180000);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    EXPECT_TRUE(driver.isScanning());
    QByteArray damaged = scanResult("01020304050607");
    // Offset 12 is the third address byte. The length is right and only the sum gives the damage
    // away, so the scan goes on.
    damaged[12] = 0x7f;
    line.unasked = damaged;
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    EXPECT_TRUE(driver.isScanning());
    // 10 of the 18 bytes: a partial result is not taken either.
    line.unasked = scanResult("0a0b0c0d0e0f10").left(10);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("ff"));
    EXPECT_TRUE(driver.isScanning());
    line.unasked = scanResult("0a0b0c0d0e0f10");
    EXPECT_EQ(read("AddressInfo0", 8).toHex(), QByteArray("0a0b0c0d0e0f1000"));
    EXPECT_FALSE(driver.isScanning());
}

TEST_F(LedPanel, AMissingOrInvalidAcknowledgementFailsTheWriteAndTheNextWriteAsksAgain)
{
    QByteArray badSum = scanAcknowledgement;
    // Byte 8 is the 'K' of "OK"; the sum no longer matches.
    badSum[8] = 0;
    const struct
    {
        const char *fault;
        QByteArray reply;
    } faults[] = {{"silence", QByteArray()}, {"short", scanAcknowledgement.left(12)}, {"bad sum", badSum}};
    line.setRetryTimes(2);
    for (const auto &f : faults) {
        line.sent.clear();
        line.answerInTurn({f.reply});
        EXPECT_FALSE(write("Setting7", hex("01"))) << f.fault;
        EXPECT_TRUE(driver.hasError()) << f.fault;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << f.fault;
        EXPECT_FALSE(driver.isScanning()) << f.fault;
        // Two retries make three attempts, and the scan request is sent anew in each.
        EXPECT_EQ(line.sent, QList<QByteArray>({scanFrame, scanFrame, scanFrame})) << f.fault;
        // The command byte is cleared after a failure too. The caller has to write 1 again to ask
        // for another scan; no later write repeats it unasked.
        EXPECT_EQ(read("Setting7").toHex(), QByteArray("00")) << f.fault;
        // The count-down stays at zero because only an acknowledgement starts it.
        EXPECT_EQ(read("AddressInfo0", 8).toHex(), QByteArray("0000000000000000")) << f.fault;
    }
    line.sent.clear();
    line.answerInTurn({QByteArray(), scanAcknowledgement});
    EXPECT_TRUE(write("Setting7", hex("01")));
    EXPECT_TRUE(driver.isScanning());
    EXPECT_EQ(line.sent.size(), 2);
    EXPECT_EQ(read("AddressInfo7").toHex(), QByteArray("77"));
}

TEST_F(LedPanel, KindFourAsksTheLedNamedByByte11AndStoresItsDataSwapped)
{
    // With command bytes 7 to 9 at zero, a write to the Setting block just stores.
    EXPECT_TRUE(write("Setting11", hex("05")));
    // 44 is 'D', the mode byte's value before anything is written to it; in this mode the LED
    // number comes from byte 11.
    EXPECT_EQ(read("Setting10").toHex(), QByteArray("44"));
    EXPECT_TRUE(line.sent.isEmpty());
    line.answerInTurn({feedbackReply("101112131415161718191a1b1c1d")});
    EXPECT_TRUE(write("Setting9", hex("04")));
    // After the header come 'L', the mode 'D', the LED number as 00 05 and "FB"; the bytes add up
    // to 374, or 0x176, hence the closing 76.
    EXPECT_EQ(line.sent, QList<QByteArray>{hex("48070a4c440005464276")});
    EXPECT_EQ(read("LEDInfo0", 14).toHex(), QByteArray("101113121415161718191a1b1c1d"));
    EXPECT_EQ(read("Setting9").toHex(), QByteArray("00"));
}

TEST_F(LedPanel, EachKindSendsItsFrameFromTheSettingBytes)
{
    // Bytes 0 to 20: address 7, the kind at 9, the mode at 10, LED numbers
    // 5 and 6, the parameters of kinds 1, 2, 3 and 5.
    const auto settings = [](int kind, char mode) {
        // The offsets behind the parameters: byte 13 for kind 1, byte 14 for kind 2, bytes 15 to
        // 18 for kind 3, bytes 19 and 20 for kind 5. Kinds 4 and 6 have none.
        QByteArray bytes = hex("07000000000000000000" "00" "0506" "10" "14" "01020304" "0506");
        bytes[9] = char(kind);
        bytes[10] = mode;
        return bytes;
    };
    const struct
    {
        int kind;
        // 'D' picks LED 5 from byte 11 and 'A' picks LED 6 from byte 12. The letter itself is sent
        // for kinds 1, 2, 5 and 6 only: the frames of kinds 3 and 4 carry 44 in either mode.
        char mode;
        QByteArray frame;
    } cases[] = {
        {1, 'D', hex("48070b4c440005575310a9")},         {2, 'D', hex("48070b4c44000544491490")},
        {3, 'D', hex("48070f4c440005534704010203049b")}, {4, 'D', hex("48070a4c440005464276")},
        {5, 'D', hex("48070c4c440005574905069b")},       {6, 'D', hex("48070a4c440005575095")},
        {1, 'A', hex("48070b4c410006575310a7")},         {2, 'A', hex("48070b4c4100064449148e")},
        {3, 'A', hex("48070f4c440006534704010203049c")}, {4, 'A', hex("48070a4c440006464277")},
        {5, 'A', hex("48070c4c4100065749050699")},       {6, 'A', hex("48070a4c410006575093")},
    };
    for (const auto &c : cases) {
        line.sent.clear();
        line.answerInTurn({c.kind == 4 ? feedbackReply("0102030405060708090a0b0c0d0e") : commandReply});
        // Address, mode, parameters and kind arrive in a single write, so the frame has to be
        // built after the whole write is stored.
        EXPECT_TRUE(write("Setting0", settings(c.kind, c.mode))) << c.kind << c.mode;
        EXPECT_FALSE(driver.hasError()) << c.kind << c.mode;
        EXPECT_EQ(line.sent, QList<QByteArray>{c.frame}) << c.kind << c.mode;
        EXPECT_EQ(read("Setting9").toHex(), QByteArray("00")) << c.kind << c.mode;
    }
}

TEST_F(LedPanel, AnLedCommandWithoutAValidReplyFailsAfterEveryAttempt)
{
    QByteArray badFeedback = feedbackReply("0102030405060708090a0b0c0d0e");
    // Byte 29 is the last one under the feedback sum. A change in the first 10 bytes would pass,
    // as no sum covers them.
    badFeedback[29] = 0;
    QByteArray badReply = commandReply;
    // Overwrites the 'L' of "LOK"; the length stays at 10.
    badReply[3] = 0;
    const struct
    {
        // The feedback case cut to 30 bytes lacks just its sum byte. The plain command reply is
        // valid in itself, but has 10 bytes where kind 4 needs 31.
        int kind;
        QByteArray reply;
    } faults[] = {
        {4, QByteArray()}, {4, badFeedback}, {4, badFeedback.left(30)}, {4, commandReply},
        {1, QByteArray()}, {1, badReply},    {6, commandReply.left(9)},
    };
    line.setRetryTimes(1);
    for (const auto &f : faults) {
        line.sent.clear();
        line.answerInTurn({f.reply});
        EXPECT_FALSE(write("Setting9", QByteArray(1, char(f.kind)))) << f.kind << f.reply.toHex().constData();
        EXPECT_TRUE(driver.hasError()) << f.kind;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << f.kind;
        EXPECT_EQ(line.sent.size(), 2) << f.kind;
        EXPECT_EQ(read("Setting9").toHex(), QByteArray("00")) << f.kind;
    }
    // None of the failed feedback replies reached the block.
    EXPECT_EQ(read("LEDInfo0", 14), QByteArray(14, '\0'));
}

TEST_F(LedPanel, KindSevenSendsNothingAndFailsAfterEveryAttempt)
{
    line.setRetryTimes(3);
    // Drops the attempt that SetUp's write counted.
    line.attempts = 0;
    EXPECT_FALSE(write("Setting9", hex("07")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("LED command 7 unknown: 1 to 6"));
    EXPECT_TRUE(line.sent.isEmpty());
    // The unknown kind is found inside an attempt, so it uses up all four although no frame exists
    // to send.
    EXPECT_EQ(line.attempts, 4);
    EXPECT_EQ(read("Setting9").toHex(), QByteArray("00"));
}

TEST_F(LedPanel, AReadAllOfOneFrameStoresItAloneAndZerosTheRest)
{
    // Puts non-zero bytes where a second frame would go, so that the zeros expected below show the
    // rest being cleared and not merely untouched.
    ASSERT_TRUE(write("AllLEDInfo10", hex("5555")));
    line.answerInTurn({readAllReplies(1)});
    EXPECT_TRUE(write("Setting8", hex("01")));
    EXPECT_EQ(line.sent, QList<QByteArray>{readAllFrame});
    // The data is 10 bytes from offset 6 of the frame, and the count in its first byte is stored
    // along with it.
    EXPECT_EQ(read("AllLEDInfo0", 10), readAllReply(0, 1).mid(6, 10));
    EXPECT_EQ(read("AllLEDInfo10", 2540), QByteArray(2540, '\0'));
    EXPECT_EQ(read("Setting8").toHex(), QByteArray("00"));
}

TEST_F(LedPanel, AReadAllTakesAsManyFramesAsTheFirstCounts)
{
    // 0 is taken as one frame, and 255, the most a byte can count, fills the block exactly: 255 ×
    // 10 = 2550.
    for (int frames : {0, 3, 255}) {
        line.answerInTurn({readAllReplies(frames)});
        EXPECT_TRUE(write("Setting8", hex("01"))) << frames;
        const QByteArray all = read("AllLEDInfo0", 2550);
        ASSERT_EQ(all.size(), 2550) << frames;
        for (int i = 0; i < qMax(frames, 1); ++i)
            EXPECT_EQ(all.mid(10 * i, 10), readAllReply(i, frames).mid(6, 10)) << frames << " frame " << i;
        EXPECT_EQ(all.mid(10 * qMax(frames, 1)), QByteArray(2550 - 10 * qMax(frames, 1), '\0')) << frames;
    }
}

TEST_F(LedPanel, AReadAllWithAnyFrameCutOrDamagedFailsAndKeepsThePreviousData)
{
    line.answerInTurn({readAllReplies(3)});
    ASSERT_TRUE(write("Setting8", hex("01")));
    const QByteArray previous = read("AllLEDInfo0", 2550);

    const QByteArray three = readAllReplies(4).left(3 * 17);
    QByteArray damagedMiddle = readAllReplies(4);
    // Byte 8 of the second frame, the third of its data bytes; the frame's length and the bytes
    // around it stay right.
    damagedMiddle[17 + 8] = 0x7f;
    QByteArray damagedFirst = readAllReplies(4);
    // The count at byte 6 is still 4, so it is the sum of the first frame that fails, not the
    // number of frames.
    damagedFirst[8] = 0x7f;
    const struct
    {
        // The cuts fall at different depths: 16 bytes are one short of the first frame, 27 are the
        // first and 10 of the second, 51 are three whole frames of the four announced.
        const char *fault;
        QByteArray replies;
    } faults[] = {
        {"silence", QByteArray()},
        {"first frame cut", readAllReplies(4).left(16)},
        {"first frame damaged", damagedFirst},
        {"middle frame cut", readAllReplies(4).left(17 + 10)},
        {"last frame missing", three},
        {"middle frame damaged", damagedMiddle},
    };
    for (const auto &f : faults) {
        line.answerInTurn({f.replies});
        EXPECT_FALSE(write("Setting8", hex("01"))) << f.fault;
        EXPECT_TRUE(driver.hasError()) << f.fault;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << f.fault;
        // Frames that did arrive whole before the fault must not show: the block changes only when
        // the full set is in.
        EXPECT_EQ(read("AllLEDInfo0", 2550), previous) << f.fault;
        EXPECT_EQ(read("Setting8").toHex(), QByteArray("00")) << f.fault;
    }
    // The next attempt that gets every frame stores them.
    line.setRetryTimes(1);
    // The first attempt gets three of four frames and fails, the second gets all four; the frames
    // of the two attempts are not combined.
    line.answerInTurn({three, readAllReplies(4)});
    EXPECT_TRUE(write("Setting8", hex("01")));
    EXPECT_EQ(line.answered(), 2);
    EXPECT_EQ(read("AllLEDInfo30", 10), readAllReply(3, 4).mid(6, 10));
}

TEST_F(LedPanel, TheBlockIsTheFirstNameInTheTextAndTheRestItsOffset)
{
    ASSERT_TRUE(write("AllLEDInfo3", hex("ab")));
    ASSERT_TRUE(write("Setting12", hex("0c")));
    const struct
    {
        // "AllLEDInfo3" and "LEDInfo3" are different blocks although one name contains the other.
        // What is left beside the name is the offset, even in front of it as in "12Setting", and 0
        // when it is missing or no number. A read that starts inside a block but runs over its end
        // gives what there is: two bytes from offset 48 of the 50.
        const char *address;
        int bytes;
        const char *value;
    } cases[] = {
        {"AllLEDInfo3", 1, "ab"},  {"LEDInfo3", 1, "00"},   {"Setting12", 1, "0c"}, {"12Setting", 1, "0c"},
        {"Setting", 1, "07"},      {"SettingX", 1, "07"},   {"AddressInfo7", 1, "00"},
        {"Setting48", 4, "0000"},  {"LEDInfo13", 1, "00"},  {"AllLEDInfo2549", 3, "00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(read(c.address, c.bytes).toHex(), QByteArray(c.value)) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
    EXPECT_TRUE(line.sent.isEmpty());
}

// A text of no block is a refused address with its text, read or written:
// unsent, with no attempt, and nothing stored.
TEST_F(LedPanel, AnAddressOfNoBlockIsRefusedWithItsText)
{
    line.setRetryTimes(3);
    line.attempts = 0;
    // "setting7" differs from a valid address only in its first letter, so names are matched with
    // case.
    for (const char *address : {"Speed", "setting7", ""}) {
        EXPECT_TRUE(read(address, 4).isEmpty()) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        EXPECT_FALSE(write(address, hex("01"))) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
    }
    // The address is turned down before any attempt starts, unlike a bad offset in a known block,
    // which costs one.
    EXPECT_EQ(line.attempts, 0);
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_FALSE(driver.isScanning());
    EXPECT_EQ(read("Setting0", 8), hex("07") + QByteArray(7, '\0'));
    EXPECT_FALSE(driver.hasError());
}

TEST_F(LedPanel, AReadWhollyOutsideItsBlockFailsAtOnce)
{
    line.setRetryTimes(3);
    for (const char *address : {"Setting50", "LEDInfo14", "Setting-1", "AllLEDInfo2550", "ControllerInfo8"}) {
        line.attempts = 0;
        // The status block is read from the controller, so an answer is at hand in case of a
        // request; the failure then has to come from offset 8 of an 8-byte block.
        line.answerInTurn({statusReply("1122334455667788")});
        EXPECT_TRUE(read(address, 1).isEmpty()) << address;
        EXPECT_TRUE(driver.hasError()) << address;
        // Asking again can't bring a bad offset into range, so the three retries are not used.
        EXPECT_EQ(line.attempts, 1) << address;
    }
}

TEST_F(LedPanel, AWriteToAnotherBlockChangesNothingAndSucceeds)
{
    line.attempts = 0;
    EXPECT_TRUE(write("ControllerInfo0", hex("ffff")));
    EXPECT_TRUE(write("LEDInfo0", hex("ffff")));
    EXPECT_FALSE(driver.hasError());
    // One attempt for each write, even though neither sends or stores anything.
    EXPECT_EQ(line.attempts, 2);
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_EQ(read("LEDInfo0", 2).toHex(), QByteArray("0000"));
    line.answerInTurn({statusReply("1122334455667788")});
    EXPECT_EQ(read("ControllerInfo0", 2).toHex(), QByteArray("1122"));
}

TEST_F(LedPanel, AWritePastTheEndOfItsBlockIsRefusedAndNeverLengthensIt)
{
    const struct
    {
        const char *address;
        // The byte count the command states, which may differ from the data: "Setting7" announces
        // two bytes and brings one, and is refused before its 01 can start a scan. "Setting49"
        // with two bytes would end at 51 in a block of 50.
        int bytes;
        QByteArray data;
    } refused[] = {
        {"Setting49", 2, hex("0101")},         {"Setting50", 1, hex("01")},
        {"Setting-1", 1, hex("01")},           {"Setting0", 51, QByteArray(51, '\x01')},
        {"Setting7", 2, hex("01")},            {"AllLEDInfo2549", 2, hex("0101")},
        {"AllLEDInfo2550", 1, hex("01")},      {"AllLEDInfo2000000000", 4, hex("01010101")},
        {"AllLEDInfo-5", 1, hex("01")},
    };
    line.setRetryTimes(3);
    for (const auto &r : refused) {
        line.attempts = 0;
        EXPECT_FALSE(driver.write(&line, ledCommand(r.address, r.bytes), r.data)) << r.address;
        EXPECT_TRUE(driver.hasError()) << r.address;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << r.address;
        EXPECT_EQ(line.attempts, 1) << r.address;
    }
    EXPECT_TRUE(line.sent.isEmpty());
    EXPECT_FALSE(driver.isScanning());
    // The whole block is as SetUp left it: the address, nine zeros, 'D' at byte 10 and 39 zeros,
    // 50 bytes together.
    EXPECT_EQ(read("Setting0", 50), hex("07") + QByteArray(9, '\0') + "D" + QByteArray(39, '\0'));
    EXPECT_TRUE(read("Setting50").isEmpty());
    // 20 bytes are asked for and 10 come back, so the block still ends at 2550.
    EXPECT_EQ(read("AllLEDInfo2540", 20), QByteArray(10, '\0'));
    // The last bytes themselves take writes.
    EXPECT_TRUE(write("Setting49", hex("31")));
    EXPECT_TRUE(write("AllLEDInfo2549", hex("32")));
    EXPECT_EQ(read("Setting49", 2).toHex(), QByteArray("31"));
    EXPECT_EQ(read("AllLEDInfo2548", 4).toHex(), QByteArray("0032"));
}
