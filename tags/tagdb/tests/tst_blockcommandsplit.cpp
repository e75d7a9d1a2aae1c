/*
 * Checks the arithmetic that cuts a run of tag elements into read requests. One part covers
 * blockSizeFor(), which turns a block size counted in units of the address area into elements of
 * the command's type. The other covers split(), which takes the tag's own command, one command per
 * element of the run, the element count and a block size. The two word helpers build that input,
 * so neither a tag database nor a dictionary takes part.
 */
#include "blockcommandsplit.h"
#include "commandtesting.h"

#include <gtest/gtest.h>

namespace {

struct BlockSizeCase
{
    // Counted in elements of addressType, while expected is counted in elements of commandType.
    int blockSize;
    int addressType;
    int commandType;
    int expected;
};

class BlockSizeConversion : public ::testing::TestWithParam<BlockSizeCase>
{
};

TEST_P(BlockSizeConversion, CountsInElementsOfTheCommandDataType)
{
    const BlockSizeCase c = GetParam();
    EXPECT_EQ(BlockCommandSplit::blockSizeFor(c.blockSize, c.addressType, c.commandType), c.expected);
}

// The result is rounded down so that a block stays within its area: 125 words are 250 bytes, which
// hold 31 quad words of 8 bytes and leave 2 bytes unused. One word holds no double word, hence the
// 0 in the last row.
INSTANTIATE_TEST_SUITE_P(Table, BlockSizeConversion,
                         ::testing::Values(BlockSizeCase{64, 2, 3, 32},  // words hold half as many double words
                                           BlockSizeCase{100, 2, 3, 50}, //
                                           BlockSizeCase{125, 2, 4, 31}, // quad words, rounded down
                                           BlockSizeCase{16, 3, 2, 32},  // double words hold twice the words
                                           BlockSizeCase{16, 3, 1, 64},  // and four times the bytes
                                           BlockSizeCase{10, 2, 2, 10},  // same type
                                           BlockSizeCase{10, 1, 4, 10},  // three steps apart: unchanged
                                           BlockSizeCase{10, 2, 5, 10},  // byte runs: unchanged
                                           BlockSizeCase{2000, 0, 0, 2000}, // bits are never converted
                                           BlockSizeCase{20, 0, 2, 20},
                                           BlockSizeCase{20, 2, 0, 20},
                                           BlockSizeCase{1, 2, 3, 0}));   // too small for one element

CommunicatorCommand word(int n)
{
    CommunicatorCommand command;
    command.address = QStringLiteral("W%1").arg(n);
    command.dataType = CommunicatorCommand::WordType;
    return command;
}

// Entry i is the command of element i, so a block that starts at element 4 must carry the address
// "W4".
QList<CommunicatorCommand> wordRun(int count)
{
    QList<CommunicatorCommand> run;
    for (int i = 0; i < count; ++i)
        run << word(i);
    return run;
}

TEST(BlockCommandSplit, TenElementsInBlocksOfFourStartAtZeroFourAndEight)
{
    const QList<CommunicatorCommand> blocks = BlockCommandSplit::split(word(0), wordRun(10), 10, 4);
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"W0", "W4", "W8"}));
    EXPECT_EQ(lengthsOf(blocks), QList<int>({4, 4, 2}));
    for (const CommunicatorCommand &block : blocks)
        EXPECT_EQ(block.dataType, CommunicatorCommand::WordType);
}

TEST(BlockCommandSplit, AnExactMultipleEndsWithAFullBlock)
{
    const QList<CommunicatorCommand> blocks = BlockCommandSplit::split(word(0), wordRun(8), 8, 4);
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"W0", "W4"}));
    EXPECT_EQ(lengthsOf(blocks), QList<int>({4, 4}));
}

TEST(BlockCommandSplit, ARunThatFitsIsTheTagsOwnCommandWithTheWholeLength)
{
    // These two values are set on the tag's own command and not on the commands of the run, so
    // finding them in the result shows which of the two was returned.
    CommunicatorCommand own = word(0);
    own.scanTime = 0;
    own.extraText = QStringLiteral("own");
    // Size 3 is the boundary: a run exactly as long as the block is not split.
    for (int blockSize : {3, 4, 100}) {
        const QList<CommunicatorCommand> blocks = BlockCommandSplit::split(own, wordRun(3), 3, blockSize);
        ASSERT_EQ(blocks.size(), 1) << blockSize;
        EXPECT_EQ(blocks.first().length, 3);
        EXPECT_EQ(blocks.first().scanTime, 0);
        EXPECT_EQ(blocks.first().extraText, QStringLiteral("own"));
    }
}

TEST(BlockCommandSplit, BlocksOfOneElementTakeEveryCommandOfTheRun)
{
    const QList<CommunicatorCommand> blocks = BlockCommandSplit::split(word(0), wordRun(3), 3, 1);
    EXPECT_EQ(addressesOf(blocks), QList<QString>({"W0", "W1", "W2"}));
    EXPECT_EQ(lengthsOf(blocks), QList<int>({1, 1, 1}));
}

// A step of 0 or less would never reach the end of the run. Zero is a real input, since
// blockSizeFor() gives it for a block too small for one element.
TEST(BlockCommandSplit, ABlockSizeBelowOneGivesNoBlocks)
{
    EXPECT_TRUE(BlockCommandSplit::split(word(0), wordRun(10), 10, 0).isEmpty());
    EXPECT_TRUE(BlockCommandSplit::split(word(0), wordRun(10), 10, -4).isEmpty());
}

} // namespace
