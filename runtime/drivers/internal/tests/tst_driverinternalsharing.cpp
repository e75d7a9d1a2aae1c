/*
 * Checks that the core's internal memory and the plug-in work on the same words, in the segment as
 * well as in the file. Values first pass from one to the other in both directions. Then two
 * writers toggle separate halves of word 5 at the same time, the second being a thread or another
 * process, and every bit has to survive. The last tests cover the core's other "$" numbering and
 * words that outlive a driver.
 */
#include "bittoggling.h"
#include "internaldrivertesting.h"

#include <QProcess>

#include <thread>

namespace {

using Type = CommunicatorCommand::DataType;

// The core's internal memory and the plug-in, each with its own copy of
// the segment and file classes, on the same words.
class DriverInternalSharingTest : public InternalDriverTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        InternalDriverTest::SetUp();
        if (HasFatalFailure())
            return;
        startCore();
        startDriver();
    }

    QString address(const QString &rest) const { return QString::fromLatin1(GetParam()) + rest; }

    // The core's writer of toggleBitGroup, on word 5.
    int toggleThroughCore(int firstBit, int rounds)
    {
        const auto writeBit = [this](int bit, bool value) {
            // Base 16 yields the single lower-case digit a bit address needs: bit 10 becomes
            // "5.a".
            return core->write(driverCommand(address(QStringLiteral("5.%1").arg(bit, 0, 16)), Type::BitType),
                               QByteArray(1, value ? 1 : 0));
        };
        const auto readWord = [this] {
            return wordValue(core->read(driverCommand(address(QStringLiteral("5")), Type::WordType)));
        };
        return toggleBitGroup(writeBit, readWord, firstBit, rounds);
    }

    // The same toggling through the plug-in. It must be given the eight bits the other writer does
    // not own, or each would count the other's changes as faults.
    int toggleThroughDriver(int firstBit, int rounds)
    {
        const auto writeBit = [this](int bit, bool value) {
            return write(address(QStringLiteral("5.%1").arg(bit, 0, 16)), Type::BitType, QByteArray(1, value ? 1 : 0));
        };
        const auto readWord = [this] { return wordValue(read(address(QStringLiteral("5")), Type::WordType)); };
        return toggleBitGroup(writeBit, readWord, firstBit, rounds);
    }

    // Odd, so that the last round, number 300, sets the bits. The word then ends as 0xFFFF
    // whichever writer finishes last.
    static constexpr int Rounds = 301;
};

} // namespace

TEST_P(DriverInternalSharingTest, WordsWrittenByEitherAreReadByTheOther)
{
    ASSERT_TRUE(write(address(QStringLiteral("12")), Type::WordType, QByteArray::fromHex("3412")));
    EXPECT_EQ(core->read(driverCommand(address(QStringLiteral("12")), Type::WordType)), QByteArray::fromHex("3412"));
    ASSERT_TRUE(write(address(QStringLiteral("12.f")), Type::BitType, QByteArray(1, 1)));
    // The core's bit read answers the bit in the first of the bytes up to it.
    EXPECT_EQ(core->read(driverCommand(address(QStringLiteral("12.f")), Type::BitType)).left(1), QByteArray(1, 1));
    // 0x1234 with bit 15 set is 0x9234, stored as 34 92.
    EXPECT_EQ(core->read(driverCommand(address(QStringLiteral("12")), Type::WordType)), QByteArray::fromHex("3492"));

    ASSERT_TRUE(
        core->write(driverCommand(address(QStringLiteral("13")), Type::DWordType), QByteArray::fromHex("a1b2c3d4")));
    EXPECT_EQ(read(address(QStringLiteral("13")), Type::WordType), QByteArray::fromHex("a1b2"));
    // A double word spans words 13 and 14; the word read before it sees only the first half.
    EXPECT_EQ(read(address(QStringLiteral("13")), Type::DWordType), QByteArray::fromHex("a1b2c3d4"));
    ASSERT_TRUE(core->write(driverCommand(address(QStringLiteral("20.3")), Type::BitType), QByteArray(1, 1)));
    EXPECT_EQ(read(address(QStringLiteral("20.3")), Type::BitType), QByteArray(1, 1));
    // Bit 3 alone is the value 0x0008, low byte first.
    EXPECT_EQ(read(address(QStringLiteral("20")), Type::WordType), QByteArray::fromHex("0800"));
}

TEST_P(DriverInternalSharingTest, ConcurrentBitWritesOfTheSameWordLoseNothing)
{
    // Only the thread writes this, and it is read after join, so it needs no lock. Each object is
    // also used by one thread only: the driver by the new one, the core by this one.
    int driverFaults = -1;
    std::thread driverThread([&] { driverFaults = toggleThroughDriver(8, Rounds); });
    const int coreFaults = toggleThroughCore(0, Rounds);
    driverThread.join();

    EXPECT_EQ(coreFaults, 0);
    EXPECT_EQ(driverFaults, 0);
    // Bits 0 to 7 come from the core and 8 to 15 from the driver; a write based on an outdated
    // word would leave a gap.
    EXPECT_EQ(core->read(driverCommand(address(QStringLiteral("5")), Type::WordType)), QByteArray::fromHex("ffff"));
}

TEST_P(DriverInternalSharingTest, ADriverInAnotherProcessLosesNothingEither)
{
    QProcess peer;
    // The peer loads the same plug-in file and takes bits 8 to 15 of word 5.
    peer.start(QStringLiteral(INTERNALDRIVER_PEER),
               {pluginPath(), address(QStringLiteral("5")), QStringLiteral("8"), QString::number(Rounds)});
    ASSERT_TRUE(peer.waitForStarted(10000));
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    // The peer prints this once its driver exists and then waits for a line, so loading time does
    // not keep the two togglings from overlapping.
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));
    peer.write("go\n");
    ASSERT_TRUE(peer.waitForBytesWritten(10000));

    const int coreFaults = toggleThroughCore(0, Rounds);
    ASSERT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0);
    // The peer exits with 0 even if it counted faults, so its printed count has to be checked as
    // well.
    EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("faults 0"));
    EXPECT_EQ(coreFaults, 0);
    EXPECT_EQ(core->read(driverCommand(address(QStringLiteral("5")), Type::WordType)), QByteArray::fromHex("ffff"));
}

INSTANTIATE_TEST_SUITE_P(BothAreas, DriverInternalSharingTest, ::testing::Values("@", "$"));

// With FRAM-as-file off the core keeps "$" words from 2048 on in the same
// file, from its start: the driver's $12 is the core's $2060.
TEST_F(InternalDriverTest, TheCoresFileWordsFrom2048AreTheDriversFromZero)
{
    startCore(false);
    startDriver();
    ASSERT_TRUE(write(QStringLiteral("$12"), Type::WordType, QByteArray::fromHex("3412")));
    EXPECT_EQ(core->read(driverCommand(QStringLiteral("$2060"), Type::WordType)), QByteArray::fromHex("3412"));
    ASSERT_TRUE(core->write(driverCommand(QStringLiteral("$2061.0"), Type::BitType), QByteArray(1, 1)));
    // The core's word 2061 is word 13 of the file, since 2061 - 2048 = 13; its bit 0 is the first
    // byte's lowest.
    EXPECT_EQ(read(QStringLiteral("$13"), Type::WordType), QByteArray::fromHex("0100"));
}

// The driver never clears the words: a driver made after the core, or
// after another driver has gone, finds them as they were left.
TEST_F(InternalDriverTest, ANewDriverFindsTheWordsAsTheyWere)
{
    startCore();
    ASSERT_TRUE(core->write(driverCommand(QStringLiteral("@3"), Type::WordType), QByteArray::fromHex("0102")));
    ASSERT_TRUE(core->write(driverCommand(QStringLiteral("$3"), Type::WordType), QByteArray::fromHex("0304")));
    startDriver();
    EXPECT_EQ(read(QStringLiteral("@3"), Type::WordType), QByteArray::fromHex("0102"));
    EXPECT_EQ(read(QStringLiteral("$3"), Type::WordType), QByteArray::fromHex("0304"));

    // The new driver is made before the old one is deleted, so both exist for a moment.
    startDriver();  // the first one goes, the core stays attached
    ASSERT_TRUE(write(QStringLiteral("@4"), Type::WordType, QByteArray::fromHex("0506")));
    driver.reset();
    // Read after the last driver has gone: word 3 still holds the core's value and word 4 the
    // driver's, so a driver's end clears nothing either.
    EXPECT_EQ(core->read(driverCommand(QStringLiteral("@3"), Type::DWordType)), QByteArray::fromHex("01020506"));
}
