/*
 * Drives the line-protocol server through the socket ends that a link lends out, with a byte-map
 * driver standing in for the device. Most tests send a request through RawClient, which works with
 * raw protocol lines, or through LineSyncClient, which packs and checks them. They then compare
 * the answer with the driver's values and its log of reads and writes. Clients that block for an
 * answer run in a worker thread where observers need the test thread's event loop. The fixture
 * lends one end per test and reuses it, so requests in a test share a connection and whatever
 * state earlier ones left in the device and the cache.
 */
#include "internalmemory.h"
#include "ksockettools.h"
#include "linesyncclient.h"
#include "panelmodel.h"
#include "pollimpl.h"
#include "polltesting.h"
#include "sanitizedbuild.h"
#include "synccommtools.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <linux/sockios.h>

namespace {

// One request line as a client would send it, and what the client gets.
class RawClient
{
public:
    explicit RawClient(int end)
        : m_end(end)
    {
    }

    bool send(const QByteArray &bytes) { return KSendAll(m_end, bytes.constData(), bytes.size()); }

    // Everything up to and including the first line feed, or what came
    // before the time ran out. The default is generous: on a loaded machine
    // the link's poll thread can go unscheduled for seconds.
    QByteArray receiveLine(int timeoutMs = 10000)
    {
        // Reads a byte at a time so that nothing behind the line feed is taken: a second line
        // stays in the socket for the next call.
        QByteArray received;
        QElapsedTimer clock;
        clock.start();
        while (!received.endsWith('\n')) {
            // The timeout covers the whole line, not a single byte. With 10000 ms given and 9400
            // elapsed, the next poll waits at most 600.
            const qint64 left = timeoutMs - clock.elapsed();
            pollfd readable{m_end, POLLIN, 0};
            if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0)
                break;
            char byte;
            // Zero means that the other side closed, a negative result an error. Either way the
            // caller gets the partial line, which then fails its comparison.
            if (::recv(m_end, &byte, 1, 0) != 1)
                break;
            received.append(byte);
        }
        return received;
    }

    // Waits until the server has taken everything sent so far off the
    // socket, so that the next request arrives in a receive of its own.
    bool waitConsumed()
    {
        return waitUntil(
            [this] {
                // For a local socket this request counts the sent bytes that the peer has not
                // received yet.
                int unread = -1;
                return ::ioctl(m_end, SIOCOUTQ, &unread) == 0 && unread == 0;
            },
            10000);
    }

    // Once the server has read what was sent, sends reads of D1 until one
    // is answered; every answer must be one of theirs. The send queue's
    // count can read zero before the server has read a long send through,
    // and a ping that shares a receive with the tail of a dropped line goes
    // with it. An answer to a dropped line would come before any of theirs.
    ::testing::AssertionResult pingUntilAnswered(quint16 &sequence)
    {
        if (!waitConsumed())
            return ::testing::AssertionFailure() << "the server never read what was sent";
        // Holds the answers still owed, one per ping sent. They are compared byte for byte, so the
        // number needs the padding and upper case used below: a `sequence` of 0x100 makes the
        // first ping "0101".
        QByteArrayList expected;
        QByteArray answer;
        // At most 20 pings with 500 ms for each answer, so a server that has gone silent fails the
        // test after about ten seconds instead of hanging it.
        while (answer.isEmpty() && expected.size() < 20) {
            const QByteArray number = QByteArray::number(++sequence, 16).toUpper().rightJustified(4, '0');
            expected.append("02\t" + number + "\t1234\n");
            if (!send("02\t" + number + "\tD1_2_1\n"))
                return ::testing::AssertionFailure() << "not sent";
            answer = receiveLine(500);
        }
        // A ping answered late is answered before the next request's.
        for (QByteArray late = answer; !late.isEmpty(); late = expected.size() > 1 ? receiveLine(300) : QByteArray()) {
            // The first pass checks the answer just received, later passes any that follow it. A
            // dropped request answered by mistake carries its own number, such as 0001, and so
            // matches none of the expected lines. With three pings sent and one answered, two are
            // still expected and the loop listens for another 300 ms.
            if (!expected.contains(late))
                return ::testing::AssertionFailure() << "answered " << late.constData();
            expected.removeOne(late);
        }
        if (answer.isEmpty())
            return ::testing::AssertionFailure() << "no ping answered";
        return ::testing::AssertionSuccess();
    }

private:
    // Borrowed from the link and not closed here, so that one RawClient after another can work on
    // the same end.
    int m_end;
};

// Keeps the log entries of one kind in their order, for example "read D1". The pattern is
// anchored, so an address that contains the word cannot match.
QStringList reads(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^read ")));
}

QStringList writes(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^write ")));
}

// Runs `work` in a thread of its own while this thread's event loop
// delivers what the link hands to its observers.
void runInWorker(const std::function<void()> &work)
{
    // The thread object is owned here, and `work` may capture the caller's locals by reference
    // because the caller stays in this function until the thread has finished.
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    // QThread::wait() would block the event loop that queued deliveries depend on. A failed ASSERT
    // leaves just this helper, not the calling test, so callers start their result variables with
    // a value that fails their own check.
    ASSERT_TRUE(waitUntil([&] { return worker->isFinished(); }, 30000));
}

// Is the registered panel model for as long as it lives. The destructor clears the registration,
// so a later case or test starts without a model again.
class FakePanel : public PanelModel
{
public:
    FakePanel(bool x86, int type)
        : m_x86(x86)
        , m_type(type)
    {
        PanelModel::setInstance(this);
    }
    ~FakePanel() override { PanelModel::setInstance(nullptr); }

    bool isX86HMI() const override { return m_x86; }
    int panelType() const override { return m_type; }

private:
    bool m_x86;
    int m_type;
};

} // namespace

// A live link with its line-protocol server and a running poll thread.
class LineServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.initResult);
        // The link gets its server before the session starts, and the tests then talk to a link
        // that is already running.
        auto *server = new PollImpl(&t.link);
        ASSERT_TRUE(server->isValid());
        t.link.setLineRequestServer(server);
        t.link.startGlobalSession();
        // D1 holds one word, the "1234" that the pings expect. D2 holds two, read in full with the
        // key D2_2_2. BAD fails both reads and writes.
        t.ownDriver.setValue(QStringLiteral("D1"), QByteArray::fromHex("1234"));
        t.ownDriver.setValue(QStringLiteral("D2"), QByteArray::fromHex("abcd0001"));
        t.ownDriver.setFailing(QStringLiteral("BAD"), true);
    }

    // Sends one request on the fixture's end and returns the first line that comes back. The text
    // for a failed send cannot equal a protocol line, so it shows up in the caller's comparison.
    QByteArray exchange(const QByteArray &request)
    {
        RawClient client(end());
        if (!client.send(request))
            return QByteArray("<not sent>");
        return client.receiveLine();
    }

    // Lends an end at the first call and returns the same one for the rest of the test. It is also
    // called from worker threads without a lock, which works because the test thread does not call
    // it while it waits for them. A test that needs the full number of ends must call
    // allocSocket() itself.
    int end()
    {
        if (m_end < 0)
            m_end = t.link.allocSocket();
        return m_end;
    }

    ByteMapDriver &driver() { return t.ownDriver; }

    TestLink t;

private:
    int m_end = -1;
};

TEST(LineServerPairs, PairCountFollowsThePanelModel)
{
    // Without a model, or with type 3, a link has 16 pairs. Types 4 and 5 have 64, and so does an
    // x86 panel even with type 0.
    const struct
    {
        bool registered;
        bool x86;
        int type;
        int pairs;
    } cases[] = {{false, false, 0, 16}, {true, false, 3, 16}, {true, false, 4, 64},
                 {true, false, 5, 64},  {true, true, 0, 64}};
    for (const auto &c : cases) {
        // Has to exist before the link and its server are made, and is destroyed after them
        // because it is declared first.
        std::unique_ptr<FakePanel> panel(c.registered ? new FakePanel(c.x86, c.type) : nullptr);
        TestLink t;
        t.link.setLineRequestServer(new PollImpl(&t.link));
        QList<int> lent;
        // Takes ends until the link refuses with a negative value, so the length of the list is
        // the number of pairs.
        for (int end = t.link.allocSocket(); end >= 0; end = t.link.allocSocket())
            lent.append(end);
        EXPECT_EQ(lent.size(), c.pairs) << "x86 " << c.x86 << " type " << c.type;
    }
}

TEST(LineServerPairs, AFreedEndIsLentAgain)
{
    TestLink t;
    t.link.setLineRequestServer(new PollImpl(&t.link));
    QList<int> lent;
    // No panel model is registered here, hence 16 pairs, and the loop exhausts them.
    for (int i = 0; i < 16; ++i)
        lent.append(t.link.allocSocket());
    EXPECT_EQ(t.link.allocSocket(), -1) << "the seventeenth";
    t.link.freeSocket(9999);
    EXPECT_EQ(t.link.allocSocket(), -1) << "an end never lent changes nothing";
    // With the other fifteen still lent, the freed end is the one the link can hand out, so the
    // next call must return exactly that number.
    t.link.freeSocket(lent.at(3));
    EXPECT_EQ(t.link.allocSocket(), lent.at(3));
}

TEST(LineServerPairs, ALinkWhosePairsCannotBeMadeWorksWithoutLineProtocol)
{
    SKIP_WHERE_SANITIZERS_NEED_DESCRIPTORS();
    TestLink t;
    t.reportStationNormal();
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // No descriptor left at all: not even the readiness set can be made.
    const int lowestFree = ::dup(0);
    // dup() returns the lowest free number, and the limit is one above the highest number allowed.
    // If it returns 12, then 0 to 11 are taken, and a limit of 12 leaves nothing to open.
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = original;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Constructed while the limit is tight, which is restored at once so that the session and the
    // test itself can open descriptors again.
    auto *server = new PollImpl(&t.link);
    ::setrlimit(RLIMIT_NOFILE, &original);

    EXPECT_FALSE(server->isValid());
    t.link.setLineRequestServer(server);
    EXPECT_EQ(t.link.allocSocket(), -1);
    t.link.startGlobalSession();
    // The write is carried out by the poll thread, so the value is waited for below rather than
    // compared right away.
    ASSERT_TRUE(t.link.write(wordCommand(QStringLiteral("D3")), QByteArray::fromHex("0102")));
    EXPECT_TRUE(waitUntil([&] { return t.ownDriver.value(QStringLiteral("D3")) == QByteArray::fromHex("0102"); }))
        << "the poll thread goes on serving the link";
}

TEST(LineServerPairs, LinksCastToCommunicatorInterface)
{
    TestLink t;
    QObject *link = &t.link;
    // qobject_cast finds an interface only when the class declares it to Qt's meta-object system;
    // inheriting from it is not enough and would give null here.
    EXPECT_EQ(qobject_cast<CommunicatorInterface *>(link), static_cast<CommunicatorInterface *>(&t.link));

    // Internal memory answers in the caller's thread and lends no socket:
    // tag clients call its link interface directly.
    InternalMemory memory;
    QObject *object = &memory;
    CommunicatorInterface *memoryLink = qobject_cast<CommunicatorInterface *>(object);
    ASSERT_EQ(memoryLink, static_cast<CommunicatorInterface *>(&memory));
    EXPECT_EQ(memoryLink->allocSocket(), -1);
    memoryLink->freeSocket(3);
    EXPECT_FALSE(LineSyncClient(memoryLink->allocSocket()).isValid());
}

TEST_F(LineServerTest, AnswersEveryRequestKind)
{
    // The cases run in order on one device. Code 09 answers under code 04. D11 was never set and
    // reads as zeros of the requested size. Data is accepted in either case of hexadecimal digits.
    // The 08 request cuts the four bytes abcd0001 of D2 into D9 = abcd and D10 = 0001. FFFF is the
    // largest sequence number.
    const struct
    {
        QByteArray request;
        QByteArray response;
    } cases[] = {
        {"02\t0001\tD1_2_1\n", "02\t0001\t1234\n"},
        {"04\t0002\tD1_2_1\tD2_2_2\n", "04\t0002\t1234\tabcd0001\n"},
        {"09\t0003\tD11_2_1\tD1_2_1\n", "04\t0003\t0000\t1234\n"},
        {"01\t0004\tD3_2_1\tBEEF\n", "01\t0004\n"},
        {"03\t0005\tD4_2_1\tbeef\n", "03\t0005\n"},
        {"05\t0006\tD5_2_1\t0001\tD6_3_1\t00000002\n", "05\t0006\n"},
        {"06\t0007\tD7_2_1\t0003\n", "06\t0007\n"},
        {"07\t0008\t1\t1\tD1_2_1\tD8_2_1\n", "07\t0008\n"},
        {"08\t0009\t1\t2\tD2_2_2\tD9_2_1\tD10_2_1\n", "08\t0009\n"},
        {"02\tFFFF\tD1_2_1\n", "02\tFFFF\t1234\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exchange(c.request), c.response) << c.request.constData();

    const QHash<QString, QByteArray> written{
        {"D3", QByteArray::fromHex("beef")},  {"D4", QByteArray::fromHex("beef")},
        {"D5", QByteArray::fromHex("0001")},  {"D6", QByteArray::fromHex("00000002")},
        {"D7", QByteArray::fromHex("0003")},  {"D8", QByteArray::fromHex("1234")},
        {"D9", QByteArray::fromHex("abcd")},  {"D10", QByteArray::fromHex("0001")},
    };
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(driver().value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(t.link.readFromBuffer(wordCommand(QStringLiteral("D11"))), QByteArray::fromHex("0000"))
        << "a multi-read through the cache stores what it read";
    EXPECT_FALSE(t.link.doseBufferHaveData(wordCommand(QStringLiteral("D2"), 2))) << "a plain multi-read does not";
    // D1 entered the cache with request 0003, so this request finds its single value there.
    EXPECT_EQ(exchange("09\t000A\tD1_2_1\n"), "04\t000A\t1234\n") << "answered also when every value was cached";
}

TEST_F(LineServerTest, DeviceFailuresAreAnsweredWithTheEightByteFailureLine)
{
    // The failure code is the request's plus 0x80, so 01 gives 81. Code 09 fails as 84 because it
    // answers as 04. Both block moves are tried with a failing source, the direct one also with a
    // failing destination.
    const struct
    {
        QByteArray request;
        QByteArray response;
    } cases[] = {
        {"01\t0011\tBAD_2_1\t0102\n", "81\t0011\n"},
        {"02\t0012\tBAD_2_1\n", "82\t0012\n"},
        {"03\t0013\tBAD_2_1\t0102\n", "83\t0013\n"},
        {"04\t0014\tD1_2_1\tBAD_2_1\n", "84\t0014\n"},
        {"05\t0015\tD5_2_1\t0102\tBAD_2_1\t0304\n", "85\t0015\n"},
        {"06\t0016\tBAD_2_1\t0102\n", "86\t0016\n"},
        {"07\t0017\t1\t1\tBAD_2_1\tD7_2_1\n", "87\t0017\n"},
        {"08\t0018\t1\t1\tBAD_2_1\tD8_2_1\n", "88\t0018\n"},
        {"07\t0019\t1\t1\tD1_2_1\tBAD_2_1\n", "87\t0019\n"},
        {"09\t001A\tBAD_2_1\n", "84\t001A\n"},
    };
    for (const auto &c : cases) {
        const QByteArray response = exchange(c.request);
        EXPECT_EQ(response, c.response) << c.request.constData();
        // Two digits of code, a tab, four digits of sequence and the line feed.
        EXPECT_EQ(response.size(), 8);
    }
    EXPECT_EQ(driver().value(QStringLiteral("D5")), QByteArray::fromHex("0102"))
        << "a multi-write writes up to the failing entry";
    // Their source could not be read, so the block moves must not have written to them.
    EXPECT_TRUE(driver().value(QStringLiteral("D7")).isEmpty());
    EXPECT_TRUE(driver().value(QStringLiteral("D8")).isEmpty());
}

TEST_F(LineServerTest, MalformedAndUnknownRequestsGetNoAnswer)
{
    // In order: codes outside 1 to 9 (10 is hexadecimal), no code, an empty key, a key with one
    // number, a key without address, an odd digit count, a digit that is not hexadecimal, a write
    // without data, an empty field between keys, a multi-write key without its value, block-move
    // counts of 2 and 1 with four keys, a count that is no number, a leading zero byte, and a line
    // longer than the buffer.
    const QByteArray dropped[] = {
        "00\t0001\tD1_2_1\n",
        "0A\t0001\tD1_2_1\n",
        "10\t0001\tD1_2_1\n",
        "hello\n",
        "02\t0001\t\n",
        "02\t0001\tD1_2\n",
        "02\t0001\t_2_1\n",
        "01\t0001\tD3_2_1\t123\n",
        "01\t0001\tD3_2_1\t12g4\n",
        "01\t0001\tD3_2_1\n",
        "04\t0001\tD1_2_1\t\tD2_2_2\n",
        "05\t0001\tD3_2_1\n",
        "07\t0001\t2\t1\tD1_2_1\tD2_2_1\tD3_2_1\tD4_2_1\n",
        "08\t0001\tx\t1\tD1_2_1\tD3_2_1\n",
        QByteArray(1, '\0') + "2\t0001\tD1_2_1\n",
        QByteArray(SyncComm::BufferSize + 100, 'x') + '\n',
    };
    RawClient client(end());
    // Pings count from 0x101 upwards, while the dropped requests use 0001, so the two cannot be
    // confused.
    quint16 sequence = 0x100;
    for (const QByteArray &request : dropped) {
        ASSERT_TRUE(client.send(request));
        EXPECT_TRUE(client.pingUntilAnswered(sequence)) << request.left(40).constData();
    }
    // The pings leave reads in the log, so just the writes are checked.
    EXPECT_TRUE(writes(driver().log()).isEmpty());
}

// The buffer takes BufferSize - 1 bytes: a longer line is cut there, and
// what follows the cut, here a valid write, must go with it. So must the
// rest of a line the socket handed over in two parts.
TEST_F(LineServerTest, ALineTooLongForTheBufferIsDroppedWhole)
{
    const QByteArray write = "01\t0001\tD3_2_1\tBEEF\n";
    RawClient client(end());
    quint16 sequence = 0x200;
    // With 32767 bytes per full buffer, the first two values put the write exactly behind one and
    // two full buffers. The third, 98309, puts it 8 bytes into the fourth. Zero selects the line
    // sent in two parts.
    for (int cut : {SyncComm::BufferSize - 1, 2 * (SyncComm::BufferSize - 1), 3 * SyncComm::BufferSize + 5, 0}) {
        if (cut == 0) {
            // The head came alone: the write that completes its line is
            // valid on its own, yet only the tail of that line.
            ASSERT_TRUE(client.send("02\t0001\tD1_2_1"));
            // Without this wait both parts could arrive in one receive and the split would not be
            // tested.
            ASSERT_TRUE(client.waitConsumed());
            ASSERT_TRUE(client.send(write));
        } else {
            ASSERT_TRUE(client.send(QByteArray(cut, 'x') + write)) << cut;
        }
        EXPECT_TRUE(client.pingUntilAnswered(sequence)) << cut;
    }
    EXPECT_TRUE(writes(driver().log()).isEmpty());
    EXPECT_TRUE(driver().value(QStringLiteral("D3")).isEmpty());
}

TEST_F(LineServerTest, OnlyTheFirstRequestOfAReceiveIsServed)
{
    RawClient client(end());
    // Both lines go out in a single send, so that the server finds them together.
    ASSERT_TRUE(client.send("02\t0001\tD1_2_1\n02\t0002\tD2_2_2\n"));
    EXPECT_EQ(client.receiveLine(), "02\t0001\t1234\n");
    EXPECT_EQ(client.receiveLine(300), QByteArray()) << "the second line is discarded";
    // The second request was not merely left unanswered: D2 was not read from the device either.
    EXPECT_EQ(reads(driver().log()), QStringList({"read D1"}));
}

TEST_F(LineServerTest, WritesReadBackOnlyWhatIsWatchedOrCached)
{
    // `watched` attaches an observer and `cached` puts a value into the link's buffer beforehand.
    // `answer` and `readBack` are what must follow. A read-back needs a successful plain write to
    // an address that is watched or cached; a write-only request skips it even when watched.
    const struct
    {
        const char *name;
        bool writeOnly;
        bool watched;
        bool cached;
        bool failing;
        bool answer;
        bool readBack;
    } cases[] = {
        {"watched write", false, true, false, false, true, true},
        {"cached write", false, false, true, false, true, true},
        {"unwatched write", false, false, false, false, true, false},
        {"watched write only", true, true, false, false, true, false},
        {"failing watched write", false, true, false, true, false, false},
    };
    int index = 0;
    for (const auto &c : cases) {
        // A new address for each case, so that a cached value or a failure setting from an earlier
        // one has no influence.
        const QString address = QStringLiteral("W%1").arg(++index);
        const CommunicatorCommand command = wordCommand(address);
        RecordingObserver observer({command});
        if (c.watched)
            t.link.attachObserverToGlobal(&observer);
        // Differs from the 0042 written later, so the check at the end shows that the cache was
        // refreshed.
        if (c.cached)
            t.link.writeToBuffer(command, QByteArray::fromHex("0000"));
        driver().setWriteFailing(address, c.failing);
        // Cleared after the preparation, since the log is later compared as a whole.
        driver().clearLog();

        // Starts as the opposite of the expected result: if the worker never sets it, the check
        // fails.
        bool answer = !c.answer;
        runInWorker([&] {
            LineSyncClient client(end());
            answer = c.writeOnly ? client.writeOnly(command, QByteArray::fromHex("0042"))
                                 : client.write(command, QByteArray::fromHex("0042"));
        });
        EXPECT_EQ(answer, c.answer) << c.name;
        const QStringList expectedLog = c.readBack ? QStringList({"write " + address, "read " + address})
                                                   : QStringList({"write " + address});
        EXPECT_EQ(driver().log(), expectedLog) << c.name;
        if (c.watched && c.readBack) {
            EXPECT_TRUE(waitUntil([&] { return !observer.lastData(command.stringKey()).isEmpty(); })) << c.name;
            EXPECT_EQ(observer.lastData(command.stringKey()), QByteArray::fromHex("0042")) << c.name;
            EXPECT_EQ(observer.deliveries.constLast().thread, QThread::currentThread())
                << "delivered in the GUI thread";
        }
        if (c.cached) {
            EXPECT_EQ(t.link.readFromBuffer(command), QByteArray::fromHex("0042")) << c.name;
        }
        // The observer is a local of this loop pass, so the link must let go of it before the pass
        // ends.
        if (c.watched)
            t.link.detachToGlobal(&observer);
    }
}

TEST_F(LineServerTest, BlockMoveDirectCutsTheSourceBytesIntoTheDestinations)
{
    driver().setValue(QStringLiteral("S1"), QByteArray::fromHex("0102"));
    driver().setValue(QStringLiteral("S2"), QByteArray::fromHex("0304"));
    const QList<CommunicatorCommand> sources{wordCommand(QStringLiteral("S1")), wordCommand(QStringLiteral("S2"))};
    CommunicatorCommand dword = wordCommand(QStringLiteral("T1"));
    dword.dataType = CommunicatorCommand::DWordType;
    // The sources give 01020304. T2 takes 0102, and T3, though four bytes wide, accepts the
    // remaining 0304. T4 takes 0102 and the rest is ignored. T5 takes all four bytes, which leaves
    // T6 none: the move fails, and T5 must stay unwritten too, so the shortage has to be found
    // before the first write.
    const struct
    {
        const char *name;
        QList<CommunicatorCommand> destinations;
        bool moved;
        QHash<QString, QByteArray> values;
    } cases[] = {
        {"one wide destination", {dword}, true, {{"T1", QByteArray::fromHex("01020304")}}},
        {"word, then a short slice",
         {wordCommand(QStringLiteral("T2")), [] {
              CommunicatorCommand c = wordCommand(QStringLiteral("T3"));
              c.dataType = CommunicatorCommand::DWordType;
              return c;
          }()},
         true,
         {{"T2", QByteArray::fromHex("0102")}, {"T3", QByteArray::fromHex("0304")}}},
        {"bytes left over are ignored", {wordCommand(QStringLiteral("T4"))}, true,
         {{"T4", QByteArray::fromHex("0102")}}},
        {"a destination without bytes",
         {wordCommand(QStringLiteral("T5"), 2), wordCommand(QStringLiteral("T6"))},
         false,
         {{"T5", QByteArray()}, {"T6", QByteArray()}}},
    };
    for (const auto &c : cases) {
        driver().clearLog();
        bool moved = !c.moved;
        runInWorker([&] { moved = LineSyncClient(end()).blockMoveDirect(sources, c.destinations); });
        EXPECT_EQ(moved, c.moved) << c.name;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            EXPECT_EQ(driver().value(it.key()), it.value()) << c.name << " " << it.key().toStdString();
        EXPECT_EQ(reads(driver().log()), QStringList({"read S1", "read S2"})) << c.name << ": sources only";
    }
}

TEST_F(LineServerTest, BlockMoveTakesCachedSourcesAndReadsWatchedDestinationsBack)
{
    const CommunicatorCommand s1 = wordCommand(QStringLiteral("S1"));
    const CommunicatorCommand s2 = wordCommand(QStringLiteral("S2"));
    driver().setValue(QStringLiteral("S1"), QByteArray::fromHex("0000"));
    driver().setValue(QStringLiteral("S2"), QByteArray::fromHex("ccdd"));
    // The device holds 0000 for S1 and the cache aabb, so the bytes that reach T1 tell which of
    // them was used.
    t.link.writeToBuffer(s1, QByteArray::fromHex("aabb"));
    CommunicatorCommand target = wordCommand(QStringLiteral("T1"));
    target.dataType = CommunicatorCommand::DWordType;
    RecordingObserver observer({target});
    t.link.attachObserverToGlobal(&observer);
    driver().clearLog();

    bool moved = false;
    runInWorker([&] { moved = LineSyncClient(end()).blockMove({s1, s2}, {target}); });
    EXPECT_TRUE(moved);
    EXPECT_EQ(driver().value(QStringLiteral("T1")), QByteArray::fromHex("aabbccdd"));
    // S1 comes from the cache and S2 from the device. T1 is then written with the joined bytes and
    // read back because it is watched.
    EXPECT_EQ(driver().log(), QStringList({"read S2", "write T1", "read T1"}))
        << "the cached source is not read from the device";
    EXPECT_TRUE(waitUntil([&] { return observer.lastData(target.stringKey()) == QByteArray::fromHex("aabbccdd"); }));
    t.link.detachToGlobal(&observer);
}

TEST_F(LineServerTest, ManyClientThreadsAtOnce)
{
    // Equals the number of pairs without a panel model, so every end is in use and the next
    // allocation must fail.
    constexpr int clients = 16;
    constexpr int rounds = 15;
    QVector<int> ends;
    for (int i = 0; i < clients; ++i)
        ends.append(t.link.allocSocket());
    ASSERT_FALSE(ends.contains(-1));
    EXPECT_EQ(t.link.allocSocket(), -1);

    QAtomicInteger<int> failures = 0;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int i = 0; i < clients; ++i) {
        workers.emplace_back(QThread::create([&, i] {
            LineSyncClient client(ends.at(i));
            const CommunicatorCommand own = wordCommand(QStringLiteral("C%1").arg(i));
            for (int round = 0; round < rounds; ++round) {
                // Made of client and round, so an answer that reached the wrong client or belongs
                // to an earlier round is noticed. Client 3 in round 7 writes 0307.
                const QByteArray value = QByteArray(1, char(i)) + char(round);
                QList<QByteArray> values;
                // Stops at the first call that goes wrong, so a round adds at most one failure.
                if (!client.write(own, value) || client.read(own) != value
                    || !client.multiRead({own, wordCommand(QStringLiteral("D1"))}, values)
                    || values != QList<QByteArray>({value, QByteArray::fromHex("1234")}))
                    failures.ref();
            }
        }));
        workers.back()->start();
    }
    // Blocking this thread is fine here, as no observer waits for its event loop. The threads must
    // have ended before the counter is read and the ends are freed.
    for (auto &worker : workers)
        ASSERT_TRUE(worker->wait(60000));
    EXPECT_EQ(failures.loadAcquire(), 0);
    EXPECT_FALSE(driver().sawOverlap()) << "every request ran on the poll thread";
    for (int end : qAsConst(ends))
        t.link.freeSocket(end);
    EXPECT_GE(t.link.allocSocket(), 0);
}

TEST_F(LineServerTest, AClientThatGaveUpSkipsTheLateAnswer)
{
    driver().setValue(QStringLiteral("D3"), QByteArray::fromHex("3333"));
    // Longer than the client's first timeout of 150 ms, so the answer for D1 arrives after the
    // client has stopped waiting.
    driver().setReadDelay(400);
    QByteArray first;
    QByteArray second;
    quint16 firstSequence = 0;
    quint16 secondSequence = 0;
    runInWorker([&] {
        LineSyncClient client(end(), 150);
        first = client.read(wordCommand(QStringLiteral("D1")));
        firstSequence = client.lastSequence();
        driver().setReadDelay(0);
        // The poll thread may still be busy with the first read, so the second request needs time
        // for the rest of that delay as well. The late line carries the old sequence number, by
        // which the client can tell it from its own answer.
        client.setTimeout(3000);
        second = client.read(wordCommand(QStringLiteral("D3")));
        secondSequence = client.lastSequence();
    });
    EXPECT_TRUE(first.isEmpty()) << "timed out";
    EXPECT_EQ(second, QByteArray::fromHex("3333")) << "not the late answer of the first request";
    // The cast keeps the comparison in 16 bits: after 0xFFFF the next number is 0.
    EXPECT_EQ(secondSequence, quint16(firstSequence + 1));
    EXPECT_EQ(reads(driver().log()), QStringList({"read D1", "read D3"})) << "the first request was still served";
}
