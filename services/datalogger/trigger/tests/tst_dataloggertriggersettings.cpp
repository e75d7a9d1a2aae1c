// The settings table of the data-logger trigger, its stream at every
// version, and the value buffer.
#include "dataloggertrigger.h"
#include "dataloggertriggerfile.h"
#include "kdatastream.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <climits>

#include <QDir>

using namespace StreamTesting;

namespace {

// Holds only the two values that the cases vary; itemAtVersion writes a constant for every other
// field. The default interval of 2 is small enough to tell the units apart once it is read back.
struct StoredItem
{
    bool triggerByTag = false;
    int interval = 2;
};

// One item as a writer of `version` stored it: fields 1 to 7, the
// active-bit and interval-tag fields from 58, the high-precision fields
// from 76, change triggering and the interval switch from 78.
QByteArray itemAtVersion(int version, const StoredItem &stored)
{
    // The order of the writes is the stored order, so a field added or moved here shifts
    // everything read after it. The tag numbers and the precision value (7, 8, 9, 11, 14, 50) all
    // differ, so a reader that mixes up two of them fails a comparison.
    return versionHead(version) + qtFormOf([&](QDataStream &s) {
               s << stored.triggerByTag << qint32(7) << qint32(stored.interval) << true << true << qint32(8)
                 << qint32(9);
               // The blocks add up: version 76 writes this one and the next, version 78 all three.
               if (version > 57)
                   s << true << qint32(11) << true << qint32(14);
               if (version > 75)
                   s << qint32(50) << true;
               // The two flags differ on purpose: a reader that swapped change triggering and the
               // interval switch would be noticed.
               if (version > 77)
                   s << true << false;
           });
}

QByteArray streamed(const DataLoggerTrigger &trigger)
{
    // The inner block ends the stream's life before the array it points to is returned.
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        stream << trigger;
    }
    return bytes;
}

DataLoggerTriggerItem readItem(const QByteArray &bytes)
{
    KDataStream stream(bytes);
    DataLoggerTriggerItem item;
    stream >> item;
    // A failed expectation does not stop the function, so the item is still returned and the
    // calling test goes on to report its own mismatches as well.
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    return item;
}

// Every setting of an item but the active flag, in one comparable form.
QByteArray settingsOf(const DataLoggerTriggerItem &item)
{
    // A setting added to the item must be added here too, or the round-trip test that compares
    // these forms will not notice that it is lost.
    return qtForm(item.triggerByTag, item.triggerTagID, item.triggerInterval, item.enableClearTag, item.clearTagID,
                  item.enableBackupTag, item.backupTagID, item.useActiveBit, item.activeTag, item.useIntervalTag,
                  item.intervalTag, item.highPrecisionInterval, item.useHighPrecisionInterval,
                  item.triggerWhenChanged, item.useInterval);
}

struct VersionCase
{
    int version;
    int interval;
    bool activeFields;
    bool precisionFields;
};

} // namespace

TEST(DataLoggerTriggerItem, TheStoredIntervalIsSecondsTenthsOrMillisecondsByVersion)
{
    // The versions stand on both sides of each change: 40 and 41, 57 and 58, 75 and 76. The stored
    // 2 becomes 2 * 1000 = 2000 up to version 40, 2 * 100 = 200 from 41 to 75, and stays 2 from
    // 76. Fields that a version did not store are expected as -1 or false.
    const VersionCase cases[] = {
        {40, 2000, false, false}, {41, 200, false, false}, {57, 200, false, false},
        {58, 200, true, false},   {75, 200, true, false},  {76, 2, true, true},
        {78, 2, true, true},      {KDataStream::applicationKVersion(), 2, true, true},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.version);
        const DataLoggerTriggerItem item = readItem(itemAtVersion(c.version, {}));
        EXPECT_EQ(item.triggerInterval, c.interval);
        EXPECT_EQ(item.triggerTagID, 7);
        EXPECT_TRUE(item.enableClearTag && item.enableBackupTag);
        EXPECT_EQ(item.clearTagID, 8);
        EXPECT_EQ(item.backupTagID, 9);
        EXPECT_EQ(item.useActiveBit, c.activeFields);
        EXPECT_EQ(item.activeTag, c.activeFields ? 11 : -1);
        EXPECT_EQ(item.useIntervalTag, c.activeFields);
        EXPECT_EQ(item.intervalTag, c.activeFields ? 14 : -1);
        EXPECT_EQ(item.highPrecisionInterval, c.precisionFields ? 50 : -1);
        EXPECT_EQ(item.useHighPrecisionInterval, c.precisionFields);
        EXPECT_FALSE(item.active);
    }
}

// An interval that its version's units would carry past an int (a damaged
// file) is read as the longest one, the shortest for a negative one.
TEST(DataLoggerTriggerItem, AnIntervalBeyondAnIntInItsUnitsStaysAtTheLongest)
{
    // 1728082688 is chosen because overflow would not show: times 1000 and cut to 32 bits it gives
    // 1505835008, a believable positive interval. 2147483 is the largest count of seconds that
    // fits, as 2147483000 is still below INT_MAX. Version 76 stores milliseconds, so the same
    // large number passes through unchanged.
    const struct
    {
        int version;
        int stored;
        int interval;
    } cases[] = {
        {40, 1728082688, INT_MAX}, {40, 2147483, 2147483000}, {75, 1728082688, INT_MAX},
        {75, -1728082688, INT_MIN}, {76, 1728082688, 1728082688},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        StoredItem stored;
        stored.interval = c.stored;
        EXPECT_EQ(readItem(itemAtVersion(c.version, stored)).triggerInterval, c.interval);
    }
}

TEST(DataLoggerTriggerItem, OlderProjectsRecordEitherOnTheTagOrOnTheInterval)
{
    for (bool byTag : {false, true}) {
        SCOPED_TRACE(byTag);
        // Version 77 stores neither change triggering nor the interval switch, so the reader
        // derives the switch as the opposite of triggerByTag. At 78 the stored flags count,
        // whatever byTag is.
        const DataLoggerTriggerItem old = readItem(itemAtVersion(77, {byTag, 2}));
        EXPECT_EQ(old.useInterval, !byTag);
        EXPECT_FALSE(old.triggerWhenChanged);
        const DataLoggerTriggerItem current = readItem(itemAtVersion(78, {byTag, 2}));
        EXPECT_FALSE(current.useInterval);
        EXPECT_TRUE(current.triggerWhenChanged);
    }
}

TEST(DataLoggerTriggerSettings, GettersMakeTheEntryAndConstGettersDoNot)
{
    DataLoggerTrigger trigger;
    // The order of the calls matters. The first two getters must leave group 3 missing, which the
    // third line checks, before getTriggerInterval creates it with an interval of 0.
    EXPECT_EQ(trigger.getIntervalTag(3), -1);
    EXPECT_FALSE(trigger.useActiveBit(3));
    EXPECT_FALSE(trigger.isGroupIDexist(3));
    EXPECT_EQ(trigger.getTriggerInterval(3), 0);
    EXPECT_TRUE(trigger.isGroupIDexist(3));
    EXPECT_EQ(trigger.getHighPrecisionInterval(3), -1);
}

TEST(DataLoggerTriggerSettings, ADefaultTriggerResetsEverySetting)
{
    DataLoggerTrigger trigger;
    // Each setting gets a value other than its default first, so an addDefaultTrigger that left an
    // existing entry alone would fail below.
    trigger.setTriggerByTag(1, true);
    trigger.setTriggerTag(1, 5);
    trigger.setUseInterval(1, true);
    trigger.setTriggerInterval(1, 3000);
    trigger.addDefaultTrigger(1);
    EXPECT_FALSE(trigger.getTriggerByTag(1));
    EXPECT_EQ(trigger.getTriggerTag(1), -1);
    EXPECT_FALSE(trigger.isUseInterval(1));
    EXPECT_EQ(trigger.getTriggerInterval(1), 0);
    trigger.deleteTrigger(1);
    // Nothing may call getTriggerInterval between the deletion and this check, since that getter
    // would make the entry again.
    EXPECT_FALSE(trigger.isGroupIDexist(1));
}

TEST(DataLoggerTriggerSettings, TheTagsInUseLeaveOutIdZeroAndSwitchedOffSettings)
{
    DataLoggerTrigger trigger;
    trigger.setTriggerByTag(0, true);
    trigger.setTriggerTag(0, 4);
    trigger.setEnableClearTag(0, true);
    trigger.setClearTagID(0, 0);
    trigger.setBackupTagID(0, 6);  // switched off
    trigger.setUseActiveBit(0, true);
    trigger.setActiveTag(0, 4);
    trigger.setUseIntervalTag(2, true);
    trigger.setIntervalTag(2, 9);
    // Tag 4 is listed twice, once as trigger tag and once as active tag of group 0, so duplicates
    // are kept. Clear tag 0 is left out although its setting is on, and backup tag 6 because its
    // setting is off. Group 2 adds its interval tag 9.
    EXPECT_EQ(trigger.getAllTagIDs(), (QList<int>{4, 4, 9}));
}

TEST(DataLoggerTriggerSettings, TheTableReadsBackFieldForFieldWithoutTheActiveFlag)
{
    // Groups 0 and 5 share out the settings between them, so each one compared by settingsOf is
    // set in one of the two groups. The gap in the ids shows that the group id is kept, not just
    // the position in the table.
    DataLoggerTrigger written;
    written.setTriggerByTag(0, true);
    written.setTriggerTag(0, 3);
    written.setEnableBackupTag(0, true);
    written.setBackupTagID(0, 12);
    written.setUseHighPrecisionInterval(0, true);
    written.setHighPrecisionInterval(0, 40);
    written.setUseInterval(5, true);
    written.setTriggerInterval(5, 2500);
    written.setTriggerWhenChanged(5, true);
    written.setUseIntervalTag(5, true);
    written.setIntervalTag(5, 14);
    written.setUseActiveBit(5, true);
    written.setActiveTag(5, 11);
    written.setEnableClearTag(5, true);
    written.setClearTagID(5, 13);
    DataLoggerTrigger read;
    read.setTriggerTag(9, 1);  // replaced by what is read
    KDataStream stream(streamed(written));
    stream >> read;
    ASSERT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_FALSE(read.isGroupIDexist(9));
    for (int g : {0, 5}) {
        SCOPED_TRACE(g);
        const DataLoggerTriggerItem a = written.getTriggerItem(g);
        const DataLoggerTriggerItem b = read.getTriggerItem(g);
        EXPECT_EQ(settingsOf(a), settingsOf(b));
        EXPECT_FALSE(b.active);
    }
}

TEST(DataLoggerTriggerSettings, ADamagedStreamLeavesTheTableEmptyAndTheStreamBad)
{
    DataLoggerTrigger written;
    written.setTriggerTag(0, 3);
    written.setTriggerTag(1, 4);
    QByteArray bytes = streamed(written);
    // Only the last three bytes are lost, so much of the table could still be read. Both groups
    // must be missing all the same: a partly read table is not kept.
    bytes.chop(3);
    DataLoggerTrigger read;
    KDataStream stream(bytes);
    stream >> read;
    EXPECT_NE(stream.status(), QDataStream::Ok);
    EXPECT_FALSE(read.isGroupIDexist(0));
    EXPECT_FALSE(read.isGroupIDexist(1));
}

TEST(DataLoggerTriggerSettings, TheCompiledFileKeepsTheTableAndRefusesADamagedOne)
{
    TempAppDir app;
    DataLoggerTrigger written;
    written.setUseInterval(0, true);
    written.setTriggerInterval(0, 1000);
    QString error;
    ASSERT_FALSE(DataLoggerTriggerFile::exists());
    ASSERT_TRUE(DataLoggerTriggerFile::write(written, DataLoggerTriggerFile::filePath(), &error)) << qPrintable(error);
    DataLoggerTrigger read;
    ASSERT_TRUE(DataLoggerTriggerFile::read(read, &error)) << qPrintable(error);
    EXPECT_EQ(read.getTriggerInterval(0), 1000);

    QFile file(DataLoggerTriggerFile::filePath());
    // The file is not open, so resize works on it by name and cuts off its last two bytes.
    ASSERT_TRUE(file.resize(file.size() - 2));
    DataLoggerTrigger damaged;
    EXPECT_FALSE(DataLoggerTriggerFile::read(damaged, &error));
    // Depends on the wording of the message: the word must stay in the error text.
    EXPECT_TRUE(error.contains("damaged")) << qPrintable(error);
    EXPECT_FALSE(damaged.isGroupIDexist(0));
}

TEST(DataLoggerTriggerBuffer, ValuesAreKeptPerLinkAndKey)
{
    DataLoggerTrigger trigger;
    CommunicatorCommand command;
    command.address = QStringLiteral("HR1");
    command.dataType = CommunicatorCommand::WordType;
    command.length = 1;
    // The key is made from the command's fields, so the calls that take the command and those that
    // take the key text reach the same entry.
    const QString key = command.stringKey();
    // The length of 2 must be given: without it the array would end at the zero byte and hold one
    // byte only.
    trigger.writeToBuffer(3, key, QByteArray("\x05\x00", 2));
    EXPECT_TRUE(trigger.doseBufferHaveData(3, key));
    EXPECT_TRUE(trigger.doseBufferHaveData(3, command));
    EXPECT_FALSE(trigger.doseBufferHaveData(4, key));
    EXPECT_EQ(trigger.readFromBuffer(3, command), QByteArray("\x05\x00", 2));
    EXPECT_TRUE(trigger.readFromBuffer(4, command).isEmpty());
    EXPECT_TRUE(trigger.isSameData(3, key, QByteArray("\x05\x00", 2)));
    // The length counts too: a shorter value with the same first byte is a different value.
    EXPECT_FALSE(trigger.isSameData(3, key, QByteArray("\x05", 1)));
    // A link with nothing buffered under the key compares as different, so a first value counts as
    // a change.
    EXPECT_FALSE(trigger.isSameData(4, key, QByteArray("\x05\x00", 2)));
    EXPECT_EQ(DataLoggerTrigger::linkStringKey(3, key), QStringLiteral("3-") + key);

    trigger.writeToBuffer(2, key, true);
    // A bit is buffered as one byte holding 1, not as the character '1'.
    EXPECT_EQ(trigger.readFromBuffer(2, key), QByteArray(1, '\1'));
    EXPECT_TRUE(trigger.isSameBitData(2, key, true));
    EXPECT_FALSE(trigger.isSameBitData(2, key, false));
}
