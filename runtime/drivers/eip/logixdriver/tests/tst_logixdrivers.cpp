// Both Logix plug-ins against the scripted Logix target, through a real TCP
// channel as link control drives them: every address form read and
// written, checked in the target's tag table; the session list answered
// from the worker's cache; and a target that refuses a tag, goes silent,
// restarts or is replaced by another address, with no wrong value in
// between.
#include "driverabcompactlogixeth.h"
#include "devicesetting.h"
#include "driverabmicro800eth.h"
#include "drivercommand.h"
#include "logixfixture.h"
#include "readsresume.h"
#include "scripteddevice.h"
#include "tcplink.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace {

// The link's time-out, in milliseconds. The pipe waits 1.5 times as long, 750 ms, and the
// slow-worker test below depends on that ratio.
constexpr int timeoutMs = 500;
// Gives the target a string as two tags, 20 characters and a separate length, because the driver
// reads and writes the two separately.
const QStringList extraTags{"--tag", "Msg.DATA:SINT:20", "--tag", "Msg.LEN:DINT"};

// Lays out each value with its low byte first, as the driver returns it: 0x12345678 becomes 78 56
// 34 12.
QByteArray le32(const QList<quint32> &values)
{
    QByteArray bytes;
    for (quint32 value : values)
        for (int i = 0; i < 4; ++i)
            bytes.append(char(value >> (8 * i)));
    return bytes;
}

// One number per character, for setting and comparing SINT elements. The cast through uchar keeps
// characters from 0x80 up from turning negative where char is signed.
QList<int> codes(const QByteArray &text)
{
    QList<int> values;
    for (char c : text)
        values << int(uchar(c));
    return values;
}

// RealArray is left out on purpose of these definitions, so its elements are read as tags of their
// own while DintArray and Grid are read whole.
const LogixProjectFixture::Rows compactRows{
    {1, "DINT0:DintArray=[10]"}, {1, "DINT0:Grid=[3,4]"}, {1, "_CPUSLOT:0"}};
// The target's arrays start at index 0, as a Micro800 program declares them here.
const LogixProjectFixture::Rows micro800Rows{{1, "DINT0:DintArray[0..9]"}, {1, "DINT0:Grid[0..2,0..3]"}};

// The CompactLogix driver, counting the workers it makes.
class CountingCompactLogix : public DriverABCompactLogixEth
{
public:
    // Counts workers made, whether or not their thread starts afterwards, so it can be compared
    // with the number of thread starts asked for.
    std::atomic<int> made{0};

protected:
    // Only the counting is added; the worker is the plug-in's own, so the test exercises the real
    // start.
    std::unique_ptr<EipWorker> createWorker(const QString &ip, quint16 port, unsigned long timeoutMs) override
    {
        ++made;
        return DriverABCompactLogixEth::createWorker(ip, port, timeoutMs);
    }
};

} // namespace

class LogixDriverTest : public ::testing::Test
{
protected:
    // Brings up the parts in the order they depend on each other: the target first, since the link
    // needs its port, then the database, which must exist before the driver's first access. No
    // connection is made yet. A failed assertion returns from this helper alone, hence the wrapped
    // calls in the tests.
    template<typename Driver>
    void start(const LogixProjectFixture::Rows &rows, int retries = 1)
    {
        ASSERT_TRUE(device->startTcp()) << qPrintable(device->lastError());
        project = std::make_unique<LogixProjectFixture>(rows);
        ASSERT_TRUE(project->isValid());
        // The last argument is the link id and must match the 1 in the rows above, otherwise the
        // driver would load no definitions.
        link = std::make_unique<TcpLink>(device->tcpPort(), timeoutMs, retries, 0, 0, 1);
        driver = std::make_unique<Driver>();
    }
    void startCompact(int retries = 1) { start<DriverABCompactLogixEth>(compactRows, retries); }
    void startMicro800(int retries = 1) { start<DriverABMicro800Eth>(micro800Rows, retries); }

    QByteArray read(const CommunicatorCommand &c) { return driver->read(&link->channel, c); }
    bool write(const CommunicatorCommand &c, const QByteArray &data) { return driver->write(&link->channel, c, data); }
    // Asks the target itself rather than the driver, so a write counts only when it has reached
    // the tag table.
    bool holds(const QString &tag, const QList<int> &values, int start = 0)
    {
        return device->get(tag, start, values.size()) == values;
    }

    // Members are destroyed in reverse order: the driver goes first and joins its worker's thread
    // while the link, the database and the target still exist.
    std::unique_ptr<ScriptedDevice> device = std::make_unique<ScriptedDevice>("eip/eipdevice.py", extraTags);
    std::unique_ptr<LogixProjectFixture> project;
    std::unique_ptr<TcpLink> link;
    std::unique_ptr<LogixDriver> driver;
};

// A run of elements in one of the target's tags, from element index start, with one number for
// each element whatever the element's size.
struct SetArea
{
    const char *tag;
    int start;
    QList<int> values;
};

// What to put into the target, the command to read with, and the exact bytes expected back,
// including their count.
struct ReadCase
{
    const char *name;
    bool compactLogix;
    QList<SetArea> areas;
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    QByteArray value;
};

class LogixReads : public LogixDriverTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(LogixReads, GiveTheTargetsBytesShapedToTheCommand)
{
    const ReadCase &c = GetParam();
    if (c.compactLogix)
        ASSERT_NO_FATAL_FAILURE(startCompact());
    else
        ASSERT_NO_FATAL_FAILURE(startMicro800());
    // The values are set before the first read, so no earlier value can have reached the driver's
    // cache.
    for (const SetArea &area : c.areas)
        ASSERT_TRUE(device->set(area.tag, area.start, area.values));
    // Compared as hexadecimal text so that a mismatch prints readable bytes; a failed read shows
    // as an empty text beside the driver's error.
    EXPECT_EQ(read(driverCommand(QLatin1String(c.address), c.type, c.length)).toHex(), c.value.toHex())
        << qPrintable(driver->getLastError());
    EXPECT_FALSE(driver->hasError());
}

namespace {
// Each value is its row times ten plus its column, so [1,2] holds 12 and a wrong offset shows at
// once which element was read instead.
const QList<int> grid{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23};
} // namespace

// A command shorter than the tag gets its low bytes: the word of 0x12345678 is 78 56. A command of
// two elements at index 5 gets 55 and 66 out of the whole array. Bits are shifted down to bit 0,
// so eight bits from bit 8 of 0xA500 give A5, and bit 7 of 0x80 gives 01. A string keeps the
// command's length, with zeros after the three characters its LEN allows. The LREAL is set through
// its low four bytes, so the upper four come back as zero.
INSTANTIATE_TEST_SUITE_P(
    LogixDrivers, LogixReads,
    ::testing::Values(
        ReadCase{"Dint", true, {{"DintTag", 0, {0x12345678}}}, "DINT0:DintTag", CommunicatorCommand::DWordType, 1,
                 le32({0x12345678})},
        ReadCase{"DintCutToAWord", true, {{"DintTag", 0, {0x12345678}}}, "DINT0:DintTag",
                 CommunicatorCommand::WordType, 1, QByteArray::fromHex("7856")},
        ReadCase{"Real", true, {{"RealTag", 0, {0x3F800000}}}, "REAL0:RealTag", CommunicatorCommand::DWordType, 1,
                 le32({0x3F800000})},
        ReadCase{"ElementsOfADefinedArray", true, {{"DintArray", 5, {55, 66}}}, "DINT0:DintArray[5]",
                 CommunicatorCommand::DWordType, 2, le32({55, 66})},
        ReadCase{"ElementOfATwoDimensionalArray", true, {{"Grid", 0, grid}}, "DINT0:Grid[1,2]",
                 CommunicatorCommand::DWordType, 1, le32({12})},
        ReadCase{"ElementOfAnUndefinedArray", true, {{"RealArray", 3, {0x40400000}}}, "REAL0:RealArray[3]",
                 CommunicatorCommand::DWordType, 1, le32({0x40400000})},
        ReadCase{"BitOfADint", true, {{"DintTag", 0, {0x00000008}}}, "DINT0:DintTag.3", CommunicatorCommand::BitType,
                 1, QByteArray::fromHex("01")},
        ReadCase{"BitRunOfADint", true, {{"DintTag", 0, {0x0000A500}}}, "DINT0:DintTag.8",
                 CommunicatorCommand::BitRunType, 8, QByteArray::fromHex("a5")},
        ReadCase{"BitOfAnElement", true, {{"DintArray", 2, {0x80}}}, "DINT0:DintArray[2].7",
                 CommunicatorCommand::BitType, 1, QByteArray::fromHex("01")},
        ReadCase{"String", true, {{"Msg.DATA", 0, codes("Hello")}, {"Msg.LEN", 0, {5}}}, "STRING0:Msg.DATA/5",
                 CommunicatorCommand::BlockType, 5, QByteArray("Hello")},
        // The characters past the string's length are none of its text.
        ReadCase{"StringShorterThanItsCharacters", true, {{"Msg.DATA", 0, codes("Hello")}, {"Msg.LEN", 0, {3}}},
                 "STRING0:Msg.DATA/5", CommunicatorCommand::BlockType, 5, QByteArray("Hel\0\0", 5)},
        ReadCase{"Micro800Lreal", false, {{"LrealTag", 0, {0x3FF00000}}}, "LREAL0:LrealTag",
                 CommunicatorCommand::QWordType, 1, QByteArray::fromHex("0000f03f00000000")},
        ReadCase{"Micro800Udint", false, {{"UdintTag", 0, {0x7FFFFFFE}}}, "UDINT0:UdintTag",
                 CommunicatorCommand::DWordType, 1, le32({0x7FFFFFFE})},
        ReadCase{"Micro800ElementOfARange", false, {{"DintArray", 4, {44}}}, "DINT0:DintArray[4]",
                 CommunicatorCommand::DWordType, 1, le32({44})},
        ReadCase{"Micro800ElementOfTwoRanges", false, {{"Grid", 0, grid}}, "DINT0:Grid[2,3]",
                 CommunicatorCommand::DWordType, 1, le32({23})}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// The state before, one write, and the state after. The area checked may be wider than the write,
// to show that neighbouring elements stay as they were.
struct WriteCase
{
    const char *name;
    bool compactLogix;
    QList<SetArea> before;
    const char *address;
    CommunicatorCommand::DataType type;
    int length;
    QByteArray data;
    SetArea after;
};

class LogixWrites : public LogixDriverTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(LogixWrites, ChangeTheTargetsTagTable)
{
    const WriteCase &c = GetParam();
    if (c.compactLogix)
        ASSERT_NO_FATAL_FAILURE(startCompact());
    else
        ASSERT_NO_FATAL_FAILURE(startMicro800());
    // Starting from known nonzero values makes it visible which elements and bits the write
    // touches or pads.
    for (const SetArea &area : c.before)
        ASSERT_TRUE(device->set(area.tag, area.start, area.values));
    ASSERT_TRUE(write(driverCommand(QLatin1String(c.address), c.type, c.length), c.data))
        << qPrintable(driver->getLastError());
    // A driver that reports success without having changed the target fails here. On failure the
    // number of elements the target returned is printed, which tells a missing tag from a wrong
    // value.
    EXPECT_TRUE(holds(c.after.tag, c.after.values, c.after.start))
        << device->get(c.after.tag, c.after.start, c.after.values.size()).size();
}

// Values are padded with zeros to whole elements: the word 0x1234 clears the upper half of the
// DINT, and five bytes become the two DINTs 1 and 2 while the third keeps its 9. Grid[2,1] is
// element 2 * 4 + 1 = 9, checked together with elements 8 and 10. Bit writes keep the other bits,
// so bit 9 on top of 0x01 gives 0x201. Four bits from bit 14 of an INT are cut to the two that
// fit, 0xC000.
INSTANTIATE_TEST_SUITE_P(
    LogixDrivers, LogixWrites,
    ::testing::Values(
        WriteCase{"Dint", true, {}, "DINT0:DintTag", CommunicatorCommand::DWordType, 1, le32({0xCAFE}),
                  {"DintTag", 0, {0xCAFE}}},
        WriteCase{"AWordPaddedToTheDint", true, {{"DintTag", 0, {0x7FFF0000}}}, "DINT0:DintTag",
                  CommunicatorCommand::WordType, 1, QByteArray::fromHex("3412"), {"DintTag", 0, {0x1234}}},
        WriteCase{"Real", true, {}, "REAL0:RealTag", CommunicatorCommand::DWordType, 1, le32({0x41200000}),
                  {"RealTag", 0, {0x41200000}}},
        WriteCase{"FiveBytesAreTwoElements", true, {{"DintArray", 2, {9, 9, 9}}}, "DINT0:DintArray[2]",
                  CommunicatorCommand::ByteType, 5, QByteArray::fromHex("0100000002"), {"DintArray", 2, {1, 2, 9}}},
        WriteCase{"ElementOfTwoDimensions", true, {{"Grid", 0, grid}}, "DINT0:Grid[2,1]",
                  CommunicatorCommand::DWordType, 1, le32({77}), {"Grid", 8, {20, 77, 22}}},
        WriteCase{"BitSetInADint", true, {{"DintTag", 0, {0x01}}}, "DINT0:DintTag.9", CommunicatorCommand::BitType, 1,
                  QByteArray::fromHex("01"), {"DintTag", 0, {0x201}}},
        WriteCase{"BitRunCutAtTheElement", true, {{"IntTag", 0, {0}}}, "INT0:IntTag.14", CommunicatorCommand::BitRunType,
                  4, QByteArray::fromHex("0f"), {"IntTag", 0, {0xC000}}},
        WriteCase{"BitOfAnElement", true, {{"DintArray", 3, {0}}}, "DINT0:DintArray[3].4",
                  CommunicatorCommand::BitType, 1, QByteArray::fromHex("01"), {"DintArray", 3, {0x10}}},
        WriteCase{"StringPaddedToItsLength", true, {{"Msg.DATA", 0, codes("zzzzzzzzzzzz")}}, "STRING0:Msg.DATA/10",
                  CommunicatorCommand::BlockType, 2, QByteArray("Hi"),
                  {"Msg.DATA", 0, {'H', 'i', 0, 0, 0, 0, 0, 0, 0, 0, 'z', 'z'}}},
        WriteCase{"Micro800LrealPadded", false, {}, "LREAL0:LrealTag", CommunicatorCommand::DWordType, 1,
                  QByteArray::fromHex("01020304"), {"LrealTag", 0, {0x04030201}}},
        WriteCase{"Micro800ElementsOfARange", false, {{"DintArray", 2, {9, 9, 9}}}, "DINT0:DintArray[2]",
                  CommunicatorCommand::ByteType, 6, QByteArray::fromHex("050000000600"), {"DintArray", 2, {5, 6, 9}}},
        WriteCase{"Micro800Udint", false, {}, "UDINT0:UdintTag", CommunicatorCommand::DWordType, 1,
                  le32({0x70000001}), {"UdintTag", 0, {0x70000001}}}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(LogixDriverTest, TheStringLengthFollowsItsCharacters)
{
    ASSERT_NO_FATAL_FAILURE(startCompact());
    // The address has room for four characters but the data has three; LEN must follow the data,
    // so 3 is expected and not 4.
    ASSERT_TRUE(write(driverCommand("STRING0:Msg.DATA/4", CommunicatorCommand::BlockType, 3), "Msg"))
        << qPrintable(driver->getLastError());
    EXPECT_TRUE(holds("Msg.LEN", {3}));
}

// -- sessions ---------------------------------------------------------------------

TEST_F(LogixDriverTest, ASessionListIsPolledWholeAndReadsComeFromTheCache)
{
    ASSERT_NO_FATAL_FAILURE(startCompact());
    ASSERT_TRUE(device->set("DintArray", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(device->set("DintTag", 0, {42}));
    // Two elements from index 3 of a defined array; together with the element at index 7 they
    // become the single entry DINTARRAY_10.
    const CommunicatorCommand element = driverCommand("DINT0:DintArray[3]", CommunicatorCommand::DWordType, 2);
    const CommunicatorCommand whole = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // Handed over before the worker runs: sent at the first access.
    driver->setSessionCommand({element, driverCommand("DINT0:DintArray[7]", CommunicatorCommand::DWordType), whole});
    // This first access makes the worker and passes it the waiting list; the value is right
    // whether it comes from the cache or from a direct read.
    EXPECT_EQ(read(whole), le32({42}));
    // The worker polls on its own thread, so the test waits for the whole array to appear in the
    // cache. The key proves that the elements were merged into one read.
    ASSERT_TRUE(waitUntil([&] {
        QByteArray value;
        return driver->worker()->cacheValue(LgxDataCache::keyFrom("DINTARRAY", 10), value);
    }));
    // The value now comes from the whole array the worker keeps fresh.
    ASSERT_TRUE(device->set("DintArray", 3, {33, 44}));
    // The cache may still hold the previous poll's 3 and 4, so the read is repeated until a later
    // poll has brought the new values.
    ASSERT_TRUE(waitUntil([&] { return read(element) == le32({33, 44}); }));
    device->clearLog();
    EXPECT_EQ(read(element), le32({33, 44}));
    EXPECT_EQ(read(whole), le32({42}));
    // A new list replaces the old one at once.
    driver->setSessionCommand({driverCommand("REAL0:RealTag", CommunicatorCommand::DWordType)});
    // RealTag is never read by a command here, so its value can get into the cache only through
    // the new list.
    ASSERT_TRUE(waitUntil([&] {
        QByteArray value;
        return driver->worker()->cacheValue(LgxDataCache::keyFrom("REALTAG", 1), value);
    }));
}

// -- misbehaviour ---------------------------------------------------------------------

TEST_F(LogixDriverTest, AnUnknownTagFailsAndTheNextGoodOneIsRead)
{
    // With no retries a refused tag costs one attempt, and the result of each access stands by
    // itself.
    ASSERT_NO_FATAL_FAILURE(startCompact(0));
    ASSERT_TRUE(device->set("DintTag", 0, {7}));
    const CommunicatorCommand unknown = driverCommand("DINT0:NoSuchTag", CommunicatorCommand::DWordType);
    EXPECT_TRUE(read(unknown).isEmpty());
    EXPECT_TRUE(driver->hasError());
    // Only the start is compared: the command and the kind of error are the driver's own text,
    // while the rest depends on the target's reply.
    EXPECT_TRUE(driver->getLastError().startsWith("read DINT0:NoSuchTag> AB error")) << qPrintable(driver->getLastError());
    EXPECT_FALSE(write(unknown, le32({1})));
    EXPECT_TRUE(driver->getLastError().startsWith("write DINT0:NoSuchTag> ")) << qPrintable(driver->getLastError());
    // A refusal concerns one tag, so the next command must work and clear the error the refusals
    // left.
    EXPECT_EQ(read(driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType)), le32({7}));
    EXPECT_FALSE(driver->hasError());
    // One accepted connection for all the accesses shows that a refused tag does not make the
    // worker reconnect.
    EXPECT_EQ(device->acceptedConnections(), 1);
}

// The worker opens its connection and reads within its own time-out at
// each step, but not within the pipe's (1.5 times it) for all three.
TEST_F(LogixDriverTest, AWorkerThatDoesNotAnswerInTimeIsAnErrorAndItsLateReplyNoValue)
{
    ASSERT_NO_FATAL_FAILURE(startCompact(3));
    ASSERT_TRUE(device->set("DintTag", 0, {11}));
    ASSERT_TRUE(device->set("IntTag", 0, {22}));
    // Each step is held back 400 ms, less than the worker's own 500 ms, so none of them fails by
    // itself. The three together take 1200 ms, more than the 750 ms the pipe waits.
    for (const char *kind : {"register", "forward_open", "read_tag"})
        ASSERT_TRUE(device->fault("slow", 1, QJsonObject{{"on", kind}, {"ms", timeoutMs * 4 / 5}}));
    QElapsedTimer waited;
    waited.start();
    // The first access has to register, open the connection and read, so it meets all three
    // delays.
    EXPECT_TRUE(read(driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType)).isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), "read DINT0:DintTag> worker no response");
    // Not tried again: one pipe time-out, not four.
    EXPECT_LT(waited.elapsed(), 3 * timeoutMs);
    // The reply to the timed-out read comes late; the next read is answered
    // with its own value, never with that one, and at its first attempt.
    link->station.retry = 0;
    // Retries are off from here, so a late reply taken for this read's own could not be covered up
    // by a second attempt.
    ASSERT_EQ(link->channel.getRetryTimes(), 0);
    // The tags hold different values, 11 and 22, so a mix-up would show: 22 as a little-endian
    // word is 16 00.
    EXPECT_EQ(read(driverCommand("INT0:IntTag", CommunicatorCommand::WordType)).toHex(), QByteArray("1600"));
    EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
}

TEST_F(LogixDriverTest, ASilentTargetGivesNoValueThenValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(startCompact());
    ASSERT_TRUE(device->set("DintTag", 0, {5}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // Connects and opens the session first, so the silence that follows meets an established
    // connection and a plain tag read.
    ASSERT_EQ(read(dint), le32({5}));
    ASSERT_TRUE(device->fault("silence", 2, QJsonObject{{"on", "read_tag"}}));
    EXPECT_TRUE(read(dint).isEmpty());
    EXPECT_TRUE(driver->hasError());
    // The value changes while the target is silent; a 5 after this point would be a value from
    // before the failure.
    ASSERT_TRUE(device->set("DintTag", 0, {6}));
    EXPECT_TRUE(readsResume(*driver, link->channel, dint, le32({6})));
}

// A tag the target leaves unanswered fails as the device's failure, with
// "did not answer", not as a refusal: the link judges it beside the
// station's other answers. The driver stays connected and its listed tags
// come from the cache, fresh.
TEST_F(LogixDriverTest, ATagLeftUnansweredFailsAsNoAnswerBesideFreshTags)
{
    ASSERT_NO_FATAL_FAILURE(startCompact(0));
    ASSERT_TRUE(device->set("DintTag", 0, {5}));
    ASSERT_TRUE(device->set("IntTag", 0, {6}));
    const CommunicatorCommand silent = driverCommand("INT0:IntTag", CommunicatorCommand::WordType);
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // Both tags are listed, so the worker keeps polling them, and one can go silent while the
    // other is still answered.
    driver->setSessionCommand({silent, dint});
    ASSERT_EQ(read(silent).toHex(), QByteArray("0600"));
    // The tag's symbol segment in its requests.
    const QByteArray segment = QByteArray("\x91\x06") + "INTTAG";
    // The fault matches request bytes, so it hits this tag alone. The length byte 06 in the
    // pattern matters: DINTTAG also contains the letters INTTAG, but its segment carries 07.
    ASSERT_TRUE(device->fault("silence", 1000, QJsonObject{{"match", QString::fromLatin1(segment.toHex())}}));
    // The cache may still answer with the last good value until the worker's next poll of the tag
    // goes unanswered, so the read is repeated until it fails.
    ASSERT_TRUE(waitUntil([&] { return read(silent).isEmpty(); }));
    EXPECT_EQ(driver->getLastError(), "read INT0:IntTag> did not answer");
    // The kind matters as well as the text, since the link judges an unanswered tag by it and not
    // by the words.
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    EXPECT_TRUE(driver->isConnected(&link->channel));
    // A new value, not the earlier 5, proves that the other tag is still being polled and not
    // merely remembered.
    ASSERT_TRUE(device->set("DintTag", 0, {7}));
    EXPECT_TRUE(waitUntil([&] { return read(dint) == le32({7}); }));
    EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
    EXPECT_TRUE(driver->isConnected(&link->channel));
}

// A tag read past the cache that the target leaves unanswered is asked
// once, whatever the retries: each would cost another time-out, and the
// next poll asks it again.
TEST_F(LogixDriverTest, AnUnlistedTagLeftUnansweredIsAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(startCompact(3));
    ASSERT_TRUE(device->set("DintTag", 0, {5}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // SintTag is deliberately not in the list, so its read cannot be answered from the cache and
    // goes to the target as a direct request.
    driver->setSessionCommand({dint});
    ASSERT_EQ(read(dint), le32({5}));
    // The tag's symbol segment, padded to even, in its requests.
    const QByteArray segment = QByteArray("\x91\x07") + QByteArray("SINTTAG\0", 8);
    ASSERT_TRUE(device->fault("silence", 1000, QJsonObject{{"match", QString::fromLatin1(segment.toHex())}}));
    // Cleared after the fault is set and before the read, so the requests counted below belong to
    // this one access.
    device->clearLog();
    EXPECT_TRUE(read(driverCommand("SINT0:SintTag", CommunicatorCommand::ByteType)).isEmpty());
    EXPECT_EQ(driver->getLastError(), "read SINT0:SintTag> did not answer");
    // The request given up on may still be on its way to the target.
    const auto asked = [&] { return device->requests().filter(QString::fromLatin1(segment.toHex())).size(); };
    // First waits until the request has shown up in the log; without that the exact count below
    // could be taken too early and find none.
    EXPECT_TRUE(waitUntil([&] { return asked() >= 1; }, ResumeWaitMs));
    // The link allows three retries, so a driver that tried again would log up to four requests.
    EXPECT_EQ(asked(), 1);
    // An unanswered tag must not put the worker itself into error, because then the listed tags
    // would fail with it.
    EXPECT_FALSE(driver->worker()->hasErr());
    EXPECT_TRUE(driver->isConnected(&link->channel));
    EXPECT_EQ(read(dint), le32({5}));
}

// The driver's connected state is its worker's connection (the link's
// channel stays closed): the link paces a target that is gone.
TEST_F(LogixDriverTest, AfterARestartOfTheTargetValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(startMicro800());
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // With a list the worker polls by itself, so it notices the loss of the target without any
    // command being sent.
    driver->setSessionCommand({dint});
    ASSERT_EQ(read(dint), le32({1}));
    EXPECT_TRUE(driver->isConnected(&link->channel));
    // The link's own channel is closed although values arrive, which is why the connected state
    // has to come from the worker.
    EXPECT_FALSE(link->channel.isConnected());
    // Kept before the target stops, because the new one must listen on the same port: the driver
    // is told of no address change.
    const quint16 port = device->tcpPort();
    device->stop();
    // Once the worker knows the target is gone, no cached value is shown.
    ASSERT_TRUE(waitUntil([&] { return driver->worker()->hasErr(); }));
    // The cache still received a 1 before the loss; an empty read shows that a worker in error
    // hides it.
    EXPECT_TRUE(read(dint).isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_FALSE(driver->isConnected(&link->channel));
    device = std::make_unique<ScriptedDevice>("eip/eipdevice.py", QStringList{"--tcp", QString::number(port)});
    ASSERT_TRUE(device->startTcp()) << qPrintable(device->lastError());
    ASSERT_TRUE(device->set("DintTag", 0, {2}));
    // The driver may reach the new device before the test has set it.
    EXPECT_TRUE(readsResume(*driver, link->channel, dint, le32({2}), ResumeWaitMs, {le32({0})}));
    EXPECT_TRUE(driver->isConnected(&link->channel));
}

TEST_F(LogixDriverTest, AnAddressChangeMovesToTheSecondTarget)
{
    ASSERT_NO_FATAL_FAILURE(startCompact());
    ScriptedDevice second("eip/eipdevice.py");
    ASSERT_TRUE(second.startTcp()) << qPrintable(second.lastError());
    // The same tag holds different values in the two targets, so each value read tells which of
    // them it came from.
    ASSERT_TRUE(device->set("DintTag", 0, {100}));
    ASSERT_TRUE(second.set("DintTag", 0, {200}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    driver->setSessionCommand({dint});
    // Makes the worker and gets a value from the first target, so there is something old that the
    // change has to get rid of.
    ASSERT_EQ(read(dint), le32({100}));
    link->device.setSocketData({{"127.0.0.1", QString::number(link->device.port())},
                                {"127.0.0.1", QString::number(second.tcpPort())}});
    // Both entries have the same host and differ in port. The index must be moved before the
    // driver is told, since it is the current entry that the worker should change to.
    link->device.setCurrentIPIndex(1);
    ASSERT_TRUE(driver->deviceSettingChanged(&link->device)) << qPrintable(driver->getLastError());
    // The cache was cleared with the change: the first target's value is
    // never shown again.
    EXPECT_TRUE(readsResume(*driver, link->channel, dint, le32({200})));
    // The value alone could not show a new connection was made, so the second target's count is
    // checked as well.
    EXPECT_GE(second.acceptedConnections(), 1);
}

TEST_F(LogixDriverTest, AnAddressChangeBeforeTheFirstAccessReachesTheNewWorkerFirst)
{
    ASSERT_NO_FATAL_FAILURE(startMicro800());
    ScriptedDevice second("eip/eipdevice.py");
    ASSERT_TRUE(second.startTcp()) << qPrintable(second.lastError());
    ASSERT_TRUE(device->set("DintTag", 0, {100}));
    ASSERT_TRUE(second.set("DintTag", 0, {200}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    // A copy: the link's own setting goes on naming the first target, so the access can reach the
    // second one only if the driver kept the address handed to it.
    DeviceSetting moved = link->device;
    moved.setSocketData({{"127.0.0.1", QString::number(second.tcpPort())}});
    // There is no worker yet, so the address is held until the first access makes one, and the
    // session list given next is held with it.
    ASSERT_TRUE(driver->deviceSettingChanged(&moved));
    driver->setSessionCommand({dint});
    EXPECT_EQ(read(dint), le32({200})) << qPrintable(driver->getLastError());
    // The worker must get the new address before it connects; a single connection to the first
    // target would mean it started on the old one.
    EXPECT_EQ(device->acceptedConnections(), 0);
}

// -- threads ---------------------------------------------------------------------

// A session thread the system refuses: every access fails with the cause,
// sends nothing, and within a second of a refusal makes no worker (nor its
// pipes) again; once the system gives the thread, reads resume.
TEST_F(LogixDriverTest, ARefusedSessionThreadIsToldAndAskedForAtMostOnceASecond)
{
    ASSERT_NO_FATAL_FAILURE(start<CountingCompactLogix>(compactRows));
    // The cast is valid because start was given this very type; the fixture holds the driver by
    // its base class, which has no counter.
    const auto &counting = static_cast<const CountingCompactLogix &>(*driver);
    ASSERT_TRUE(device->set("DintTag", 0, {7}));
    const CommunicatorCommand dint = driverCommand("DINT0:DintTag", CommunicatorCommand::DWordType);
    std::atomic<int> asked{0};
    // The hook stands in for the system's answer: a nonzero errno refuses the start. It holds a
    // reference to asked, so it has to be cleared before this test ends.
    ThreadStart::setRefusalForTesting([&asked](const QThread *) {
        ++asked;
        return EAGAIN;
    });
    QElapsedTimer refused;
    refused.start();
    // Twenty accesses in quick succession; each must report the cause, including those that fall
    // within the second after a refusal and ask for no thread.
    for (int access = 0; access < 20; ++access) {
        EXPECT_TRUE(read(dint).isEmpty());
        EXPECT_TRUE(driver->hasError());
        EXPECT_EQ(driver->getLastError(), "cannot start the session thread: the system allows no more threads");
    }
    // Whole seconds, rounded down, set the limit: after 2300 ms it is 1 + 2 = 3, the start at the
    // first access and one for each full second since.
    const int seconds = int(refused.elapsed() / 1000);
    // Cleared before the reads below, which otherwise could never succeed, and after the elapsed
    // time is taken, so the limit covers the refused period alone.
    ThreadStart::setRefusalForTesting({});
    EXPECT_GE(asked.load(), 1);
    EXPECT_LE(asked.load(), 1 + seconds);
    // Equal counts mean that an access within the waiting second makes no worker just to throw it
    // away again.
    EXPECT_EQ(counting.made.load(), asked.load()) << "a worker made only for a start that is tried";
    EXPECT_EQ(device->acceptedConnections(), 0);

    EXPECT_TRUE(readsResume(*driver, link->channel, dint, le32({7})));
    // The hook is gone, so asked has stopped counting; the one extra worker is the one whose
    // thread did start, and the reads after it reuse it.
    EXPECT_EQ(counting.made.load(), asked.load() + 1);
}
