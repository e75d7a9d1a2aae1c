// The Kovrin driver on a recording channel with recipes served as the host's
// recipe runtime serves them: what a WRP write sends and when (on a clock the
// test steps), the sent flags, the writes that do nothing, the groups outside
// the table, and a link that stops during a pause.
#include "clock.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverkovrin.h"
#include "fakerecipes.h"
#include "scriptedchannel.h"
#include "stoppablepollthread.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

CommunicatorCommand kovrinCommand(const char *address, int type = CommunicatorCommand::BitType)
{
    return driverCommand(address, CommunicatorCommand::DataType(type), 1);
}

// Records, with each write, the time of the installed clock.
class TimedChannel : public ScriptedChannel
{
public:
    // The time is taken before the base class records the bytes, and the counter is raised last,
    // so a thread that sees the new count knows this write is already recorded.
    int write(char *buf, int len) override
    {
        writtenAtMs.append(Clock::instance()->monotonicMs());
        const int written = ScriptedChannel::write(buf, len);
        ++writes;
        return written;
    }

    // The writes' times from the first.
    QList<qint64> sinceFirst() const
    {
        QList<qint64> out;
        // With no writes the loop body does not run, so first() is not called on an empty list.
        for (const qint64 at : writtenAtMs)
            out.append(at - writtenAtMs.first());
        return out;
    }

    QList<qint64> writtenAtMs;
    // For a test that watches from another thread.
    std::atomic<int> writes{0};
};

class KovrinDriver : public ::testing::Test
{
protected:
    SteppedClock clock;
    FakeRecipes recipes;
    TimedChannel channel;
    DriverKovrin driver;

    // `value` is hex text: "01" is one byte of 1, and "" is no data at all.
    bool writeBit(const char *address, const char *value)
    {
        return driver.write(&channel, kovrinCommand(address), hex(value));
    }
    QByteArray readBit(const char *address) { return driver.read(&channel, kovrinCommand(address)); }
};

} // namespace

TEST_F(KovrinDriver, AWriteOfOneSendsTheGroupInOneWriteAndSetsItsFlag)
{
    recipes.setGroup(3, {recipe({1, 2, 3, 4}), recipe({5, 6, 7, 8})});
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("00"));
    EXPECT_TRUE(writeBit("WRP3", "01"));
    // Neither recipe starts with the marker, so both share the one burst and reach the channel in
    // a single write.
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("0102030405060708")});
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("01"));
    EXPECT_FALSE(driver.hasError());
    // Other groups keep their own flags.
    EXPECT_EQ(readBit("WRP4").toHex(), QByteArray("00"));
}

TEST_F(KovrinDriver, MarkerRecipesPauseTheStreamAheadOfThemselves)
{
    // A marker of count 2 gives 2 × 300 = 600 ms between the writes. When the marker comes first,
    // the burst ahead of it is empty and still written, at time 0, and the rest follows at 300. A
    // count of 0 asks for no pause, so the stream is not cut and there is one write.
    const struct
    {
        const char *name;
        QList<FakeRecipes::Recipe> group;
        QList<QByteArray> writes;
        QList<qint64> times;
    } cases[] = {
        {"a second recipe pausing 600 ms",
         {recipe({1, 2, 3, 4}), recipe({0xAB, 0xAB, 0xAB, 2}), recipe({5, 6, 7, 8})},
         {hex("01020304"), hex("ababab0205060708")},
         {0, 600}},
        {"a first recipe pausing 300 ms",
         {recipe({0xAB, 0xAB, 0xAB, 1}), recipe({1, 2, 3, 4})},
         {QByteArray(), hex("ababab0101020304")},
         {0, 300}},
        {"a marker of count 0", {recipe({1, 2, 3, 4}), recipe({0xAB, 0xAB, 0xAB, 0})}, {hex("01020304ababab00")}, {0}},
    };
    for (const auto &c : cases) {
        recipes.setGroup(7, c.group);
        // A new channel and driver for each case, so that writes and times of the case before do
        // not mix in.
        TimedChannel line;
        DriverKovrin kovrin;
        EXPECT_TRUE(kovrin.write(&line, kovrinCommand("WRP7"), hex("01"))) << c.name;
        EXPECT_EQ(line.sent, c.writes) << c.name;
        EXPECT_EQ(line.sinceFirst(), c.times) << c.name;
    }
}

TEST_F(KovrinDriver, EachFieldGivesItsFirstByte)
{
    // The values are 2, 1 and 4 bytes long; each gives its first byte only: 34, ff and 00.
    recipes.setGroup(0, {{hex("3412"), hex("ff"), hex("00000000")}});
    EXPECT_TRUE(writeBit("WRP0", "01"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("34ff00")});
}

TEST_F(KovrinDriver, ARecipeOfFewerThanFourFieldsIsNoMarker)
{
    // The field count is given as 4 because it would otherwise be that of the first recipe, 1, and
    // the second would be cut to a single 0xAB. As it is, the second recipe arrives with three
    // bytes, one short of a marker.
    recipes.setGroup(2, {recipe({1}), recipe({0xAB, 0xAB, 0xAB})}, -1, 4);
    EXPECT_TRUE(writeBit("WRP2", "01"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("01ababab")});
}

TEST_F(KovrinDriver, ARecipeTheRuntimeCannotGiveAddsNoBytes)
{
    // Three recipes claimed, two there: the third read leaves its list as passed.
    recipes.setGroup(1, {recipe({1, 2}), recipe({3, 4})}, 3);
    // The missing third recipe becomes an empty row, which is too short for a marker and adds
    // nothing to the burst; the write still succeeds.
    EXPECT_TRUE(writeBit("WRP1", "01"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{hex("01020304")});
}

TEST_F(KovrinDriver, AGroupWithoutRecipesSendsAnEmptyWrite)
{
    // Group 9 was never set, so its counts are 0. The cutting still yields one last burst, empty,
    // and the flag is set as for any other group.
    EXPECT_TRUE(writeBit("WRP9", "01"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{QByteArray()});
    EXPECT_EQ(readBit("WRP9").toHex(), QByteArray("01"));
}

TEST(DriverKovrin, WithoutARecipeRuntimeAGroupIsEmpty)
{
    // No FakeRecipes lives in this test, so the driver finds no recipe access and takes the group
    // as having no recipes.
    TimedChannel line;
    DriverKovrin kovrin;
    EXPECT_TRUE(kovrin.write(&line, kovrinCommand("WRP3"), hex("01")));
    EXPECT_EQ(line.sent, QList<QByteArray>{QByteArray()});
}

TEST_F(KovrinDriver, AWriteOfZeroInAnyCaseClearsTheFlagWithoutSending)
{
    recipes.setGroup(3, {recipe({1, 2, 3, 4})});
    EXPECT_TRUE(writeBit("WRP3", "01"));
    // The lower-case text reaches the same flag, and the count of writes stays at 1 because
    // clearing sends nothing.
    EXPECT_TRUE(writeBit("wrp3", "00"));
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("00"));
    // Any first byte other than 0 counts as a 1, so 02 sends the group again and brings the count
    // to 2.
    EXPECT_TRUE(writeBit("Wrp3", "02"));
    EXPECT_EQ(readBit("wRp3").toHex(), QByteArray("01"));
    EXPECT_EQ(channel.sent.size(), 2);
}

TEST_F(KovrinDriver, WritesOfOtherTypesSendNothing)
{
    recipes.setGroup(3, {recipe({1, 2, 3, 4})});
    const struct
    {
        int type;
        bool result;
    } cases[] = {{CommunicatorCommand::ByteType, true},   {CommunicatorCommand::WordType, true},
                 {CommunicatorCommand::DWordType, true},  {CommunicatorCommand::BlockType, true},
                 {CommunicatorCommand::BitRunType, true}, {CommunicatorCommand::TextType, false},
                 {CommunicatorCommand::UnixTimeType, false}};
    for (const auto &c : cases) {
        // The address is a good one, so the result depends on the type alone: success up to
        // BitRunType, failure above it. The failing types set no error either.
        EXPECT_EQ(driver.write(&channel, kovrinCommand("WRP3", c.type), hex("0100")), c.result) << c.type;
        EXPECT_FALSE(driver.hasError()) << c.type;
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("00"));
}

TEST_F(KovrinDriver, ABitWriteWithoutDataFails)
{
    recipes.setGroup(3, {recipe({1, 2, 3, 4})});
    EXPECT_TRUE(writeBit("WRP3", "01"));
    // The missing data is noticed before the flag is touched, so the flag set by the write above
    // survives.
    EXPECT_FALSE(writeBit("WRP3", ""));
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("01"));
    EXPECT_EQ(channel.sent.size(), 1);
}

// A text that names no group is refused with its text in any type, and
// sends nothing; a group's access after it goes as before.
TEST_F(KovrinDriver, OtherTextsAreRefusedUnsentWithTheirText)
{
    recipes.setGroup(3, {recipe({1, 2, 3, 4})});
    for (const char *address : {"XWRP3", "WR3", ""}) {
        // Two types, because the address is checked before the type: a word write, which does
        // nothing on a good address, must still be refused on a bad one.
        for (const int type : {int(CommunicatorCommand::BitType), int(CommunicatorCommand::WordType)}) {
            EXPECT_FALSE(driver.write(&channel, kovrinCommand(address, type), hex("01"))) << address;
            EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
            EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        }
        EXPECT_TRUE(readBit(address).isEmpty()) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(readBit("WRP3").toHex(), QByteArray("00"));
    // The read of WRP3 just above cleared the error that the last refused address had left.
    EXPECT_FALSE(driver.hasError());
}

TEST_F(KovrinDriver, ATextWithoutANumberNamesGroupZero)
{
    recipes.setGroup(0, {recipe({9})});
    // Nothing follows the prefix in the first, and what follows in the others is not a number.
    // "1a" begins with a digit but does not convert as a whole, so it names group 0, not group 1.
    for (const char *address : {"WRP", "WRPx", "wrp 1a"}) {
        EXPECT_TRUE(writeBit(address, "01")) << address;
        EXPECT_EQ(readBit("WRP0").toHex(), QByteArray("01")) << address;
        // Clears the flag so that the next round's read shows the effect of its own write; a write
        // of 0 adds nothing to the three sends counted at the end.
        EXPECT_TRUE(writeBit("WRP0", "00")) << address;
    }
    EXPECT_EQ(channel.sent, (QList<QByteArray>{hex("09"), hex("09"), hex("09")}));
}

TEST_F(KovrinDriver, GroupsOutsideTheTableAreRefused)
{
    recipes.setGroup(300, {recipe({3})});
    EXPECT_TRUE(writeBit("WRP300", "01"));
    EXPECT_EQ(readBit("WRP300").toHex(), QByteArray("01"));
    // One past the last group, one below the first, a number that fits an int but lies far
    // outside, and one too large for an int. The last fails to convert and is still refused, not
    // taken for group 0.
    for (const char *address : {"WRP301", "WRP-1", "WRP99999", "WRP99999999999999"}) {
        EXPECT_FALSE(writeBit(address, "01")) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        // Clearing goes through the same address check as sending.
        EXPECT_FALSE(writeBit(address, "00")) << address;
        EXPECT_TRUE(readBit(address).isEmpty()) << address;
        EXPECT_TRUE(driver.hasError()) << address;
    }
    EXPECT_EQ(channel.sent.size(), 1);
    // The next access clears the error.
    EXPECT_EQ(readBit("WRP300").toHex(), QByteArray("01"));
    EXPECT_FALSE(driver.hasError());
}

TEST(DriverKovrin, AStoppingLinkEndsAPauseAtOnceAndTheRestIsNotSent)
{
    // This test makes no SteppedClock: the pause has to be still running when the stop comes from
    // the other thread.
    FakeRecipes recipes;
    // A pause of 76.5 s after the first recipe.
    recipes.setGroup(5, {recipe({1, 2, 3, 4}), recipe({0xAB, 0xAB, 0xAB, 0xFF}), recipe({5, 6, 7, 8})});
    TimedChannel line;
    DriverKovrin kovrin;
    bool written = true;
    // `written` is set on the poll thread and read here only after poll.wait() has returned, so it
    // needs no lock.
    PollThread poll([&] { written = kovrin.write(&line, kovrinCommand("WRP5"), hex("01")); });
    QElapsedTimer took;
    took.start();
    poll.start();
    // Waits until the first burst is out, so that the stop falls into the pause after it and not
    // before the sending.
    ASSERT_TRUE(waitUntil([&] { return line.writes == 1; }, 2000));
    poll.stopping = true;
    ASSERT_TRUE(poll.wait(2000));
    // Far below the 76.5 s asked for: the pause looks for a stop at least every 50 ms.
    EXPECT_LT(took.elapsed(), 2000);
    EXPECT_FALSE(written);
    EXPECT_TRUE(kovrin.hasError());
    // The marker's own bytes belong to the burst after the pause, so they are left out along with
    // the third recipe.
    EXPECT_EQ(line.sent, QList<QByteArray>{hex("01020304")});
    // The flag was set when the sending began and was taken back when the pause reported the stop.
    EXPECT_EQ(kovrin.read(&line, kovrinCommand("WRP5")).toHex(), QByteArray("00"));
}

