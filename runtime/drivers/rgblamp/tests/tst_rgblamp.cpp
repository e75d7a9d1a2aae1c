// The RGB lamp driver on a scripted channel: one colour frame per change of a
// level, the address used by the next frame, reads from its fields, and a
// frame the channel does not take whole.
#include "drivercommand.h"
#include "rgblamp.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

namespace {

// Word is the default type because write refuses the others.
CommunicatorCommand lampCommand(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::WordType)
{
    return driverCommand(address, type, 1);
}

// The two bytes of a word, low byte first. Values above 255 can be expressed too, which the range
// tests need: 256 becomes 00 01 and 300 becomes 2c 01.
QByteArray level(int value)
{
    return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8));
}

// The expected frames in sending order. Comparing the list with channel.sent checks the number and
// order of frames as well as their bytes.
QList<QByteArray> frames(std::initializer_list<const char *> hex)
{
    QList<QByteArray> list;
    for (const char *frame : hex)
        list.append(QByteArray::fromHex(frame));
    return list;
}

} // namespace

// packCommand takes its values from the fields, so the test sets them through write. The Parameter
// and Query frames can only be seen by calling packCommand, since write packs Colour alone.
TEST(RgbLamp, TheFramesOfEveryKindCarryTheirLengthCommandAndChecksum)
{
    RgbLamp lamp;
    ScriptedChannel channel;
    ASSERT_TRUE(lamp.write(&channel, lampCommand("add"), level(1)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("R"), level(255)));
    // 1 + 6 + 160 + 255 = 422: checksum A6.
    EXPECT_EQ(lamp.packCommand(RgbLamp::Colour).toHex(), "a50601a0ff0000a65a");
    // 4 + 1 + 176 + 0 = 181, which is B5. The Query frame has one less in length and one more in
    // command, 3 + 1 + 177, and so ends in the same checksum.
    EXPECT_EQ(lamp.packCommand(RgbLamp::Parameter).toHex(), "a50401b000b55a");
    EXPECT_EQ(lamp.packCommand(RgbLamp::Query).toHex(), "a50301b1b55a");
    // Red is still 255 from the earlier write, so address and all three levels are now at their
    // upper limit. Their sum exceeds a byte several times over: 1186 - 4 * 256 = 162, which is A2.
    ASSERT_TRUE(lamp.write(&channel, lampCommand("add"), level(255)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("G"), level(255)));
    ASSERT_TRUE(lamp.write(&channel, lampCommand("B"), level(255)));
    // The checksum keeps the low byte: 255 + 6 + 160 + 3 * 255 = 1186.
    EXPECT_EQ(lamp.packCommand(RgbLamp::Colour).toHex(), "a506ffa0ffffffa25a");
}

TEST(RgbLamp, OneFrameGoesOutForEachChangedLevel)
{
    RgbLamp lamp;
    ScriptedChannel channel;
    // The first 0 to "R" changes nothing.
    EXPECT_TRUE(lamp.write(&channel, lampCommand("R"), level(0)));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_TRUE(lamp.write(&channel, lampCommand("add"), level(1)));
    EXPECT_TRUE(lamp.write(&channel, lampCommand("R"), level(255)));
    // The level is already 255, so this write succeeds without a second frame.
    EXPECT_TRUE(lamp.write(&channel, lampCommand("R"), level(255)));
    EXPECT_EQ(channel.sent, frames({"a50601a0ff0000a65a"}));
    // The address alone sends nothing; the next frame carries it.
    EXPECT_TRUE(lamp.write(&channel, lampCommand("add"), level(7)));
    EXPECT_TRUE(lamp.write(&channel, lampCommand("B"), level(16)));
    EXPECT_TRUE(lamp.write(&channel, lampCommand("G"), level(32)));
    // Each frame carries all three levels, not just the changed one: the blue write repeats red
    // 255, and the green write repeats red 255 and blue 16.
    EXPECT_EQ(channel.sent, frames({"a50601a0ff0000a65a", "a50607a0ff0010bc5a", "a50607a0ff2010dc5a"}));
    EXPECT_EQ(lamp.read(&channel, lampCommand("add")).toHex(), "0700");
    EXPECT_EQ(lamp.read(&channel, lampCommand("R")).toHex(), "ff00");
    EXPECT_EQ(lamp.read(&channel, lampCommand("G")).toHex(), "2000");
    EXPECT_EQ(lamp.read(&channel, lampCommand("B")).toHex(), "1000");
    EXPECT_FALSE(lamp.hasError());
    EXPECT_EQ(lamp.getLastError(), QStringLiteral("No Error"));
}

// Each refusal has its reason, sends nothing and changes nothing.
TEST(RgbLamp, RefusedWritesChangeNothingAndSendNothing)
{
    // 256 is the first value past the range. The byte and double-word rows carry the valid value
    // 5, so their type alone is the cause of the refusal.
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        const char *reason;
    } cases[] = {
        {lampCommand("G"), level(256), "value 256 out of 0 to 255"},
        {lampCommand("add"), level(300), "value 300 out of 0 to 255"},
        {lampCommand("R", CommunicatorCommand::ByteType), QByteArray(1, '\5'), "R takes a word only"},
        {lampCommand("G", CommunicatorCommand::DWordType), level(5) + level(0), "G takes a word only"},
        {lampCommand("r"), level(5), "invalid address r"},
        {lampCommand("X"), level(5), "invalid address X"},
    };
    for (const auto &c : cases) {
        // A new lamp for each case starts with all fields at 0, which makes "0000" the proof that
        // nothing was stored, and no error carries over from the case before.
        RgbLamp lamp;
        ScriptedChannel channel;
        EXPECT_FALSE(lamp.write(&channel, c.command, c.data)) << qPrintable(c.command.address);
        // The error has to be examined before the reads further down, because read clears it.
        EXPECT_EQ(lamp.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << qPrintable(c.command.address);
        EXPECT_EQ(lamp.getLastError(), QLatin1String(c.reason));
        EXPECT_TRUE(channel.sent.isEmpty()) << qPrintable(c.command.address);
        for (const char *field : {"R", "G", "B", "add"})
            EXPECT_EQ(lamp.read(&channel, lampCommand(field)).toHex(), "0000") << field;
    }
}

// A read of a text that names no field is refused with its reason; a
// field's read after it clears the error.
TEST(RgbLamp, AReadOfAnotherAddressIsRefusedWithItsText)
{
    RgbLamp lamp;
    ScriptedChannel channel;
    // The empty array sets a refusal apart from a field that holds 0, which reads as two zero
    // bytes.
    EXPECT_TRUE(lamp.read(&channel, lampCommand("W")).isEmpty());
    EXPECT_TRUE(lamp.hasError());
    EXPECT_EQ(lamp.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(lamp.getLastError(), QStringLiteral("invalid address W"));
    EXPECT_EQ(lamp.read(&channel, lampCommand("B")).toHex(), "0000");
    EXPECT_FALSE(lamp.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(RgbLamp, AFrameNotTakenWholeFailsTheWriteAndTheSameLevelIsSentAgain)
{
    RgbLamp lamp;
    // The channel takes 5 of the frame's 9 bytes, so the write sees a short count.
    ShortChannel shortLine(5);
    EXPECT_FALSE(lamp.write(&shortLine, lampCommand("R"), level(255)));
    EXPECT_TRUE(lamp.hasError());
    EXPECT_EQ(lamp.getLastError(), QStringLiteral("The colour frame did not reach the lamp (5 of 9 bytes sent)"));
    // The level is back at its old value 0, although it was 255 while the frame was packed.
    EXPECT_EQ(lamp.read(&shortLine, lampCommand("R")).toHex(), "0000");
    ScriptedChannel channel;
    EXPECT_TRUE(lamp.write(&channel, lampCommand("R"), level(255)));
    EXPECT_FALSE(lamp.hasError());
    // The address was never set and is 0, so the sum is 6 + 0 + 160 + 255 = 421 and the checksum
    // A5, the same value as the start mark.
    EXPECT_EQ(channel.sent, frames({"a50600a0ff0000a55a"}));
}
