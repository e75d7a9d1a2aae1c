// The scale driver on a scripted channel: the blocks by keyword and index, the
// board information's pace and the settings it brings, the weight, captures,
// every control command with the answers it expects, and the failures a write
// no longer hides.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverscale.h"
#include "scaleprotocol.h"
#include "scriptedchannel.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Includes the closing CR LF, which counts: the same text without the line feed is a failed answer
// in the tests below.
const QByteArray ok = "$Command OK!#\r\n";
// One line per 30-byte slot of the block, so the loadcell line starts at boardInfo30. The settings
// taken from it are 5000 g, 4000 g, -3500 g and 100 ms.
const QByteArray boardInformation = "SCALE-7\r\nLoadcell :5Kg\r\nLimit Plus : 4000g\r\n"
                                    "Limit Minus : -3500g\r\nCapture rate : 100ms\r\n";

// Numbers are written here as they lie in the blocks, low byte first: "e803" is 0x03e8, which is
// 1000.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// `count` is in bytes, but what the index in the address counts depends on the keyword:
// boardInfo30 is byte 30, while limitUpDownValue3 is the fourth 16-bit word, byte 6.
CommunicatorCommand bytes(const char *address, int count = 1)
{
    return driverCommand(address, CommunicatorCommand::BlockType, count);
}

CommunicatorCommand word(const char *address)
{
    return driverCommand(address, CommunicatorCommand::WordType);
}

// A board that answers each command text with its scripted answer (none:
// silence).
class ScaleBoard : public ::testing::Test
{
protected:
    // The answer is looked up when the command is sent, so a test can change `answers` between two
    // calls. A text that has no entry gives an empty array, which stands for silence.
    void SetUp() override
    {
        channel.setResponder([this](const QByteArray &command) { return answers.value(command); });
    }

    // The value picks the command the board gets: boardControl0 sends "$ratehi#" for 1 and
    // "$ratelow#" for 2.
    bool control(const char *address, int value)
    {
        return driver.write(&channel, bytes(address), QByteArray(1, char(value)));
    }
    // A failed read comes out as an empty string, so it differs from a block of zeros, which reads
    // "0000".
    QByteArray readHex(const CommunicatorCommand &command) { return driver.read(&channel, command).toHex(); }

    // Keyed by the whole command text with "$" and "#". A driver that sends a slightly different
    // number therefore meets silence, and the test fails.
    QMap<QByteArray, QByteArray> answers;
    ScriptedChannel channel;
    DriverScale driver;
};

} // namespace

TEST_F(ScaleBoard, BoardInformationIsFetchedOnTheFirstReadAndEveryTwelfth)
{
    answers["$boardid#"] = boardInformation;
    EXPECT_EQ(driver.read(&channel, bytes("boardInfo0", 7)), QByteArray("SCALE-7"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{"$boardid#"});
    // These eleven reads are served from the kept block. The next one is the twelfth after the
    // fetch and asks the board again.
    for (int read = 0; read < 11; ++read)
        EXPECT_FALSE(driver.read(&channel, bytes("boardInfo30", 14)).isEmpty()) << read;
    EXPECT_EQ(channel.sent.size(), 1);
    // The slot keeps the CR of its line but not the LF, which makes 14 bytes.
    EXPECT_EQ(driver.read(&channel, bytes("boardInfo30", 14)), QByteArray("Loadcell :5Kg\r"));
    EXPECT_EQ(channel.sent.size(), 2);
    EXPECT_FALSE(driver.hasError());
}

TEST_F(ScaleBoard, TheFirstFetchTakesTheSettingsTheBoardNames)
{
    answers["$boardid#"] = boardInformation;
    EXPECT_FALSE(driver.read(&channel, bytes("boardInfo0")).isEmpty());
    // 0x1388 is 5000: the "5Kg" of the loadcell line is turned into grams.
    EXPECT_EQ(readHex(bytes("capacityValue0", 4)), QByteArray("88130000"));
    EXPECT_EQ(readHex(word("limitUpDownValue0")), QByteArray("a00f"));
    // 0xf254 is -3500 as a signed 16-bit number; the lower limit keeps its sign.
    EXPECT_EQ(readHex(word("limitUpDownValue1")), QByteArray("54f2"));
    EXPECT_EQ(readHex(word("caprateTime0")), QByteArray("6400"));
}

TEST_F(ScaleBoard, LaterFetchesKeepWhatThePanelWroteUntilAControlCommandSucceeds)
{
    answers["$boardid#"] = boardInformation;
    answers["$ratehi#"] = ok;
    EXPECT_FALSE(driver.read(&channel, bytes("boardInfo0")).isEmpty());
    // 1000 ms, unlike the 100 ms the board names, so it shows which of the two is kept.
    EXPECT_TRUE(driver.write(&channel, word("caprateTime0"), hex("e803")));
    // The twelfth of these reads fetches again, hence two commands in all. The board still says
    // 100 ms, yet the written 1000 ms has to survive that fetch.
    for (int read = 0; read < 12; ++read)
        driver.read(&channel, bytes("boardInfo0"));
    EXPECT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(readHex(word("caprateTime0")), QByteArray("e803"));

    // Once a control command has succeeded, the next fetch takes the board's settings again, and
    // the written 1000 ms gives way to 100 ms.
    EXPECT_TRUE(control("boardControl0", 1));
    for (int read = 0; read < 12; ++read)
        driver.read(&channel, bytes("boardInfo0"));
    EXPECT_EQ(readHex(word("caprateTime0")), QByteArray("6400"));
}

TEST_F(ScaleBoard, ALoadcellInGramsIsTakenAsGrams)
{
    // The capture rate line has to be there even though the test is about the loadcell:
    // boardInfoComplete waits for the end of that line.
    answers["$boardid#"] = "ID\r\nLoadcell :500g\r\nCapture rate : 10ms\r\n";
    EXPECT_FALSE(driver.read(&channel, bytes("boardInfo0")).isEmpty());
    EXPECT_EQ(readHex(bytes("capacityValue0", 4)), QByteArray("f4010000"));
}

TEST_F(ScaleBoard, AFailedFetchIsTriedAgainAndTheNextReadFetchesAgain)
{
    channel.setRetryTimes(3);
    EXPECT_TRUE(driver.read(&channel, bytes("boardInfo0")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // One first try and three retries. The failed fetch does not start a new run of twelve reads,
    // so the read below sends the fifth command at once.
    EXPECT_EQ(channel.sent.size(), 4);
    answers["$boardid#"] = boardInformation;
    EXPECT_EQ(driver.read(&channel, bytes("boardInfo0", 5)), QByteArray("SCALE"));
    EXPECT_EQ(channel.sent.size(), 5);
}

TEST_F(ScaleBoard, WithTheCapacityStill0ItReads500)
{
    // 0x01f4 is 500. The value is put in place of the 0 without asking the board.
    EXPECT_EQ(readHex(bytes("capacityValue0", 4)), QByteArray("f4010000"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(ScaleBoard, TheWeightIsAskedOnEveryReadAndKeptWithoutLineFeeds)
{
    answers["$read#"] = "  123g \r\n";
    // Of the 19 bytes asked for only the eight of the weight come back; the rest of the block is
    // not padded in.
    EXPECT_EQ(driver.read(&channel, bytes("currentWeight0", 19)), QByteArray("  123g \r"));
    // The index counts bytes here: two blanks are skipped and the digits follow.
    EXPECT_EQ(driver.read(&channel, bytes("currentWeight2", 3)), QByteArray("123"));
    EXPECT_EQ(channel.sent, QList<QByteArray>({"$read#", "$read#"}));
}

TEST_F(ScaleBoard, AnAnswerThatIsNoWeightLineIsNoWeight)
{
    answers["$read#"] = "  123g \r\n";
    // A good weight comes first, so the empty reads below also show that an old weight is not
    // handed out in place of a bad answer.
    ASSERT_EQ(driver.read(&channel, bytes("currentWeight0", 19)), QByteArray("  123g \r"));
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end. The second answer is a valid reply, but to another command.
    for (const QByteArray &answer : {QByteArray("\0  77g \r\n", 9), QByteArray("$Command OK!#\r\n")}) {
        answers["$read#"] = answer;
        EXPECT_TRUE(driver.read(&channel, bytes("currentWeight0", 19)).isEmpty()) << answer.toHex().constData();
        EXPECT_EQ(driver.getLastError(), QStringLiteral("no weight in the answer"));
    }
}

TEST_F(ScaleBoard, ControlValuesTheCommandDoesNotTakeAreRefusedWithNothingSent)
{
    // Which values are taken differs by control: 0 is refused by 2, 4 and 8, but accepted by 0, 1,
    // 3, 5 and 6. Index 9 lies just past the nine-byte block, and the last case fails because a
    // control write carries one byte.
    const struct
    {
        const char *address;
        int value;
        int size;
    } refused[] = {
        {"boardControl0", 3, 1}, {"boardControl2", 0, 1}, {"boardControl2", 2, 1}, {"boardControl3", 2, 1},
        {"boardControl4", 0, 1}, {"boardControl7", 2, 1}, {"boardControl8", 0, 1}, {"boardControl9", 1, 1},
        {"boardControl-1", 1, 1}, {"boardControl0", 1, 2},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(driver.write(&channel, bytes(c.address, c.size), QByteArray(c.size, char(c.value))))
            << c.address << "=" << c.value;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_FALSE(driver.getLastError().isEmpty()) << c.address;
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    // All nine bytes are still 0, so a refused value is not stored either.
    EXPECT_EQ(readHex(bytes("boardControl0", 9)), QByteArray("000000000000000000"));
}

TEST_F(ScaleBoard, ControlCommandsSendTheirTextAndSucceedOnTheExpectedAnswer)
{
    // The capture period and the limits are still 0 in a new driver, so their commands go out with
    // the smallest numbers allowed: 10 ms, +3 g and -3 g. A reset is confirmed by a zero weight
    // line instead of the OK text.
    const struct
    {
        const char *address;
        int value;
        QByteArray command;
        QByteArray answer;
    } cases[] = {
        {"boardControl0", 1, "$ratehi#", ok},
        {"boardControl0", 2, "$ratelow#", ok},
        {"boardControl1", 1, "$uartouton#", ok},
        {"boardControl1", 2, "$uartoutoff#", ok},
        {"boardControl2", 1, "$reset#", "  0g \r\n"},
        {"boardControl3", 1, "$caprate:10ms#", ok},
        {"boardControl4", 1, "$start#", ok},
        {"boardControl5", 1, "$limit:+3g#", ok},
        {"boardControl5", 2, "$limit:-3g#", ok},
        {"boardControl8", 1, "$saverate#", ok},
    };
    // A new channel and driver for each case, so that no number or control value kept from an
    // earlier one changes the command.
    for (const auto &c : cases) {
        ScriptedChannel line;
        line.answerInTurn({c.answer});
        DriverScale scale;
        EXPECT_TRUE(scale.write(&line, bytes(c.address), QByteArray(1, char(c.value))))
            << c.address << "=" << c.value << ": " << qPrintable(scale.getLastError());
        EXPECT_EQ(line.sent, QList<QByteArray>{c.command}) << c.address;
        EXPECT_EQ(line.flushes, 1) << c.address;
        // After a success the control byte reads back as the value written.
        EXPECT_EQ(scale.read(&line, bytes(c.address)), QByteArray(1, char(c.value))) << c.address;
    }
}

TEST_F(ScaleBoard, ControlCommandsWithAWrongShortOrMissingAnswerFailTheWrite)
{
    // The answers are chosen per command. "Over range" fails control 4 but would be a kept verdict
    // for a limit, so control 5 gets "Command error" here; for the capacity that text is the
    // verdict, so control 6 gets a cut answer. The others are short, empty or of the wrong weight.
    const struct
    {
        const char *address;
        int value;
        QByteArray answer;
    } cases[] = {
        {"boardControl0", 1, ""},
        {"boardControl0", 1, "$Command OK!#\r"},
        {"boardControl0", 2, "$Command error!#\r\n"},
        {"boardControl1", 1, "$Over range!#\r\n"},
        {"boardControl2", 1, "  1g \r\n"},
        {"boardControl3", 1, "$Command NO!#\r\n"},
        {"boardControl4", 1, "$Over range!#\r\n"},
        {"boardControl5", 1, "$Command error!#\r\n"},
        {"boardControl6", 1, "$Command"},
        {"boardControl6", 2, ""},
        {"boardControl7", 1, "$Command OK!#"},
        {"boardControl8", 1, "   "},
    };
    for (const auto &c : cases) {
        ScriptedChannel line;
        // Retries are allowed on the channel, so a single command sent is the driver's choice and
        // not the channel's limit.
        line.setRetryTimes(3);
        line.answerInTurn({c.answer});
        DriverScale scale;
        EXPECT_FALSE(scale.write(&line, bytes(c.address), QByteArray(1, char(c.value))))
            << c.address << "=" << c.value << " answered " << c.answer.constData();
        EXPECT_TRUE(scale.hasError()) << c.address;
        EXPECT_FALSE(scale.getLastError().isEmpty()) << c.address;
        // Control commands are not repeated, and a failed one is not kept.
        EXPECT_LE(line.sent.size(), 1) << c.address;
        // The byte stays 0 after the failure, so a reader of the block does not take the command
        // as carried out.
        EXPECT_EQ(scale.read(&line, bytes(c.address)).toHex(), QByteArray("00")) << c.address;
    }
}

TEST_F(ScaleBoard, AControlValueOf0SendsNothingAndSucceeds)
{
    // Controls 2, 4 and 8 are left out because they refuse 0.
    for (const char *address : {"boardControl0", "boardControl1", "boardControl3", "boardControl5", "boardControl6"})
        EXPECT_TRUE(control(address, 0)) << address << ": " << qPrintable(driver.getLastError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(ScaleBoard, TheCapturePeriodIsHeldToWhatTheBoardTakes)
{
    // The periods are 5, 20000 and 250 ms: the first is raised to 10, the second cut to 10000 and
    // the third sent unchanged.
    const struct
    {
        const char *period;
        QByteArray command;
    } cases[] = {{"0500", "$caprate:10ms#"}, {"204e", "$caprate:10000ms#"}, {"fa00", "$caprate:250ms#"}};
    for (const auto &c : cases) {
        // With the earlier answers gone, only the exact command expected for this period is
        // answered; any other text would fail the write.
        answers.clear();
        answers[c.command] = ok;
        // A period out of range is accepted here; the limits are applied when the command is
        // built.
        EXPECT_TRUE(driver.write(&channel, word("caprateTime0"), hex(c.period)));
        EXPECT_TRUE(control("boardControl3", 1)) << c.command.constData();
        EXPECT_EQ(channel.sent.last(), c.command);
    }
}

TEST_F(ScaleBoard, LimitCommandsKeepTheBoardsVerdictInTheirStatusBytes)
{
    answers["$limit:-3g#"] = "$Over range!#\r\n";
    answers["$limit:+5000g#"] = ok;
    // -1 g is closer to zero than the board takes, so the command carries -3.
    EXPECT_TRUE(driver.write(&channel, word("limitUpDownValue1"), hex("ffff")));
    // "Over range" does not fail the write. It is a verdict on the number, kept as 1 in the status
    // of the lower limit at byte 6.
    EXPECT_TRUE(control("boardControl5", 2));
    EXPECT_EQ(channel.sent.last(), QByteArray("$limit:-3g#"));
    EXPECT_EQ(readHex(bytes("limitUpDownValue3", 1)), QByteArray("01"));

    // 0x1770 is 6000, held to 5000 in the command.
    EXPECT_TRUE(driver.write(&channel, word("limitUpDownValue0"), hex("7017")));
    EXPECT_TRUE(control("boardControl5", 1));
    EXPECT_EQ(channel.sent.last(), QByteArray("$limit:+5000g#"));
    // Both statuses, from byte 4 on: the upper limit's is 0 after its OK, and the lower limit's is
    // still 1 from the command before. Each limit keeps its own verdict.
    EXPECT_EQ(readHex(bytes("limitUpDownValue2", 4)), QByteArray("00000100"));
}

TEST_F(ScaleBoard, TheCapacityGoesOutInWholeKilogramsAndItsVerdictIsKept)
{
    answers["$capacity23kg#"] = "$Command error!#\r\n";
    // 0x5ba0 is 23456 g. The command drops the remainder of 456 g and sends 23 kg.
    EXPECT_TRUE(driver.write(&channel, driverCommand("capacityValue0", CommunicatorCommand::DWordType),
                             hex("a05b0000")));
    // An error answer is a verdict here as well, so the write succeeds and the status at byte 4
    // becomes 1.
    EXPECT_TRUE(control("boardControl6", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(channel.sent.last(), QByteArray("$capacity23kg#"));
    EXPECT_EQ(readHex(bytes("capacityValue2", 1)), QByteArray("01"));

    // The 500 g a read of a capacity never set gives goes out as grams.
    answers["$capacity500g#"] = ok;
    EXPECT_TRUE(driver.write(&channel, driverCommand("capacityValue0", CommunicatorCommand::DWordType),
                             hex("00000000")));
    EXPECT_EQ(readHex(bytes("capacityValue0", 4)), QByteArray("f4010000"));
    EXPECT_TRUE(control("boardControl6", 1)) << qPrintable(driver.getLastError());
    EXPECT_EQ(channel.sent.last(), QByteArray("$capacity500g#"));
    // The OK clears the 1 left by the refused capacity.
    EXPECT_EQ(readHex(bytes("capacityValue2", 1)), QByteArray("00"));
}

TEST_F(ScaleBoard, TheSetPointIsSentInGramsAndTheAnswerKept)
{
    answers["$set:100g#"] = ok;
    for (const char *text : {"100", "100g"}) {
        // The text fills the first ten bytes of the block; the zeros behind it must not get into
        // the command.
        EXPECT_TRUE(driver.write(&channel, bytes("setValue0", 10), QByteArray(text).leftJustified(10, '\0')));
        EXPECT_TRUE(control("boardControl7", 1)) << text << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(channel.sent.last(), QByteArray("$set:100g#")) << text;
        // The answer is kept in the second half of the block, reduced to " OK" and filled up with
        // zeros, so nothing of a longer earlier answer remains.
        EXPECT_EQ(driver.read(&channel, bytes("setValue10", 10)), QByteArray(" OK").leftJustified(10, '\0'));
    }
}

TEST_F(ScaleBoard, ACaptureIsAskedByAControlWriteAndCollectedByTheNextRead)
{
    answers["$start#"] = ok;
    answers["$readbuf#"] = "$3#$10g20g5010g#$SUM:35#step=2g\r\n";
    // Nothing is waited for before a capture was asked.
    EXPECT_EQ(readHex(bytes("readbuf1000", 2)), QByteArray("0000"));
    // This write sends nothing; it notes that a capture is wanted, and the next read of readbuf
    // sends "$readbuf#".
    EXPECT_TRUE(control("boardControl4", 2));
    // Samples are multiplied by the step of 2: 10 gives 20 (0x0014) and 20 gives 40 (0x0028). 5010
    // counts as -10 and gives -20 (0xffec).
    EXPECT_EQ(readHex(bytes("readbuf0", 6)), QByteArray("14002800ecff"));
    EXPECT_EQ(readHex(bytes("readbuf1000", 2)), QByteArray("0300"));
    // The sum is scaled too: 35 times 2 is 70, 0x46. Word 1001 is byte 2002, right behind the
    // count.
    EXPECT_EQ(readHex(bytes("readbuf1001", 4)), QByteArray("46000000"));
    // One command for all the reads above: the first collects the capture and the others use the
    // block.
    EXPECT_EQ(channel.sent, QList<QByteArray>{"$readbuf#"});

    // "$start#" answered with the OK text: the capture comes later, unasked.
    answers["$start#"] = ok + "$2#$1g2g#$SUM:3#step=1g\r\n";
    EXPECT_TRUE(control("boardControl4", 1));
    // Samples 1 and 2 come from the text behind the OK. Had "$readbuf#" been sent, its old answer
    // would have given 20 first.
    EXPECT_EQ(readHex(bytes("readbuf0", 4)), QByteArray("01000200"));
}

TEST_F(ScaleBoard, ACaptureAnswerWithoutItsEndFailsAndKeepsTheLastSamples)
{
    answers["$readbuf#"] = "$3#$10g20g5010g#$SUM:35#step=2g\r\n";
    EXPECT_TRUE(control("boardControl4", 2));
    EXPECT_EQ(readHex(bytes("readbuf0", 2)), QByteArray("1400"));

    // Complete except for the closing CR LF, without which the driver cannot know that the capture
    // has ended.
    answers["$readbuf#"] = "$2#$1g2g#$SUM:3#step=1g";
    EXPECT_TRUE(control("boardControl4", 2));
    EXPECT_TRUE(driver.read(&channel, bytes("readbuf0", 2)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    // The failed collection is not tried again by this read: the same cut answer would make it
    // fail too. The block still holds 20 from the capture before.
    EXPECT_EQ(readHex(bytes("readbuf0", 2)), QByteArray("1400"));
}

TEST_F(ScaleBoard, AnAnswerThatNeverEndsFailsAsTooLong)
{
    // Longer than the limit and without any CR LF, so the collecting has to stop by size, with an
    // error of its own.
    answers["$read#"] = QByteArray(ScaleProtocol::MaxAnswerBytes + 100, 'x');
    EXPECT_TRUE(driver.read(&channel, bytes("currentWeight0", 19)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("answer too long"));
}

TEST_F(ScaleBoard, BlockReadsAnswerFromTheirOffsetsAndFewerNearTheEnd)
{
    EXPECT_TRUE(driver.write(&channel, word("limitUpDownValue1"), hex("0cfe")));
    // A write to setValue counts its index in words, so index 1 is byte 2. A read counts in bytes,
    // which is why the table below finds "ab" at setValue2.
    EXPECT_TRUE(driver.write(&channel, bytes("setValue1", 2), "ab"));
    // Reads that reach past the end are cut, not refused: of four bytes asked, limitUpDownValue3
    // has two left from byte 6 and boardControl8 has one.
    const struct
    {
        CommunicatorCommand command;
        const char *values;
    } cases[] = {
        {word("limitUpDownValue1"), "0cfe"},
        {bytes("limitUpDownValue3", 4), "0000"},
        {bytes("setValue2", 2), "6162"},
        {bytes("boardControl8", 4), "00"},
        {bytes("caprateTime0", 2), "0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readHex(c.command), QByteArray(c.values)) << qPrintable(c.command.address);
    EXPECT_TRUE(channel.sent.isEmpty());
}

// Each refusal has its reason and sends nothing; a known keyword's read
// after them goes as before.
TEST_F(ScaleBoard, WritesPastABlockToReadOnlyBlocksOrOfNoKeywordAreRefusedUnsent)
{
    // A known keyword with a bad index gives "invalid address:" with a colon, an unknown one the
    // text without it. The end of the data counts as well as its start: setValue5 starts at byte
    // 10, and 11 bytes would end at 21 in a block of 20.
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        const char *reason;
    } writes[] = {
        {word("caprateTime1"), hex("0100"), "invalid address: caprateTime1"},
        {word("limitUpDownValue4"), hex("0100"), "invalid address: limitUpDownValue4"},
        {bytes("setValue5", 11), QByteArray(11, 'x'), "invalid address: setValue5"},
        {word("capacityValue-1"), hex("0100"), "invalid address: capacityValue-1"},
        {word("boardInfo0"), hex("0100"), "boardInfo0 is read only"},
        {word("currentWeight0"), hex("0100"), "currentWeight0 is read only"},
        {word("readbuf0"), hex("0100"), "readbuf0 is read only"},
        {word("D100"), hex("0100"), "invalid address D100"},
    };
    for (const auto &w : writes) {
        EXPECT_FALSE(driver.write(&channel, w.command, w.data)) << qPrintable(w.command.address);
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(w.command.address);
        EXPECT_EQ(driver.getLastError(), QLatin1String(w.reason));
    }
    // With retries allowed, the empty list of sent commands below shows that a refused address is
    // not retried either.
    channel.setRetryTimes(3);
    // Keywords are matched with their case, so "BoardInfo0" is as unknown as "D100" or no address
    // at all.
    for (const char *address : {"D100", "BoardInfo0", ""}) {
        EXPECT_TRUE(driver.read(&channel, word(address)).isEmpty()) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    // The low word of the 500 g given for a capacity of 0. The successful read also clears the
    // error left by the refusals.
    EXPECT_EQ(readHex(word("capacityValue0")), "f401");
    EXPECT_FALSE(driver.hasError());
}

TEST_F(ScaleBoard, AControlCommandWaitsTheNodesDelayOnceAndIsNotRepeated)
{
    channel.setRetryTimes(3);
    channel.setDelay(30);
    // No answer is scripted, so the write fails after one silence, just where a repeated command
    // would send again.
    EXPECT_FALSE(control("boardControl8", 1));
    // An assertion that ends the test, since the next line needs the entry to exist.
    ASSERT_EQ(channel.sentAtMs.size(), 1);
    EXPECT_GE(channel.sentAtMs.at(0), 30);
}
