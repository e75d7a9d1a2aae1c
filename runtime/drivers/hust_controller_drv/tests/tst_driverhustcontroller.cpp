// The driver on the controller of a fake channel: the session list and its
// growth, reads served from the block cache, bit write-through, the writes
// it refuses, the error countdown and the session gate.
#include "driverhustcontroller.h"
#include "driverhustcontrollerreaderwriter.h"
#include "hustfakeline.h"
#include "husttesting.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <future>

using Type = CommunicatorCommand::DataType;

namespace {

// The panel runtime's mark on the application, for one test.
class PanelRuntime
{
public:
    // DriverHustController serves nothing unless this property is on the application, as
    // OutsideThePanelRuntimeNothingIsServed shows, so the mark has to be set before a driver is
    // built.
    PanelRuntime() { qApp->setProperty("wxr_env", true); }
    // Both properties sit on the one QCoreApplication that the tests of this binary share. An
    // invalid QVariant removes a dynamic property, so the next test starts without the mark, and
    // without the isExit that WhileTheApplicationEndsTheGateStaysOpen sets.
    ~PanelRuntime()
    {
        qApp->setProperty("wxr_env", QVariant());
        qApp->setProperty("isExit", QVariant());
    }
};

// Each test gets a new mark, a new fake line and a new driver, so no key list, cache or standing
// error passes from one test to the next.
class HustDriver : public ::testing::Test
{
protected:
    QByteArray read(const CommunicatorCommand &command) { return driver.read(&line, command); }
    bool write(const CommunicatorCommand &command, const QByteArray &data) { return driver.write(&line, command, data); }

    // Reads until a value comes without error, within `waitMs`.
    QByteArray readValue(const CommunicatorCommand &command, int waitMs = 5000)
    {
        // An empty result is normal while the key list grows or the stream starts, so the loop
        // simply reads again. A value that comes while an error still stands is dropped too. When
        // the time runs out the caller gets an empty array, which fails its comparison with the
        // expected bytes.
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(waitMs)) {
            const QByteArray value = read(command);
            if (!value.isEmpty() && !driver.hasError())
                return value;
            QThread::msleep(5);
        }
        return {};
    }

    // The order of these three members matters. The mark is set before the driver is constructed,
    // and since members are destroyed in reverse, the driver goes first, while its line and the
    // mark still exist.
    PanelRuntime runtime;
    HustFakeLine line;
    DriverHustController driver;
};

} // namespace

// A plain TEST and not TEST_F: the fixture would set the panel runtime's mark, and this test needs
// it missing.
TEST(HustDriverPlugin, OutsideThePanelRuntimeNothingIsServed)
{
    HustFakeLine line;
    DriverHustController driver;
    EXPECT_EQ(driver.readerWriter(), nullptr);
    EXPECT_TRUE(driver.isSupportSessionCommand());
    // The call is accepted without effect: the key list stays empty, and the read and the write
    // below are turned away before anything reaches the line.
    driver.setSessionCommand({driverCommand("DW1", Type::DWordType)});
    EXPECT_TRUE(driver.sessionKeys().isEmpty());
    EXPECT_TRUE(driver.read(&line, driverCommand("DW1", Type::DWordType)).isEmpty());
    EXPECT_FALSE(driver.write(&line, driverCommand("DW1", Type::DWordType), dwordBytes(1)));
    EXPECT_TRUE(line.writes().isEmpty());
}

// A new tag takes three stages. The first read only puts its keys on the list, the next one emits
// startLoopRead with that list, and later reads take values from the cache once the controller has
// delivered. Callers must therefore expect empty results without an error at first.
TEST_F(HustDriver, ANewTagGrowsTheListThenStartsTheStreamThenReadsValues)
{
    line.setValue(100, 11);
    line.setValue(101, 12);
    line.setValue(102, 13);
    const CommunicatorCommand dw = driverCommand("DW100", Type::DWordType, 3);
    QSignalSpy started(&driver, &DriverHustController::startLoopRead);

    EXPECT_TRUE(read(dw).isEmpty());
    EXPECT_FALSE(driver.hasError());
    // Three double words from DW100 on give three keys, one for each address.
    EXPECT_EQ(driver.sessionKeys(), QStringList({"d00100", "d00101", "d00102"}));
    EXPECT_EQ(started.count(), 0);

    EXPECT_TRUE(read(dw).isEmpty());
    ASSERT_EQ(started.count(), 1);
    // The signal carries the list itself, so the stream asks for the keys in the same order in
    // which the cache is later cut up.
    EXPECT_EQ(started.at(0).at(0).toStringList(), driver.sessionKeys());

    EXPECT_EQ(readValue(dw).toHex(), (dwordBytes(11) + dwordBytes(12) + dwordBytes(13)).toHex());
    EXPECT_EQ(line.lastKeys(), driver.sessionKeys());
    // The cache holds 4 bytes a key in list order: 3 keys make 12 bytes.
    EXPECT_EQ(driver.blockData().size(), 12);

    // A second tag joins the list, and the stream is asked again for both.
    line.setValue(10800, 0x00050000);
    // I16 starts at bit 16 of d10800. The stored 0x00050000 lies in the cache as 00 00 05 00, and
    // the upper half gives 05 00. A word that starts in the upper half also brings the next key,
    // d10801, onto the list.
    const CommunicatorCommand input = driverCommand("I16", Type::WordType);
    EXPECT_TRUE(read(input).isEmpty());
    EXPECT_EQ(readValue(input).toHex(), "0500");
    EXPECT_EQ(line.lastKeys(), QStringList({"d00100", "d00101", "d00102", "d10800", "d10801"}));
    // One start for each growth of the list: the repeated reads inside readValue did not ask for
    // the stream again.
    EXPECT_EQ(started.count(), 2);
}

TEST_F(HustDriver, BitsAreReadFromTheirDoubleWords)
{
    // Inputs are counted in bits from d10800: I40 is 32 + 8, so bit 8 of d10801. In the same way
    // A300 is 9 * 32 + 12 past A0, which gives bit 12 of d10841.
    line.setValue(10801, 1u << 8);
    line.setValue(10841, 1u << 12);
    line.setValue(100, 1u << 5);
    // The keys come out sorted, whatever the order of the commands: B100 is given last, yet d00100
    // stands first.
    driver.setSessionCommand({driverCommand("I40", Type::BitType), driverCommand("A300", Type::BitType),
                              driverCommand("B100", Type::DWordType)});
    EXPECT_EQ(driver.sessionKeys(), QStringList({"d00100", "d10801", "d10841"}));
    const struct
    {
        const char *address;
        char value;
    } cases[] = {{"I40", 1}, {"I41", 0}, {"A300", 1}, {"A301", 0}, {"B100.5", 1}, {"B100.4", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(readValue(driverCommand(c.address, Type::BitType)), QByteArray(1, c.value)) << c.address;
    // I41, A301 and B100.4 share double words with their neighbours, so reading them has added no
    // key.
    EXPECT_EQ(driver.sessionKeys().size(), 3);
}

TEST_F(HustDriver, NinetyNineKeysAreServedAndTheHundredthIsRefused)
{
    // The run fills the list to its limit with d00000 to d00098. The value of the last key starts
    // at byte 4 * 98 = 392 of the result.
    const CommunicatorCommand run = driverCommand("DW0", Type::DWordType, 99);
    driver.setSessionCommand({run});
    line.setValue(98, 98);
    EXPECT_EQ(readValue(run).mid(4 * 98).toHex(), dwordBytes(98).toHex());

    // The refusal is told by a signal and not by an error. Each refused read emits it again, with
    // the count the list would have had: 99 + 1 = 100.
    QSignalSpy overflow(&driver, &DriverHustController::showOverflowMsg);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(read(driverCommand("DW500", Type::DWordType)).isEmpty());
    EXPECT_FALSE(driver.hasError());
    ASSERT_EQ(overflow.count(), 2);
    EXPECT_EQ(overflow.at(0).at(0).toInt(), 100);
    EXPECT_EQ(driver.sessionKeys().size(), 99);
    // The refused key leaves the full list as it was, so the tags already on it are still served.
    EXPECT_FALSE(readValue(run).isEmpty());
}

TEST_F(HustDriver, ABitWriteReachesTheControllerAndTheCacheAtOnce)
{
    // DW99 comes before B100 on the list, so the bit written below belongs to the second double
    // word of the cache. This checks the offset as well as the bit.
    const CommunicatorCommand word = driverCommand("B100", Type::DWordType);
    driver.setSessionCommand({driverCommand("DW99", Type::DWordType), word});
    ASSERT_EQ(readValue(word), dwordBytes(0));
    // The stream stops delivering: the value can only come from the write.
    line.setSilent(true);
    line.clearLog();

    // The driver hands the bit write on by this signal, with the address and the new state as
    // arguments.
    QSignalSpy sent(&driver, &DriverHustController::writeBit);
    EXPECT_TRUE(write(driverCommand("B100.5", Type::BitType), hex("01")));
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("B100.5"));
    EXPECT_TRUE(sent.at(0).at(1).toBool());
    // The write changes the cache in place: DW99 keeps its 4 zero bytes, and bit 5 of B100 makes
    // its first byte 20.
    EXPECT_EQ(driver.blockData().toHex(), (dwordBytes(0) + dwordBytes(1u << 5)).toHex());
    EXPECT_EQ(read(driverCommand("B100.5", Type::BitType)), hex("01"));

    line.setSilent(false);
    // The controller's memory follows later than the cache, so this has to be waited for. The
    // frame checked next is the one that bitWrite(100, 5, true) builds: program O9013, line N00100
    // and bit d05.
    ASSERT_TRUE(waitUntil([&] { return line.value(100) == 1u << 5; }));
    EXPECT_TRUE(line.frames().contains(hex("12250d4f393031330d4e30303130300d6430350d2514")));
}

TEST_F(HustDriver, WithDirectBitWritesOffTheCacheWaitsForTheController)
{
    // The driver answers this flag itself. It reads back at once, puts no key on the list and is
    // not sent to the controller.
    const CommunicatorCommand flag = driverCommand("WriteBitDirectDisable0", Type::BitType);
    EXPECT_EQ(read(flag), hex("00"));
    EXPECT_TRUE(write(flag, hex("01")));
    EXPECT_EQ(read(flag), hex("01"));
    EXPECT_TRUE(driver.sessionKeys().isEmpty());

    const CommunicatorCommand word = driverCommand("B100", Type::DWordType);
    driver.setSessionCommand({word});
    ASSERT_EQ(readValue(word), dwordBytes(0));
    // With the line silent, no reply can alter the cache, so the zeros checked after the write
    // show that the write left it alone. The write still reports success.
    line.setSilent(true);
    EXPECT_TRUE(write(driverCommand("B100.5", Type::BitType), hex("01")));
    EXPECT_EQ(driver.blockData(), dwordBytes(0));
    for (const QByteArray &frame : line.frames())
        EXPECT_FALSE(frame.contains("WriteBitDirectDisable"));
}

// Inputs and counters are refused by address, words and bytes by type. A double-word write must
// bring 4 bytes an item: 2 items need 8 bytes, and 5 are refused.
TEST_F(HustDriver, RefusedWritesSetTheirErrors)
{
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        bool accepted;
        const char *error;
    } cases[] = {
        {driverCommand("I5", Type::BitType), hex("01"), false, "Not support for writing ASCOI address. "},
        {driverCommand("I0", Type::DWordType), dwordBytes(1), false, "Not support for writing ASCOI address. "},
        {driverCommand("C0", Type::DWordType), dwordBytes(1), false, "Not support for writing ASCOI address. "},
        {driverCommand("DW10", Type::WordType), hex("0100"), false, "Not support the word write command."},
        {driverCommand("DW10", Type::ByteType), hex("01"), false, "Not support the byte write command."},
        {driverCommand("DW10", Type::DWordType, 2), hex("0100000002"), false, "Write Double Word Fail. "},
        {driverCommand("DW10", Type::QWordType), QByteArray(8, '\1'), false, ""},
    };
    // An error stands for many calls and its text stays even longer, so each case needs a driver
    // of its own to show its own result.
    for (const auto &c : cases) {
        HustFakeLine channel;
        DriverHustController fresh;
        QSignalSpy sent(&fresh, &DriverHustController::writeDWord);
        EXPECT_EQ(fresh.write(&channel, c.command, c.data), c.accepted) << qPrintable(c.command.address);
        EXPECT_EQ(fresh.hasError(), *c.error != 0) << qPrintable(c.command.address);
        EXPECT_EQ(fresh.getLastError(), QString::fromLatin1(c.error)) << qPrintable(c.command.address);
        // The refusal comes before the signal, so nothing is handed on for writing.
        EXPECT_EQ(sent.count(), 0);
    }
}

// Both kinds of write end in the same signal, which carries the address, the number of double
// words and the bytes.
TEST_F(HustDriver, DoubleWordAndTextWritesGoToTheThreadObject)
{
    QSignalSpy sent(&driver, &DriverHustController::writeDWord);
    EXPECT_TRUE(write(driverCommand("DW10", Type::DWordType, 2), dwordBytes(7) + dwordBytes(8)));
    EXPECT_TRUE(write(driverCommand("DW20", Type::BlockType, 5), "ABCDE"));
    EXPECT_FALSE(driver.hasError());
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("DW10"));
    EXPECT_EQ(sent.at(0).at(1).toInt(), 2);
    EXPECT_EQ(sent.at(1).at(1).toInt(), 2);
    // Five characters do not fill whole double words, so the text is padded with zeros to 8 bytes
    // and the count becomes 2.
    EXPECT_EQ(sent.at(1).at(2).toByteArray(), QByteArray("ABCDE\0\0\0", 8));
    // DW21 belongs to the later write and is that write's last double word, so once it holds 0x45,
    // the letter E, the other values are expected without a further wait.
    ASSERT_TRUE(waitUntil([&] { return line.value(21) == 0x45; }));
    EXPECT_EQ(line.value(10), 7u);
    EXPECT_EQ(line.value(11), 8u);
    // The first character goes into the lowest byte: A, B, C, D are 41, 42, 43, 44, which makes
    // 0x44434241.
    EXPECT_EQ(line.value(20), 0x44434241u);
}

// The length counts as well as the type: a byte read of one item sets an error, while one of 4
// items gives an empty result and leaves the error text empty.
TEST_F(HustDriver, ReadsOfOneItemOfOtherTypesAreRefused)
{
    const struct
    {
        Type type;
        int length;
        const char *error;
    } cases[] = {
        {Type::ByteType, 1, "Not support the read command for Byte Type."},
        {Type::BlockType, 1, "Not support the read command for ."},
        {Type::QWordType, 1, "Not support the read command for Quad Word Type."},
        {Type::ByteType, 4, ""},
    };
    for (const auto &c : cases) {
        HustFakeLine channel;
        DriverHustController fresh;
        EXPECT_TRUE(fresh.read(&channel, driverCommand("DW1", c.type, c.length)).isEmpty());
        EXPECT_EQ(fresh.getLastError(), QString::fromLatin1(c.error));
    }
}

TEST_F(HustDriver, AnErrorStandsThroughTheCountdown)
{
    // The failed write is the first call of the countdown, each read of
    // the flag two more; the 52nd call clears the error.
    EXPECT_FALSE(write(driverCommand("I5", Type::BitType), hex("01")));
    const CommunicatorCommand flag = driverCommand("WriteBitDirectDisable0", Type::BitType);
    // After 25 rounds 1 + 2 * 25 = 51 calls have been counted, so the error must still stand. The
    // 26th read below brings the 52nd.
    for (int i = 1; i <= 25; ++i) {
        EXPECT_EQ(read(flag), hex("00"));
        ASSERT_TRUE(driver.hasError()) << "read " << i;
    }
    EXPECT_EQ(read(flag), hex("00"));
    EXPECT_FALSE(driver.hasError());
    // The end of the countdown clears the error state but keeps the last text, so getLastError()
    // alone does not tell whether an error stands.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Not support for writing ASCOI address. "));
}

// One key needs 4 bytes in the cache. The silent line delivers none, so a read waits out its
// budget and then sets the time-out error.
TEST_F(HustDriver, ACacheThatDoesNotFitTheListTimesOut)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    driver.setSessionCommand({dw});
    line.setSilent(true);
    EXPECT_TRUE(read(dw).isEmpty());
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(read(dw).isEmpty());
    EXPECT_GE(waited.elapsed(), DriverHustController::ReadBudgetMs);
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Read Time Out"));

    line.setSilent(false);
    line.setValue(1, 42);
    // readValue passes over results while the time-out error still stands, so it gets more time
    // here than its default.
    EXPECT_EQ(readValue(dw, 15000), dwordBytes(42));
}

TEST_F(HustDriver, AReadWaitsAtTheGateAfterTheSessionEndsWithinItsBudget)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    driver.setSessionCommand({dw});
    line.setValue(1, 5);
    ASSERT_EQ(readValue(dw), dwordBytes(5));

    // The end of the session waits for a read that waits for data.
    line.setSilent(true);
    // Emptying the cache makes the next read wait for data, which the silent line will not bring.
    // With the old bytes still there it could return at once.
    driver.updateDWordByteArray({});
    // The read runs on a second thread because it blocks, while this thread ends the session. The
    // pause that follows gives it time to get into its wait.
    auto waiting = std::async(std::launch::async, [&] { return read(dw); });
    QThread::msleep(100);
    driver.clearSessionCommand();
    EXPECT_TRUE(waiting.get().isEmpty());
    // The end of the session drops the key list and the cache together, so a later session cannot
    // take up old bytes.
    EXPECT_TRUE(driver.sessionKeys().isEmpty());
    EXPECT_TRUE(driver.blockData().isEmpty());

    QElapsedTimer waited;
    waited.start();
    // With the gate closed the read waits its whole budget, returns nothing and does not put its
    // key back on the list.
    EXPECT_TRUE(read(dw).isEmpty());
    EXPECT_GE(waited.elapsed(), DriverHustController::ReadBudgetMs);
    EXPECT_TRUE(driver.sessionKeys().isEmpty());

    // The next session opens the gate, and values resume.
    line.setSilent(false);
    driver.setSessionCommand({dw});
    EXPECT_EQ(readValue(dw), dwordBytes(5));
}

TEST_F(HustDriver, WhileTheApplicationEndsTheGateStaysOpen)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    // The property has to be set before clearSessionCommand(), since that is the call which would
    // otherwise close the gate.
    qApp->setProperty("isExit", true);
    driver.clearSessionCommand();
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(read(dw).isEmpty());
    EXPECT_LT(waited.elapsed(), DriverHustController::ReadBudgetMs);
    // The key on the list shows that the read went past the gate and was handled like that of any
    // new tag.
    EXPECT_EQ(driver.sessionKeys(), QStringList({"d00001"}));
}

// DW12003 belongs to the data that must be fresh for each read, while DW5 may be served from the
// cache again and again. Both are on one list, so one cycle delivers both.
TEST_F(HustDriver, AFreshDataTagWaitsForTheNextCycle)
{
    const CommunicatorCommand fresh = driverCommand("DW12003", Type::DWordType);
    const CommunicatorCommand other = driverCommand("DW5", Type::DWordType);
    driver.setSessionCommand({fresh, other});
    line.setValue(12003, 1);
    ASSERT_EQ(readValue(fresh), dwordBytes(1));
    // Each read of the tag takes fresh values and asks for the next cycle;
    // until it delivers, the tag waits and other tags are served from the
    // cache.
    line.setSilent(true);
    // The pause lets a reply that was already under way arrive. Handing the driver its own cache
    // then counts as one delivered cycle with unchanged values, so the first read of the tag
    // succeeds and uses it up.
    QThread::msleep(50);
    driver.updateDWordByteArray(driver.blockData());
    EXPECT_EQ(read(fresh), dwordBytes(1));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(read(other), dwordBytes(0));
    EXPECT_LT(waited.elapsed(), 500);
    waited.restart();
    // No cycle has followed the last read of this tag, so it waits its budget and times out,
    // although its old value is still in the cache.
    EXPECT_TRUE(read(fresh).isEmpty());
    EXPECT_GE(waited.elapsed(), DriverHustController::ReadBudgetMs);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Read Time Out"));
}

TEST_F(HustDriver, ReleasingTheChannelStopsTheWorkerAndTheNextReadTakesANewOne)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    driver.setSessionCommand({dw});
    line.setValue(1, 5);
    ASSERT_EQ(readValue(dw), dwordBytes(5));
    driver.releaseChannel(&line);
    line.clearLog();
    // A worker still running would write or poll within this time. Neither a write nor an empty
    // read may show up on the released line.
    QThread::msleep(100);
    EXPECT_TRUE(line.writes().isEmpty());
    EXPECT_EQ(line.emptyReads(), 0);

    // This line is a local and is destroyed before the fixture's driver, so the driver has to
    // release it at the end of the test.
    HustFakeLine other;
    other.setValue(1, 6);
    QElapsedTimer waited;
    waited.start();
    // readValue() reads from the fixture's line, so the second channel needs a loop of its own.
    QByteArray value;
    while (value.isEmpty() && !waited.hasExpired(5000))
        value = driver.read(&other, dw);
    EXPECT_EQ(value, dwordBytes(6));
    // The new worker talks to the new channel, and the released one stays untouched.
    EXPECT_TRUE(line.writes().isEmpty());
    // As link control does before the channel goes.
    driver.releaseChannel(&other);
}
