/*
 * Pins who is entered in a link's update table, which commands are polled, and who gets called
 * when data arrives. Two cases drive the table alone; the others go through a Communicator and
 * read the outcome from its table, its reading thread's command list or the deliveries an observer
 * recorded. An observer can be attached for the screen, globally or under explicit keys, and much
 * of the checking is about which detach undoes which attach.
 */
#include "communicator.h"
#include "communicatorupdatetable.h"
#include "polltesting.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

namespace {

CommunicatorCommand commandA() { return wordCommand(QStringLiteral("A")); }
CommunicatorCommand commandB() { return wordCommand(QStringLiteral("B")); }
// Table keys are the commands' string keys, not the bare words: the dump case expects "A_2_1" for
// A.
const QString keyA = commandA().stringKey();
const QString keyB = commandB().stringKey();

} // namespace

TEST(CommunicatorUpdateTable, KeyStaysWhenItsOnlyObserverLeaves)
{
    CommunicatorUpdateTable table;
    RecordingObserver observer({commandA(), commandB()});
    table.attach(&observer);
    // A second attach adds nothing, so the single detach below is enough to empty the set.
    table.attach(&observer);
    EXPECT_EQ(table.observersAt(keyA).size(), 1);

    table.detach(&observer);
    // Detaching empties the observer set but leaves the key; clear() removes it. contains()
    // therefore does not tell whether anybody listens.
    EXPECT_TRUE(table.contains(keyA));
    EXPECT_TRUE(table.contains(keyB));
    EXPECT_TRUE(table.observersAt(keyA).isEmpty());

    table.clear();
    EXPECT_FALSE(table.contains(keyA));
}

TEST(CommunicatorUpdateTable, MultiConnectKeysLeaveOnlyWithTheScreenObservers)
{
    Communicator link;
    RecordingObserver observer({commandA()});
    link.attachObserver(&observer);
    // The observer's own commands name just A, so its entry at B exists solely through the key
    // list passed here.
    link.attachMultiConnectInterfaceAndCommandKeys(&observer, {keyB});

    link.detachObserver(&observer);
    EXPECT_FALSE(link.updateTable().isAttached(keyA, &observer));
    EXPECT_TRUE(link.updateTable().isAttached(keyB, &observer)) << "detached by its own keys only";

    link.stopReadThreadAndCleanUpdateTable();
    EXPECT_FALSE(link.updateTable().isAttached(keyB, &observer));
}

TEST(CommunicatorUpdateTable, GlobalObserverThatIsAlsoOnTheScreenKeepsItsEntries)
{
    Communicator link;
    RecordingObserver observer({commandA()});
    link.attachObserverAndCommand(&observer);
    // The observer now has two roles but a single entry at A. Leaving the global role must not
    // take away the entry the screen role still needs.
    link.attachToGlobal(&observer);

    link.detachToGlobal(&observer);
    EXPECT_TRUE(link.updateTable().isAttached(keyA, &observer));

    link.detachObserverAndCommand(&observer);
    EXPECT_FALSE(link.updateTable().isAttached(keyA, &observer));
    EXPECT_TRUE(link.readingThread()->allCommands().isEmpty());
}

TEST(CommunicatorUpdateTable, ObserverWithoutCommandsIsNotEntered)
{
    Communicator link;
    RecordingObserver observer;
    link.attachObserverAndCommand(&observer);
    link.attachToGlobal(&observer);
    EXPECT_TRUE(link.readingThread()->allCommands().isEmpty());

    // Dropping the screen observers would find it in no set.
    link.stopReadThreadAndCleanUpdateTable();
    link.updateData(keyA, "\x01");
    EXPECT_TRUE(observer.deliveries.isEmpty());
}

TEST(CommunicatorUpdateTable, SystemTagObserversAreLeftToTheSystemTags)
{
    // Declared before the link, so it is destroyed after it.
    FakeSystemTags systemTags;
    Communicator link;
    RecordingObserver observer({wordCommand(QStringLiteral("S>Clock"))});
    const QString key = observer.commandAt(0)->stringKey();

    link.attachObserverAndCommand(&observer);
    EXPECT_FALSE(link.updateTable().contains(key));
    EXPECT_TRUE(link.readingThread()->allCommands().isEmpty());

    // Unlike attachObserverAndCommand, this call does enter a system tag observer. That gives the
    // detach below an entry it could remove, and so shows that it leaves it alone.
    link.attachObserver(&observer);
    link.detachObserverAndCommand(&observer);
    EXPECT_TRUE(link.updateTable().isAttached(key, &observer)) << "the detach is ignored too";
}

TEST(CommunicatorUpdateTable, AttachObserverAndCommandPollsEveryCommandOnce)
{
    Communicator link;
    RecordingObserver first({commandA(), commandB()});
    RecordingObserver second({commandB()});
    link.attachObserverAndCommand(&first);
    link.attachObserverAndCommand(&second);
    // B is asked for by both observers but listed once, in the place of its first request.
    EXPECT_EQ(link.readingThread()->allCommands(), QList<CommunicatorCommand>({commandA(), commandB()}));

    // The pool counts no references: one detach stops B for both.
    link.detachObserverAndCommand(&second);
    EXPECT_EQ(link.readingThread()->allCommands(), QList<CommunicatorCommand>({commandA()}));
    // Table and pool are separate: first stays attached at B although B is no longer polled.
    EXPECT_TRUE(link.updateTable().isAttached(keyB, &first));
}

TEST(CommunicatorUpdateTable, EmptyDataCallsNobodyButAFalseBitIsDelivered)
{
    Communicator link;
    RecordingObserver observer({commandA()});
    link.attachObserverToGlobal(&observer);

    // An empty array counts as no data, whereas a false bit is a value and has to arrive.
    link.updateData(keyA, QByteArray());
    EXPECT_TRUE(observer.deliveries.isEmpty());

    link.updateBit(keyA, false);
    // ASSERT rather than EXPECT, because at(0) on an empty list is out of range.
    ASSERT_EQ(observer.deliveries.size(), 1);
    EXPECT_TRUE(observer.deliveries.at(0).isBit);
    EXPECT_FALSE(observer.deliveries.at(0).bit);
}

TEST(CommunicatorUpdateTable, ObserversDroppedDuringAnUpdateAreNotCalled)
{
    Communicator link;
    RecordingObserver first({commandA()});
    RecordingObserver second({commandA()});
    // Both observers carry the same hook, so the case holds whichever is called first: that one
    // empties the table and the other must be skipped, giving 1 delivery in total.
    const auto changeScreen = [&link](const QString &) { link.stopReadThreadAndCleanUpdateTable(); };
    first.onDelivery = changeScreen;
    second.onDelivery = changeScreen;
    link.attachObserver(&first);
    link.attachObserver(&second);

    link.updateData(keyA, "\x01");
    EXPECT_EQ(first.deliveries.size() + second.deliveries.size(), 1);

    // The flag is cleared after the update: later updates go to whoever is attached.
    link.attachObserver(&first);
    link.updateData(keyA, "\x02");
    EXPECT_EQ(first.lastData(keyA), QByteArray("\x02"));
}

TEST(CommunicatorUpdateTable, DestroyedObserversLeaveTheLinkByThemselves)
{
    Communicator link;
    RecordingObserver survivor({commandA()});
    // Held by raw pointer so that they can be deleted while the link is still alive.
    auto *screen = new RecordingObserver({commandA(), commandB()});
    auto *global = new RecordingObserver({commandA()});
    auto *multi = new RecordingObserver({commandA()});
    link.attachObserverAndCommand(screen);
    link.attachToGlobal(global);
    // B is not among this observer's own commands, so its destruction has to clear more than the
    // keys of its command list.
    link.attachMultiConnectInterfaceAndCommandKeys(multi, {keyA, keyB});
    link.attachObserverToGlobal(&survivor);

    delete screen;
    delete global;
    delete multi;

    EXPECT_EQ(link.updateTable().observersAt(keyA),
              CommunicatorUpdateTable::ObserverSet({&survivor}));
    EXPECT_TRUE(link.updateTable().observersAt(keyB).isEmpty());
    link.updateData(keyA, "\x05");
    link.updateBit(keyB, true);
    // One entry is expected: the data at A reached the survivor, and the bit at B found nobody.
    EXPECT_EQ(survivor.keys(), QStringList({keyA}));
    // Dropping the screen observers must not reach the deleted ones.
    link.stopReadThreadAndCleanUpdateTable();
}

TEST(CommunicatorUpdateTable, ObserverDeletedByAnotherDuringADeliveryIsNotCalled)
{
    // Data and bits are delivered by separate calls, so each is tried with a fresh link.
    for (const bool bit : {false, true}) {
        Communicator link;
        int calls = 0;
        auto *first = new RecordingObserver({commandA()});
        auto *second = new RecordingObserver({commandA()});
        // Declared after the link, so the observer left over is destroyed while the link still
        // exists.
        std::unique_ptr<RecordingObserver> keep[2] = {std::unique_ptr<RecordingObserver>(first),
                                                      std::unique_ptr<RecordingObserver>(second)};
        // Whichever runs first deletes the other one.
        first->onDelivery = [&](const QString &) { ++calls; keep[1].reset(); };
        second->onDelivery = [&](const QString &) { ++calls; keep[0].reset(); };
        link.attachObserver(first);
        link.attachObserver(second);

        if (bit)
            link.updateBit(keyA, true);
        else
            link.updateData(keyA, "\x01");
        EXPECT_EQ(calls, 1) << (bit ? "bit" : "data");
    }
}

namespace {

QStringList capturedDebugLines;

// Qt takes a plain function pointer as message handler, which cannot capture, hence the list at
// namespace scope.
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedDebugLines.append(message);
}

} // namespace

TEST(CommunicatorUpdateTable, DumpListsKeysThatHaveObservers)
{
    CommunicatorUpdateTable table;
    RecordingObserver observer({commandA()});
    observer.setObjectName(QStringLiteral("lamp1"));
    // Leaves key B in the table with an empty set, which the dump must pass over.
    RecordingObserver gone({commandB()});
    table.attach(&observer);
    table.attach(&gone);
    table.detach(&gone);

    capturedDebugLines.clear();
    // The handler is process-wide, so it is swapped just around the dump and put back before the
    // expectation can print.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    table.dump();
    qInstallMessageHandler(previous);

    EXPECT_EQ(capturedDebugLines, QStringList({QStringLiteral("-- CommunicatorUpdateTable - dump "),
                                               QStringLiteral("-- \"A_2_1\" had  1 observers"),
                                               QStringLiteral("----  \"lamp1\"  -  \"A\"")}));
}
