// The Hitachi TCP driver on a scripted channel: the binary request of every
// kind of command with its sequence number, reads split where one count byte
// does not hold them, the answer checks and what is refused.
#include "driverhitachiplceth.h"
#include "hitachitestframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"


#include <gtest/gtest.h>

#include <memory>

namespace {

// An 8-byte answer head to a read and `data`.
QByteArray ethAnswer(const QByteArray &data)
{
    // Byte 6 names the command, a0 for a read, and byte 7 is the status, 00 here. Byte 1 stays 00
    // whatever sequence number the request carried.
    return QByteArray::fromHex("0000ffff0000a000") + data;
}

// The answer of a write.
QByteArray ethWriteAnswer()
{
    // Command a2 with status 00 and no data behind the head: eight bytes are the whole answer to a
    // write.
    return QByteArray::fromHex("0000ffff0000a200");
}

// The request frames without their sequence numbers (byte 1), which the
// whole process shares; `sequences` gets those.
QList<QByteArray> withoutSequence(const QList<QByteArray> &frames, QList<int> *sequences = nullptr)
{
    QList<QByteArray> stripped;
    for (QByteArray frame : frames) {
        // The number must be taken before remove() below, which shifts the later bytes down.
        // quint8 keeps 128 to 255 from turning negative, which the modulo comparison of the
        // callers needs.
        if (sequences)
            sequences->append(quint8(frame.at(1)));
        // The loop holds a copy, so the caller's frames keep their sequence byte. 0042ffff...
        // becomes 00ffff..., and a 12-byte read request becomes 22 hex digits.
        stripped.append(frame.remove(1, 1).toHex());
    }
    return stripped;
}

} // namespace

TEST(DriverHitachiPlcEth, ReadsSendOneFramePerCountByteAndHandBackThePanelsBytes)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // After 00ffff0000 come the command, the area code, three address bytes and the count: a0
        // 0a 000010 01 reads one word at WR0010. A word read of a bit area counts bits, so one
        // word of R10 has count 10, which is 16.
        QList<QByteArray> requests;  // hex, without the sequence byte
        // Words arrive high byte first and are handed back low byte first: 12ab becomes ab12.
        QList<QByteArray> data;      // hex, of each answer
        QByteArray result;           // hex
    } cases[] = {
        {"WR0010", CommunicatorCommand::WordType, 1, {"00ffff0000a00a00001001"}, {"12ab"}, "ab12"},
        {"WM3", CommunicatorCommand::DWordType, 2, {"00ffff0000a00c00000304"}, {"0001000200030004"}, "0100020003000400"},
        {"R10", CommunicatorCommand::WordType, 1, {"00ffff0000a00200010010"}, {"c001"}, "0380"},
        {"M5", CommunicatorCommand::BitRunType, 3, {"00ffff0000a00400000503"}, {"800001"}, "010001"},
        {"T12", CommunicatorCommand::BitType, 1, {"00ffff0000a00500001201"}, {"00"}, "00"},
        // 16 words of a bit area are 256 bits: 240 and then 16.
        {"X00100", CommunicatorCommand::WordType, 16, {"00ffff0000a000001000f0", "00ffff0000a0000010f010"},
         {QByteArray(56, '0') + "8000", "0001"}, QByteArray(56, '0') + "0100" + "0080"},
        // 300 words: 255 and then 45.
        {"WR0", CommunicatorCommand::WordType, 300, {"00ffff0000a00a000000ff", "00ffff0000a00a0000ff2d"},
         {QByteArray(1020, 'a'), QByteArray(180, 'b')}, QByteArray(1020, 'a') + QByteArray(180, 'b')},
    };
    // The split at 240 bits is the largest multiple of 16 that fits a count byte, so no word is
    // torn between two frames. 240 bits are 15 words, or 60 hex digits: 56 zeros and 8000.
    for (const auto &c : cases) {
        ScriptedChannel channel;
        QList<QByteArray> answers;
        for (const QByteArray &data : c.data)
            answers << ethAnswer(QByteArray::fromHex(data));
        channel.answerInTurn(answers);
        DriverHitachiPlc_ETH driver;
        EXPECT_EQ(driver.read(&channel, driverCommand(c.address, c.type, c.length)).toHex(), c.result)
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        QList<int> sequences;
        // Comparing whole lists also checks the number of frames and their order.
        EXPECT_EQ(withoutSequence(channel.sent, &sequences), c.requests) << c.address;
        // The counter may stand anywhere when a case starts, so only the step between frames is
        // checked, with 255 followed by 0. Cases of one frame skip the loop.
        for (int i = 1; i < sequences.size(); ++i)
            EXPECT_EQ(sequences.at(i), (sequences.at(i - 1) + 1) % 256) << c.address;
    }
}

TEST(DriverHitachiPlcEth, WritesSendTheirDataAndSucceedOnTheWholeAnswer)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // The panel's bytes, each word low byte first. The double word 0x12345678 is 78563412 here
        // and goes out as the words 5678 and 1234.
        QByteArray data;
        // A word write to a bit area counts words, unlike the read: X10 has count 01 and one
        // mirrored word, 0x0001 sent as 8000.
        QByteArray request;  // hex, without the sequence byte
    } cases[] = {
        {"WR0010", CommunicatorCommand::WordType, 1, QByteArray::fromHex("ff00"), "00ffff0000a20a0000100100ff"},
        {"WL2", CommunicatorCommand::DWordType, 1, QByteArray::fromHex("78563412"),
         "00ffff0000a20b0000020256781234"},
        {"WR0", CommunicatorCommand::WordType, 2, QByteArray::fromHex("34127856"), "00ffff0000a20a0000000212345678"},
        {"X10", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0100"), "00ffff0000a20000010001" "8000"},
        {"M5", CommunicatorCommand::BitType, 1, QByteArray(1, '\1'), "00ffff0000a20400000501" "80"},
        {"M5", CommunicatorCommand::BitType, 1, QByteArray(1, '\0'), "00ffff0000a20400000501" "00"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.answerInTurn({ethWriteAnswer()});
        DriverHitachiPlc_ETH driver;
        EXPECT_TRUE(driver.write(&channel, driverCommand(c.address, c.type, c.length), c.data)) << c.address;
        EXPECT_EQ(withoutSequence(channel.sent), QList<QByteArray>{c.request}) << c.address;
    }
}

// The count byte holds 255 words: 300 go out as 255 and then 45, each part
// with its own words, and a part the PLC does not answer ends the write.
TEST(DriverHitachiPlcEth, AWriteLongerThanOneCountByteGoesOutInParts)
{
    QByteArray data;
    // Each word holds its own index, low byte first, so a word sent at the wrong place shows: word
    // 255 is ff 00 and goes out as 00ff.
    for (int word = 0; word < 300; ++word)
        data += char(word & 0xff) + QByteArray(1, char(word >> 8));
    const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType, 300);
    ScriptedChannel channel;
    channel.answerInTurn({ethWriteAnswer(), ethWriteAnswer()});
    DriverHitachiPlc_ETH driver;
    ASSERT_TRUE(driver.write(&channel, command, data)) << qPrintable(driver.getLastError());
    const QList<QByteArray> sent = withoutSequence(channel.sent);
    ASSERT_EQ(sent.size(), 2);
    // Count ff is followed by words 0, 1, 2 and 3, high byte first.
    EXPECT_TRUE(sent.at(0).startsWith("00ffff0000a20a000000ff0000000100020003")) << sent.at(0).left(40).constData();
    // The 22 digits are the request without its sequence byte, up to and including the count; each
    // word adds four.
    EXPECT_EQ(sent.at(0).size(), 22 + 4 * 255);
    // The second part starts at address 0000ff, which is 255, with count 2d, which is 45. Its
    // first words are 255 and 256.
    EXPECT_TRUE(sent.at(1).startsWith("00ffff0000a20a0000ff2d00ff0100")) << sent.at(1).left(40).constData();
    EXPECT_TRUE(sent.at(1).endsWith("012b")) << "word 299 last";
    EXPECT_EQ(sent.at(1).size(), 22 + 4 * 45);

    ScriptedChannel silent;
    // The first part is acknowledged and the second meets silence, so the write fails as a whole
    // although the PLC has answered for 255 words.
    silent.answerInTurn({ethWriteAnswer(), QByteArray()});
    DriverHitachiPlc_ETH stopped;
    EXPECT_FALSE(stopped.write(&silent, command, data));
    EXPECT_EQ(stopped.getLastError(), QStringLiteral("PLC no response"));
    EXPECT_EQ(silent.sent.size(), 2);
}

TEST(DriverHitachiPlcEth, MissingOrShortAnswersAreErrorsAndReadsAreTriedAgain)
{
    const struct
    {
        const char *name;
        // What the first request gets. Four bytes cannot hold a head and count as packet loss; the
        // eight-byte cases are long enough for one and are refused as an invalid response.
        QByteArray first;
        const char *error;
    } cases[] = {
        {"silence", QByteArray(), "PLC no response"},
        {"a short answer", QByteArray::fromHex("0000ffff"), "packet loss"},
        // Eight bytes of junk: its last is no status of the PLC.
        {"junk", QByteArray::fromHex("3132333435363738"), "invalid response"},
        {"the head of another command", QByteArray::fromHex("0000ffff0000a103"), "invalid response"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        channel.setRetryTimes(1);
        // The retry gets a good answer, so the read as a whole succeeds with 0x0009, low byte
        // first.
        channel.answerInTurn({c.first, ethAnswer(QByteArray::fromHex("0009"))});
        DriverHitachiPlc_ETH driver;
        const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType);
        EXPECT_EQ(driver.read(&channel, command).toHex(), QByteArray("0900")) << c.name;
        // The successful retry does not wipe the text or the kind of the first failure, so both
        // can still be read after the call.
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(channel.sent.size(), 2) << c.name;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure) << c.name;

        // A write is made once.
        channel.sent.clear();
        // The channel still allows one retry, so a single frame sent below shows that the write
        // does not use it.
        channel.answerInTurn({c.first});
        EXPECT_FALSE(driver.write(&channel, command, QByteArray::fromHex("0100"))) << c.name;
        EXPECT_TRUE(driver.hasError()) << c.name;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(channel.sent.size(), 1) << c.name;
    }
}

TEST(DriverHitachiPlcEth, WhatCannotGoOutIsRefusedWithoutTouchingTheLine)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        bool write;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, false}, {"WR1234567", CommunicatorCommand::WordType, 1, false},
        {"WR0", CommunicatorCommand::WordType, 0, false},  {"M5", CommunicatorCommand::BitRunType, 256, true},
        {"D100", CommunicatorCommand::BitType, 1, true},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        // An answer lies ready, so an empty result cannot come from a silent line.
        channel.answerInTurn({ethAnswer(QByteArray(4, '\0'))});
        DriverHitachiPlc_ETH driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
        if (c.write) {
            // The two data bytes are the same for all write cases, whatever length the command
            // gives.
            EXPECT_FALSE(driver.write(&channel, command, QByteArray(2, '\1'))) << c.address;
        } else {
            // Qt compares a null and an empty QByteArray as equal, so this checks for no data; the
            // error is checked separately below.
            EXPECT_EQ(driver.read(&channel, command), QByteArray()) << c.address;
        }
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_TRUE(channel.sent.isEmpty()) << c.address;
    }
}
