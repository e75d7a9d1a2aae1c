/*
 * Checks the order, replacement and threading rules of the update queue by what a recording
 * observer receives. Each test pushes values for up to three keys, then either calls update()
 * directly or posts it with updateObservers() and lets the event loop run. The queue calls the
 * link, the link finds the observer attached in SetUp, and the observer notes the key, the bytes
 * or bit, and the thread. Expectations follow from where each push puts its value in the queue's
 * slots.
 */
#include "communicator.h"
#include "polltesting.h"
#include "updatequeue.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The queue takes string keys while the observer is given commands; both come from the same words,
// so that a delivery finds its observer.
const QString keyA = wordCommand(QStringLiteral("A")).stringKey();
const QString keyB = wordCommand(QStringLiteral("B")).stringKey();
const QString keyC = bitCommand(QStringLiteral("C")).stringKey();

// The queue delivers through an uninitialised link: only its observer
// table takes part.
class UpdateQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { link.attachObserverToGlobal(&observer); }

    // Declared before the queue, which keeps a pointer to it: members are destroyed in reverse
    // order, so the link outlives the queue.
    Communicator link;
    UpdateQueue queue{&link};
    RecordingObserver observer{{wordCommand(QStringLiteral("A")), wordCommand(QStringLiteral("B")),
                                bitCommand(QStringLiteral("C"))}};
};

} // namespace

TEST_F(UpdateQueueTest, NewerDataValueTakesTheOlderOnesPlace)
{
    queue.push(keyA, "\x01", 2);
    queue.push(keyB, "\x02", 2);
    // A waits in slot 0 and B in slot 1, so this push overwrites slot 0: A goes out first, with
    // the newer value.
    queue.push(keyA, "\x03", 2);
    queue.update();

    EXPECT_EQ(observer.keys(), QStringList({keyA, keyB}));
    EXPECT_EQ(observer.deliveries.at(0).data, QByteArray("\x03"));
    EXPECT_TRUE(queue.isEmpty());
}

// Values of any length wait and are replaced alike, a long value taking a
// short one's place and the other way round.
TEST_F(UpdateQueueTest, LongAndShortValuesTakeEachOthersPlace)
{
    // Both lengths exceed the 16 bytes a slot holds inline. Slot 0 therefore goes from inline to
    // long storage and slot 1 from long to inline.
    const QByteArray longValue(40, 'x');
    const QByteArray longer(300, 'y');
    queue.push(keyA, "\x01", 2);
    queue.push(keyB, longValue, 2);
    queue.push(keyA, longer, 2);
    queue.push(keyB, "\x02", 2);
    queue.update();
    // The slots have started over, so slot 0 is used again, now for a value of another length.
    queue.push(keyA, longValue, 2);
    queue.update();

    ASSERT_EQ(observer.keys(), QStringList({keyA, keyB, keyA}));
    EXPECT_EQ(observer.deliveries.at(0).data, longer);
    EXPECT_EQ(observer.deliveries.at(1).data, QByteArray("\x02"));
    EXPECT_EQ(observer.deliveries.at(2).data, longValue);
}

TEST_F(UpdateQueueTest, NewerBitValueGoesToTheEnd)
{
    queue.pushbit(keyC, true);
    queue.push(keyB, "\x02", 2);
    // C leaves slot 0 marked as taken and waits again in slot 2, behind B in slot 1.
    queue.pushbit(keyC, false);
    queue.update();

    ASSERT_EQ(observer.keys(), QStringList({keyB, keyC}));
    EXPECT_TRUE(observer.deliveries.at(1).isBit);
    EXPECT_FALSE(observer.deliveries.at(1).bit);
}

TEST_F(UpdateQueueTest, KeysWaitAgainAfterTheirDeliveryOrAClear)
{
    queue.push(keyA, "\x01", 2);
    queue.pushbit(keyC, true);
    queue.update();
    // Dropped by the clear below, so this value must not show up among the deliveries.
    queue.push(keyA, "\x02", 2);
    queue.clear();
    queue.pushbit(keyC, false);
    queue.push(keyA, "\x03", 2);
    queue.push(keyB, "\x04", 2);
    // C, A and B now wait in slots 0, 1 and 2; this value replaces the one in slot 1 and keeps A
    // ahead of B.
    queue.push(keyA, "\x05", 2);
    queue.update();

    ASSERT_EQ(observer.keys(), QStringList({keyA, keyC, keyC, keyA, keyB}));
    EXPECT_FALSE(observer.deliveries.at(2).bit);
    EXPECT_EQ(observer.deliveries.at(3).data, QByteArray("\x05"));
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(UpdateQueueTest, DataOfKindZeroIsDeliveredAsTheLowestBit)
{
    // Kind 0 marks a bit even when pushed as data: update() delivers 3 & 1, which is true.
    queue.push(keyC, "\x03", 0);
    queue.update();

    ASSERT_EQ(observer.deliveries.size(), 1);
    EXPECT_TRUE(observer.deliveries.at(0).isBit);
    EXPECT_TRUE(observer.deliveries.at(0).bit);
}

TEST_F(UpdateQueueTest, EmptyBytesAreIgnored)
{
    queue.push(keyA, QByteArray(), 2);
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(UpdateQueueTest, TwoPostsDeliverEverythingOnce)
{
    queue.push(keyA, "\x01", 2);
    queue.push(keyB, "\x02", 2);
    queue.updateObservers();
    // Both calls are posted. The first empties the queue and the second finds nothing left.
    queue.updateObservers();
    EXPECT_TRUE(observer.deliveries.isEmpty()) << "delivery must wait for the event loop";

    QCoreApplication::processEvents();
    EXPECT_EQ(observer.keys(), QStringList({keyA, keyB}));
}

TEST_F(UpdateQueueTest, ClearBeforeThePostedDeliveryDropsEverything)
{
    queue.push(keyA, "\x01", 2);
    queue.updateObservers();
    // The posted call stays in the event queue; it runs later and finds no waiting value.
    queue.clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(observer.deliveries.isEmpty());
}

TEST_F(UpdateQueueTest, ValuesPushedDuringADeliveryGoOutInTheSameRun)
{
    // The callback may push because the lock is released during a delivery. The new value lands in
    // the next slot, which the running loop of update() still reaches.
    observer.onDelivery = [this](const QString &key) {
        if (key == keyA)
            queue.push(keyB, "\x07", 2);
    };
    queue.push(keyA, "\x01", 2);
    queue.update();
    EXPECT_EQ(observer.keys(), QStringList({keyA, keyB}));
}

// A block read's batch keeps the single pushes' rules, also once the
// queue's slots have started over after a delivery.
TEST_F(UpdateQueueTest, BatchesKeepTheRulesOfSinglePushesRoundAfterRound)
{
    // A round uses four slots, so the second one counts from 4 on; positions remembered from the
    // round before must no longer count as waiting.
    for (int round = 0; round < 3; ++round) {
        observer.deliveries.clear();
        queue.pushbit(keyC, true);
        {
            // The inner scope ends the batch before the next push on the queue itself, which would
            // otherwise wait forever for the lock the batch holds.
            UpdateQueue::Batch batch(&queue);
            batch.push(keyA, "\x01", 2);
            batch.push(keyB, QByteArray(), 2);
            batch.push(keyB, "\x02", 2);
            batch.pushbit(keyC, false);
            batch.push(keyA, QByteArray(1, char(10 + round)), 2);
        }
        queue.push(keyB, "\x03", 2);
        EXPECT_FALSE(queue.isEmpty());
        queue.update();

        ASSERT_EQ(observer.keys(), QStringList({keyA, keyB, keyC})) << "round " << round;
        EXPECT_EQ(observer.deliveries.at(0).data, QByteArray(1, char(10 + round)));
        EXPECT_EQ(observer.deliveries.at(1).data, QByteArray("\x03"));
        EXPECT_FALSE(observer.deliveries.at(2).bit);
        EXPECT_TRUE(queue.isEmpty());
    }
}

// Pushes by number and by key meet in the same waiting entries; numbers
// outlive a clear, which leaves no key waiting.
TEST_F(UpdateQueueTest, NumberedPushesFollowTheRulesOfKeyedOnes)
{
    // Numbered before a batch exists, since keyNumber() takes the lock that a batch holds for its
    // whole life.
    const int a = queue.keyNumber(keyA);
    const int c = queue.keyNumber(keyC);
    EXPECT_EQ(queue.keyNumber(keyA), a);
    EXPECT_NE(c, a);
    {
        UpdateQueue::Batch batch(&queue);
        batch.push(a, QByteArray("\x01"), 2);
        batch.pushbit(c, true);
    }
    queue.clear();
    {
        UpdateQueue::Batch batch(&queue);
        batch.push(a, QByteArray("\x03"), 2);
        batch.pushbit(c, true);
        batch.push(keyB, "\x04", 2);
        // C moves from slot 1 to slot 3, behind B. The empty push for A that follows changes
        // nothing, and the keyed push after the batch still finds A in slot 0.
        batch.pushbit(c, false);
        batch.push(a, QByteArray(), 2);
    }
    queue.push(keyA, "\x05", 2);
    queue.update();

    ASSERT_EQ(observer.keys(), QStringList({keyA, keyB, keyC}));
    EXPECT_EQ(observer.deliveries.at(0).data, QByteArray("\x05"));
    EXPECT_FALSE(observer.deliveries.at(2).bit);
    EXPECT_TRUE(queue.isEmpty());
}

// The link keeps the observers it found for a key until its table
// changes: every delivery reaches the observers attached at that moment.
TEST_F(UpdateQueueTest, DeliveriesReachTheObserversOfTheMoment)
{
    RecordingObserver late{{wordCommand(QStringLiteral("A")), bitCommand(QStringLiteral("C"))}};
    const auto deliver = [this](const QByteArray &value, bool bit) {
        queue.push(keyA, value, 2);
        queue.pushbit(keyC, bit);
        queue.update();
    };
    deliver("\x01", true);
    link.attachObserverToGlobal(&late);
    deliver("\x02", false);
    link.detachToGlobal(&observer);
    deliver("\x03", true);
    // With nobody attached, the fourth round reaches no one: the first observer has rounds one and
    // two, the late one rounds two and three.
    link.detachToGlobal(&late);
    deliver("\x04", false);

    EXPECT_EQ(observer.keys(), QStringList({keyA, keyC, keyA, keyC}));
    EXPECT_EQ(observer.lastData(keyA), QByteArray("\x02"));
    EXPECT_EQ(late.keys(), QStringList({keyA, keyC, keyA, keyC}));
    EXPECT_EQ(late.lastData(keyA), QByteArray("\x03"));
    EXPECT_TRUE(late.deliveries.at(3).bit);
}

TEST_F(UpdateQueueTest, PushesFromAWorkerAreDeliveredInTheOwnersThread)
{
    QThread *worker = QThread::create([this] {
        for (int value = 0; value < 200; ++value) {
            queue.push(keyA, QByteArray(1, char(value)), 2);
            queue.push(keyB, QByteArray(1, char(value)), 2);
            queue.updateObservers();
        }
    });
    worker->start();
    // Blocking here runs no events, so all the posted deliveries are still pending when the worker
    // ends. By then each key's 200 values have shrunk to one, the 199.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;

    ASSERT_TRUE(waitUntil([this] { return observer.lastData(keyA) == QByteArray(1, char(199)); }));
    EXPECT_EQ(observer.lastData(keyB), QByteArray(1, char(199)));
    for (const RecordingObserver::Delivery &delivery : qAsConst(observer.deliveries))
        EXPECT_EQ(delivery.thread, QThread::currentThread());
}
