// A group's settings, its project stream at every version, its elements,
// the decoding of records and the display text of values.

#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace DataLoggerTesting;
using namespace StreamTesting;

namespace {

// Switches the panel runtime on or off for one scope. The destructor removes the property rather
// than restoring an earlier value, so these objects should not be nested.
class RuntimeProperty
{
public:
    explicit RuntimeProperty(bool on) { qApp->setProperty("wxr_env", on ? QVariant(true) : QVariant()); }
    ~RuntimeProperty() { qApp->setProperty("wxr_env", QVariant()); }
};

// A group with every setting off its default.
void fill(DataLoggerGroup &group)
{
    group.setId(7);
    group.setLogName(QStringLiteral("Tank"));
    group.setMaxRecords(120);
    group.addElements(I18nString(QStringLiteral("level")), 11);
    group.addElements(I18nString(QStringLiteral("flow")), 12);
    // Places can be set only for elements that exist, so this comes after addElements().
    group.setDecimalPlace(0, 2);
    group.setDecimalPlace(1, 1);
    group.setLogFullNotifyTagID(30);
    group.setSendNotifyNStopWhenLogFull(true);
    DataLoggerBackupInfo info;
    info.backupEnabled = true;
    info.backupByTime = false;
    info.backupTime = QTime(6, 30);
    info.backupCount = 50;
    info.backupDestination = 2;
    info.backupFileName = QStringLiteral("tank");
    info.backupFilePerDay = true;
    // The group-wide 3 places differ from the elements' own 2 and 1, so a reading test can tell
    // which of them a version carried.
    info.exportFormat = {true, 3};
    info.useBackupFileNameTag = true;
    info.backupFileNameTagID = 31;
    group.setBackupInfo(info);
    group.setLocalBackupFolder(QStringLiteral("exports"));
}

// The group written at `version` and read back by a stream of that version
// into `into`.
void roundTrip(const DataLoggerGroup &group, int version, DataLoggerGroup &into)
{
    // The body is cut out behind the written head and put behind a head of the wanted version,
    // which makes the reading stream take the same version branches as the writing one.
    const QByteArray body = writtenBy([&](KDataStream &stream) { stream << group; }, version).mid(versionHead().size());
    KDataStream stream(versionHead(version) + body);
    stream >> into;
    ASSERT_EQ(stream.status(), QDataStream::Ok);
    // A field written but not read would leave bytes over; one read but not written would spoil
    // the status above. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(stream.atEnd());
}

} // namespace

TEST(DataLoggerGroupTest, ConstructedGroupsCountUpAndStreamedIdsLeaveTheCounter)
{
    DataLoggerGroup stored;
    stored.setId(7);
    DataLoggerGroup blank(stored);
    // Id 0 in the target, so that the 7 checked below can come only from the stream.
    blank.setId(0);

    // The counter is static and shared by the tests of this process, so it is set to a known value
    // before ids are compared.
    DataLoggerGroup::max_serial = 0;
    DataLoggerGroup first(nullptr), second(nullptr);
    EXPECT_EQ(first.id(), 1);
    EXPECT_EQ(second.id(), 2);
    // A copy takes no id; reading one from the stream sets the stored id.
    DataLoggerGroup read(blank);
    roundTrip(stored, KDataStream::applicationKVersion(), read);
    EXPECT_EQ(read.id(), 7);
    // The third counted group gets 3: neither the copy nor the id 7 read from the stream moved the
    // counter.
    EXPECT_EQ(DataLoggerGroup(nullptr).id(), 3);
}

TEST(DataLoggerGroupTest, StreamOfTheLatestVersionIsQtsFormFieldByField)
{
    DataLoggerGroup group;
    group.setId(5);
    group.setLogName(QStringLiteral("L"));
    group.setMaxRecords(9);
    DataLoggerBackupInfo info;
    info.backupTime = QTime(1, 2, 3);
    info.backupCount = 4;
    info.backupDestination = 1;
    info.backupFileName = QStringLiteral("b");
    info.backupFilePerDay = true;
    info.exportFormat = {true, 2};
    info.useBackupFileNameTag = true;
    info.backupFileNameTagID = 8;
    group.setBackupInfo(info);
    group.setLocalBackupFolder(QStringLiteral("f"));

    // The values carry their types because the stream writes one byte for a bool and four for a
    // qint32; a swapped or widened field would shift the bytes after it.
    const QByteArray expected = qtForm(qint32(5), QStringLiteral("L"), qint32(9), qint32(0), qint32(0), qint32(-1),
                                       false, false, true, QTime(1, 2, 3), qint32(4), qint32(1), QStringLiteral("b"),
                                       true, true, qint32(2), qint32(0), true, qint32(8), QStringLiteral("f"));
    // Compared as hex text, so that a failure prints readable bytes.
    EXPECT_EQ(writtenBy([&](KDataStream &stream) { stream << group; }, 78).mid(versionHead().size()).toHex(),
              expected.toHex());
}

TEST(DataLoggerGroupTest, EachVersionCarriesItsFields)
{
    DataLoggerGroup group;
    fill(group);
    struct Case
    {
        int version;
        QList<int> decimalPlaces;
        bool useNameTag;
        QString localFolder;
        // True in these cases; a stream too old to carry the flag is read in the version 48 test.
        bool perDay;
    };
    const Case cases[] = {
        {60, {3, 3}, false, QString(), true},              // group-wide 3 places become per element
        {70, {2, 1}, false, QString(), true},              // per-element list
        {77, {2, 1}, true, QString(), true},               // file name tag
        {78, {2, 1}, true, QStringLiteral("exports"), true}, // local folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        DataLoggerGroup read;
        roundTrip(group, c.version, read);
        EXPECT_EQ(read.logName(), QStringLiteral("Tank"));
        EXPECT_EQ(read.maxRecords(), 120);
        EXPECT_EQ(read.getElementNames(0), (QStringList{"level", "flow"}));
        EXPECT_EQ(read.getElementTagID(1), 12);
        EXPECT_EQ(read.getBackupInfo().backupTime, QTime(6, 30));
        EXPECT_EQ(read.getBackupInfo().backupFilePerDay, c.perDay);
        EXPECT_EQ(read.getDecimalPlace(0), c.decimalPlaces.value(0, 0));
        EXPECT_EQ(read.getDecimalPlace(1), c.decimalPlaces.value(1, 0));
        // The group written has tag 31 throughout, so -1 shows that the version did not carry it.
        EXPECT_EQ(read.backupFileNameTagID(), c.useNameTag ? 31 : -1);
        EXPECT_EQ(read.localBackupFolder(), c.localFolder);
        // Old group-wide places are converted and then dropped.
        EXPECT_EQ(read.exportFormat().useDecimalPlaces, c.version > 68);
    }
}

// Texts of streams before version 51 carry no formats, which the text writer
// always adds: the group of this case has no element.
TEST(DataLoggerGroupTest, StreamBeforeVersion49HasNoPerDayFileNorDecimalPlaces)
{
    DataLoggerGroup group;
    fill(group);
    // Removes the elements but keeps the name and the backup settings, which are checked after
    // reading.
    group.clear();
    DataLoggerGroup read;
    roundTrip(group, 48, read);
    EXPECT_EQ(read.logName(), QStringLiteral("Tank"));
    EXPECT_EQ(read.getBackupInfo().backupTime, QTime(6, 30));
    EXPECT_EQ(read.getBackupInfo().backupCount, 50);
    EXPECT_FALSE(read.getBackupInfo().backupFilePerDay);
    EXPECT_FALSE(read.exportFormat().useDecimalPlaces);
    // With no elements, index 0 is out of range, and the accessor answers 0.
    EXPECT_EQ(read.getDecimalPlace(0), 0);
    EXPECT_EQ(read.backupFileNameTagID(), -1);
}

TEST(DataLoggerGroupTest, OldGroupWidePlacesApplyOnlyWhenTheyWereOn)
{
    DataLoggerGroup group;
    fill(group);
    DataLoggerBackupInfo info = group.getBackupInfo();
    // The 3 is stored but switched off, so it must reach neither the elements nor the format that
    // is read back.
    info.exportFormat = {false, 3};
    group.setBackupInfo(info);
    DataLoggerGroup read;
    roundTrip(group, 60, read);
    EXPECT_EQ(read.getDecimalPlace(0), 0);
    EXPECT_EQ(read.getDecimalPlace(1), 0);
    EXPECT_EQ(read.exportFormat().decimalPlaces, 0);
}

TEST(DataLoggerGroupTest, CopiesTakeTheSettingsButNoNewId)
{
    DataLoggerGroup group;
    fill(group);
    // Taken after the source group exists, so that a change can come only from the copy.
    const int serial = DataLoggerGroup::max_serial;
    DataLoggerGroup copy(group);
    EXPECT_EQ(DataLoggerGroup::max_serial, serial);
    EXPECT_EQ(copy.id(), 7);
    EXPECT_EQ(copy.getDecimalPlace(0), 2);
    EXPECT_EQ(copy.localBackupFolder(), QStringLiteral("exports"));
    EXPECT_EQ(copy.backupFileNameTagID(), 31);
    // Stays 0 until initRuntimeData() lays out the record.
    EXPECT_EQ(copy.recordSize(), 0);
}

TEST(DataLoggerGroupTest, RingSizeOnlyGrowsInThePanelRuntime)
{
    DataLoggerGroup group;
    group.setMaxRecords(100);
    {
        RuntimeProperty runtime(true);
        // A smaller ring is ignored while the runtime property is set: 50 leaves 100 in place,
        // whereas 150 is taken.
        group.setMaxRecords(50);
        EXPECT_EQ(group.maxRecords(), 100);
        group.setMaxRecords(150);
        EXPECT_EQ(group.maxRecords(), 150);
    }
    // The property went with the scope above, so the ring may shrink again.
    group.setMaxRecords(50);
    EXPECT_EQ(group.maxRecords(), 50);
}

TEST(DataLoggerGroupTest, ElementAccessorsTestTheirOwnList)
{
    DataLoggerGroup group;
    for (int i = 0; i < 3; ++i)
        group.addElements(I18nString(QStringLiteral("e%1").arg(i)), i + 1);
    group.setDecimalPlace(2, 4);
    // An index past the end is ignored and the three elements stay.
    group.removeElements(5);
    EXPECT_EQ(group.elementCount(), 3);
    // Name, tag and places must move together: the third element, with tag 3 and 4 places, becomes
    // index 1.
    group.removeElements(1);
    EXPECT_EQ(group.getElementNames(0), (QStringList{"e0", "e2"}));
    EXPECT_EQ(group.getElementTagID(1), 3);
    EXPECT_EQ(group.getDecimalPlace(1), 4);
    // Index 2 is now past the end. Getters answer with a neutral value there, -1 for a tag, 0 for
    // places and an empty name, and setters return false.
    EXPECT_EQ(group.getElementTagID(2), -1);
    EXPECT_EQ(group.getDecimalPlace(-1), 0);
    EXPECT_EQ(group.getElementName(2, 0), QString());
    EXPECT_FALSE(group.setElementTagID(2, 9));
    EXPECT_FALSE(group.setDecimalPlace(2, 1));
    EXPECT_TRUE(group.setElementName(1, QStringLiteral("x"), 0));
    EXPECT_EQ(group.getElementName(1, 0), QStringLiteral("x"));
    // Link ids come from initRuntimeData(), which has not run here, so even an existing element
    // has none.
    EXPECT_EQ(group.getLogCommandLinkID(0), -1);
}

TEST(DataLoggerGroupTest, RecordLayoutFollowsTheElementSizes)
{
    RuntimeProperty runtime(true);
    TempAppDir app;
    DataLoggerGroup group;
    prepare(group, {2, 4, 1}, 10);
    // Seconds and milliseconds take 8 bytes, then come 2 + 4 + 1 bytes of values. The elements
    // therefore start at bytes 8, 10 and 14.
    EXPECT_EQ(group.recordSize(), 15);
    EXPECT_EQ(group.recordsTotalSize(), 15);
    EXPECT_EQ(group.getLogCommandLinkID(2), 1);

    const QByteArray full = record(1, 2, QByteArray::fromHex("aabb" "01020304" "cc"));
    EXPECT_EQ(group.getElementData(full, 0).toHex(), "aabb");
    EXPECT_EQ(group.getElementData(full, 1).toHex(), "01020304");
    EXPECT_EQ(group.getElementData(full, 2).toHex(), "cc");
    EXPECT_TRUE(group.getElementData(full, 3).isEmpty());
    EXPECT_TRUE(group.getElementData(full, -1).isEmpty());
    // Element 1 covers bytes 10 to 13. With 13 bytes its last one is absent, and the result is
    // empty rather than a partial value; 14 bytes are enough, although element 2 is then missing.
    EXPECT_TRUE(group.getElementData(full.left(13), 1).isEmpty());
    EXPECT_EQ(group.getElementData(full.left(14), 1).toHex(), "01020304");
}

TEST(DataLoggerGroupTest, EditorRecordSizeIsTheElementsOnly)
{
    TempAppDir app;
    DataLoggerGroup group;
    prepare(group, {2, 4}, 10);
    // Without the runtime property the 8 time bytes are left out, so 2 + 4 gives 6.
    EXPECT_EQ(group.recordsTotalSize(), 6);
}

TEST(DataLoggerGroupTest, DisplayTextPutsThePointBeforeThePlaces)
{
    DataLoggerGroup group;
    // Element 4 gets negative places, which must act like 0.
    for (int places : {2, 1, 0, 3, -2}) {
        group.addElements(I18nString(), 1);
        group.setDecimalPlace(group.elementCount() - 1, places);
    }
    struct Case
    {
        QString digits;
        int element;
        QString text;
    };
    // Short numbers are filled with zeros behind the sign: "-5" with 2 places becomes "-0.05".
    // Elements with 0 or negative places, and index 9, which does not exist, leave the digits as
    // they are.
    const Case cases[] = {
        {"31415", 0, "314.15"}, {"5", 0, "0.05"},  {"-5", 0, "-0.05"}, {"-120", 1, "-12.0"},
        {"123", 2, "123"},      {"-7", 2, "-7"},   {"12", 4, "12"},    {"1", 9, "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(group.floatingOutputString(c.digits, c.element), c.text) << qPrintable(c.digits);
    EXPECT_EQ(group.floatingOutputString(31415, 0), QStringLiteral("314.15"));
    EXPECT_EQ(group.floatingOutputString(2.5f, 3), QStringLiteral("2.500"));
    // The half is rounded away from zero; rounding to even would give 2.
    EXPECT_EQ(group.floatingOutputString(2.5f, 4), QStringLiteral("3"));
}

TEST(DataLoggerGroupTest, BackupFlagsCombine)
{
    DataLoggerGroup group;
    fill(group);
    EXPECT_FALSE(group.isBackupByTime());
    DataLoggerBackupInfo info = group.getBackupInfo();
    info.backupByTime = true;
    group.setBackupInfo(info);
    EXPECT_TRUE(group.isBackupByTime());
    // Tag 31 stays in the settings, but the accessor reports -1 while the flag is off.
    info.useBackupFileNameTag = false;
    group.setBackupInfo(info);
    EXPECT_EQ(group.backupFileNameTagID(), -1);
    // This flag is not part of the backup settings, so replacing them twice has left it set.
    EXPECT_TRUE(group.isSendNotifyNStopWhenLogFull());
}

TEST(DataLoggerGroupTest, DumpShowsLowerCaseHex)
{
    EXPECT_EQ(DDumpByteArray(QByteArray::fromHex("0aff00")), QStringLiteral("[ 0a ff 00 ]"));
    // Each byte is followed by a space, so an empty array leaves just the one after the bracket.
    EXPECT_EQ(DDumpByteArray(QByteArray()), QStringLiteral("[ ]"));
}
