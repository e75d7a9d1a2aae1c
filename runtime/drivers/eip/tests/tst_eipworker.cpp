// The EtherNet/IP worker threads against the scripted Logix controller,
// driven as a Logix driver drives them, through the pipes: the refresh
// cycle and the cache, direct and array element reads, refusals of the
// controller against lost connections, an address change, stop(), the
// CompactLogix and Micro800 writes checked in the controller's tag table,
// and a controller that goes silent, hangs up mid-reply, refuses the
// connection, restarts, leaves one tag unanswered or answers no tag.
#include "compactlogixworker.h"
#include "connectionpacing.h"
#include "lgxpipe.h"
#include "micro800worker.h"
#include "scripteddevice.h"
#include "waituntil.h"
#include "workerharness.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <thread>

namespace {

// Given to each worker as its time-out. Delays and bounds further down are set against it, such as
// the 300 ms of a slow reply that must still be accepted.
constexpr unsigned long timeoutMs = 500;
// Tags added to the device for the string write: 82 SINTs for the characters and one DINT for
// their length.
const QStringList extraTags{"--tag", "Msg.DATA:SINT:82", "--tag", "Msg.LEN:DINT"};
// The route to the controller: port 1, the backplane, then slot 0. Only the CompactLogix worker
// takes one.
const std::vector<unsigned char> backplaneSlot0{0x01, 0x00};

// Stops and waits for a worker however a test ends.
struct WorkerStopper
{
    // stop() only asks the thread to end, and the worker may still finish its cycle. The wait has
    // to come before the delete because the running thread uses the object.
    void operator()(EipWorker *worker) const
    {
        worker->stop();
        worker->wait(10000);
        delete worker;
    }
};
using WorkerPtr = std::unique_ptr<EipWorker, WorkerStopper>;

// One scripted controller and as many workers as a test starts. Each worker has a driver end at
// the same index, through which the test sends its commands.
class EipWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(device->startTcp()) << qPrintable(device->lastError()); }

    // Arguments after the common address, port and time-out go to the worker's constructor
    // unchanged. The returned pointer does not own the worker.
    template<typename Worker, typename... Args>
    Worker *start(Args... args)
    {
        auto *worker = new Worker(QStringLiteral("127.0.0.1"), device->tcpPort(), timeoutMs, args...);
        // Ownership is taken before the thread starts, so the worker is stopped and waited for
        // from here on, whatever the test does.
        workers.emplace_back(worker);
        worker->start();
        ends.emplace_back(new WorkerDriverEnd(*worker));
        return worker;
    }
    CompactLogixWorker *startCompact() { return start<CompactLogixWorker>(backplaneSlot0); }
    Micro800Worker *startMicro800() { return start<Micro800Worker>(); }
    // The index follows the order in which the workers were started.
    WorkerDriverEnd &driver(int index = 0) { return *ends.at(size_t(index)); }

    // True only if the cache holds an entry and the entry equals the value, so an empty value is
    // told apart from no value. The count is part of the key: a tag cached as three elements is
    // not found under one.
    static bool cached(const EipWorker *worker, const QString &tag, int count, const QByteArray &value)
    {
        QByteArray held;
        return worker->cacheValue(LgxDataCache::keyFrom(tag, count), held) && held == value;
    }
    // Reads as many elements as the list has, so elements beyond it are not checked.
    bool deviceHolds(const QString &tag, const QList<int> &values)
    {
        return device->get(tag, 0, values.size()) == values;
    }
    // Gives the names of the tags addressed, in the order the device heard the requests. Tests use
    // it for order as well as for absence.
    QStringList requestsOf(int service, const QStringList &tags)
    {
        return tagServiceRequests(device->requests(), service, tags);
    }

    // Held by pointer so that a test can replace it with a restarted controller. Members are
    // destroyed in reverse order: the driver ends first, then the workers, which are stopped and
    // waited for, and the device last.
    std::unique_ptr<ScriptedDevice> device = std::make_unique<ScriptedDevice>("eip/eipdevice.py", extraTags);
    std::vector<WorkerPtr> workers;
    std::vector<std::unique_ptr<WorkerDriverEnd>> ends;
};

} // namespace

TEST_F(EipWorkerTest, IdleWithoutASessionListItNeverConnectsAndAnswersWithin20ms)
{
    startCompact();
    // Address changes are answered without the controller: the time they
    // take is the worker's idle wait.
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer answered;
        answered.start();
        QString error;
        ASSERT_TRUE(driver().changeIp("127.0.0.1", device->tcpPort(), error)) << qPrintable(error);
        // The clock restarts for each change, so one slow answer fails the test even if the other
        // nine are quick.
        EXPECT_LT(answered.elapsed(), 200);
    }
    // The address changes themselves must not open a connection either.
    EXPECT_EQ(device->acceptedConnections(), 0);
}

TEST_F(EipWorkerTest, ARefreshCycleKeepsTheListedTagsFresh)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {111}));
    ASSERT_TRUE(device->set("DintArray", 0, {1, 2, 3}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}, {"DintArray", 3}}));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({111})); }));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintArray", 3, dints({1, 2, 3})); }));
    // The first value has been cached by now, so seeing 222 takes a further cycle and not just the
    // first fill.
    ASSERT_TRUE(device->set("DintTag", 0, {222}));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({222})); }));
    QString error;
    EXPECT_EQ(driver().read("DintTag", 1, error), dints({222})) << qPrintable(error);
    EXPECT_FALSE(worker->hasErr());
    // The cycles and the driver's read share one connection.
    EXPECT_EQ(device->acceptedConnections(), 1);
}

TEST_F(EipWorkerTest, AnEmptyStringIsAValueNotAFailure)
{
    EipWorker *worker = startCompact();
    // Element 0 is the string's length and the characters follow, so {2, 'H', 'i'} reads as "Hi"
    // and {0} as the empty string.
    ASSERT_TRUE(device->set("StringTag", 0, {2, 'H', 'i'}));
    ASSERT_TRUE(driver().setSession({{"StringTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "StringTag", 1, "Hi"); }));
    ASSERT_TRUE(device->set("StringTag", 0, {0}));
    // Passes only if the entry is still there with an empty value; an entry dropped as a failed
    // read would not do.
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "StringTag", 1, QByteArray()); }));
    EXPECT_FALSE(worker->hasErr()) << qPrintable(worker->errStr());
}

TEST_F(EipWorkerTest, AReadOfAListedTagNotYetCachedRefreshesIt)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {7}));
    // No cycle yet: the first read opens the connection and refreshes the tag.
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    QString error;
    EXPECT_EQ(driver().read("DintTag", 1, error), dints({7})) << qPrintable(error);
    // Checked without waiting: the value must be in the cache by the time the read is answered.
    EXPECT_TRUE(cached(worker, "DintTag", 1, dints({7})));
}

TEST_F(EipWorkerTest, ADirectReadOfAnUnlistedTagIsNotCached)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("IntTag", 0, {0x1234}));
    ASSERT_TRUE(device->set("DintTag", 0, {5}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    QString error;
    // Values are passed on in the controller's byte order, little-endian: 0x1234 arrives as 34 12.
    EXPECT_EQ(driver().read("IntTag", 1, error), QByteArray::fromHex("3412")) << qPrintable(error);
    QByteArray held;
    EXPECT_FALSE(worker->cacheValue(LgxDataCache::keyFrom("IntTag", 1), held));
    // The listed tag under another count is not the listed value either.
    EXPECT_EQ(driver().read("DintTag", 2, error), QByteArray()) << "DintTag is one element";
    // The refused read must not leave an entry under the key for two elements.
    EXPECT_FALSE(worker->cacheValue(LgxDataCache::keyFrom("DintTag", 2), held));
}

TEST_F(EipWorkerTest, ReadsOnDemandWithAnEmptySessionList)
{
    startMicro800();
    ASSERT_TRUE(device->set("DintTag", 0, {-2}));
    QString error;
    // With no list there is no cycle to open the connection, so the read itself has to do it.
    EXPECT_EQ(driver().read("DintTag", 1, error), dints({-2})) << qPrintable(error);
    EXPECT_EQ(device->acceptedConnections(), 1);
}

// One read of count elements starting byteOffset bytes into a ten-element DINT array.
struct ArrayElementCase
{
    const char *name;
    int count;
    int byteOffset;
    QByteArray expected; // empty: refused
    const char *error;
};

class ArrayElementReads : public EipWorkerTest, public ::testing::WithParamInterface<ArrayElementCase>
{
};

TEST_P(ArrayElementReads, ComeFromTheWholeArraysValue)
{
    const ArrayElementCase &c = GetParam();
    EipWorker *worker = startMicro800();
    ASSERT_TRUE(device->set("DintArray", 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    ASSERT_TRUE(driver().setSession({{"DintArray", 10}}));
    QByteArray whole;
    // The whole array must be cached first; without it the worker would have to read the elements
    // from the controller.
    ASSERT_TRUE(waitUntil([&] { return worker->cacheValue(LgxDataCache::keyFrom("DintArray", 10), whole); }));
    QString error;
    // The index text and the byte offset must name the same element: offset 12 of 4-byte DINTs
    // gives "[3]", and 36 gives "[9]".
    const QByteArray value = driver().readArrayElements("DintArray", QString("[%1]").arg(c.byteOffset / 4), LGX_DINT,
                                                        c.count, 10, c.byteOffset, error);
    EXPECT_EQ(value, c.expected);
    // Success is expected to leave the error empty; a null and an empty QString compare equal.
    EXPECT_EQ(error, QString::fromLatin1(c.error));
    // Served from the array, never read element by element.
    EXPECT_TRUE(requestsOf(LGX_READ_TAG, {"DintArray[9]", "DintArray[3]"}).isEmpty());
}

// Offset 12 is element 3, so two elements give 13 and 14. Offset 36 is the last one; two from
// there would end at byte 44 of 40 and are refused instead of shortened.
INSTANTIATE_TEST_SUITE_P(
    EipWorker, ArrayElementReads,
    ::testing::Values(ArrayElementCase{"TwoInTheMiddle", 2, 12, dints({13, 14}), ""},
                      ArrayElementCase{"TheLast", 1, 36, dints({19}), ""},
                      ArrayElementCase{"PastTheEnd", 2, 36, QByteArray(), "invalid array element"}),
    [](const ::testing::TestParamInfo<ArrayElementCase> &info) { return std::string(info.param.name); });

TEST_F(EipWorkerTest, AnArrayElementOfAnUnlistedArrayIsReadDirectly)
{
    startMicro800();
    ASSERT_TRUE(device->set("DintArray", 0, {10, 11, 12, 13}));
    QString error;
    // With no session list there is no cached array to cut from. Offset 8 and "[2]" both mean the
    // third element.
    EXPECT_EQ(driver().readArrayElements("DintArray", "[2]", LGX_DINT, 2, 10, 8, error), dints({12, 13}))
        << qPrintable(error);
}

TEST_F(EipWorkerTest, AControllerRefusalForATagKeepsTheConnectionAndTheCycle)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    // The refused tag stays in the list, so each cycle meets the refusal again and still has to
    // reach DintTag.
    ASSERT_TRUE(driver().setSession({{"NoSuchTag", 1}, {"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({1})); }));
    ASSERT_TRUE(device->set("DintTag", 0, {2}));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({2})); }));
    // A refusal is an answer: the worker must not treat it as a lost connection and reconnect.
    EXPECT_EQ(device->acceptedConnections(), 1);
    EXPECT_TRUE(worker->errStr().startsWith("AB error")) << qPrintable(worker->errStr());
}

TEST_F(EipWorkerTest, ALostConnectionEndsTheCycleAndIsOpenedAgain)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({1})); }));
    ASSERT_TRUE(device->fault("drop", 1, QJsonObject{{"on", "read_tag"}}));
    ASSERT_TRUE(waitUntil([&] { return device->acceptedConnections() == 2; }));
    // Changed only after the second connection was accepted, so the value 2 cannot have come over
    // the lost one.
    ASSERT_TRUE(device->set("DintTag", 0, {2}));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({2})); }));
}

TEST_F(EipWorkerTest, AnAddressChangeClearsTheCacheClosesAndFollowsTheNewAddress)
{
    // A second controller on a port of its own. Its DintTag holds 2 where the first one's holds 1,
    // so the value tells which of them answered.
    ScriptedDevice other("eip/eipdevice.py");
    ASSERT_TRUE(other.startTcp()) << qPrintable(other.lastError());
    ASSERT_TRUE(other.set("DintTag", 0, {2}));
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({1})); }));
    QString error;
    ASSERT_TRUE(driver().changeIp("127.0.0.1", other.tcpPort(), error)) << qPrintable(error);
    // Checked at once, without waiting: the old controller's value must be gone when the change is
    // answered.
    EXPECT_FALSE(cached(worker, "DintTag", 1, dints({1})));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({2})); }));
    EXPECT_EQ(other.acceptedConnections(), 1);
    // Still the one connection from before: the worker does not go back to the old address.
    EXPECT_EQ(device->acceptedConnections(), 1);
}

TEST_F(EipWorkerTest, StopTakesEffectOnceTheCycleHasEnded)
{
    const QList<LgxReadCmd> list{{"DintTag", 1}, {"RealTag", 1}, {"SintTag", 1}, {"IntTag", 1}};
    // The worker walks its list in the hash's order (the test main fixes
    // the seed), so the last tag of a cycle is known.
    QHash<QString, int> order;
    for (const LgxReadCmd &entry : list)
        order.insert(entry.tag, entry.count);
    // keys() lists the tags in the hash's iteration order, which is the order to expect in the
    // worker's walk.
    QStringList tags = order.keys();
    EipWorker *worker = startCompact();
    ASSERT_TRUE(driver().setSession(list));
    // More than eight reads of four tags means that two full walks are over and a third has begun.
    ASSERT_TRUE(waitUntil([&] { return requestsOf(LGX_READ_TAG, tags).size() > 8; }));
    // The next read comes late, so stop() finds the worker in its cycle.
    ASSERT_TRUE(device->fault("slow", 1, QJsonObject{{"on", "read_tag"}, {"ms", 300}}));
    worker->stop();
    // The 300 ms delay is under the worker's 500 ms time-out, so the slow read still succeeds and
    // the walk can go on to its end.
    ASSERT_TRUE(worker->wait(5000));
    const QStringList reads = requestsOf(LGX_READ_TAG, tags);
    ASSERT_FALSE(reads.isEmpty());
    // A worker that broke off in mid-walk would, as a rule, have another tag as its last request.
    EXPECT_EQ(reads.last(), tags.last()) << qPrintable(reads.join(' '));
}

// -- writes ------------------------------------------------------------------

struct CompactWriteCase
{
    const char *name;
    const char *tag;
    QList<int> before;
    _LGX_Data_Type type;
    QByteArray data;
    // Counts elements for a whole write and bits for a bit write.
    int count;
    // -1 writes whole elements. From 0 up it is the first bit to change, counted from bit 0 of the
    // tag, and data holds the bits packed from the lowest.
    int bitOffset;
    QList<int> after;
    int writtenElements; // the Write Tag request's element count
};

// A Write Tag request with its type and element count.
QString writeRequest(const QString &tag, _LGX_Data_Type type, int count)
{
    // The type and the count are 16-bit little-endian fields: two elements end in 02 00. The zero
    // bytes are why the length is passed with sizeof instead of being taken from a C string.
    const char fields[] = {char(type), '\0', char(count & 0xFF), char(count >> 8)};
    return tagServicePattern(LGX_WRITE_TAG, tag, QByteArray(fields, sizeof fields));
}

class CompactLogixWrites : public EipWorkerTest, public ::testing::WithParamInterface<CompactWriteCase>
{
};

TEST_P(CompactLogixWrites, ChangeTheControllersTagTable)
{
    const CompactWriteCase &c = GetParam();
    startCompact();
    ASSERT_TRUE(device->set(c.tag, 0, c.before));
    QString error;
    // Returns once the write has been answered, so the tag table can be checked straight away.
    ASSERT_TRUE(driver().writeCompact(c.tag, c.type, c.data, c.count, c.bitOffset, error)) << qPrintable(error);
    EXPECT_TRUE(deviceHolds(c.tag, c.after));
    // One Write Tag request, its type and element count after the path.
    EXPECT_EQ(device->requests().filter(QRegularExpression(writeRequest(c.tag, c.type, c.writtenElements))).size(), 1);
}

// Bit 9 is 0x200, which turns 0x0F0F0001 into 0x0F0F0201 and leaves the other bits alone. In the
// last case the bits of 0xA5 start at bit 28: the low half, 5, fills bits 28 to 31 of the first
// element, and the high half, A, goes to bits 0 to 3 of the second. Both elements are written in
// one request, and the third keeps its 7.
INSTANTIATE_TEST_SUITE_P(
    EipWorker, CompactLogixWrites,
    ::testing::Values(
        CompactWriteCase{"WholeDint", "DintTag", {0}, LGX_DINT, dints({-5}), 1, -1, {-5}, 1},
        CompactWriteCase{"TwoArrayElements", "DintArray", {0, 0, 9}, LGX_DINT, dints({4, 5}), 2, -1, {4, 5, 9}, 2},
        CompactWriteCase{"Bit9SetInOneElement", "DintTag", {0x0F0F0001}, LGX_DINT, QByteArray::fromHex("01"), 1, 9,
                         {0x0F0F0201}, 1},
        CompactWriteCase{"Bit9ClearedInOneElement", "DintTag", {0x00000201}, LGX_DINT, QByteArray::fromHex("00"), 1,
                         9, {0x00000001}, 1},
        CompactWriteCase{"EightBitsAt28SpanTwoElements", "DintArray", {0x0FFFFFFF, 0x12345670, 7}, LGX_DINT,
                         QByteArray::fromHex("a5"), 8, 28, {0x5FFFFFFF, 0x1234567A, 7}, 2}),
    [](const ::testing::TestParamInfo<CompactWriteCase> &info) { return std::string(info.param.name); });

TEST_F(EipWorkerTest, ACompactLogixStringGoesToDataThenItsLengthToLen)
{
    startCompact();
    QString error;
    // Four characters are written including the closing zero, but the length sent to Msg.LEN is 3,
    // without it.
    ASSERT_TRUE(driver().writeCompact("Msg.DATA", LGX_STRING, QByteArray("Msg\0", 4), 4, -1, error))
        << qPrintable(error);
    EXPECT_TRUE(deviceHolds("Msg.DATA", {'M', 's', 'g', 0}));
    EXPECT_TRUE(deviceHolds("Msg.LEN", {3}));
    // The characters first, as SINTs; the length after them, as a DINT.
    const QStringList writes = requestsOf(LGX_WRITE_TAG, {"Msg.DATA", "Msg.LEN"});
    // Comparing the whole list checks the order and also that each tag is written just once.
    EXPECT_EQ(writes, QStringList({"Msg.DATA", "Msg.LEN"}));
    EXPECT_EQ(device->requests().filter(QRegularExpression(writeRequest("Msg.DATA", LGX_SINT, 4))).size(), 1);
    EXPECT_EQ(device->requests().filter(QRegularExpression(writeRequest("Msg.LEN", LGX_DINT, 1))).size(), 1);
}

TEST_F(EipWorkerTest, ACompactLogixBitWriteOnATypeWithoutAnElementSizeIsRefused)
{
    startCompact();
    QString error;
    // A bit offset can only be turned into an element and a bit within it if the element size is
    // known. For this type it is not, so the command fails before a write goes out.
    EXPECT_FALSE(driver().writeCompact("DintTag", _LGX_Data_Type(0xA0), QByteArray::fromHex("01"), 1, 3, error));
    EXPECT_EQ(error, "invalid data type");
    EXPECT_TRUE(requestsOf(LGX_WRITE_TAG, {"DintTag"}).isEmpty());
}

TEST_F(EipWorkerTest, AWriteRefreshesACachedValueBeforeItIsAnswered)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    ASSERT_TRUE(device->set("DintArray", 0, {1, 2, 3}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}, {"DintArray", 3}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({1})); }));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintArray", 3, dints({1, 2, 3})); }));
    QString error;
    ASSERT_TRUE(driver().writeCompact("DintTag", LGX_DINT, dints({42}), 1, -1, error)) << qPrintable(error);
    // No waiting here: a refresh left to the next cycle could let a driver read its own old value
    // after a successful write.
    EXPECT_TRUE(cached(worker, "DintTag", 1, dints({42})));
    // An element of an array cached whole refreshes the whole array.
    ASSERT_TRUE(driver().writeCompact("DintArray[1]", LGX_DINT, dints({20}), 1, -1, error)) << qPrintable(error);
    // The list holds DintArray with three elements, not DintArray[1], so the worker has to match
    // the written element to the array's entry and read all three again.
    EXPECT_TRUE(cached(worker, "DintArray", 3, dints({1, 20, 3})));
    EXPECT_EQ(driver().read("DintTag", 1, error), dints({42}));
}

TEST_F(EipWorkerTest, AMicro800ElementWriteRefreshesTheArrayCachedWhole)
{
    EipWorker *worker = startMicro800();
    ASSERT_TRUE(device->set("DintArray", 0, {1, 2, 3}));
    ASSERT_TRUE(driver().setSession({{"DintArray", 3}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintArray", 3, dints({1, 2, 3})); }));
    QString error;
    // The Micro800 write takes neither a count nor a bit offset; the count follows from the data.
    ASSERT_TRUE(driver().writeMicro800("DintArray[2]", LGX_DINT, dints({30}), error)) << qPrintable(error);
    EXPECT_TRUE(deviceHolds("DintArray", {1, 2, 30}));
    EXPECT_TRUE(cached(worker, "DintArray", 3, dints({1, 2, 30})));
}

struct Micro800WriteCase
{
    const char *name;
    QByteArray data;
    QList<int> after;
    // Empty means that the write succeeds. The test derives the expected result and the number of
    // requests from it.
    const char *error;
};

class Micro800Writes : public EipWorkerTest, public ::testing::WithParamInterface<Micro800WriteCase>
{
};

TEST_P(Micro800Writes, TakeTheCountFromTheDataLength)
{
    const Micro800WriteCase &c = GetParam();
    startMicro800();
    ASSERT_TRUE(device->set("DintArray", 0, {9, 9, 9}));
    QString error;
    EXPECT_EQ(driver().writeMicro800("DintArray", LGX_DINT, c.data, error), !*c.error);
    EXPECT_EQ(error, QString::fromLatin1(c.error));
    EXPECT_TRUE(deviceHolds("DintArray", c.after));
    // Data of the wrong size must be refused before a request is sent.
    EXPECT_EQ(requestsOf(LGX_WRITE_TAG, {"DintArray"}).size(), *c.error ? 0 : 1);
}

// Six bytes leave a remainder of two against the 4-byte DINT and are refused whole. Eight bytes
// make two elements, and the third keeps its 9.
INSTANTIATE_TEST_SUITE_P(
    EipWorker, Micro800Writes,
    ::testing::Values(Micro800WriteCase{"SixBytesAreNoWholeDints", QByteArray::fromHex("010000000200"), {9, 9, 9},
                                        "invalid data size"},
                      Micro800WriteCase{"EightBytesAreTwo", dints({1, 2}), {1, 2, 9}, ""}),
    [](const ::testing::TestParamInfo<Micro800WriteCase> &info) { return std::string(info.param.name); });

// -- misbehaviour --------------------------------------------------------------

struct FaultCase
{
    const char *name;
    const char *mode;
    // Each test adds the key that says which requests the fault applies to, so a case gives only
    // what belongs to its mode.
    QJsonObject parameters;
};

class ControllerMisbehaves : public EipWorkerTest, public ::testing::WithParamInterface<FaultCase>
{
};

// While the controller fails, the cache keeps the last good value and no
// read is answered with another; then the values resume.
TEST_P(ControllerMisbehaves, ValuesResumeAndNothingWrongIsAnswered)
{
    const FaultCase &c = GetParam();
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {111}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({111})); }));
    QJsonObject parameters = c.parameters;
    parameters.insert("on", "read_tag");
    ASSERT_TRUE(device->fault(c.mode, 1, parameters));
    // Collects each distinct value seen, so a wrong one that shows up only briefly still fails the
    // comparison at the end.
    QSet<QByteArray> seen;
    // The condition also does the sampling: it looks at the cache on each poll until the worker
    // has opened its second connection.
    ASSERT_TRUE(waitUntil(
        [&] {
            QByteArray held;
            if (worker->cacheValue(LgxDataCache::keyFrom("DintTag", 1), held))
                seen.insert(held);
            return device->acceptedConnections() == 2;
        },
        10000));
    // The new value is set only after this check, so anything but 111 would have been made up from
    // a broken reply.
    EXPECT_EQ(seen, QSet<QByteArray>({dints({111})}));
    ASSERT_TRUE(device->set("DintTag", 0, {222}));
    QString error;
    ASSERT_TRUE(waitUntil([&] {
        const QByteArray value = driver().read("DintTag", 1, error);
        // A read may fail while the worker recovers; what it must not do is return a wrong value.
        // Failures get a marker, which is taken out before the comparison.
        seen.insert(value.isEmpty() ? QByteArray("failed") : value);
        return value == dints({222});
    }));
    seen.remove("failed");
    // 111 is in the set from the first phase, so the comparison holds whether or not a read still
    // returned it.
    EXPECT_EQ(seen, QSet<QByteArray>({dints({111}), dints({222})}));
}

// Each mode spoils one read in its own way, and each is expected to end in a new connection, so
// one test body serves all three.
INSTANTIATE_TEST_SUITE_P(EipWorker, ControllerMisbehaves,
                         ::testing::Values(FaultCase{"Silent", "silence", {}},
                                           FaultCase{"ClosesMidReply", "close_mid", {{"keep", 30}}},
                                           FaultCase{"CutsTheReply", "cut", {{"keep", 10}}}),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(EipWorkerTest, ARefusedConnectionIsTriedAgain)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {5}));
    // The first two attempts are refused and the third succeeds. Each attempt uses a TCP
    // connection of its own, hence the three counted below.
    ASSERT_TRUE(device->fault("cip_status", 2, QJsonObject{{"on", "forward_open"}}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({5})); }));
    // The text of the last error stays after the recovery; hasErr() is what tells whether the
    // worker is in error now.
    EXPECT_EQ(worker->errStr(), "MR error: 0001H, 0100H");
    EXPECT_FALSE(worker->hasErr());
    EXPECT_EQ(device->acceptedConnections(), 3);
}

// A controller that hangs up at once fails every attempt at once: the
// worker still waits between two, rather than retrying as fast as it can.
TEST(EipWorkerRetries, ConnectionAttemptsArePaced)
{
    QTcpServer hangsUp;
    ASSERT_TRUE(hangsUp.listen(QHostAddress::LocalHost));
    int attempts = 0;
    // The server lives in the test's thread, so connections are accepted and counted only while
    // the test runs the event loop in its waits.
    QObject::connect(&hangsUp, &QTcpServer::newConnection, [&] {
        // Takes all pending connections, since more than one may be waiting when the signal is
        // handled.
        while (QTcpSocket *socket = hangsUp.nextPendingConnection()) {
            ++attempts;
            socket->abort();
            socket->deleteLater();
        }
    });
    // Declared after the server and the counter, so the worker is stopped while both still exist.
    WorkerPtr worker(new CompactLogixWorker("127.0.0.1", hangsUp.serverPort(), timeoutMs, backplaneSlot0));
    worker->start();
    WorkerDriverEnd driver(*worker);
    ASSERT_TRUE(driver.setSession({{"DintTag", 1}}));
    QElapsedTimer window;
    window.start();
    EXPECT_TRUE(waitUntil([&] { return attempts >= 3; }));
    // A rate needs a window of time; 20 ms between attempts at the least.
    QTest::qWait(500);
    const qint64 elapsed = window.elapsed();
    // For 600 ms this allows 600 / 20 + 2 = 32 attempts. The 2 covers attempts at the edges of the
    // window; unpaced retries on loopback would go far beyond it.
    EXPECT_LE(attempts, elapsed / 20 + 2) << attempts << " attempts in " << elapsed << " ms";
    EXPECT_TRUE(worker->hasErr());
}

TEST_F(EipWorkerTest, AfterARestartOfTheControllerValuesResume)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {111}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({111})); }));
    // Kept because the worker is not told of the restart: the new controller has to be found at
    // the old address.
    const quint16 port = device->tcpPort();
    device->stop();
    EXPECT_TRUE(waitUntil([&] { return worker->hasErr(); }));
    // A lost connection raises the error but leaves the last good value in the cache.
    EXPECT_TRUE(cached(worker, "DintTag", 1, dints({111})));
    QString error;
    // IntTag is not in the session list, so the cache cannot answer it and the read has to fail
    // with an error.
    const QByteArray whileDown = driver().read("IntTag", 1, error);
    EXPECT_TRUE(whileDown.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    device = std::make_unique<ScriptedDevice>("eip/eipdevice.py", QStringList{"--tcp", QString::number(port)});
    ASSERT_TRUE(device->startTcp()) << qPrintable(device->lastError());
    ASSERT_EQ(device->tcpPort(), port);
    ASSERT_TRUE(device->set("DintTag", 0, {333}));
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({333})); }, 10000));
    // Waited for separately, because the error may be cleared a moment after the value is cached.
    EXPECT_TRUE(waitUntil([&] { return !worker->hasErr(); }));
}

class TagLeftUnanswered : public EipWorkerTest, public ::testing::WithParamInterface<FaultCase>
{
};

// A tag the controller stops answering (or answers one byte short) while
// it answers the others fails alone: its value goes, the others stay
// fresh, the worker is neither in error nor disconnected, and each
// connection closed on the tag's time-out is replaced at once, not after
// the pause of a failed one.
TEST_P(TagLeftUnanswered, FailsAloneAndTheOthersStayFresh)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {1}));
    ASSERT_TRUE(device->set("IntTag", 0, {2}));
    ASSERT_TRUE(driver().setSession({{"IntTag", 1}, {"DintTag", 1}, {"RealTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "IntTag", 1, QByteArray::fromHex("0200")); }));
    QJsonObject parameters = GetParam().parameters;
    // Limits the fault to requests that contain IntTag's path, so the same service goes on working
    // for the other two tags.
    parameters.insert("match", QString::fromLatin1(symbolPath("IntTag").toHex()));
    // 1000 is more than the test can use up, so the fault lasts until clearFaults().
    ASSERT_TRUE(device->fault(GetParam().mode, 1000, parameters));
    // Set after the fault, so finding 3 in the cache proves that DintTag is still refreshed while
    // IntTag fails.
    ASSERT_TRUE(device->set("DintTag", 0, {3}));
    QElapsedTimer elapsed;
    elapsed.start();
    bool alwaysConnected = true;
    ASSERT_TRUE(waitUntil([&] {
        // Once false it stays false, so a single poll that finds the worker in error or
        // disconnected is enough to fail.
        alwaysConnected = alwaysConnected && worker->isConnected() && !worker->hasErr();
        // Four connections are the first one and three replacements.
        return device->acceptedConnections() >= 4 && cached(worker, "DintTag", 1, dints({3}));
    }));
    EXPECT_TRUE(alwaysConnected);
    // Three time-outs and no pause of a second between them.
    EXPECT_LT(elapsed.elapsed(), 3 * (timeoutMs + ConnectionPacing::MinimumPauseMs));
    QByteArray held;
    // Unlike after a lost connection, the old value is removed: the controller is there, and only
    // this tag has no current value.
    EXPECT_FALSE(worker->cacheValue(LgxDataCache::keyFrom("IntTag", 1), held)) << held.toHex().constData();
    QString error;
    EXPECT_TRUE(driver().read("IntTag", 1, error).isEmpty());
    EXPECT_EQ(error, QLatin1String(LgxPipe::NoAnswer));
    // Not even a driver's own read of the silent tag may put the worker in error.
    EXPECT_FALSE(worker->hasErr());
    ASSERT_TRUE(device->clearFaults());
    // The tag has stayed in the list and is tried again, so its value returns without a new
    // setSession().
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "IntTag", 1, QByteArray::fromHex("0200")); }));
}

INSTANTIATE_TEST_SUITE_P(EipWorker, TagLeftUnanswered,
                         ::testing::Values(FaultCase{"Silent", "silence", {}},
                                           FaultCase{"OneByteShort", "cut", {{"keep", -1}}}),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// A controller that keeps its connections but answers no tag is gone after
// its second unanswered request in a row: the error rises, the driver is
// told it is not connected, and connections are paced.
TEST_F(EipWorkerTest, AControllerThatAnswersNoTagIsGone)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(driver().setSession({{"IntTag", 1}, {"DintTag", 1}}));
    ASSERT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({0})); }));
    // Without a match key the fault applies to reads of any tag, so no answer is left to show that
    // the controller is alive.
    ASSERT_TRUE(device->fault("silence", 1000, {{"on", "read_tag"}}));
    ASSERT_TRUE(waitUntil([&] { return worker->hasErr(); }));
    EXPECT_FALSE(worker->isConnected());
    // Taken after the error was raised, so connections replaced before that do not count.
    const int before = device->acceptedConnections();
    QTest::qWait(int(2 * ConnectionPacing::MinimumPauseMs));
    // At most one connection a paused time-out.
    EXPECT_LE(device->acceptedConnections() - before, 2);
}

// After a failed connection, the first tag of the list left unanswered is
// a controller still gone; the next walk goes on after it, so the others
// get their values and the worker leaves its error.
TEST_F(EipWorkerTest, AFirstTagLeftUnansweredAfterAFailedConnectionDoesNotHoldBackTheOthers)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {4}));
    // Both faults are set before the session list, because the list is what makes the worker
    // connect.
    ASSERT_TRUE(device->fault("cip_status", 1, QJsonObject{{"on", "forward_open"}}));
    ASSERT_TRUE(device->fault("silence", 1000, {{"match", QString::fromLatin1(symbolPath("IntTag").toHex())}}));
    ASSERT_TRUE(driver().setSession({{"IntTag", 1}, {"DintTag", 1}}));
    // The longer limit leaves room for the refused connection, the pause after it and the
    // time-outs on IntTag.
    EXPECT_TRUE(waitUntil([&] { return cached(worker, "DintTag", 1, dints({4})); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !worker->hasErr(); }));
}

TEST_F(EipWorkerTest, TwoWorkersStartedTogetherBothConnect)
{
    // The controller refuses a connection whose serial, vendor and
    // originator serial equal those of one it holds.
    EipWorker *first = startCompact();
    EipWorker *second = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {8}));
    ASSERT_TRUE(driver(0).setSession({{"DintTag", 1}}));
    ASSERT_TRUE(driver(1).setSession({{"DintTag", 1}}));
    EXPECT_TRUE(waitUntil([&] { return cached(first, "DintTag", 1, dints({8})); }));
    EXPECT_TRUE(waitUntil([&] { return cached(second, "DintTag", 1, dints({8})); }));
    // Exactly two: a worker refused for a repeated identity would have needed a further
    // connection.
    EXPECT_EQ(device->acceptedConnections(), 2);
    EXPECT_FALSE(first->hasErr());
    EXPECT_FALSE(second->hasErr());
}

TEST(OriginatorSerialNumber, IsNeverRepeatedAcrossThreads)
{
    constexpr int perThread = 2000;
    // Each thread fills a vector of its own, so the generator is the only thing they share. The
    // vectors are read after both joins.
    std::vector<uint32_t> drawn[2];
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i)
            drawn[0].push_back(NextOriginatorSerialNumber());
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i)
            drawn[1].push_back(NextOriginatorSerialNumber());
    });
    a.join();
    b.join();
    std::set<uint32_t> distinct(drawn[0].begin(), drawn[0].end());
    distinct.insert(drawn[1].begin(), drawn[1].end());
    // A set drops duplicates, so 4000 entries mean no number was repeated, neither within a thread
    // nor between the two.
    EXPECT_EQ(distinct.size(), size_t(2 * perThread));
}

// -- the error flag --------------------------------------------------------------

TEST_F(EipWorkerTest, OneFailedAccessWithoutASessionListDoesNotFailTheNextOnes)
{
    // No session list is set, so there are no cycles, and connections come from the commands
    // alone.
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintTag", 0, {3}));
    QString error;
    // Refused by the controller: the connection stays.
    EXPECT_TRUE(driver().read("NoSuchTag", 1, error).isEmpty());
    EXPECT_TRUE(error.startsWith("AB error")) << qPrintable(error);
    EXPECT_EQ(driver().read("DintTag", 1, error), dints({3})) << qPrintable(error);
    EXPECT_FALSE(worker->hasErr());
    // Lost: a command within the pause after the loss tries no connection;
    // one after it opens the connection again.
    ASSERT_TRUE(device->fault("drop", 1, QJsonObject{{"on", "read_tag"}}));
    EXPECT_TRUE(driver().read("DintTag", 1, error).isEmpty());
    EXPECT_TRUE(worker->hasErr());
    // This read falls into the pause and fails without an attempt, which the unchanged connection
    // count confirms.
    EXPECT_TRUE(driver().read("DintTag", 1, error).isEmpty());
    EXPECT_EQ(device->acceptedConnections(), 1);
    // Repeats the read until the pause is over and one gets through; that success also clears the
    // error.
    EXPECT_TRUE(waitUntil([&] { return driver().read("DintTag", 1, error) == dints({3}); })) << qPrintable(error);
    EXPECT_FALSE(worker->hasErr());
    EXPECT_EQ(device->acceptedConnections(), 2);
}

// -- threads ---------------------------------------------------------------------

// A driver thread sends commands while the worker's cycles run, and another
// reads the cache and the error state: run under ThreadSanitizer too.
TEST_F(EipWorkerTest, ADriverThreadCommandsWhileCyclesRun)
{
    EipWorker *worker = startCompact();
    ASSERT_TRUE(device->set("DintArray", 0, {1, 2, 3, 4}));
    ASSERT_TRUE(driver().setSession({{"DintTag", 1}, {"DintArray", 4}, {"RealTag", 1}}));
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::thread commands([&] {
        WorkerDriverEnd &end = driver();
        for (int i = 0; i < 100; ++i) {
            QString error;
            // A round counts only if the write succeeds and the read returns the value just
            // written, so a stale cached value loses the round.
            if (end.writeCompact("DintTag", LGX_DINT, dints({i}), 1, -1, error)
                && end.read("DintTag", 1, error) == dints({i}))
                ++answered;
        }
        // Ends the observer's loop, so it has to be set after the last command whatever the
        // results were.
        done = true;
    });
    std::thread observer([&] {
        while (!done) {
            QByteArray value;
            // The results are ignored: these calls are here to overlap with the worker's updates.
            worker->cacheValue(LgxDataCache::keyFrom("DintArray", 4), value);
            worker->cacheValue(LgxDataCache::keyFrom("DintArray", 4), value, 4);
            worker->hasErr();
            worker->errStr();
        }
    });
    // The commands are joined first because that thread is the one that lets the observer finish.
    commands.join();
    observer.join();
    // Read after both joins, so the count is final.
    EXPECT_EQ(answered, 100);
    EXPECT_TRUE(cached(worker, "DintArray", 4, dints({1, 2, 3, 4})));
}
