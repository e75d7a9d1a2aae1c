#include "slavetesting.h"
#include "modbuscontexttable.h"
#include "modbusframechannel.h"
#include "modbusstate.h"
#include "modbusstatecontextfactory.h"
#include "modbustransactioncounter.h"
#include "synccommtools.h"

#include <gtest/gtest.h>

#include <QSet>

#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

enum { W = ModbusStateContext::WaitingForRequest, S = ModbusStateContext::WaitingForAnswers,
       E = ModbusStateContext::Ended };

// A holding register on link 1 whose value is never cached, so that a read
// of it goes to the poll thread.
struct AskingSlave : testing::Test
{
    AskingSlave()
    {
        driver.links.insert(1, &link);
        driver.addTag(7, 1, CommunicatorCommand::WordType, QStringLiteral("D100"));
        driver.holding.insert(0, 7);
    }

    // Reads register 0 and answers the poll-thread request with `value`.
    QByteArray readAnswered(SlaveConnection &connection, const QByteArray &value)
    {
        EXPECT_EQ(connection.request(readRequest(3, 0, 1)), S);
        const QByteArray asked = link.nextRequest();
        char line[256];
        const int length = PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked), {value});
        link.answer(QByteArray(line, length));
        EXPECT_EQ(connection.answered(link), W);
        return connection.response();
    }

    SlaveTestLink link;
    FakeSlaveDriver driver;
};

} // namespace

TEST(ModbusTransactionCounter, GoesOnWithOneAfter65535)
{
    ModbusTransactionCounter counter(65534);
    EXPECT_EQ(counter.next(), 65535);
    EXPECT_EQ(counter.next(), 1);
    EXPECT_EQ(counter.next(), 2);
}

TEST(ModbusTransactionCounter, ThreadsNeverTakeZeroOrTheSameNumber)
{
    ModbusTransactionCounter counter;
    constexpr int perThread = 20000;
    std::vector<std::vector<quint16>> taken(2);
    std::vector<std::thread> threads;
    for (auto &numbers : taken)
        threads.emplace_back([&counter, &numbers] {
            for (int index = 0; index < perThread; ++index)
                numbers.push_back(counter.next());
        });
    for (auto &thread : threads)
        thread.join();
    QSet<quint16> all;
    for (const auto &numbers : taken)
        for (const quint16 number : numbers)
            all.insert(number);
    EXPECT_FALSE(all.contains(0));
    EXPECT_EQ(all.size(), 2 * perThread);
}

TEST(ModbusStateContext, RefusesSlotFive)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    auto end = QSharedPointer<ModbusEndState>::create(connection.context.data());
    EXPECT_FALSE(connection.context->setStateAt(5, end));
    EXPECT_TRUE(connection.context->setStateAt(4, end));
    EXPECT_EQ(connection.context->transitTo(5), -1);
    EXPECT_EQ(connection.context->currentState(), W);
    EXPECT_EQ(connection.context->transitTo(4), 4);
}

TEST(ModbusStateContext, ClosesAfterThirtySecondsWithoutTraffic)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    connection.clock.advance(29999);
    EXPECT_EQ(connection.context->onIdleCheck(), W);
    connection.clock.advance(1);
    EXPECT_EQ(connection.context->onIdleCheck(), E);
    EXPECT_EQ(connection.context->endReason(), "nothing was asked or answered for 30000 ms");
}

// A master whose responses wait because it does not read them is slowed
// down, never idle, however long it takes; once it took them, the idle
// time (here a shorter one) counts from the last byte it took.
TEST(ModbusStateContext, AMasterThatReadsLateIsNotIdle)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    connection.context->setIdleTimeout(1000);
    int sent = 0;
    while (!connection.context->modbus()->sending() && sent < 1000000) {
        connection.request(QByteArray::fromHex("0800000000"));
        ++sent;
    }
    ASSERT_TRUE(connection.context->modbus()->sending()) << sent << " requests answered into the socket";
    connection.clock.advance(60000);
    EXPECT_EQ(connection.context->onIdleCheck(), W);

    int answered = 0;
    for (int quiet = 0; quiet < 2;) {
        if (connection.response(100) == exceptionPdu(8, 1)) {
            ++answered;
            quiet = 0;
        } else {
            connection.context->onMasterReadable();
            ++quiet;
        }
    }
    EXPECT_EQ(answered, sent);
    EXPECT_FALSE(connection.context->modbus()->sending());
    connection.clock.advance(999);
    EXPECT_EQ(connection.context->onIdleCheck(), W);
    connection.clock.advance(1);
    EXPECT_EQ(connection.context->onIdleCheck(), E);
    EXPECT_EQ(connection.context->endReason(), "nothing was asked or answered for 1000 ms");
}

TEST(ModbusStateContext, RequestsForAnotherUnitCountAsActivity)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    connection.clock.advance(20000);
    EXPECT_EQ(connection.request(readRequest(3, 0, 1), 9), W);
    EXPECT_FALSE(connection.responseWaiting());
    connection.clock.advance(20000);
    EXPECT_EQ(connection.context->onIdleCheck(), W);
    connection.clock.advance(10000);
    EXPECT_EQ(connection.context->onIdleCheck(), E);
}

TEST(ModbusStateContext, EndsWhenTheMasterCloses)
{
    FakeSlaveDriver driver;
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    SteppedClock clock;
    auto context = ModbusStateX86ContextFactory().createContext(std::make_unique<ModbusTcpChannel>(ends[0], 1),
                                                                &driver);
    ::close(ends[1]);
    EXPECT_EQ(context->onMasterReadable(), E);
    EXPECT_EQ(context->onMasterReadable(), E);
    EXPECT_EQ(context->onIdleCheck(), E);
    EXPECT_EQ(context->endReason(), "the master closed the connection");
}

TEST(ModbusStateContext, WaitsForTheRestOfAPartRequest)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    const QByteArray frame = ModbusFrames::mbapFrame(1, 1, QByteArray::fromHex("0800000000"));
    connection.sendBytes(frame.left(5));
    EXPECT_EQ(connection.context->onMasterReadable(), W);
    EXPECT_FALSE(connection.responseWaiting());
    connection.sendBytes(frame.mid(5));
    EXPECT_EQ(connection.context->onMasterReadable(), W);
    EXPECT_EQ(connection.response(), exceptionPdu(8, 1));
}

TEST(ModbusStateContext, EndsOnAFrameThatIsNotModbus)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    connection.sendBytes(QByteArray::fromHex("000100070006010300000001"));
    EXPECT_EQ(connection.context->onMasterReadable(), E);
    EXPECT_EQ(connection.context->endReason(), "the master sent bytes that begin no Modbus TCP frame");
}

TEST(ModbusStateContext, FunctionEightIsNotServed)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(QByteArray::fromHex("0800000000")), W);
    EXPECT_EQ(connection.response(), exceptionPdu(8, 1));
}

TEST(ModbusStateContext, SerialSlaveDoesNotServeInputRegisters)
{
    FakeSlaveDriver driver;
    SlaveConnection connection(driver, true);
    EXPECT_EQ(connection.request(readRequest(4, 0, 1)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(4, 1));
}

TEST_F(AskingSlave, ReadWaitsForThePollThreadsAnswer)
{
    SlaveConnection connection(driver);
    EXPECT_EQ(readAnswered(connection, QByteArray::fromHex("3412")), QByteArray::fromHex("03021234"));
}

// Requests that came in one piece are answered in their order, the later
// ones once the first has its answer, with nothing more from the master.
TEST_F(AskingSlave, RequestsSentTogetherAreAnsweredInOrder)
{
    SlaveConnection connection(driver);
    connection.sendBytes(ModbusFrames::mbapFrame(1, 1, readRequest(3, 0, 1))
                         + ModbusFrames::mbapFrame(2, 1, QByteArray::fromHex("0800000000"))
                         + ModbusFrames::mbapFrame(3, 1, readRequest(3, 0, 1)));
    ASSERT_EQ(connection.context->onMasterReadable(), S);
    char line[256];
    for (const char *value : {"3412", "7856"}) {
        const QByteArray asked = link.nextRequest();
        link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked),
                                                          {QByteArray::fromHex(value)})));
        connection.answered(link);
    }
    EXPECT_EQ(connection.context->currentState(), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03021234"));
    EXPECT_EQ(connection.response(), exceptionPdu(8, 1));
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03025678"));
    EXPECT_FALSE(connection.responseWaiting());
}

// A master that asks again while a request waits (a second transaction,
// or the same question after its own time-out) is answered in order, with
// or without preventTimeout: nothing is closed and no answer is lost.
TEST_F(AskingSlave, RequestsWhileWaitingAreAnsweredInOrder)
{
    for (const bool prevent : {false, true}) {
        driver.prevent = prevent;
        SlaveConnection connection(driver);
        ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S) << prevent;
        EXPECT_EQ(connection.request(readRequest(3, 0, 1)), S) << prevent;
        EXPECT_EQ(connection.request(QByteArray::fromHex("0800000000")), S) << prevent;
        EXPECT_FALSE(connection.responseWaiting()) << prevent;
        char line[256];
        for (const char *value : {"3412", "7856"}) {
            const QByteArray asked = link.nextRequest();
            link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line,
                                                              SlaveTestLink::transactionOf(asked),
                                                              {QByteArray::fromHex(value)})));
            connection.answered(link);
        }
        EXPECT_EQ(connection.context->currentState(), W) << prevent;
        EXPECT_EQ(connection.response(), QByteArray::fromHex("03021234")) << prevent;
        EXPECT_EQ(connection.response(), QByteArray::fromHex("03025678")) << prevent;
        EXPECT_EQ(connection.response(), exceptionPdu(8, 1)) << prevent;
        EXPECT_FALSE(connection.responseWaiting()) << prevent;
    }
}

// What a connection keeps while a request waits is bounded: once it holds
// that much, it reads no more until the waiting request is answered, and
// then every request is answered, those the system kept meanwhile too.
TEST_F(AskingSlave, AMasterThatSendsMoreThanIsHeldIsSlowedDownNotClosed)
{
    const QByteArray request = ModbusFrames::mbapFrame(9, 1, QByteArray::fromHex("0800000000"));
    const int fitting = ModbusTcpChannel::MaxHeldBytes / request.size();
    for (const int extra : {0, 1, 40}) {
        SlaveConnection connection(driver);
        ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
        QByteArray more;
        for (int index = 0; index < fitting + extra; ++index)
            more += request;
        connection.sendBytes(more);
        for (int pass = 0; pass < 3; ++pass)
            ASSERT_EQ(connection.context->onMasterReadable(), S) << fitting + extra << " sent, pass " << pass;
        EXPECT_EQ(connection.context->modbus()->full(), extra > 0) << fitting + extra << " sent";
        const QByteArray asked = link.nextRequest();
        char line[256];
        link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked),
                                                          {QByteArray::fromHex("3412")})));
        EXPECT_EQ(connection.answered(link), W);
        EXPECT_EQ(connection.response(), QByteArray::fromHex("03021234"));
        // The master's side of the pair takes fewer responses than that at
        // once: the rest go out as it reads.
        int refused = 0;
        for (int quiet = 0; quiet < 2;) {
            if (connection.response(100) == exceptionPdu(8, 1)) {
                ++refused;
                quiet = 0;
            } else {
                connection.context->onMasterReadable();
                ++quiet;
            }
        }
        EXPECT_EQ(refused, fitting + extra);
        EXPECT_NE(connection.context->currentState(), E);
    }
}

TEST_F(AskingSlave, LateAnswersGetExceptionFifteen)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
    connection.clock.advance(999);
    EXPECT_EQ(connection.context->checkTagsRwTimeout(), 0);
    connection.clock.advance(1);
    EXPECT_EQ(connection.context->checkTagsRwTimeout(), 1);
    EXPECT_EQ(connection.context->currentState(), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 15));
    EXPECT_EQ(connection.context->syncRecord()->pendingCount(), 0);
}

TEST_F(AskingSlave, TimeOutRunsFromTheRequestNotFromTheLastReply)
{
    SlaveConnection connection(driver);
    connection.clock.advance(5000);
    ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
    EXPECT_EQ(connection.context->checkTagsRwTimeout(), 0);
    EXPECT_FALSE(connection.responseWaiting());
}

TEST_F(AskingSlave, TimeOutChecksOnlyInTheWaitingState)
{
    SlaveConnection connection(driver);
    connection.clock.advance(5000);
    EXPECT_EQ(connection.context->checkTagsRwTimeout(), 0);
}

TEST_F(AskingSlave, FailedDeviceAccessGetsSixteen)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
    const QByteArray asked = link.nextRequest();
    char line[64];
    link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked), {})));
    EXPECT_EQ(connection.answered(link), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 16));
}

TEST_F(AskingSlave, IncompleteAnswerLineGetsFourteen)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
    link.nextRequest();
    link.answer("04\t00");
    EXPECT_EQ(connection.answered(link), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 14));
}

TEST_F(AskingSlave, AnswerWithTooFewValuesGetsTwelve)
{
    SlaveConnection connection(driver);
    driver.addTag(8, 1, CommunicatorCommand::WordType, QStringLiteral("D101"));
    driver.holding.insert(1, 8);
    ASSERT_EQ(connection.request(readRequest(3, 0, 2)), S);
    const QByteArray asked = link.nextRequest();
    char line[64];
    link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked),
                                                      {QByteArray::fromHex("0100")})));
    EXPECT_EQ(connection.answered(link), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 12));
}

TEST_F(AskingSlave, AnswerForAnotherTransactionKeepsWaiting)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 1)), S);
    const QByteArray asked = link.nextRequest();
    const quint16 other = quint16(SlaveTestLink::transactionOf(asked) + 1);
    char line[64];
    link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, other, {QByteArray::fromHex("0100")})));
    EXPECT_EQ(connection.answered(link), S);
    EXPECT_FALSE(connection.responseWaiting());
}

TEST_F(AskingSlave, RecordOwnsOneSocketPerLinkButNotTheOwnMemory)
{
    SlaveTestLink memory;
    driver.links.insert(0, &memory);
    {
        ModbusSyncCommRecordPool pool(2);
        pool.allocateSockets(driver.links);
        ASSERT_EQ(pool.recordCount(), 2);
        EXPECT_EQ(memory.socketsLent, 0);
        EXPECT_EQ(link.socketsLent, 2);
        EXPECT_EQ(pool.recordAt(0)->linkSockets.value(1), link.clientEnd());
        EXPECT_EQ(pool.highestSocket(), link.clientEnd());
        pool.releaseSockets(driver.links);
        EXPECT_EQ(link.socketsReturned, 2);
        EXPECT_EQ(pool.highestSocket(), -1);
        EXPECT_EQ(pool.recordCount(), 0);
    }
}

TEST_F(AskingSlave, PoolLendsEachRecordOnce)
{
    ModbusSyncCommRecordPool pool(1);
    pool.allocateSockets(driver.links);
    SlaveConnection holder(driver);
    ModbusSyncCommRecord *record = pool.acquire(holder.context.data());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->owner(), holder.context.data());
    EXPECT_EQ(pool.acquire(holder.context.data()), nullptr);
    pool.release(record);
    EXPECT_EQ(record->owner(), nullptr);
    EXPECT_EQ(pool.acquire(holder.context.data()), record);
    pool.release(record);
    pool.releaseSockets(driver.links);
}

// A record given back while the link still owes it an answer is lent only
// when no other is free, until that answer came.
TEST_F(AskingSlave, ARecordThatOwesAnAnswerIsLentLast)
{
    ModbusSyncCommRecordPool pool(2);
    pool.allocateSockets(driver.links);
    SlaveConnection holder(driver);
    ModbusSyncCommRecord *left = pool.acquire(holder.context.data());
    ASSERT_NE(left, nullptr);
    const int socket = left->linkSockets.value(1);
    left->pending.insert(socket, 7);
    pool.release(left);
    EXPECT_TRUE(left->owesAnswers());
    for (int round = 0; round < 3; ++round) {
        ModbusSyncCommRecord *next = pool.acquire(holder.context.data());
        EXPECT_NE(next, left) << round;
        EXPECT_EQ(pool.acquire(holder.context.data()), left) << round << ": lent when nothing else is free";
        pool.release(next);
        pool.release(left);
    }
    left->answerArrived(socket);
    EXPECT_FALSE(left->owesAnswers());
    ModbusSyncCommRecord *first = pool.acquire(holder.context.data());
    ModbusSyncCommRecord *second = pool.acquire(holder.context.data());
    EXPECT_TRUE(first == left || second == left);
    pool.release(first);
    pool.release(second);
    pool.releaseSockets(driver.links);
}

TEST_F(AskingSlave, LineOnAFreeRecordsSocketIsDrained)
{
    SlaveConnection connection(driver);
    link.answer("04\t0001\t0100\n");
    EXPECT_EQ(connection.answered(link), W);
    char byte;
    EXPECT_LT(::recv(link.clientEnd(), &byte, 1, MSG_DONTWAIT), 1);
}

TEST_F(AskingSlave, TableFilesConnectionsBySocketAndReturnsTheirRecords)
{
    ModbusSyncCommRecordPool pool(2);
    pool.allocateSockets(driver.links);
    ModbusContextTable table(&pool, QSharedPointer<ModbusStateX86ContextFactory>::create());
    int first[2], second[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, first), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, second), 0);
    SteppedClock clock;
    ASSERT_TRUE(table.addConnection(std::make_unique<ModbusTcpChannel>(second[0], 1), &driver));
    ASSERT_TRUE(table.addConnection(std::make_unique<ModbusTcpChannel>(first[0], 1), &driver));
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.sockets(), (QList<int>{qMin(first[0], second[0]), qMax(first[0], second[0])}));
    EXPECT_EQ(table.socketsNotIn({first[0]}), QList<int>{second[0]});
    EXPECT_NE(table.context(first[0])->syncRecord(), table.context(second[0])->syncRecord());
    EXPECT_TRUE(table.removeConnection(first[0]));
    EXPECT_FALSE(table.removeConnection(first[0]));
    EXPECT_EQ(table.highestSocket(), second[0]);
    EXPECT_TRUE(table.removeConnection(second[0]));
    EXPECT_EQ(table.highestSocket(), -1);
    ::close(first[1]);
    ::close(second[1]);
    pool.releaseSockets(driver.links);
}
