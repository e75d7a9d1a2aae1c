#include "blockcommandwxndata.h"
#include "communicatorstatus.h"
#include "communicatorthread.h"
#include "deviceobject.h"
#include "devicesetting.h"
#include "driverplugin.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "interface.h"
#include "polltesting.h"
#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <limits>

namespace {

const CommunicatorCommand a = wordCommand(QStringLiteral("A"));
const CommunicatorCommand b = wordCommand(QStringLiteral("B"));
const CommunicatorCommand c = wordCommand(QStringLiteral("C"));

QStringList reads(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^read ")));
}

QStringList entries(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// A link whose poll thread runs against the byte-map driver, with a
// scripted stand-in for the line-protocol server marking every cycle.
class PollThreadTest : public ::testing::Test
{
protected:
    PollThreadTest() { t.link.setLineRequestServer(server); }
    ~PollThreadTest() override { t.link.closeCommunicator(); }

    // The driver's log cut into cycles, each starting with its "poll".
    QList<QStringList> cycles() const
    {
        QList<QStringList> result;
        for (const QString &entry : t.ownDriver.log()) {
            if (entry == QLatin1String("poll"))
                result.append(QStringList());
            if (!result.isEmpty())
                result.last().append(entry);
        }
        return result;
    }

    // A cycle has run to its end once the next one has begun.
    bool waitForEndedCycles(int count, int timeoutMs = 5000)
    {
        return waitUntil([this, count] { return server->cycles() > count; }, timeoutMs);
    }

    bool waitForReads(int count)
    {
        return waitUntil([this, count] { return reads(t.ownDriver.log()).size() >= count; });
    }

    void addScreenCommands(const QList<CommunicatorCommand> &commands)
    {
        for (const CommunicatorCommand &command : commands)
            t.link.readingThread()->addCommand(command, false);
    }

    TestLink t;
    ScriptedRequestServer *server = new ScriptedRequestServer(&t.ownDriver);
};

} // namespace

TEST_F(PollThreadTest, RoundRobinReadsInOrderAndForcesOnlyTheFirstRound)
{
    RecordingObserver observer({a, b, c});
    t.link.attachObserverAndCommand(&observer);
    server->script = [this](int) {
        t.ownDriver.note(t.link.isCacheReady() ? QStringLiteral("ready") : QStringLiteral("forced"));
    };
    t.link.startSession();
    ASSERT_TRUE(waitForReads(10));
    t.link.closeCommunicator();
    QCoreApplication::processEvents();

    EXPECT_EQ(reads(t.ownDriver.log()).mid(0, 7), entries({"read A", "read B", "read C", "read A", "read B",
                                                           "read C", "read A"}));
    const QList<QStringList> log = cycles();
    for (int cycle = 0; cycle < 4; ++cycle)
        EXPECT_EQ(log.at(cycle).at(1), QStringLiteral("forced")) << cycle;
    EXPECT_EQ(log.at(4).at(1), QStringLiteral("ready")) << "cleared when the index wrapped after C";

    QStringList delivered = observer.keys();
    delivered.sort();
    EXPECT_EQ(delivered, QStringList({a.stringKey(), b.stringKey(), c.stringKey()}))
        << "unchanged values are published in the first round only";
}

// Payloads, alarms and the data log read the cache while screens change:
// a new screen's session keeps what was measured, and its observers still
// get each value at its first read.
TEST_F(PollThreadTest, AScreenChangeKeepsTheMeasuredValues)
{
    t.reportStationNormal();
    t.ownDriver.setValue(QStringLiteral("A"), QByteArray("\x05\x00", 2));
    RecordingObserver first({a});
    t.link.attachObserverAndCommand(&first);
    t.link.startSession();
    ASSERT_TRUE(waitUntil([&] { return first.keys().contains(a.stringKey()); }));
    t.link.endSession();

    // What the poll thread saw at the start of each cycle of the new session.
    auto measuredAtCycleStart = std::make_shared<QList<bool>>();
    auto seenLock = std::make_shared<QMutex>();
    server->script = [this, measuredAtCycleStart, seenLock](int) {
        QMutexLocker locker(seenLock.get());
        measuredAtCycleStart->append(t.link.isMeasured(a));
    };
    RecordingObserver second({a});
    t.link.attachObserverAndCommand(&second);
    t.link.startSession();
    const bool delivered = waitUntil([&] { return second.keys().contains(a.stringKey()); });
    t.link.closeCommunicator();
    EXPECT_TRUE(delivered) << "the unchanged value reaches the new screen";
    QMutexLocker locker(seenLock.get());
    ASSERT_FALSE(measuredAtCycleStart->isEmpty());
    EXPECT_TRUE(measuredAtCycleStart->first()) << "measured before the new screen's first read";
}

// A poll thread the system refuses is told once, with its cause, and the
// link does not poll; the next session that gets a thread polls, and the
// entry goes.
TEST_F(PollThreadTest, APollThreadTheSystemRefusesIsToldAndTheNextStartPolls)
{
    TestHost host;
    RecordingObserver observer({a});
    t.link.attachObserverAndCommand(&observer);
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    t.link.startGlobalSession();
    t.link.startSession();
    ThreadStart::setRefusalForTesting({});
    QCoreApplication::processEvents();

    EXPECT_FALSE(t.link.readingThread()->isRunning());
    EXPECT_EQ(t.link.pollThreadFailure(), QStringLiteral("the system allows no more threads"));
    ASSERT_EQ(host.messageCenter().posted().size(), 1) << "told once for both sessions";
    EXPECT_EQ(host.messageCenter().posted().at(0).text,
              QStringLiteral("cannot start the poll thread of link 3: the system allows no more threads"));
    EXPECT_TRUE(reads(t.ownDriver.log()).isEmpty());

    t.link.startSession();
    EXPECT_TRUE(waitForReads(2));
    EXPECT_TRUE(t.link.pollThreadFailure().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(host.messageCenter().removed().size(), 1);
}

// A value that the new screen's session no longer polls goes with the old
// screen: nothing would renew it, and a read of it must reach the device.
TEST_F(PollThreadTest, AScreenChangeDropsTheValuesNoLongerPolled)
{
    t.reportStationNormal();
    t.ownDriver.setValue(QStringLiteral("A"), QByteArray("\x05\x00", 2));
    t.ownDriver.setValue(QStringLiteral("B"), QByteArray("\x07\x00", 2));
    RecordingObserver first({a, b});
    t.link.attachObserverAndCommand(&first);
    t.link.startSession();
    ASSERT_TRUE(waitUntil([&] { return !t.link.readCache(a).isEmpty() && !t.link.readCache(b).isEmpty(); }));
    t.link.endSession();

    RecordingObserver second({a});
    t.link.attachObserverAndCommand(&second);
    t.link.startSession();
    // Also after a read of B still under way as the session began.
    ASSERT_TRUE(waitForEndedCycles(server->cycles() + 1));
    EXPECT_EQ(t.link.readCache(a), QByteArray("\x05\x00", 2)) << "still polled";
    EXPECT_TRUE(t.link.readCache(b).isEmpty()) << "read by the old screen alone";
    t.link.closeCommunicator();
}

TEST_F(PollThreadTest, CycleServesRequestsThenAllWritesThenDueGroupsThenOneRead)
{
    ManualClock clock;
    const CommunicatorCommand w1 = wordCommand(QStringLiteral("W1"));
    const CommunicatorCommand w2 = wordCommand(QStringLiteral("W2"));
    const CommunicatorCommand w3 = wordCommand(QStringLiteral("W3"));
    PairCommandTable pairs;
    pairs.addPairCommand(w3, wordCommand(QStringLiteral("P3")));
    t.link.setPairCommandTable(pairs);
    BlockCommandWXNData data;
    data.commands = {a};
    data.priorityGroups = {{100, {wordCommand(QStringLiteral("G"))}}};
    t.link.setBlockCommandDatas(data);

    QStringList done;
    QObject context;
    QObject::connect(&t.link, &Communicator::writeDone, &context, [&done](const QString &key) { done << key; });
    // Queued within the cycle's request step, together with the group's time.
    server->script = [&](int cycle) {
        if (cycle != 2)
            return;
        t.link.writeOnly(w1, "\x01\x00");
        t.link.write(w2, "\x02\x00");
        t.link.write(w3, "\x03\x00");
        clock.advance(100);
    };
    t.link.startSession();
    ASSERT_TRUE(waitForEndedCycles(4));
    t.link.closeCommunicator();

    const QList<QStringList> log = cycles();
    EXPECT_EQ(log.at(1), entries({"poll", "read A"}));
    EXPECT_EQ(log.at(2), entries({"poll", "write W1", "write W2", "read W2", "write W3", "read P3", "read G",
                                  "read A"}));
    EXPECT_EQ(log.at(3), entries({"poll", "read A"}));
    ASSERT_TRUE(waitUntil([&done] { return done.size() == 3; }));
    EXPECT_EQ(done, QStringList({w1.stringKey(), w2.stringKey(), w3.stringKey()}));
}

TEST_F(PollThreadTest, GroupsComeDueByTheirIntervalsInAscendingOrder)
{
    constexpr qint64 start = 5000000;
    ManualClock clock(start);
    BlockCommandWXNData data;
    data.commands = {a};
    data.priorityGroups = {{1000, {wordCommand(QStringLiteral("G1000"))}},
                           {100, {wordCommand(QStringLiteral("G100"))}}};
    t.link.setBlockCommandDatas(data);
    const QMap<int, qint64> timeAtCycle{{1, start + 99}, {2, start + 100}, {3, start + 150}, {4, start + 1000}};
    server->script = [&](int cycle) {
        if (timeAtCycle.contains(cycle))
            clock.set(timeAtCycle.value(cycle));
    };
    t.link.startSession();
    ASSERT_TRUE(waitForEndedCycles(6));
    t.link.closeCommunicator();

    const QList<QStringList> log = cycles();
    EXPECT_EQ(log.at(1), entries({"poll", "read A"}));
    EXPECT_EQ(log.at(2), entries({"poll", "read G100", "read A"}));
    EXPECT_EQ(log.at(3), entries({"poll", "read A"}));
    EXPECT_EQ(log.at(4), entries({"poll", "read G100", "read G1000", "read A"}));
    EXPECT_EQ(log.at(5), entries({"poll", "read A"}));
}

TEST(PollThreadGroups, BlockDataWithoutGroupsKeepsThemWhileAMergeDropsThem)
{
    for (const bool merge : {false, true}) {
        ManualClock clock;
        TestLink t;
        auto *server = new ScriptedRequestServer(&t.ownDriver);
        t.link.setLineRequestServer(server);
        BlockCommandWXNData data;
        data.commands = {a};
        data.priorityGroups = {{100, {wordCommand(QStringLiteral("G"))}}};
        t.link.setBlockCommandDatas(data);
        if (merge)
            t.link.mergeBlockCommandDatas(BlockCommandWXNData());
        else
            t.link.setBlockCommandDatas(BlockCommandWXNData());
        server->script = [&clock](int cycle) {
            if (cycle == 1)
                clock.advance(100);
        };
        t.link.startSession();
        ASSERT_TRUE(waitUntil([server] { return server->cycles() >= 3; }));
        t.link.closeCommunicator();
        EXPECT_EQ(t.ownDriver.log().contains(QStringLiteral("read G")), !merge) << (merge ? "merge" : "set");
    }
}

TEST_F(PollThreadTest, WritesAreReadBackUnlessWriteOnlyAlsoWhenTheyFail)
{
    const CommunicatorCommand w = wordCommand(QStringLiteral("W"));
    const struct
    {
        const char *name;
        bool writeOnly;
        bool writeFails;
        QStringList accesses;
        QByteArray delivered;
        QList<bool> statusChanges;
    } cases[] = {
        {"plain", false, false, entries({"write W", "read W"}), QByteArray("\x09\x00", 2), {}},
        {"write only", true, false, entries({"write W"}), QByteArray(), {}},
        {"failed write", false, true, entries({"write W", "read W"}), QByteArray("\x05\x00", 2), {false, true}},
    };
    for (const auto &c : cases) {
        TestLink link;
        auto *scripted = new ScriptedRequestServer(&link.ownDriver);
        link.link.setLineRequestServer(scripted);
        link.reportStationNormal();
        link.ownDriver.setValue(QStringLiteral("W"), "\x05\x00");
        link.ownDriver.setWriteFailing(QStringLiteral("W"), c.writeFails);
        // A global observer: the thread runs without reading anything itself.
        RecordingObserver observer({w});
        link.link.attachToGlobal(&observer);
        QStringList done;
        QList<bool> statusChanges;
        QObject context;
        QObject::connect(&link.link, &Communicator::writeDone, &context, [&done](const QString &key) { done << key; });
        QObject::connect(&link.link, &Communicator::statusChanged, &context,
                         [&statusChanges](int, int, bool normal) { statusChanges << normal; });
        link.link.startGlobalSession();

        const bool queued = c.writeOnly ? link.link.writeOnly(w, "\x09\x00") : link.link.write(w, "\x09\x00");
        ASSERT_TRUE(queued) << c.name;
        ASSERT_TRUE(waitUntil([&done] { return !done.isEmpty(); })) << c.name;
        link.link.closeCommunicator();
        QCoreApplication::processEvents();

        EXPECT_EQ(done, QStringList({w.stringKey()})) << c.name;
        EXPECT_EQ(link.ownDriver.log().filter(QRegularExpression(QStringLiteral("^(read|write) "))), c.accesses)
            << c.name;
        EXPECT_EQ(observer.lastData(w.stringKey()), c.delivered) << c.name;
        EXPECT_EQ(statusChanges, c.statusChanges) << c.name;
    }
}

TEST(PollThreadOffline, OfflineWritesReachObserversWithoutAReadBack)
{
    const CommunicatorCommand w = wordCommand(QStringLiteral("W"));
    for (const bool offline : {true, false}) {
        TestLink t;
        t.reportStationNormal();
        t.link.setOffline(offline);
        t.ownDriver.setReadFailing(QStringLiteral("W"), true);
        RecordingObserver observer({w});
        t.link.attachObserverToGlobal(&observer);
        QStringList done;
        QObject context;
        QObject::connect(&t.link, &Communicator::writeDone, &context, [&done](const QString &key) { done << key; });
        t.link.startGlobalSession();

        ASSERT_TRUE(t.link.write(w, QByteArray("\x0c\x00", 2)));
        // The delivery is posted before writeDone, so it has run by then.
        ASSERT_TRUE(waitUntil([&done] { return !done.isEmpty(); }));
        t.link.closeCommunicator();
        EXPECT_EQ(observer.lastData(w.stringKey()), offline ? QByteArray("\x0c\x00", 2) : QByteArray()) << offline;
        EXPECT_EQ(t.link.readFromBuffer(w), offline ? QByteArray("\x0c\x00", 2) : QByteArray()) << offline;
    }
}

// A device that is gone costs the poll thread a round a second, not a
// cycle every poll interval: the reads the pacing holds back owe no pause,
// and a round of nothing but them waits for the device's turn. A write
// ends the wait at once.
TEST_F(PollThreadTest, AGoneDeviceIsWaitedForInsteadOfCycledAt)
{
    t.link.setReadingThreadSleepTime(10);
    for (const CommunicatorCommand &command : {a, b, c})
        t.ownDriver.setReadFailing(command.address, true);
    t.ownDriver.setConnected(false);
    RecordingObserver observer({a, b, c});
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    ASSERT_TRUE(waitForReads(1));
    waitUntil([] { return false; }, 1500);
    EXPECT_LE(server->cycles(), 30) << "a 10 ms link cycles some 150 times in 1.5 s";
    EXPECT_LE(reads(t.ownDriver.log()).size(), 3) << "one attempt a second";

    const auto writes = [this] { return t.ownDriver.log().filter(QRegularExpression(QStringLiteral("^write "))); };
    QElapsedTimer written;
    written.start();
    // A station in error takes only writes that read nothing back.
    ASSERT_TRUE(t.link.writeOnly(a, QByteArray("\x01\x00", 2)));
    ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty(); }, 2000));
    EXPECT_LT(written.elapsed(), 300) << "the write did not wait for the device's turn";
    t.link.closeCommunicator();
}

// A read that finds the device gone reached no device either: it owes no
// pause, and the wait for the device's turn follows at once. The next
// attempt still comes a second after the failed one.
TEST_F(PollThreadTest, AReadThatFindsTheDeviceGoneOwesNoPause)
{
    ManualClock clock;
    t.link.setReadingThreadSleepTime(400);
    t.ownDriver.setReadFailing(a.address, true);
    t.ownDriver.setConnected(false);
    RecordingObserver observer({a});
    t.link.attachObserverAndCommand(&observer);
    QElapsedTimer sinceStart;
    sinceStart.start();
    t.link.startSession();
    ASSERT_TRUE(waitForReads(1));
    // The next cycle begins at once and waits for the device's turn: with
    // the stepped clock standing still it sleeps until a wake.
    ASSERT_TRUE(waitForEndedCycles(1, 2000));
    EXPECT_LT(sinceStart.elapsed(), 300) << "no pause of 400 ms after the failed read";
    EXPECT_EQ(reads(t.ownDriver.log()).size(), 1);

    clock.advance(999);
    t.link.readingThread()->wakeForWork();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(reads(t.ownDriver.log()).size(), 1) << "999 ms after the attempt";
    clock.advance(1);
    t.link.readingThread()->wakeForWork();
    EXPECT_TRUE(waitForReads(2)) << "a second after the attempt";
    t.link.closeCommunicator();
}

// On a line of several stations, one that does not answer is asked once a
// round until its attempts are spent (its other reads of the round fail at
// once instead of each waiting out its time-out), then on a back-off: a
// second after that, then two, then four, while the other station reads
// and writes as before. Once it answers it is asked every round again.
TEST_F(PollThreadTest, AStationThatKeepsFailingIsAskedOnABackOffAndEveryRoundOnceItAnswers)
{
    const CommunicatorCommand x = wordCommand(QStringLiteral("2-X"));
    const CommunicatorCommand y = wordCommand(QStringLiteral("2-Y"));
    const CommunicatorCommand z = wordCommand(QStringLiteral("2-Z"));
    for (const QString &address : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
        t.ownDriver.setReadFailing(address, true);
    t.ownDriver.setValue(a.address, "\x01\x00");
    t.ownDriver.setValue(b.address, "\x02\x00");
    RecordingObserver observer({a, b, x, y, z});
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    const auto readsOf = [this](const char *address) {
        return reads(t.ownDriver.log()).filter(QRegularExpression(QStringLiteral("^read %1$").arg(address))).size();
    };
    const auto silentReads = [&readsOf] { return readsOf("X") + readsOf("Y") + readsOf("Z"); };
    ASSERT_TRUE(waitUntil([this] { return t.link.status(2) == int(CommunicatorStatus::Error); }, 10000));
    const int silentBefore = silentReads();
    const int readsBefore = readsOf("A");
    QElapsedTimer watched;
    watched.start();
    waitUntil([] { return false; }, 2500);
    const qint64 watchedMs = watched.elapsed();
    EXPECT_TRUE(t.link.write(a, QByteArray("\x05\x00", 2)));
    ASSERT_TRUE(waitUntil([this] { return t.ownDriver.log().contains(QStringLiteral("write A")); }));
    // Asked after one second and three at most (each a read that fails),
    // one more where a loaded machine stretched the watch.
    EXPECT_LE(silentReads() - silentBefore, 2 + int(watchedMs / 2500)) << qPrintable(t.ownDriver.log().join(' '));
    EXPECT_GE(readsOf("A") - readsBefore, 5) << "the other station was read every round";
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
    EXPECT_EQ(t.link.status(2), int(CommunicatorStatus::Error));

    for (const QString &address : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
        t.ownDriver.setReadFailing(address, false);
    ASSERT_TRUE(waitUntil([&readsOf, this] { return t.link.status(2) == int(CommunicatorStatus::Normal); }, 10000));
    const int xBefore = readsOf("X");
    const int aBefore = readsOf("A");
    ASSERT_TRUE(waitUntil([&] { return readsOf("A") >= aBefore + 10; }, 10000));
    EXPECT_GE(readsOf("X") - xBefore, readsOf("A") - aBefore - 2) << "asked every round again";
    t.link.closeCommunicator();
}

namespace {

// A serial line that always has an answer waiting.
class AnsweringLine : public QObject, public DeviceObject
{
public:
    int device_read(char *buf, int len) override
    {
        std::fill(buf, buf + len, 'a');
        return len;
    }
    int device_write(char *, int len) override { return len; }
    bool device_open(QString) override { return true; }
    void device_close() override {}
    bool device_io_ctl(IoCtlMask, IoCtlCode, QVariant &) override { return true; }
    QObject *getThisObject() override { return this; }
    void setType(device_type) override {}
};

DeviceObject *answeringLine(device_type)
{
    return new AnsweringLine;
}

// The byte-map device on a line of its own: the next read of an address
// told to answer late sends a request and takes its answer only once the
// station's time-out has run out, as on a panel held up meanwhile.
class LateAnsweringDriver : public ByteMapDriver
{
public:
    void answerLateOnce(const QString &address)
    {
        QMutexLocker locker(&m_lateLock);
        m_late.insert(address);
    }

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override
    {
        {
            QMutexLocker locker(&m_lateLock);
            if (!m_late.remove(command.address))
                return ByteMapDriver::read(channel, command);
        }
        char request = '?';
        channel->write(&request, 1);
        QThread::msleep(ulong(channel->getTimeout() + 30));
        char answer = 0;
        channel->read(&answer, 1);
        setReadFailing(command.address, false);
        const QByteArray bytes = ByteMapDriver::read(channel, command);
        setReadFailing(command.address, true);
        return bytes;
    }

private:
    QMutex m_lateLock;
    QSet<QString> m_late;
};

} // namespace

// A station that keeps failing is backed off; an answer of it read only once
// its time-out had run out gives its value, but does not show it answering
// in time: its next failure backs it off again at once, rather than the
// line paying a time-out a round until its attempts are spent once more.
TEST(PollThreadLateAnswers, AnAnswerReadPastItsTimeOutEndsNoBackOff)
{
    Interface::setTransportFactory(&answeringLine);
    LateAnsweringDriver driver;
    Communicator link;
    auto *station1 = new DriverSetting(100, 2, 1, 0);
    const bool initialised =
        link.init(&driver, new DeviceSetting(DEVICE_RS485, QStringLiteral("/dev/hmi-test-line"), 9600, 8, 0, 0),
                  {{1, station1}, {2, new DriverSetting(100, 2, 2, 0)}}, station1);
    Interface::setTransportFactory(nullptr);
    ASSERT_TRUE(initialised);
    link.setReadingThreadSleepTime(10);
    const CommunicatorCommand x = wordCommand(QStringLiteral("2-X"));
    driver.setValue(a.address, "\x01\x00");
    driver.setValue(QStringLiteral("X"), "\x07\x00");
    driver.setReadFailing(QStringLiteral("X"), true);
    RecordingObserver observer({a, x});
    link.attachObserverAndCommand(&observer);
    link.startSession();
    const auto readsOfX = [&driver] { return driver.log().count(QStringLiteral("read X")); };

    ASSERT_TRUE(waitUntil([&link] { return link.status(2) == int(CommunicatorStatus::Error); }, 10000));
    driver.answerLateOnce(QStringLiteral("X"));
    ASSERT_TRUE(waitUntil([&observer, &x] { return observer.keys().contains(x.stringKey()); }, 15000))
        << "the answer read late gives its value";
    const int readsAfterTheLateAnswer = readsOfX();
    const int readsOfA = driver.log().count(QStringLiteral("read A"));
    QElapsedTimer watched;
    watched.start();
    ASSERT_TRUE(waitUntil([&] { return driver.log().count(QStringLiteral("read A")) >= readsOfA + 10; }, 10000));
    waitUntil([] { return false; }, 900);
    const qint64 watchedMs = watched.elapsed();
    link.closeCommunicator();
    // Its next read fails and backs it off for two seconds; asked every
    // round until its three attempts are spent, it would be read three times
    // within the first few hundred milliseconds.
    EXPECT_LE(readsOfX() - readsAfterTheLateAnswer, 1 + int(watchedMs / 2000))
        << qPrintable(driver.log().join(' '));
}

// A link whose only station is backed off waits for its turn instead of
// cycling through rounds that ask nothing.
TEST_F(PollThreadTest, ALinkWhoseOnlyStationIsBackedOffWaitsForItWithoutCycling)
{
    const CommunicatorCommand x = wordCommand(QStringLiteral("2-X"));
    t.ownDriver.setReadFailing(QStringLiteral("X"), true);
    t.link.setReadingThreadSleepTime(0);
    RecordingObserver observer({x});
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    ASSERT_TRUE(waitUntil([this] { return t.link.status(2) == int(CommunicatorStatus::Error); }, 10000));
    const int cyclesBefore = server->cycles();
    waitUntil([] { return false; }, 800);
    EXPECT_LE(server->cycles() - cyclesBefore, 10) << "a link of no pause cycles without end";
    t.link.closeCommunicator();
}

// Priority groups keep their own times, so the wait for a gone device's
// turn ends when a group is due; it still waits, and never spins.
TEST_F(PollThreadTest, AGoneDeviceWithPriorityGroupsIsWaitedForToo)
{
    t.link.setReadingThreadSleepTime(10);
    for (const CommunicatorCommand &command : {a, b})
        t.ownDriver.setReadFailing(command.address, true);
    t.ownDriver.setConnected(false);
    t.link.readingThread()->addPriorityCommand({{300, {b}}});
    RecordingObserver observer({a});
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    ASSERT_TRUE(waitForReads(1));
    waitUntil([] { return false; }, 1500);
    const int cycles = server->cycles();
    const QStringList attempts = reads(t.ownDriver.log());
    t.link.closeCommunicator();

    EXPECT_LE(cycles, 40) << "a 10 ms link cycles some 150 times in 1.5 s";
    EXPECT_LE(attempts.size(), 4) << attempts.join(QLatin1Char(',')).toStdString();
}

TEST_F(PollThreadTest, IdleCyclesPauseFourSleepTimesAndClearErrorsOnceObserversLeft)
{
    t.link.setReadingThreadSleepTime(50);
    t.link.setErrorMessage(1, QStringLiteral("down"));
    t.link.startGlobalSession();
    ASSERT_TRUE(waitForEndedCycles(3));
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Error)) << "nothing dropped yet";

    t.link.endSession();
    EXPECT_TRUE(waitUntil([this] { return t.link.status(1) == CommunicatorStatus::Normal; }));
    // Taken before the stop, which cuts the last pause short.
    const QList<qint64> times = server->times();
    t.link.closeCommunicator();

    for (int index = 1; index < times.size(); ++index)
        EXPECT_GE(times.at(index) - times.at(index - 1), 195) << index;
    EXPECT_TRUE(reads(t.ownDriver.log()).isEmpty());
}

TEST_F(PollThreadTest, OnlyGlobalObserversDoNotMakeItSpin)
{
    t.link.setReadingThreadSleepTime(20);
    RecordingObserver observer({a});
    t.link.attachToGlobal(&observer);
    t.link.startGlobalSession();
    waitUntil([] { return false; }, 400);
    // Taken before the stop, which cuts the last pause short.
    const QList<qint64> times = server->times();
    t.link.closeCommunicator();

    EXPECT_GE(server->cycles(), 1);
    EXPECT_LE(server->cycles(), 400 / 20 + 3);
    EXPECT_TRUE(reads(t.ownDriver.log()).isEmpty()) << "the global pool is never read";
    for (int index = 1; index < times.size(); ++index)
        EXPECT_GE(times.at(index) - times.at(index - 1), 18) << index;
}

// However long the link's poll interval, a stop ends the thread at once:
// neither the pause after a read nor the idle pause waits out its time.
TEST(PollThreadStop, StopCutsEveryPauseShort)
{
    enum Pool { Screen, GlobalOnly, Idle };
    enum Stop { Close, Suspend, EndGlobalSession };
    const struct {
        Pool pool;
        Stop stop;
    } cases[] = {
        {Screen, Close}, {Screen, Suspend}, {Screen, EndGlobalSession},
        {GlobalOnly, Close}, {Idle, Close}, {Idle, Suspend}, {Idle, EndGlobalSession},
    };
    for (const auto &c : cases) {
        TestLink t;
        auto *server = new ScriptedRequestServer(&t.ownDriver);
        t.link.setLineRequestServer(server);
        t.link.setReadingThreadSleepTime(30000);
        RecordingObserver observer({a});
        if (c.pool == Screen)
            t.link.readingThread()->addCommand(a, false);
        else if (c.pool == GlobalOnly)
            t.link.attachToGlobal(&observer);
        t.link.startGlobalSession();
        ASSERT_TRUE(waitUntil([server] { return server->cycles() >= 1; }));
        // Deep in the pause that follows the first cycle.
        QThread::msleep(50);

        QElapsedTimer stopping;
        stopping.start();
        switch (c.stop) {
        case Close:
            t.link.closeCommunicator();
            break;
        case Suspend:
            t.link.suspend();
            break;
        case EndGlobalSession:
            t.link.endGlobalSession();
            ASSERT_TRUE(t.link.readingThread()->wait(5000));
            break;
        }
        EXPECT_LT(stopping.elapsed(), 200) << c.pool << " " << c.stop;
        EXPECT_FALSE(t.link.readingThread()->isRunning());
        t.link.closeCommunicator();
    }
}

// A driver call that waits for something else (an operator's dialog) finds
// its poll thread by the interface and learns there that the link stops.
TEST(PollThreadStop, ADriverOnThePollThreadLearnsThatTheLinkStops)
{
    TestLink t;
    const auto *stop = qobject_cast<PollThreadStop *>(static_cast<QThread *>(t.link.readingThread()));
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->stopRequested());
    t.link.readingThread()->setAbort(true);
    EXPECT_TRUE(stop->stopRequested());
    t.link.readingThread()->setAbort(false);
    EXPECT_FALSE(stop->stopRequested());
    t.link.readingThread()->setSuspended(true);
    EXPECT_TRUE(stop->stopRequested());
    t.link.readingThread()->setSuspended(false);
    // Any other thread never stops.
    EXPECT_FALSE(PollThreadStop::currentThreadStopping());
}

// Four times a poll interval of 2^29 ms or more does not fit an int: the
// idle pause must still be long, not zero.
TEST(PollThreadStop, IdlePauseOfTheLongestIntervalsDoesNotSpin)
{
    for (const int sleepTime : {536870912, 1073741824, std::numeric_limits<int>::max()}) {
        TestLink t;
        auto *server = new ScriptedRequestServer(&t.ownDriver);
        t.link.setLineRequestServer(server);
        t.link.setReadingThreadSleepTime(sleepTime);
        ASSERT_EQ(t.link.readingThread()->sleepTime(), sleepTime);
        t.link.startGlobalSession();
        ASSERT_TRUE(waitUntil([server] { return server->cycles() >= 1; }));
        QThread::msleep(200);
        EXPECT_EQ(server->cycles(), 1) << sleepTime;
        QElapsedTimer stopping;
        stopping.start();
        t.link.closeCommunicator();
        EXPECT_LT(stopping.elapsed(), 200) << sleepTime;
    }
}

TEST(PollThreadRoundRobin, ClearCommandRestartsTheRoundButDetachAllKeepsTheIndex)
{
    const CommunicatorCommand d = wordCommand(QStringLiteral("D"));
    const CommunicatorCommand e = wordCommand(QStringLiteral("E"));
    const CommunicatorCommand f = wordCommand(QStringLiteral("F"));
    const CommunicatorCommand g = wordCommand(QStringLiteral("G"));
    for (const bool clear : {true, false}) {
        TestLink t;
        auto *server = new ScriptedRequestServer(&t.ownDriver);
        t.link.setLineRequestServer(server);
        CommunicatorThread *thread = t.link.readingThread();
        for (const CommunicatorCommand &command : {a, b, c})
            thread->addCommand(command, false);
        server->script = [&](int cycle) {
            if (cycle != 1)
                return;
            if (clear)
                thread->clearCommand(false);
            else
                thread->detachAll(false);
            for (const CommunicatorCommand &command : {d, e, f, g})
                thread->addCommand(command, false);
        };
        t.link.startGlobalSession();
        ASSERT_TRUE(waitUntil([&t] { return reads(t.ownDriver.log()).size() >= 5; }));
        t.link.closeCommunicator();
        const QStringList expected = clear ? entries({"read A", "read E", "read D", "read E", "read F"})
                                           : entries({"read A", "read E", "read F", "read G", "read D"});
        EXPECT_EQ(reads(t.ownDriver.log()).mid(0, 5), expected) << (clear ? "clearCommand" : "detachAll");
    }
}

TEST_F(PollThreadTest, AbortEmptiesTheScreenPoolWhileSuspendKeepsIt)
{
    addScreenCommands({a, b});
    RecordingObserver global({c});
    t.link.attachToGlobal(&global);
    t.link.startSession();
    ASSERT_TRUE(waitForReads(2));

    t.link.suspend();
    EXPECT_FALSE(t.link.readingThread()->isRunning());
    EXPECT_EQ(t.link.allCommands(), QList<CommunicatorCommand>({a, b, c}));
    const int readsWhileSuspended = reads(t.ownDriver.log()).size();
    t.link.startSession();
    EXPECT_FALSE(t.link.readingThread()->isRunning()) << "a session does not start a suspended link";

    t.link.resume();
    ASSERT_TRUE(waitForReads(readsWhileSuspended + 2));

    t.link.endGlobalSession();
    ASSERT_TRUE(t.link.readingThread()->wait(5000));
    EXPECT_TRUE(t.link.allCommands().isEmpty());
}

TEST_F(PollThreadTest, DriverSeesOneAccessAtATime)
{
    t.ownDriver.setReadDelay(1);
    addScreenCommands({a, b});
    t.link.startSession();
    QThread *reader = QThread::create([this] {
        for (int round = 0; round < 100; ++round) {
            t.link.read(a, true);
            t.link.directRead(b);
            t.link.writeToDriver(c, "\x01\x00");
        }
    });
    reader->start();
    EXPECT_TRUE(reader->wait(20000));
    delete reader;
    t.link.closeCommunicator();
    EXPECT_FALSE(t.ownDriver.sawOverlap());
    EXPECT_GE(reads(t.ownDriver.log()).size(), 200);
}

TEST_F(PollThreadTest, ValuesReachObserversOncePerKeyInTheGuiThread)
{
    const QList<CommunicatorCommand> counted{a, b, c};
    for (const CommunicatorCommand &command : counted)
        t.ownDriver.setCounting(command.address);
    RecordingObserver observer(counted);
    t.link.attachObserverAndCommand(&observer);
    t.link.startSession();
    // The GUI thread is busy, delivering nothing, while the values keep
    // changing through two rounds.
    QElapsedTimer busy;
    busy.start();
    while (reads(t.ownDriver.log()).size() < 6 && busy.elapsed() < 5000)
        QThread::msleep(20);
    t.link.suspend();
    ASSERT_GE(reads(t.ownDriver.log()).size(), 6);
    QCoreApplication::processEvents();

    QStringList delivered = observer.keys();
    delivered.sort();
    EXPECT_EQ(delivered, QStringList({a.stringKey(), b.stringKey(), c.stringKey()}));
    for (const RecordingObserver::Delivery &delivery : qAsConst(observer.deliveries))
        EXPECT_EQ(delivery.thread, QThread::currentThread());
    for (const CommunicatorCommand &command : counted) {
        const char latest = char(t.ownDriver.value(command.address).at(0) - 1);
        EXPECT_EQ(observer.lastData(command.stringKey()).at(0), latest) << command.address.toStdString();
    }
}

TEST_F(PollThreadTest, ObserversComeAndGoWhileThePollThreadRuns)
{
    const QList<CommunicatorCommand> counted{a, b, c, wordCommand(QStringLiteral("D"))};
    for (const CommunicatorCommand &command : counted)
        t.ownDriver.setCounting(command.address);
    RecordingObserver steady(counted);
    t.link.attachObserverToGlobal(&steady);
    addScreenCommands(counted);
    t.link.startSession();

    QRandomGenerator random(7);
    QList<RecordingObserver *> churn;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; timer.elapsed() < 1500; ++round) {
        auto *observer = new RecordingObserver({counted.at(random.bounded(counted.size()))});
        t.link.attachObserverAndCommand(observer);
        churn.append(observer);
        if (round % 3 == 2) {
            delete churn.takeAt(random.bounded(churn.size())); // without detaching
        } else if (round % 5 == 4) {
            RecordingObserver *leaving = churn.takeFirst();
            t.link.detachObserverAndCommand(leaving);
            delete leaving;
        }
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    t.link.closeCommunicator();
    QCoreApplication::processEvents();
    qDeleteAll(churn);

    EXPECT_GT(steady.deliveries.size(), 10);
    for (const RecordingObserver::Delivery &delivery : qAsConst(steady.deliveries))
        EXPECT_EQ(delivery.thread, QThread::currentThread());
}

TEST(PollThreadPlugin, DriverLoadedFromItsLibraryServesALink)
{
    QLibrary library(builtDriverPath(QStringLiteral("test_bytemap_drv")));
    QString error;
    const auto create = loadCreateDriver(library, &error);
    ASSERT_NE(create, nullptr) << qPrintable(error);
    DriverInterface *driver = create();
    QObject *device = driver->getThisObject();
    ASSERT_TRUE(QMetaObject::invokeMethod(device, "setValue", Q_ARG(QString, QStringLiteral("D7")),
                                          Q_ARG(QByteArray, QByteArray("\x2a\x00", 2))));
    const auto deviceValue = [device] {
        QByteArray value;
        QMetaObject::invokeMethod(device, "value", Qt::DirectConnection, Q_RETURN_ARG(QByteArray, value),
                                  Q_ARG(QString, QStringLiteral("D7")));
        return value;
    };
    {
        TestLink t(driver);
        const CommunicatorCommand d7 = wordCommand(QStringLiteral("D7"));
        RecordingObserver observer({d7});
        t.link.attachObserverAndCommand(&observer);
        t.link.startSession();
        ASSERT_TRUE(waitUntil([&] { return observer.lastData(d7.stringKey()) == QByteArray("\x2a\x00", 2); }));

        ASSERT_TRUE(t.link.write(d7, QByteArray("\x2b\x00", 2)));
        EXPECT_TRUE(waitUntil([&] { return deviceValue() == QByteArray("\x2b\x00", 2); }));
        EXPECT_TRUE(waitUntil([&] { return observer.lastData(d7.stringKey()) == QByteArray("\x2b\x00", 2); }));
        t.link.closeCommunicator();
    }
    delete device;
}
