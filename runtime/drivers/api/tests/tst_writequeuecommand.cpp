/*
 * Checks how a write queue entry keeps its write command, its bytes and the command to read back,
 * and how a list of commands is cut into such entries. Commands are compared through stringKey(),
 * which joins the address and two numbers; the first follows the type, 2 for WordType and 0 for
 * BitType. The tests share no state, as each builds its own entries.
 */
#include "drivercommand.h"
#include "writequeuecommand.h"

#include <gtest/gtest.h>

namespace {

} // namespace

TEST(WriteQueueCommand, DefaultEntry)
{
    // No setter runs here, so the flags come from the member initialisers: a fresh entry counts as
    // a plain write of no bytes.
    const WriteQueueCommand entry;
    EXPECT_EQ(entry.writeCommand().stringKey(), CommunicatorCommand::defaultCommand().stringKey());
    EXPECT_EQ(entry.writebackCommand().stringKey(), CommunicatorCommand::defaultCommand().stringKey());
    EXPECT_TRUE(entry.isWriteCommand());
    EXPECT_FALSE(entry.isPairCommand());
    EXPECT_FALSE(entry.isWriteOnlyCommand());
    EXPECT_TRUE(entry.writeData().isEmpty());
}

TEST(WriteQueueCommand, ThreeForms)
{
    const CommunicatorCommand target = driverCommand("D10", CommunicatorCommand::WordType);
    const CommunicatorCommand pair = driverCommand("D11", CommunicatorCommand::WordType);
    const QByteArray data("\x01\x02", 2);

    WriteQueueCommand plain, paired, writeOnly;
    plain.setWriteCommand(target, data);
    paired.setPairCommand(target, pair, data);
    writeOnly.setWriteOnlyCommand(target, data);

    // The entry is held by reference, so the three locals above must outlive the table.
    struct Case { const WriteQueueCommand &entry; QString writeback; bool pair; bool writeOnly; };
    // The write-only row expects the pair flag as well, because setWriteOnlyCommand stores its
    // no-read command through setPairCommand.
    const Case cases[] = {
        {plain, QStringLiteral("S>NULL_3_1"), false, false},
        {paired, QStringLiteral("D11_2_1"), true, false},
        {writeOnly, QStringLiteral("noreading_3_1"), true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.entry.writeCommand().stringKey(), QStringLiteral("D10_2_1"));
        EXPECT_EQ(c.entry.writeData(), data);
        EXPECT_EQ(c.entry.writebackCommand().stringKey(), c.writeback);
        EXPECT_TRUE(c.entry.isWriteCommand());
        EXPECT_EQ(c.entry.isPairCommand(), c.pair);
        EXPECT_EQ(c.entry.isWriteOnlyCommand(), c.writeOnly);
    }
    EXPECT_EQ(WriteQueueCommand::noReadCommand().address, QStringLiteral("noreading"));
}

TEST(WriteQueueCommand, PairNamedNoReadingCountsAsWriteOnly)
{
    WriteQueueCommand entry;
    // Only the address matches noReadCommand(). The type is another one, yet the entry has to
    // count as write-only.
    entry.setPairCommand(driverCommand("D1", CommunicatorCommand::WordType),
                         driverCommand("noreading", CommunicatorCommand::BitType, 4), QByteArray("a"));
    EXPECT_TRUE(entry.isWriteOnlyCommand());
}

TEST(WriteQueueCommand, CopyTakesAllFields)
{
    WriteQueueCommand source;
    source.setPairCommand(driverCommand("D1", CommunicatorCommand::WordType),
                          driverCommand("D2", CommunicatorCommand::BitType), QByteArray("xy"));
    WriteQueueCommand target;
    target.copy(source);
    const WriteQueueCommand constructed(source);
    for (const WriteQueueCommand &copy : {target, constructed}) {
        EXPECT_EQ(copy.writeCommand().stringKey(), QStringLiteral("D1_2_1"));
        EXPECT_EQ(copy.writebackCommand().stringKey(), QStringLiteral("D2_0_1"));
        EXPECT_TRUE(copy.isPairCommand());
        EXPECT_EQ(copy.writeData(), QByteArray("xy"));
    }
}

TEST(WriteQueueCommand, SplitAcceptsAShortLastSlice)
{
    const QList<CommunicatorCommand> commands{driverCommand("D1", CommunicatorCommand::WordType),
                                              driverCommand("D2", CommunicatorCommand::WordType),
                                              driverCommand("D3", CommunicatorCommand::DWordType)};
    QList<WriteQueueCommand> out;
    // The two words take the bytes at offsets 0 and 2, so the double word at offset 4 finds just
    // the single byte e.
    ASSERT_TRUE(CommunicatorCommandListToWriteQueueCommandList(commands, QByteArray("abcde"), out));
    ASSERT_EQ(out.size(), 3);
    const QByteArray slices[] = {"ab", "cd", "e"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].writeCommand().stringKey(), commands[i].stringKey());
        EXPECT_EQ(out[i].writeData(), slices[i]);
        EXPECT_FALSE(out[i].isPairCommand());
    }
}

TEST(WriteQueueCommand, SplitFailsWhenACommandGetsNoByte)
{
    const CommunicatorCommand word = driverCommand("D1", CommunicatorCommand::WordType);
    const QList<CommunicatorCommand> commands{word, word, word};
    // The list starts with one entry to show that a failed cut also removes what the caller had in
    // it.
    QList<WriteQueueCommand> out{WriteQueueCommand()};
    // Four bytes serve two words; the third slice starts at offset 4, the end of the data, and is
    // empty.
    EXPECT_FALSE(CommunicatorCommandListToWriteQueueCommandList(commands, QByteArray("abcd"), out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(WriteQueueCommand, SplitIgnoresBytesLeftOver)
{
    QList<WriteQueueCommand> out;
    // Nine bits need two bytes, so ab is taken and c stays behind without failing the cut.
    ASSERT_TRUE(CommunicatorCommandListToWriteQueueCommandList({driverCommand("M0", CommunicatorCommand::BitType, 9)},
                                                               QByteArray("abc"), out));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].writeData(), QByteArray("ab"));
}
