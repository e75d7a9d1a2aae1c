/*
 * Exercises a pool of connected socket pairs, the line calls it is used with and a blocking client
 * on top, over real descriptors. A request travels as one tab-separated text line from a lent
 * client end to its server end, and the answer returns over the same pair carrying the request's
 * sequence number. StoreServer plays the polling side on its own thread for the full protocol run;
 * the other pool tests drive both ends from one thread. Two tests compare counts of open
 * descriptors to see when pairs are opened and that they are closed again.
 */
#include "drivercommand.h"
#include "ksockettools.h"
#include "linesocketpool.h"
#include "linesyncclient.h"
#include "sanitizedbuild.h"
#include "synccommtools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The length counts words of two bytes each, so AB with length 2 takes the four bytes that A and B
// hold together.
CommunicatorCommand word(const QString &address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::WordType, length);
}

// Makes a single KReceiveLine call, so at most 256 bytes come back. The array is built from the
// returned count and needs no terminator in the buffer.
QByteArray receiveAll(int fd)
{
    char buffer[256];
    const int n = KReceiveLine(fd, buffer, sizeof buffer);
    return QByteArray(buffer, n);
}

// A byte store served over a pool the way a poll thread would: one request
// per receive, answered on the same end. Unknown keys read as failures.
class StoreServer
{
public:
    // The thread starts inside the constructor and captures this. The store, the pool reference
    // and the stop flag are declared ahead of m_thread, so they are initialised before the loop
    // can read them.
    explicit StoreServer(LineSocketPool &pool)
        : m_pool(pool)
    {
        m_thread.reset(QThread::create([this] {
            while (!m_stop.load()) {
                for (int end : m_pool.readyServerEnds()) {
                    // A line that is not whole gives false and is left unanswered. request() takes
                    // no end and stands for the latest receive, so each line is served before the
                    // next one is fetched.
                    if (m_pool.receiveRequest(end))
                        serve(end, m_pool.request());
                }
                // Keeps an idle loop from spinning, at the price of about a millisecond of delay
                // for a request that arrives meanwhile.
                QThread::msleep(1);
            }
        }));
        m_thread->start();
    }
    // The wait has to finish before the members go, because the loop uses the store and the pool
    // until it sees the flag.
    ~StoreServer()
    {
        m_stop.store(true);
        m_thread->wait();
    }

    // Keyed by address, type and length together: A_2_1 and AB_2_2 are separate entries that share
    // no bytes. After construction it is touched on the server thread alone.
    QHash<QString, QByteArray> store;

private:
    // The parsers return the length taken or -1, so a request that does not parse is dropped and
    // its client runs into the timeout. The sequence number read from the line is put into the
    // answer, which lets the client match the two.
    void serve(int end, const QByteArray &line)
    {
        bool ok = false;
        quint16 sequence = 0;
        switch (ParseSyncCommand(line, ok)) {
        case SyncComm::Write: {
            WriteQueueCommand entry;
            if (LineToWriteQueueCommand(line, sequence, entry) > 0) {
                store.insert(entry.writeCommand().stringKey(), entry.writeData());
                m_pool.sendResponse(end, [&](char *b, int s) { return PackSyncWriteRsp(b, s, sequence, true); });
            }
            break;
        }
        case SyncComm::Read: {
            CommunicatorCommand command;
            if (LineToReadCommand(line, sequence, command) > 0) {
                // An absent key gives a null array, which the packer turns into the failure line
                // with code 82.
                const QByteArray value = store.value(command.stringKey());
                m_pool.sendResponse(end, [&](char *b, int s) { return PackSyncReadRsp(b, s, sequence, value); });
            }
            break;
        }
        case SyncComm::MultiRead: {
            QList<CommunicatorCommand> commands;
            if (LineToReadCommandList(line, sequence, commands) > 0) {
                QList<QByteArray> values;
                for (const CommunicatorCommand &command : commands)
                    values.append(store.value(command.stringKey()));
                // One absent key fails the whole request: the cleared list packs as code 84. A
                // null array equals an empty one here, so an entry stored with no bytes would
                // count as absent too.
                if (values.contains(QByteArray()))
                    values.clear();
                m_pool.sendResponse(end, [&](char *b, int s) { return PackSyncMultiReadRsp(b, s, sequence, values); });
            }
            break;
        }
        case SyncComm::MultiWrite: {
            QList<WriteQueueCommand> entries;
            if (LineToWriteQueueCommandList(line, sequence, entries) > 0) {
                for (const WriteQueueCommand &entry : entries)
                    store.insert(entry.writeCommand().stringKey(), entry.writeData());
                m_pool.sendResponse(end, [&](char *b, int s) { return PackSyncMultiWriteRsp(b, s, sequence, true); });
            }
            break;
        }
        case SyncComm::InplaceBmov: {
            QList<CommunicatorCommand> sources;
            QList<CommunicatorCommand> destinations;
            if (UnpackInplaceBmovCmd(line, sequence, sources, destinations) > 0) {
                // The sources are joined into one run of bytes and then cut up again to fit the
                // destinations. With A = 01 02 and B = 03 04 the run is 01 02 03 04, which fills
                // the single destination AB_2_2.
                QByteArray run;
                for (const CommunicatorCommand &source : sources)
                    run += store.value(source.stringKey());
                QList<WriteQueueCommand> entries;
                const bool ok = CommunicatorCommandListToWriteQueueCommandList(destinations, run, entries);
                for (const WriteQueueCommand &entry : entries)
                    store.insert(entry.writeCommand().stringKey(), entry.writeData());
                m_pool.sendResponse(end, [&](char *b, int s) { return PackSyncInplaceBmovRsp(b, s, sequence, ok); });
            }
            break;
        }
        // Codes without a case above, and lines whose code does not parse, end here without an
        // answer.
        default:
            break;
        }
    }

    LineSocketPool &m_pool;
    // Set by the destroying thread and read by the loop, hence atomic.
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace

// The second argument moves the count from 16 to 64 between 3 and 4; a true first argument gives
// 64 even at 0.
TEST(LineSocketPool, PairCountsPerPanel)
{
    EXPECT_EQ(LineSocketPool::pairCountFor(false, 0), 16);
    EXPECT_EQ(LineSocketPool::pairCountFor(false, 3), 16);
    EXPECT_EQ(LineSocketPool::pairCountFor(false, 4), 64);
    EXPECT_EQ(LineSocketPool::pairCountFor(false, 5), 64);
    EXPECT_EQ(LineSocketPool::pairCountFor(true, 0), 64);
}

TEST(LineSocketPool, LendsEveryEndOnceAndSmallestServerEndFirst)
{
    LineSocketPool pool;
    ASSERT_TRUE(pool.isValid());
    QList<int> ends;
    for (int i = 0; i < 16; ++i)
        ends.append(pool.allocSocket());
    EXPECT_EQ(QSet<int>(ends.begin(), ends.end()).size(), 16);
    // Sixteen distinct values could still include one -1, so the size check above is not enough
    // alone.
    EXPECT_FALSE(ends.contains(-1));
    EXPECT_EQ(pool.allocSocket(), -1) << "the seventeenth";

    pool.freeSocket(9999);
    EXPECT_EQ(pool.allocSocket(), -1) << "an end never lent changes nothing";

    // Returned as number 5 and then number 2, but lent again as 2 and then 5. A first-in,
    // first-out list would hand out 5 first.
    pool.freeSocket(ends.at(5));
    pool.freeSocket(ends.at(2));
    EXPECT_EQ(pool.allocSocket(), ends.at(2));
    EXPECT_EQ(pool.allocSocket(), ends.at(5));
    EXPECT_EQ(pool.allocSocket(), -1);
}

TEST(LineSocketPool, ReceivesAWholeRequestAndAnswersOnTheSameEnd)
{
    LineSocketPool pool;
    const int client = pool.allocSocket();
    const QByteArray request = "02\t0001\tA_2_1\n";
    ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), 0), request.size());

    const QVector<int> ready = pool.readyServerEnds();
    ASSERT_EQ(ready.size(), 1);
    ASSERT_TRUE(pool.receiveRequest(ready.first()));
    EXPECT_EQ(pool.request(), request);
    // A QByteArray laid over raw memory does not bring its own terminator, so the zero behind the
    // last byte is checked separately.
    EXPECT_EQ(pool.request().constData()[request.size()], '\0');

    ASSERT_TRUE(pool.sendResponse(ready.first(), [](char *b, int s) { return PackSyncReadRsp(b, s, 1, "\x05"); }));
    EXPECT_EQ(receiveAll(client), QByteArray("02\t0001\t05\n"));
    // Receiving took the whole line off the socket, so the end no longer counts as ready.
    EXPECT_TRUE(pool.readyServerEnds().isEmpty());
}

TEST(LineSocketPool, HalfALineIsDropped)
{
    LineSocketPool pool;
    const int client = pool.allocSocket();
    ASSERT_EQ(::send(client, "02\t00", 5, 0), 5);

    const QVector<int> ready = pool.readyServerEnds();
    ASSERT_EQ(ready.size(), 1);
    EXPECT_FALSE(pool.receiveRequest(ready.first()));
    EXPECT_TRUE(pool.request().isEmpty());
}

TEST(LineSocketPool, ReceiveLineStopsAtTheLineFeedOrWhatIsWaiting)
{
    int fds[2];
    ASSERT_EQ(KCreateSocketPair(fds), 0);
    // Without this the first call below would wait for data that nobody has sent yet.
    ASSERT_TRUE(KSetNonBlockingMode(fds[1], true));
    char buffer[64];
    EXPECT_EQ(KReceiveLine(fds[1], buffer, sizeof buffer), 0) << "nothing waiting";
    ::send(fds[0], "half", 4, 0);
    EXPECT_EQ(KReceiveLine(fds[1], buffer, sizeof buffer), 4);
    ::send(fds[0], "0123456789\n", 11, 0);
    // All five bytes are data and none is a terminator, so callers must go by the returned count.
    EXPECT_EQ(KReceiveLine(fds[1], buffer, 5), 5) << "a full buffer ends the call";
    KCloseSocket(fds[0]);
    KCloseSocket(fds[1]);
}

namespace {

// Linux only, through /proc. Listing the directory takes a descriptor itself, so the number is
// useful for comparing two calls rather than as an exact count.
int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

} // namespace

// A link nobody talks to holds one descriptor: a hundred links fit the
// usual limit of 1024 with room to spare.
TEST(LineSocketPool, PairsAreMadeWhenFirstAskedFor)
{
    const int before = openDescriptors();
    {
        std::vector<std::unique_ptr<LineSocketPool>> pools;
        for (int i = 0; i < 100; ++i)
            pools.push_back(std::make_unique<LineSocketPool>());
        // One descriptor per pool; sixteen pairs opened up front would have cost 32 more for each.
        EXPECT_EQ(openDescriptors(), before + 100);
        EXPECT_EQ(pools.front()->pairCount(), 0);
        const int first = pools.front()->allocSocket();
        EXPECT_GE(first, 0);
        EXPECT_EQ(pools.front()->pairCount(), 1);
        pools.front()->freeSocket(first);
        EXPECT_EQ(pools.front()->allocSocket(), first) << "a pair once made is kept";
        EXPECT_EQ(pools.front()->pairCount(), 1);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(LineSocketPool, PairsThatCannotBeMadeFailTheirLoanAlone)
{
    SKIP_WHERE_SANITIZERS_NEED_DESCRIPTORS();
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    const int open = openDescriptors();
    rlimit tight = original;
    // A pair takes two descriptors, so six leave room for about three pairs. The checks below
    // therefore ask for at least 2 loans and fewer than 16, not an exact number.
    tight.rlim_cur = rlim_t(open + 1 + 6);  // the readiness set and a few pairs, not sixteen
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    {
        LineSocketPool pool;
        ASSERT_TRUE(pool.isValid());
        QList<int> ends;
        // Stops at the first -1, which here comes from the descriptor limit and not from the
        // pool's own size.
        for (int end = pool.allocSocket(); end >= 0; end = pool.allocSocket())
            ends.append(end);
        ASSERT_GE(ends.size(), 2);
        EXPECT_LT(ends.size(), 16) << "the limit leaves no room for every pair";
        EXPECT_EQ(pool.pairCount(), ends.size());
        pool.freeSocket(ends.at(1));
        EXPECT_EQ(pool.allocSocket(), ends.at(1)) << "a made pair is lent again";

        // The pairs made still carry requests.
        ASSERT_EQ(::send(ends.at(0), "02\t0001\tA_2_1\n", 14, 0), 14);
        EXPECT_EQ(pool.readyServerEnds().size(), 1);
    }
    EXPECT_EQ(openDescriptors(), open) << "what was made is closed again";
    ::setrlimit(RLIMIT_NOFILE, &original);
}

TEST(LineSyncClient, TalksToAPollLoopThroughTheWholeProtocol)
{
    LineSocketPool pool;
    // Declared after the pool so that it is destroyed first: its thread is joined while the pool
    // still exists.
    StoreServer server(pool);
    LineSyncClient client(pool.allocSocket(), 2000);
    const CommunicatorCommand a = word(QStringLiteral("A"));
    const CommunicatorCommand b = word(QStringLiteral("B"));
    const CommunicatorCommand ab = word(QStringLiteral("AB"), 2);

    EXPECT_TRUE(client.write(a, "\x01\x02"));
    EXPECT_EQ(client.read(a), QByteArray("\x01\x02"));
    EXPECT_EQ(client.read(b), QByteArray()) << "answered 82";
    EXPECT_TRUE(client.multiWrite({b}, {"\x03\x04"}));
    QList<QByteArray> values;
    ASSERT_TRUE(client.multiRead({a, b}, values));
    EXPECT_EQ(values, QList<QByteArray>({"\x01\x02", "\x03\x04"}));
    EXPECT_TRUE(client.blockMove({a, b}, {ab}));
    EXPECT_EQ(client.read(ab), QByteArray("\x01\x02\x03\x04"));
    EXPECT_FALSE(client.multiRead({a, word(QStringLiteral("missing"))}, values)) << "answered 84";
    // Eight calls were made, and the two that failed used up a number like the others.
    EXPECT_EQ(client.lastSequence(), 8);
}

TEST(LineSyncClient, SkipsLateAnswersAndGivesUpAfterItsTimeout)
{
    int fds[2];
    ASSERT_EQ(KCreateSocketPair(fds), 0);
    LineSyncClient client(fds[0], 300);
    std::unique_ptr<QThread> peer(QThread::create([&] {
        char buffer[128];
        KReceiveLine(fds[1], buffer, sizeof buffer);
        // The answer numbered 9 belongs to no request of this client and must be passed over; the
        // one numbered 1 fits its first request. Both go out in one send, so the client has to
        // cope with two lines arriving together.
        const QByteArray answers = "02\t0009\tffff\n02\t0001\t2a\n";
        KSendAll(fds[1], answers.constData(), answers.size());
    }));
    peer->start();
    EXPECT_EQ(client.read(word(QStringLiteral("A"))), QByteArray("\x2A"));
    // Once the peer has ended nobody reads or answers, so the write below can end only through the
    // timeout.
    peer->wait();

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.write(word(QStringLiteral("A")), "\x01"));
    // The bound sits 50 ms under the 300 ms timeout to allow for timer slack.
    EXPECT_GE(clock.elapsed(), 250);
    KCloseSocket(fds[0]);
    KCloseSocket(fds[1]);
}
