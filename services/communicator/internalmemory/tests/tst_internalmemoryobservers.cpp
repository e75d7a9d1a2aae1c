/*
 * Checks who is told about changed words, how often and in which thread. A write marks the
 * registrations whose words or bits changed as pending and queues a delivery; the event loop of
 * the owner's thread then reads the current value and calls the observers. Screen registrations
 * end with the session while global ones stay, and a refresh reaches observers without any write.
 * The tests therefore write, let the loop run and count deliveries, and the last ones do so while
 * a second thread keeps writing.
 */
#include "internalmemorytesting.h"
#include "waituntil.h"

#include <QEvent>
#include <QThread>

#include <functional>

namespace {

CommunicatorCommand wordAt(const QString &address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::WordType, length);
}

CommunicatorCommand bitAt(const QString &address)
{
    return driverCommand(address, CommunicatorCommand::BitType);
}

// Runs the event loop long enough for queued deliveries to arrive.
void settle()
{
    // The condition is never true, so the wait uses up its whole limit and late or surplus
    // deliveries have time to show.
    waitUntil([] { return false; }, 50);
}

int itemsAt(const InternalMemoryObservers::Table &table, int word)
{
    // A word without an entry gives -1 and an entry with no registrations gives 0, which lets a
    // test tell the two apart.
    return table.contains(word) ? table.value(word).items().size() : -1;
}

} // namespace

TEST_F(InternalMemoryTest, RegistrationCountsWordsAndDuplicates)
{
    // The same command twice counts once, but two commands of different type at one address count
    // as two. A double word is entered at both of its words.
    RecordingObserver twice({wordAt("@10"), wordAt("@10")});
    RecordingObserver two({wordAt("@20"), driverCommand("@20", CommunicatorCommand::ByteType)});
    RecordingObserver wide({driverCommand("@30", CommunicatorCommand::DWordType), bitAt("@40.3")});
    memory->attachObserver(&twice);
    memory->attachObserver(&two);
    memory->attachObserver(&wide);
    // This is a reference to the live table, so the checks after the detach see its new state.
    const auto &screen = memory->observers().table(InternalMemoryAddress::Volatile, InternalMemoryObservers::Screen);

    EXPECT_EQ(itemsAt(screen, 10), 1);
    EXPECT_EQ(itemsAt(screen, 20), 2);
    EXPECT_EQ(itemsAt(screen, 30), 1);
    EXPECT_EQ(itemsAt(screen, 31), 1);
    EXPECT_EQ(itemsAt(screen, 32), -1);
    ASSERT_EQ(itemsAt(screen, 40), 1);
    // The hot zone of a bit registration is the mask of that bit in the word: bit 3 gives 1 << 3 =
    // 0x0008.
    EXPECT_EQ(screen.value(40).items().first().hotZone, 0x0008);

    memory->detachObserver(&two);
    EXPECT_EQ(itemsAt(screen, 20), 0) << "the entry stays, empty";
}

TEST_F(InternalMemoryTest, RegistrationByKeysAndAreas)
{
    RecordingObserver observer;
    // A key names a word only when it has three parts joined by underscores; the last two keys are
    // there to be passed over.
    memory->attachMultiConnectInterfaceAndCommandKeys(
        &observer, {QStringLiteral("@10_2_1"), QStringLiteral("$5_2_1"), QStringLiteral("fm:3_2_1"),
                    QStringLiteral("A_2"), QStringLiteral("A_1_2_3")});
    using Obs = InternalMemoryObservers;
    EXPECT_EQ(itemsAt(memory->observers().table(InternalMemoryAddress::Volatile, Obs::Screen), 10), 1);
    EXPECT_EQ(itemsAt(memory->observers().table(InternalMemoryAddress::NonVolatile, Obs::Screen), 5), 1);
    EXPECT_EQ(itemsAt(memory->observers().table(InternalMemoryAddress::FileMapped, Obs::Screen), 3), 1);
    EXPECT_EQ(memory->observers().table(InternalMemoryAddress::Volatile, Obs::Screen).size(), 1)
        << "keys of two or four parts name no word";
}

TEST_F(InternalMemoryTest, OnlyObserversOfChangedBitsAndWordsAreCalled)
{
    RecordingObserver word10({wordAt("@10")});
    RecordingObserver bit3({bitAt("@10.3")});
    RecordingObserver bit4({bitAt("@10.4")});
    RecordingObserver word11({wordAt("@11")});
    RecordingObserver pair({driverCommand("@10", CommunicatorCommand::DWordType)});
    // All five are attached before the first write, so each one sees the same changes.
    for (RecordingObserver *observer : {&word10, &bit3, &bit4, &word11, &pair})
        memory->attachObserver(observer);

    // Setting bit 3 makes word 10 equal to 0x0008. That concerns the word, bit 3 and the double
    // word, but neither bit 4 nor word 11.
    ASSERT_TRUE(memory->write(bitAt("@10.3"), "\x01"));
    settle();
    EXPECT_EQ(word10.deliveries.size(), 1);
    EXPECT_EQ(word10.lastData(QStringLiteral("@10_2_1")), QByteArray("\x08\x00", 2));
    ASSERT_EQ(bit3.deliveries.size(), 1);
    EXPECT_TRUE(bit3.deliveries.first().isBit);
    EXPECT_TRUE(bit3.deliveries.first().bit);
    EXPECT_TRUE(bit4.deliveries.isEmpty());
    EXPECT_TRUE(word11.deliveries.isEmpty()) << "word 11 did not change";
    EXPECT_EQ(pair.deliveries.size(), 1) << "registered at word 10 and 11, only 10 changed";

    // The first two bytes repeat the present value of word 10 and only word 11 changes, so being
    // part of a written range is not enough to be notified.
    ASSERT_TRUE(memory->write(driverCommand("@10", CommunicatorCommand::DWordType), QByteArray("\x08\x00\x01\x00", 4)));
    settle();
    EXPECT_EQ(word10.deliveries.size(), 1) << "word 10 kept its value";
    EXPECT_EQ(word11.deliveries.size(), 1);

    ASSERT_TRUE(memory->write(wordAt("@11"), QByteArray("\x01\x00", 2)));
    settle();
    EXPECT_EQ(word11.deliveries.size(), 1) << "the same value notifies nobody";
}

TEST_F(InternalMemoryTest, ObserversAreCalledInTheOwnerThreadWhateverThreadWrote)
{
    RecordingObserver observer({wordAt("$12"), wordAt("FM:4")});
    memory->attachObserverToGlobal(&observer);
    std::unique_ptr<QThread> writer(QThread::create([this] {
        memory->write(wordAt("$12"), "\x05\x06");
        memory->write(wordAt("FM:4"), "\x07\x08");
    }));
    writer->start();
    // Waiting for the thread does not run the event loop, so both notifications are still queued
    // when it returns.
    writer->wait();
    EXPECT_TRUE(observer.deliveries.isEmpty()) << "nothing before the owner's event loop runs";

    ASSERT_TRUE(waitUntil([&] { return observer.deliveries.size() == 2; }));
    for (const auto &delivery : observer.deliveries)
        EXPECT_EQ(delivery.thread, QThread::currentThread());
    EXPECT_EQ(observer.lastData(QStringLiteral("$12_2_1")), QByteArray("\x05\x06"));
    EXPECT_EQ(observer.lastData(QStringLiteral("FM:4_2_1")), QByteArray("\x07\x08"));
}

TEST_F(InternalMemoryTest, EndSessionForgetsScreenObserversButNotGlobalOnes)
{
    RecordingObserver screen({wordAt("@1")});
    RecordingObserver global({wordAt("@1")});
    memory->attachObserver(&screen);
    memory->attachToGlobal(&global);
    // The session ends before the write, so only the global registration is left to be marked.
    memory->endSession();

    ASSERT_TRUE(memory->write(wordAt("@1"), "\x01\x00"));
    settle();
    EXPECT_TRUE(screen.deliveries.isEmpty());
    EXPECT_EQ(global.deliveries.size(), 1);

    memory->detachToGlobal(&global);
    ASSERT_TRUE(memory->write(wordAt("@1"), "\x02\x00"));
    settle();
    EXPECT_EQ(global.deliveries.size(), 1);
}

TEST_F(InternalMemoryTest, DetachedObserverGetsNoPendingDelivery)
{
    RecordingObserver observer({wordAt("@2")});
    memory->attachObserver(&observer);
    ASSERT_TRUE(memory->write(wordAt("@2"), "\x01\x00"));
    // No event loop has run since the write, so the delivery is still pending and the detach has
    // to withdraw it.
    memory->detachObserver(&observer);
    settle();
    EXPECT_TRUE(observer.deliveries.isEmpty());
}

// A control deleted while its screen still shows (or after link control
// went) must not be called, nor stay in the tables of a memory that lives
// on: the next write or session would call it.
TEST_F(InternalMemoryTest, DestroyedObserversLeaveTheMemoryByThemselves)
{
    using Obs = InternalMemoryObservers;
    // Each way of attaching is tried, since each has to notice the end of the observer by itself.
    const std::function<void(InternalMemory &, RecordingObserver *)> attachments[] = {
        [](InternalMemory &m, RecordingObserver *o) { m.attachObserver(o); },
        [](InternalMemory &m, RecordingObserver *o) { m.attachToGlobal(o); },
        [](InternalMemory &m, RecordingObserver *o) { m.attachMultiConnectInterfaceAndCommandKeys(o, {"@3_2_1", "$3_2_1"}); },
    };
    // Chip and segment keep the value of the round before. Writing the same bytes again would
    // change nothing and leave no delivery pending.
    QByteArray value(2, '\0');
    for (const auto &attach : attachments) {
        value[0] = char(value.at(0) + 1);  // a value of its own each round: only a change notifies
        RecordingObserver survivor({wordAt("@3"), wordAt("$3")});
        memory->attachToGlobal(&survivor);
        auto *doomed = new RecordingObserver({wordAt("@3"), wordAt("$3")});
        attach(*memory, doomed);
        attach(*memory, doomed);  // watched once however often attached
        ASSERT_TRUE(memory->write(wordAt("@3"), value));
        // Only @3 has been written, so each observer waits with one registration, even the one
        // attached twice.
        ASSERT_EQ(memory->observers().pendingCount(), 2) << "the survivor and the doomed one wait";

        // The observer is deleted while its delivery is pending and must take that entry along,
        // which brings the count from 2 to 1.
        delete doomed;
        EXPECT_EQ(memory->observers().pendingCount(), 1);
        for (const auto area : {InternalMemoryAddress::Volatile, InternalMemoryAddress::NonVolatile}) {
            // The screen table may have no entry for word 3, which gives -1 and would spoil the
            // sum. The global table has one through the survivor.
            const int registrations = qMax(0, itemsAt(memory->observers().table(area, Obs::Screen), 3))
                                      + itemsAt(memory->observers().table(area, Obs::Global), 3);
            EXPECT_EQ(registrations, 1) << "only the survivor's";
        }
        ASSERT_TRUE(memory->write(wordAt("$3"), value));
        // A global session calls the registered observers without regard to changes, so a
        // registration left behind would be called here.
        memory->startGlobalSession();
        settle();
        QStringList seen = survivor.keys();
        seen.removeDuplicates();
        // Both of the survivor's keys must have arrived, so removing the other observer did not
        // take its registrations away.
        EXPECT_EQ(seen.size(), 2) << qPrintable(seen.join(' '));
        memory->detachToGlobal(&survivor);
    }
}

TEST_F(InternalMemoryTest, BulkRefreshDeliversABlockOnceScreenRefreshToEveryone)
{
    const CommunicatorCommand block = wordAt("@40", 2);
    RecordingObserver first({block});
    RecordingObserver second({block});
    RecordingObserver plain({wordAt("@50")});
    memory->attachObserverToGlobal(&first);
    memory->attachObserverToGlobal(&second);
    memory->attachObserver(&plain);

    // Two global observers of the same block cost one delivery, which goes to the one attached
    // first. The observer attached for the screen is served by the same call.
    memory->startGlobalSession();
    EXPECT_EQ(first.deliveries.size(), 1) << "delivered at once, in the caller";
    EXPECT_TRUE(second.deliveries.isEmpty());
    EXPECT_EQ(plain.deliveries.size(), 1);
    settle();
    EXPECT_TRUE(second.deliveries.isEmpty());

    // Both move from the global to the screen registrations, where the same block is delivered to
    // each of them.
    memory->detachToGlobal(&first);
    memory->detachToGlobal(&second);
    memory->attachObserver(&first);
    memory->attachObserver(&second);
    memory->startSession();
    EXPECT_EQ(first.deliveries.size(), 1) << "screen refresh is queued";
    settle();
    // Only lower limits are checked here; what matters is that the second observer is no longer
    // left out.
    EXPECT_GE(second.deliveries.size(), 1);
    EXPECT_GE(first.deliveries.size(), 2);
}

TEST_F(InternalMemoryTest, ChangingTheMappingFileRefreshesItsScreenObservers)
{
    memory->setCreateNewFMFile(true);
    RecordingObserver observer({wordAt("FM:0")});
    memory->attachObserver(&observer);
    ASSERT_TRUE(memory->write(wordAt("FM:0"), "\x09\x09"));
    settle();
    ASSERT_EQ(observer.deliveries.size(), 1);

    // Nothing is written here. The new file holds zeros where the old one had 09 09, and the
    // change of file alone must bring the observer that value.
    ASSERT_TRUE(memory->changeFileMappingMemoryFile(QStringLiteral("other")));
    settle();
    ASSERT_EQ(observer.deliveries.size(), 2);
    EXPECT_EQ(observer.deliveries.last().data, QByteArray(2, '\0'));
}

namespace {

// Counts the queued calls that reach an object.
class QueuedCallCounter : public QObject
{
public:
    // The counter sees the events of the watched object before the object does, and both must live
    // in the same thread.
    explicit QueuedCallCounter(QObject *watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt posts an event of this type for each queued signal or call.
        if (event->type() == QEvent::MetaCall)
            ++calls;
        // Returning false passes the event on, so counting does not keep the delivery from
        // happening.
        return false;
    }
    int calls = 0;
};

QByteArray filledBlock(int round, int size)
{
    // The fill byte runs from 1 to 250 and starts again, so round 249 gives 250 and round 250
    // gives 1. It is never 0 and differs between neighbouring rounds, so every write changes every
    // word.
    return QByteArray(size, char(1 + round % 250));
}

} // namespace

// Writers outrunning the owner's event loop: every registration waits at
// most once and at most one delivery call is queued, so memory stays
// bounded; the delivery then reads what the last write left.
TEST_F(InternalMemoryTest, FastWritersQueueEachRegistrationOnce)
{
    // The block covers words 100 to 2147, and the third observer watches the last of them.
    constexpr int blockWords = 2048;
    const CommunicatorCommand block = wordAt("@100", blockWords);
    RecordingObserver blockObserver({block});
    RecordingObserver bitObserver({bitAt("@100.3")});
    RecordingObserver lastWord({wordAt(QStringLiteral("@%1").arg(100 + blockWords - 1))});
    for (RecordingObserver *observer : {&blockObserver, &bitObserver, &lastWord})
        memory->attachObserver(observer);
    // The counter is installed after the observers are attached and before the first write, so it
    // counts the calls the writes cause.
    QueuedCallCounter queuedCalls(memory.get());

    constexpr int writes = 2000;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int round = 0; round < writes; ++round)
            memory->write(block, filledBlock(round, 2 * blockWords));
    }));
    writer->start();
    // The owner's thread is blocked here and delivers nothing, so all 2000 writes pile up before
    // the first delivery.
    ASSERT_TRUE(writer->wait(60000));
    EXPECT_EQ(memory->observers().pendingCount(), 3) << "one entry per registration";

    settle();
    EXPECT_LE(queuedCalls.calls, 1);
    ASSERT_EQ(blockObserver.deliveries.size(), 1);
    // The last round is 1999, and 1 + 1999 % 250 = 250, so each byte is 0xFA. Bit 3 is set in it,
    // which the last check below derives in the same way.
    EXPECT_EQ(blockObserver.deliveries.first().data, filledBlock(writes - 1, 2 * blockWords));
    ASSERT_EQ(lastWord.deliveries.size(), 1);
    EXPECT_EQ(lastWord.deliveries.first().data, filledBlock(writes - 1, 2));
    ASSERT_EQ(bitObserver.deliveries.size(), 1) << "bit 3 changed on the way, whatever its last value";
    EXPECT_EQ(bitObserver.deliveries.first().bit, bool(filledBlock(writes - 1, 1).at(0) & 0x08));
}

// Deliveries read the segment in the owner's thread while another thread
// writes it: each block seen is one that was written, never half of two.
TEST_F(InternalMemoryTest, DeliveriesNeverSeeABlockHalfWritten)
{
    constexpr int blockBytes = 4096;
    const CommunicatorCommand block = driverCommand("@0", CommunicatorCommand::BlockType, blockBytes);
    RecordingObserver observer({block});
    memory->attachObserver(&observer);
    int torn = 0;
    // The hook looks at the delivery just recorded. A block is whole when all its bytes equal the
    // first, because each write fills it with a single value.
    observer.onDelivery = [&](const QString &) {
        const QByteArray seen = observer.deliveries.last().data;
        if (seen.count(seen.at(0)) != seen.size())
            ++torn;
    };

    QAtomicInt done = 0;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int round = 0; round < 20000; ++round)
            memory->write(block, filledBlock(round, blockBytes));
        // The release store pairs with the acquire load in the waiting thread, so a value of 1
        // means that all writes are finished.
        done.storeRelease(1);
    }));
    writer->start();
    // This wait runs the event loop, which is what lets deliveries read the segment in the middle
    // of the writes.
    EXPECT_TRUE(waitUntil([&] { return done.loadAcquire() == 1; }, 60000));
    writer->wait();
    // The last writes may still be pending when the thread ends, and the final check needs their
    // delivery.
    settle();
    EXPECT_GT(observer.deliveries.size(), 1) << "delivered while the writer ran";
    EXPECT_EQ(torn, 0) << "of " << observer.deliveries.size() << " deliveries";
    EXPECT_EQ(observer.deliveries.last().data, filledBlock(19999, blockBytes));
}

// Deliveries run while another thread writes a block of many words: each
// write reaches the observer at most once, however many of its words
// changed and wherever the delivery caught the writer.
TEST_F(InternalMemoryTest, AWriteReachesEachObserverAtMostOnce)
{
    constexpr int blockBytes = 4096;
    constexpr int writes = 2000;
    // The block has 2048 words and each write changes all of them, so counting by word instead of
    // by write would go far beyond the limit checked below.
    const CommunicatorCommand block = driverCommand("@0", CommunicatorCommand::BlockType, blockBytes);
    RecordingObserver observer({block});
    memory->attachObserver(&observer);

    QAtomicInt done = 0;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int round = 0; round < writes; ++round)
            memory->write(block, filledBlock(round, blockBytes));
        done.storeRelease(1);
    }));
    writer->start();
    // An owner thread that delivers as fast as it can, so that deliveries
    // fall in the middle of the writes.
    while (done.loadAcquire() == 0)
        memory->updateObservers();
    writer->wait();
    settle();
    // Fewer deliveries than writes are fine, since writes that come close together are merged into
    // one; the last value must still arrive.
    EXPECT_LE(observer.deliveries.size(), writes);
    EXPECT_EQ(observer.deliveries.last().data, filledBlock(writes - 1, blockBytes));
}
