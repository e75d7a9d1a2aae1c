// The trigger at run time: what bit and word values delivered by a link
// make the groups do.
#include "triggertesting.h"

#include "kdatastream.h"

#include <QSignalSpy>
#include <QtEndian>

using namespace TriggerTesting;

namespace {

// Settings go in before start-up and values are then delivered from the test body, so each
// expected call list follows from the deliveries alone, with no timer ticks in between.
class TriggerRuntimeTest : public TriggerTest
{
protected:
    // Runs the whole start-up and then ends the timer thread, whose first tick is due 100 ms after
    // it starts. stopTimerThread() waits for the thread to finish, so from here on no interval
    // record or daily backup can slip into the service's call list. Settings belong before this
    // call.
    void startWithoutTicks()
    {
        start();
        trigger.stopTimerThread();
    }

    // Both settings are needed: one makes the group record by tag, the other names the bit. Call
    // it before the start.
    void triggerOn(int g, int tag)
    {
        trigger.setTriggerByTag(g, true);
        trigger.setTriggerTag(g, tag);
    }
};

} // namespace

TEST_F(TriggerRuntimeTest, TheTriggerBitRecordsOnItsRisingEdgesOnly)
{
    addGroups(1);
    triggerOn(0, Trig);
    startWithoutTicks();
    struct Step
    {
        bool value;
        QStringList calls;
    };
    const Step steps[] = {
        {true, {}},  // already on at the first value: its state, not an edge
        {true, {}},  // a repeat
        {false, {}},
        {true, {"trigger 0 tag"}},
        {true, {}},
    };
    for (const Step &step : steps) {
        plc2.bit(key(Trig), step.value);
        // take() empties the list, so each step is compared with its own calls and not with those
        // of the steps before it.
        EXPECT_EQ(service.take(), step.calls);
    }
}

TEST_F(TriggerRuntimeTest, AnInactiveGroupRecordsOnNothingButIsStillBackedUpAndCleared)
{
    addGroups(1);
    triggerOn(0, Trig);
    trigger.setUseActiveBit(0, true);
    trigger.setActiveTag(0, Active);
    trigger.setTriggerWhenChanged(0, true);
    trigger.setEnableBackupTag(0, true);
    trigger.setBackupTagID(0, Backup);
    trigger.setEnableClearTag(0, true);
    trigger.setClearTagID(0, Clear);
    startWithoutTicks();
    EXPECT_FALSE(trigger.isActive(0));
    // A first value of on is no edge, so the three bits are first delivered as off to let the
    // later on values count. Active gets no value here, which leaves the group inactive.
    for (int tag : {Trig, Backup, Clear})
        plc2.bit(key(tag), false);

    plc2.bit(key(Trig), true);
    // With the change trigger set, this first value of a logged word would record as "trigger 0
    // buffer" if the group were active.
    plc2.word(key(Level), word(4));
    plc2.bit(key(Backup), true);
    plc2.bit(key(Clear), true);
    EXPECT_EQ(service.take(), (QStringList{"manual backup 0", "clear 0"}));

    plc2.bit(key(Active), true);
    EXPECT_TRUE(trigger.isActive(0));
    // 5 differs from the 4 delivered while the group was inactive, so it is a change and records
    // from the buffer.
    plc2.word(key(Level), word(5));
    // Trig was left on while the group was inactive, so it has to go off before it can rise again.
    // The group logs Level and Temp but not Trig, so neither delivery adds a "buffer" call.
    plc2.bit(key(Trig), false);
    plc2.bit(key(Trig), true);
    EXPECT_EQ(service.take(), (QStringList{"trigger 0 buffer", "trigger 0 tag"}));

    plc2.bit(key(Active), false);
    plc2.word(key(Level), word(6));
    EXPECT_EQ(service.take(), QStringList());
}

TEST_F(TriggerRuntimeTest, ABitThatIsBothActiveBitAndTriggerEnablesAndRecordsAtOnce)
{
    addGroups(1);
    triggerOn(0, Trig);
    trigger.setUseActiveBit(0, true);
    trigger.setActiveTag(0, Trig);
    startWithoutTicks();
    plc2.bit(key(Trig), false);
    EXPECT_FALSE(trigger.isActive(0));
    // One delivery has two effects: the group must become active before the same value is judged
    // as a trigger, or this edge would be lost.
    plc2.bit(key(Trig), true);
    EXPECT_TRUE(trigger.isActive(0));
    EXPECT_EQ(service.take(), QStringList{"trigger 0 tag"});
}

TEST_F(TriggerRuntimeTest, GroupsWithoutActiveBitAndGroupsSharingATriggerAllRecord)
{
    addGroups(3);
    triggerOn(0, Trig);
    triggerOn(2, Trig);
    triggerOn(1, Other);
    startWithoutTicks();
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(trigger.isActive(g)) << g;
    plc2.bit(key(Trig), false);
    plc2.bit(key(Trig), true);
    QStringList calls = service.take();
    // The order in which groups sharing a trigger record is not part of what is tested, so the
    // calls are sorted before they are compared.
    calls.sort();
    EXPECT_EQ(calls, (QStringList{"trigger 0 tag", "trigger 2 tag"}));
}

TEST_F(TriggerRuntimeTest, AWordOnATriggerTagRecordsNothingAndChangesRecordOnWordsAndBits)
{
    // Both groups log the same two tags, but the change trigger is set for group 1 alone, so group
    // 0 must stay out of the expected calls.
    addGroups(2, {Level, Trig});
    triggerOn(0, Other);
    trigger.setTriggerWhenChanged(1, true);
    startWithoutTicks();
    plc2.word(key(Other), word(1));
    EXPECT_EQ(service.take(), QStringList());
    plc2.word(key(Level), word(7));
    plc2.word(key(Level), word(7));  // no change
    // As a logged value, a bit counts as changed at its first delivery even when it is on, unlike
    // a trigger bit, which needs an edge. The three calls come from the 7, this on and the
    // following off.
    plc2.bit(key(Trig), true);
    plc2.bit(key(Trig), false);  // a change too
    EXPECT_EQ(service.take(), (QStringList{"trigger 1 buffer", "trigger 1 buffer", "trigger 1 buffer"}));
}

TEST_F(TriggerRuntimeTest, TheSameBytesFromAnotherLinkAreAChangeForThatLink)
{
    addGroups(1, {Level});
    trigger.setTriggerWhenChanged(0, true);
    startWithoutTicks();
    plc2.word(key(Level), word(3));
    EXPECT_EQ(service.take().size(), 1);
    // Link 3 polls no such command: its value comes straight to the trigger.
    trigger.update(&plc3, key(Level), word(3));
    EXPECT_EQ(service.take().size(), 1);
    // Both links have now delivered 3 under this key, so a repeat from either is no change. With
    // one shared value per key, the first delivery from link 3 would already have passed as a
    // repeat.
    trigger.update(&plc3, key(Level), word(3));
    trigger.update(&plc2, key(Level), word(3));
    EXPECT_EQ(service.take().size(), 0);
    EXPECT_EQ(trigger.readFromBuffer(3, key(Level)), word(3));
    EXPECT_TRUE(trigger.doseBufferHaveData(2, key(Level)));
    EXPECT_TRUE(trigger.doseBufferHaveData(3, tagCommand(Level)));
}

TEST_F(TriggerRuntimeTest, ValuesFromUnknownSendersAreBufferedUnderLinkMinusOne)
{
    addGroups(1);
    startWithoutTicks();
    // This object is not in the link map given at the start, so no link number can be found for
    // it.
    QObject stranger;
    trigger.update(&stranger, key(Level), word(9));
    EXPECT_EQ(trigger.readFromBuffer(-1, key(Level)), word(9));
    EXPECT_EQ(trigger.getLinkID(&plc3), 3);
}

TEST_F(TriggerRuntimeTest, TheIntervalTagMovesItsGroupsInSecondsAndZeroChangesNothing)
{
    addGroups(2);
    for (int g : {0, 1}) {
        trigger.setUseInterval(g, true);
        trigger.setTriggerInterval(g, 1000);
        trigger.setUseIntervalTag(g, true);
        trigger.setIntervalTag(g, Interval);
    }
    trigger.setUseActiveBit(1, true);  // inactive: moved all the same
    trigger.setActiveTag(1, Active);
    startWithoutTicks();
    // Five seconds become a 5000 ms interval. Both groups leave the 1000 ms entry, which is
    // dropped once its set is empty, so the comparison below finds 5000 as the sole key.
    plc2.word(key(Interval), word(5));
    EXPECT_EQ(trigger.intervalGroups(), (QHash<int, QSet<int>>{{5000, {0, 1}}}));
    // changeGroupInterval() returns at once for zero or less, so the groups keep their 5000 ms.
    plc2.word(key(Interval), word(0));
    EXPECT_EQ(trigger.intervalGroups(), (QHash<int, QSet<int>>{{5000, {0, 1}}}));
    EXPECT_EQ(service.take(), QStringList());
}

TEST_F(TriggerRuntimeTest, ARecordFromTheBufferHoldsTheDeliveredValues)
{
    addGroups(1, {Level, Remote});
    trigger.setTriggerWhenChanged(0, true);
    service.record = true;
    startWithoutTicks();
    service.setTimerReactiveLimit(0, 0);
    QList<QByteArray> records;
    // The signal is overloaded, so the signature has to be named. The lambda has no receiver
    // object and is called directly, so a record is in the list before the delivering call
    // returns.
    QObject::connect(&service, QOverload<int, QByteArray>::of(&DataLoggerService::triggered),
                     [&records](int, QByteArray record) { records.append(record); });
    // The first value already makes a record, with Level still missing. The second record, at
    // index 1, is the one that holds both values.
    plc3.word(key(Remote), word(0x0203));
    clock.advance(1000);
    // The bytes after the time follow the order in which the group lists its tags, not the order
    // of arrival: Level gives 05 04 and Remote gives 03 02, low byte first.
    plc2.word(key(Level), word(0x0405));
    ASSERT_EQ(records.size(), 2);
    // Seconds and milliseconds, then the two words.
    EXPECT_EQ(records.at(1).mid(8), word(0x0405) + word(0x0203));
    EXPECT_EQ(qFromLittleEndian<qint32>(records.at(1).constData()), qint32(clock.wall.load() / 1000));
}

// The substitute value of missing element values, while the object lives.
class SubstituteValue
{
public:
    // The value is static and shared by all groups, so the destructor puts it back, also when a
    // failed ASSERT leaves the test early.
    explicit SubstituteValue(qint32 value) { DataLoggerGroup::default_value = value; }
    ~SubstituteValue() { DataLoggerGroup::default_value = m_before; }

private:
    // Member initialisers run before the constructor body, so this holds the old value before the
    // body overwrites it.
    const qint32 m_before = DataLoggerGroup::default_value;
};

// A value of a station in error is its last one, not a measurement: every
// sample due is recorded, the element of the station in error as the
// substitute value and the other as measured, and the loss is told once as
// it starts and once, with its count, as it ends.
TEST_F(TriggerRuntimeTest, AnElementOfAStationInErrorIsRecordedAsTheSubstituteValue)
{
    addGroups(1, {Level, Remote});
    trigger.addDefaultTrigger(0);
    service.record = true;
    startWithoutTicks();
    service.setTimerReactiveLimit(0, 0);
    const SubstituteValue set(0x0bad);
    const QByteArray substitute = word(0x0bad);
    QList<QByteArray> records;
    QObject::connect(&service, QOverload<int, QByteArray>::of(&DataLoggerService::triggered),
                     [&records](int, QByteArray record) { records.append(record.mid(8)); });
    QSignalSpy messages(service.getGroup(0), &DataLoggerGroup::showMessage);
    plc2.word(key(Level), word(5));
    plc3.word(key(Remote), word(7));
    // One good record comes first, so that the error below is a transition from measured to lost.
    ASSERT_TRUE(service.trigger(0, false));

    // Link 3 now reports an error while its last value, 7, stays in the buffer. The records must
    // not show that 7.
    plc3.inError = true;
    for (int second = 0; second < 3; ++second) {
        clock.advance(1000);
        EXPECT_TRUE(service.trigger(0, false)) << second;
    }
    // Three samples were lost, yet there is a single message: it marks the start of the loss, not
    // each sample.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(1).toString(),
              QStringLiteral("G0: \"t3\" is not measured (its station on link 3 is in error); its samples carry the "
                             "substitute value %1")
                  .arg(DataLoggerGroup::default_value));

    plc3.inError = false;
    clock.advance(1000);
    EXPECT_TRUE(service.trigger(0, false));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last().at(1).toString(),
              QStringLiteral("G0: \"t3\" is measured again; 3 sample(s) carried the substitute value"));
    const QByteArray measured = word(5) + word(7);
    const QByteArray lost = word(5) + substitute;
    // The lost records keep 5 for Level and carry AD 0B, the two bytes of 0x0bad, in the place of
    // Remote. One good, three lost and one good record make the five counted below.
    EXPECT_EQ(records, (QList<QByteArray>{measured, lost, lost, lost, measured}));
    EXPECT_EQ(service.numLogRecords(0), 5);
}

// Right after start an element that has not been read yet has no value:
// recorded as the substitute value, without a word, since it is read
// within a round.
TEST_F(TriggerRuntimeTest, AnElementNotReadYetIsRecordedAsTheSubstituteValueUntold)
{
    addGroups(1, {Level, Remote});
    trigger.addDefaultTrigger(0);
    service.record = true;
    startWithoutTicks();
    service.setTimerReactiveLimit(0, 0);
    const SubstituteValue set(0x0bad);
    const QByteArray substitute = word(0x0bad);
    QList<QByteArray> records;
    QObject::connect(&service, QOverload<int, QByteArray>::of(&DataLoggerService::triggered),
                     [&records](int, QByteArray record) { records.append(record.mid(8)); });
    QSignalSpy messages(service.getGroup(0), &DataLoggerGroup::showMessage);
    // Level has no value yet, while neither link is in error. That difference is why the
    // substitute is recorded here without a message.
    plc3.word(key(Remote), word(7));
    ASSERT_TRUE(service.trigger(0, false));
    plc2.word(key(Level), word(5));
    clock.advance(1000);
    ASSERT_TRUE(service.trigger(0, false));
    EXPECT_EQ(records, (QList<QByteArray>{substitute + word(7), word(5) + word(7)}));
    EXPECT_EQ(messages.size(), 0);
}

TEST_F(TriggerRuntimeTest, EachLinkPollsOnlyItsOwnTagsAndLoggedValues)
{
    addGroups(1, {Level, Remote});
    triggerOn(0, RemoteTrig);
    trigger.setUseActiveBit(0, true);
    trigger.setActiveTag(0, Active);
    startWithoutTicks();
    // Control tags come before logged values in each link's list.
    EXPECT_EQ(plc2.keys(), (QStringList{key(Active), key(Level)}));
    EXPECT_EQ(plc3.keys(), (QStringList{key(RemoteTrig), key(Remote)}));
    // The same observers are those the host polls for, each session.
    EXPECT_EQ(trigger.observersAtLink(2), plc2.observers);
    EXPECT_EQ(trigger.observersAtLink(3), plc3.observers);
    EXPECT_TRUE(trigger.observersAtLink(1).isEmpty());
    EXPECT_TRUE(trigger.isLogCommandsHadKey(key(Remote)));
    EXPECT_FALSE(trigger.isLogCommandsHadKey(key(RemoteTrig)));
    // The active bit comes from link 2 and the trigger bit from link 3, so the group's state has
    // to be shared across the links.
    plc2.bit(key(Active), true);
    plc3.bit(key(RemoteTrig), false);
    plc3.bit(key(RemoteTrig), true);
    EXPECT_EQ(service.take(), QStringList{"trigger 0 tag"});
}

TEST_F(TriggerRuntimeTest, TheCommandsCountEveryGroupsLogCommands)
{
    addGroups(2, {Level});
    triggerOn(0, Trig);
    triggerOn(1, Trig);
    trigger.setEnableClearTag(1, true);
    trigger.setClearTagID(1, Trig);  // the same command once
    startWithoutTicks();
    // Trig is named by three settings but counted once, while Level is counted once for each of
    // the two groups that log it: 1 + 2 = 3.
    ASSERT_EQ(trigger.numberOfCommunicateCommand(), 3);
    EXPECT_EQ(trigger.command()->stringKey(), key(Trig));
    EXPECT_EQ(trigger.commandAt(1)->stringKey(), key(Level));
    EXPECT_EQ(trigger.commandAt(2)->stringKey(), key(Level));
    EXPECT_EQ(trigger.commandAt(3), nullptr);
}

TEST_F(TriggerRuntimeTest, ATriggerWithoutCommandsAnswersTheEmptyCommand)
{
    EXPECT_EQ(trigger.numberOfCommunicateCommand(), 0);
    // Asking for the command of an empty trigger adds a placeholder, so the count is 0 before this
    // call and 1 after it. The order of these checks matters.
    EXPECT_EQ(trigger.command()->address, QStringLiteral("S>NULL"));
    EXPECT_EQ(trigger.numberOfCommunicateCommand(), 1);
}

TEST_F(TriggerRuntimeTest, WithoutAnyGroupTheLinksAreLeftAloneAndTheTimerStillStarts)
{
    // No groups were added, so group 4 does not exist in the service.
    triggerOn(4, Trig);
    start();
    EXPECT_TRUE(trigger.isTimerRunning());
    EXPECT_EQ(trigger.tickPeriod(), 100);
    EXPECT_TRUE(plc2.observers.isEmpty());
    EXPECT_TRUE(plc3.observers.isEmpty());
    // The unknown group's tag is still a command of its link.
    EXPECT_EQ(trigger.commandsAtLink(2).size(), 1);
    // A known group without an active bit counts as active, but an unknown one does not.
    EXPECT_FALSE(trigger.isActive(4));
}

TEST_F(TriggerRuntimeTest, BitsBeforeSetUpAreIgnored)
{
    // The links are not known before the start, so a value from plc2 would go under link -1. The
    // bit is dropped, while the word below is buffered there.
    trigger.bitupdate(&plc2, key(Trig), true);
    EXPECT_FALSE(trigger.doseBufferHaveData(-1, key(Trig)));
    trigger.update(&plc2, key(Level), word(1));
    EXPECT_TRUE(trigger.doseBufferHaveData(-1, key(Level)));
}

TEST_F(TriggerRuntimeTest, TheRunningTriggerIsTheGroupsValueBuffer)
{
    addGroups(1);
    EXPECT_NE(DataLoggerValueBuffer::instance(), &trigger);
    startWithoutTicks();
    EXPECT_EQ(DataLoggerValueBuffer::instance(), &trigger);
}

// The trigger, backup and clear bits act on a change to on: one the device
// already holds on when the panel starts (a clear bit left on) does nothing
// until it goes off and on again; an active bit follows its first value.
TEST_F(TriggerRuntimeTest, ABitOnAtItsFirstValueIsNoEdge)
{
    addGroups(1);
    triggerOn(0, Trig);
    trigger.setUseActiveBit(0, true);
    trigger.setActiveTag(0, Active);
    trigger.setEnableBackupTag(0, true);
    trigger.setBackupTagID(0, Backup);
    trigger.setEnableClearTag(0, true);
    trigger.setClearTagID(0, Clear);
    startWithoutTicks();
    for (int tag : {Active, Trig, Backup, Clear})
        plc2.bit(key(tag), true);
    EXPECT_TRUE(trigger.isActive(0));
    EXPECT_EQ(service.take(), QStringList());

    // Each bit falls and rises in turn, so the calls come in the order of this list.
    for (int tag : {Trig, Backup, Clear}) {
        plc2.bit(key(tag), false);
        plc2.bit(key(tag), true);
    }
    EXPECT_EQ(service.take(), (QStringList{"trigger 0 tag", "manual backup 0", "clear 0"}));
}
