/*
 * These tests pin the byte layout of the alarm persist file and the way a started service takes
 * its counts and acknowledgements back from it. The file tests drive AlarmServiceFileFunctions
 * directly and compare the raw bytes with ones built by record() and head(). The service tests
 * start a service, change its alarms, destroy it and start a second one under the same
 * AlarmFixture, so that the second finds the file the first left. A last test compares start times
 * for two list sizes.
 */
#include "alarmpersistfile.h"
#include "alarmservice.h"
#include "alarmtesting.h"
#include "filetesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the 24 bytes expected for one alarm, little-endian on every host: row at byte 0, count at
// 4, ack at 8, key at 12 and time at 16. Bytes 9 to 11 are padding and stay zero, so a byte
// comparison also checks that the padding is written as zero.
QByteArray record(int row, int count, bool ack, quint32 key, qint64 time)
{
    QByteArray bytes(24, '\0');
    qToLittleEndian<qint32>(row, bytes.data());
    qToLittleEndian<qint32>(count, bytes.data() + 4);
    bytes[8] = ack ? 1 : 0;
    qToLittleEndian<quint32>(key, bytes.data() + 12);
    qToLittleEndian<qint64>(time, bytes.data() + 16);
    return bytes;
}

// The head is as long as a record, so record n starts at 24 + 24 * n. Its second field holds the
// number of records.
QByteArray head(int count)
{
    QByteArray bytes(24, '\0');
    qToLittleEndian<qint32>(1, bytes.data());
    qToLittleEndian<qint32>(count, bytes.data() + 4);
    return bytes;
}

AlarmItem namedAlarm(const QString &name)
{
    AlarmItem item;
    I18nString text;
    text.setString(0, name);
    item.setI18nName(text);
    return item;
}

// A service over the alarms named, started.
std::unique_ptr<AlarmService> startService(const QStringList &names)
{
    auto service = std::make_unique<AlarmService>();
    for (const QString &name : names)
        service->addAlarmItem(namedAlarm(name));
    service->initRuntime();
    return service;
}

} // namespace

TEST(AlarmPersistFile, FirstStartWritesAZeroRecordPerAlarm)
{
    AlarmFixture fixture;
    AlarmServiceFileFunctions file(3);
    ASSERT_TRUE(file.createNewPersistFile());
    EXPECT_EQ(file.getAlarmPersistFilePath(), fixture.app.filePath("compile/hmialarmPersist"));
    EXPECT_EQ(fileBytes(file.getAlarmPersistFilePath()).toHex(),
              (head(3) + record(0, 0, false, 0, 0) + record(1, 0, false, 0, 0) + record(2, 0, false, 0, 0)).toHex());
    // 24 + 3 * 24 = 96, which is also the end of a file with three records.
    EXPECT_EQ(file.offsetOfItem(3), 96);
}

TEST(AlarmPersistFile, WritesOneRecordInPlace)
{
    AlarmFixture fixture;
    AlarmServiceFileFunctions file(5);
    ASSERT_TRUE(file.createNewPersistFile());
    const QByteArray before = fileBytes(file.getAlarmPersistFilePath());
    AlarmPersistFileItem written;
    written.row = 3;
    written.count = 7;
    written.ack = 1;
    written.alarmKey = 0xA1B2C3D4;
    written.ackTime = 1710000000000;
    ASSERT_TRUE(file.writeItem(3, written));
    const QByteArray after = fileBytes(file.getAlarmPersistFilePath());
    ASSERT_EQ(after.size(), before.size());
    // Record 3 covers bytes 96 to 119. The bytes before 96 and from 120 on belong to the head and
    // the other records, and a write in place must leave them as they were.
    EXPECT_EQ(after.left(96), before.left(96));
    EXPECT_EQ(after.mid(96, 24).toHex(), record(3, 7, true, 0xA1B2C3D4, 1710000000000).toHex());
    EXPECT_EQ(after.mid(120), before.mid(120));

    AlarmPersistFileItem read;
    ASSERT_TRUE(file.getItem(3, read));
    EXPECT_EQ(read.count, 7);
    EXPECT_EQ(read.ackTime, 1710000000000);
    // With five items the valid rows are 0 to 4. Both calls just outside that range must fail, and
    // the refused write must not touch the file.
    EXPECT_FALSE(file.getItem(-1, read));
    EXPECT_FALSE(file.writeItem(5, written));
    EXPECT_EQ(fileBytes(file.getAlarmPersistFilePath()), after);
}

TEST(AlarmPersistFile, AWriteThatCannotOpenItsFileFails)
{
    AlarmFixture fixture;
    AlarmServiceFileFunctions file(2);
    // A folder where the file should be: it exists, but opens for no write.
    ASSERT_TRUE(QDir().mkpath(file.getAlarmPersistFilePath()));
    EXPECT_FALSE(file.writeItem(0, AlarmPersistFileItem()));
}

TEST(AlarmPersistFile, AShortFileGrowsWhenItsMissingRecordsAreWritten)
{
    AlarmFixture fixture;
    AlarmServiceFileFunctions file(1);
    ASSERT_TRUE(file.createNewPersistFile());
    // The item count now says four while the file still ends after one record. Row 2 is therefore
    // a valid row whose bytes are missing, and reading it has to fail.
    file.setItemCount(4);
    AlarmPersistFileItem read;
    EXPECT_FALSE(file.getItem(2, read));
    AlarmPersistFileItem written;
    written.row = 3;
    written.count = 2;
    ASSERT_TRUE(file.writeItem(3, written));
    // Writing row 3 also makes room for the skipped rows 1 and 2, giving 120 bytes and not just
    // one record more.
    EXPECT_EQ(fileBytes(file.getAlarmPersistFilePath()).size(), 24 + 4 * 24);
    ASSERT_TRUE(file.getItem(3, read));
    EXPECT_EQ(read.count, 2);
}

TEST(AlarmPersistService, KeepsCountsAndAcknowledgementsAcrossARestart)
{
    AlarmFixture fixture;
    {
        // The inner scope destroys this service before the next one starts, so the values checked
        // below have to come through the persist file.
        auto service = startService({"A", "B", "C"});
        AlarmItem *b = service->pItemAt(1);
        // The bit goes on, off and on again, which makes the count of 2 expected after the
        // restart.
        b->bitupdate(nullptr, QString(), true);
        b->forceUntrigger();
        b->bitupdate(nullptr, QString(), false);
        b->bitupdate(nullptr, QString(), true);
        b->setAck(true);
        ASSERT_TRUE(service->updateAlarmItemPersistData(1, b));
    }
    auto service = startService({"A", "B", "C"});
    EXPECT_EQ(service->pItemAt(0)->triggerCount(), 0);
    EXPECT_EQ(service->pItemAt(1)->triggerCount(), 2);
    EXPECT_TRUE(service->pItemAt(1)->isAck());
    EXPECT_EQ(service->pItemAt(1)->ackTimeMSecsSinceEpoch(),
              QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59)).toMSecsSinceEpoch());
    EXPECT_FALSE(service->pItemAt(2)->isAck());
}

// The records follow their alarms when the list changes, instead of
// staying with the rows.
TEST(AlarmPersistService, AChangedListKeepsEachCountWithItsAlarm)
{
    AlarmFixture fixture;
    {
        auto service = startService({"A", "B"});
        service->pItemAt(0)->setTriggerCount(5);
        service->updateAlarmItemPersistData(0, service->pItemAt(0));
        service->pItemAt(1)->setTriggerCount(9);
        service->updateAlarmItemPersistData(1, service->pItemAt(1));
    }
    // A moves from row 0 to row 2 and a new alarm takes its place. Restoring by row would hand A's
    // 5 to New; B stays in row 1 and keeps its 9 either way.
    auto service = startService({"New", "B", "A"});
    EXPECT_EQ(service->pItemAt(0)->triggerCount(), 0);
    EXPECT_EQ(service->pItemAt(1)->triggerCount(), 9);
    EXPECT_EQ(service->pItemAt(2)->triggerCount(), 5);
    // The file is in the order of the new list.
    AlarmServiceFileFunctions file(3);
    AlarmPersistFileItem third;
    ASSERT_TRUE(file.getItem(2, third));
    // The stored row is A's new one, so the record was rewritten and not just moved.
    EXPECT_EQ(third.row, 2);
    EXPECT_EQ(third.count, 5);
}

// A file from before the alarm keys (padding all zero) restores by row.
TEST(AlarmPersistService, AFileWithoutKeysRestoresByRow)
{
    AlarmFixture fixture;
    QFile file(fixture.app.filePath("compile/hmialarmPersist"));
    fixture.app.mkpath("compile");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The head gives a count of 0 although two records follow, and both must still be restored.
    // The negative time of the second record has to come back as 0, and C, which has no record,
    // starts with a count of 0.
    file.write(head(0) + record(0, 4, true, 0, 0) + record(1, 6, false, 0, -3));
    file.close();
    auto service = startService({"A", "B", "C"});
    EXPECT_EQ(service->pItemAt(0)->triggerCount(), 4);
    EXPECT_TRUE(service->pItemAt(0)->isAck());
    EXPECT_EQ(service->pItemAt(1)->triggerCount(), 6);
    EXPECT_EQ(service->pItemAt(1)->ackTimeMSecsSinceEpoch(), 0);
    EXPECT_EQ(service->pItemAt(2)->triggerCount(), 0);
}

namespace {

// Milliseconds a start takes to match `alarms` alarms to the records a
// start before wrote.
qint64 restartMs(int alarms)
{
    AlarmFixture fixture;
    QStringList names;
    for (int n = 0; n < alarms; ++n)
        names << QStringLiteral("A%1").arg(n);
    // The returned service is a temporary that dies at the end of this statement, before the timer
    // starts. What remains is the file that the timed start has to match against.
    startService(names);
    QElapsedTimer timer;
    timer.start();
    startService(names);
    return timer.elapsed();
}

} // namespace

// Each alarm finds its record in one look-up: a start with ten times the
// alarms takes about ten times as long, not a hundred.
TEST(AlarmPersistFile, MatchingTheRecordsAtStartGrowsWithTheAlarmCount)
{
    const qint64 few = restartMs(500);
    const qint64 many = restartMs(5000);
    // Ten times the alarms should cost about 10 times as much if each look-up is constant and
    // about 100 times if each alarm searches the list; 30 lies between. The floor of 5 ms keeps a
    // very quick small run from making the limit too tight: 1 ms against the floor still allows
    // 150 ms.
    EXPECT_LT(many, 30 * qMax<qint64>(few, 5)) << few << " ms against " << many << " ms";
}
