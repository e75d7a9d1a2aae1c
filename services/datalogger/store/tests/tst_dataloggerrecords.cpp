// Records of a group: taken into FRAM slots, moved in batches into the ring
// file (read back by an independent Python reader), wrapped, cleared, and
// the failures of a move.

#include "clock.h"
#include "controllertesting.h"
#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "fakelink.h"
#include "memoryfram.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

using namespace DataLoggerTesting;

namespace {

constexpr int AreaStart = 4696;

// The ring file as Python reads it.
QJsonObject readByPython(const QString &path, int recordSize, int ring)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(DATALOGGER_TEST_DIR "/ringfile.py"), path, QString::number(recordSize),
                  QString::number(ring)});
    python.waitForFinished(10000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Sequence numbers of the records in logical order: the seconds field.
QList<int> secondsOf(const QJsonObject &ring)
{
    QList<int> seconds;
    for (const QJsonValue &record : ring.value("records").toArray())
        seconds.append(record.toObject().value("seconds").toInt());
    return seconds;
}

class DataLoggerRecordsTest : public ::testing::Test
{
protected:
    static constexpr int Slots = 4;
    static constexpr int Ring = 10;

    void SetUp() override
    {
        qApp->setProperty("wxr_env", true);
        prepareTank(group, Ring);
    }

    // The group of these tests, with a ring of `maxRecords`, as the
    // service's start leaves it.
    static void prepareTank(DataLoggerGroup &tank, int maxRecords)
    {
        tank.setId(3);
        tank.setLogName(QStringLiteral("Tank/1"));
        prepare(tank, {2, 4, 2}, maxRecords);
        tank.setFramArea(AreaStart, Slots * tank.recordSize());
        tank.fitRingToMaxRecords();
    }
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // Record `seq`: its seconds and its values name it.
    static QByteArray numbered(int seq) { return record(seq, seq % 1000, QByteArray(8, char(seq))); }

    // Fills FRAM slots 0..count-1 with records first, first+1, ... and moves them.
    bool moveBatch(int first, int count) { return moveBatchOf(group, first, count); }
    static bool moveBatchOf(DataLoggerGroup &tank, int first, int count)
    {
        fillFram(tank, first, count);
        return tank.FRAM2File(count);
    }
    static void fillFram(DataLoggerGroup &tank, int first, int count)
    {
        for (int k = 0; k < count; ++k)
            tank.wrtieToFRAM(AreaStart + k * tank.recordSize(), numbered(first + k));
    }

    // The records a reader finds in the ring, every way it can ask.
    ::testing::AssertionResult readsAsRecords(const QList<int> &logical)
    {
        QList<QByteArray> expected;
        for (int seq : logical)
            expected << numbered(seq);
        QList<QByteArray> whole;
        QList<QByteArray> single;
        for (int i = 0; i < group.readableRecords(); ++i)
            single << group.getRecordInLogFile(i);
        if (!group.readRingRecords(whole))
            return ::testing::AssertionFailure() << "the ring could not be read";
        if (whole != expected || single != expected)
            return ::testing::AssertionFailure() << whole.size() << " read whole, " << single.size() << " one by one";
        if (group.getLogFileStartTime_t() != logical.first() || group.getLogFileEndTime_t() != logical.last())
            return ::testing::AssertionFailure() << "first and last times " << group.getLogFileStartTime_t() << ", "
                                                 << group.getLogFileEndTime_t();
        return ::testing::AssertionSuccess();
    }

    TempAppDir app;
    MemoryFram fram;
    DataLoggerGroup group;
};

} // namespace

TEST(DataLoggerRingNameTest, SafeNameIsBase64WithUnsafeCharactersReplaced)
{
    TempAppDir app;
    struct Case
    {
        QString name;
        int id;
        QString safe;
        QString file;
    };
    const Case cases[] = {{"Tank/1", 3, "VGFuay8x", "VGFuay8x_3"}, {"Line??", 2, "TGluZT8_", "TGluZT8__2"}};
    for (const Case &c : cases) {
        DataLoggerGroup group;
        group.setLogName(c.name);
        group.setId(c.id);
        EXPECT_EQ(group.fileName().toStdString(),
                  QDir(app.filePath("datalogger")).absoluteFilePath(c.file).toStdString());
        group.setLogName(QStringLiteral("other"));
        EXPECT_EQ(group.safeLogName(), c.safe) << "cached";
    }
}

TEST_F(DataLoggerRecordsTest, FirstMoveCreatesTheRingWithItsHead)
{
    ASSERT_EQ(group.recordSize(), 16);
    ASSERT_TRUE(moveBatch(1, 4));

    EXPECT_EQ(QFileInfo(group.fileName()).size(), 260);
    const QJsonObject ring = readByPython(group.fileName(), 16, Ring);
    EXPECT_EQ(ring.value("size").toInt(), 260);
    EXPECT_EQ(ring.value("reserved").toInt(), 0);
    EXPECT_EQ(ring.value("tail").toInt(), 4);
    EXPECT_EQ(ring.value("held").toInt(), 4);
    EXPECT_TRUE(ring.value("restOfHeadZero").toBool());
    EXPECT_EQ(secondsOf(ring), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(ring.value("records").toArray().at(2).toObject().value("values").toString(), "0303030303030303");

    // The head is the group's own on the next start.
    DataLoggerGroup again;
    again.setId(3);
    again.setLogName(QStringLiteral("Tank/1"));
    prepare(again, {2, 4, 2}, Ring);
    EXPECT_EQ(again.ringHead().tailSlot, 4);
    EXPECT_EQ(again.ringHead().recordsInFile, 4);
    EXPECT_EQ(again.getRecordInLogFile(3), numbered(4));
}

TEST_F(DataLoggerRecordsTest, BatchesWrapAroundTheRing)
{
    struct Step
    {
        int first;
        int count;
        int tail;
        int held;
        QList<int> logical;
    };
    const Step steps[] = {
        {1, 4, 4, 4, {1, 2, 3, 4}},
        {5, 4, 8, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {9, 4, 2, 10, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, // slots 8, 9, then 0, 1
        {13, 3, 5, 10, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.first);
        ASSERT_TRUE(moveBatch(step.first, step.count));
        const QJsonObject ring = readByPython(group.fileName(), 16, Ring);
        EXPECT_EQ(ring.value("size").toInt(), 260);
        EXPECT_EQ(ring.value("tail").toInt(), step.tail);
        EXPECT_EQ(ring.value("held").toInt(), step.held);
        EXPECT_EQ(secondsOf(ring), step.logical);
        EXPECT_EQ(group.ringHead().tailSlot, step.tail);
        EXPECT_EQ(group.getLogFileStartTime_t(), step.logical.first());
        EXPECT_EQ(group.getLogFileEndTime_t(), step.logical.last());
        EXPECT_EQ(group.getRecordInLogFile(step.held - 1), numbered(step.logical.last()));
    }
    EXPECT_EQ(group.recordFileOffset(0), 100 + 5 * 16);
    EXPECT_EQ(group.recordFileOffset(11), 100);
    EXPECT_EQ(group.getLogFileTime_t(Ring), 0);
}

// A batch staged in a full ring (or one it fills past its end) writes over
// the oldest records before the move is committed: until then readers find
// the records that are left, never the batch where the oldest were (the
// batch is still counted in FRAM).
TEST_F(DataLoggerRecordsTest, ABatchStagedOverTheOldestRecordsHidesThemUntilCommitted)
{
    ASSERT_TRUE(moveBatch(1, 4));
    ASSERT_TRUE(moveBatch(5, 4));
    struct Step
    {
        int first;
        int count;
        QList<int> staged;
        QList<int> committed;
    };
    const Step steps[] = {
        {9, 4, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // past the end: two of eight go
        {13, 4, {7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},  // full: four go
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.first);
        fillFram(group, step.first, step.count);
        ASSERT_TRUE(group.stageMove(step.count));
        EXPECT_EQ(group.readableRecords(), step.staged.size());
        EXPECT_TRUE(readsAsRecords(step.staged));
        group.commitMove();
        EXPECT_EQ(group.readableRecords(), step.committed.size());
        EXPECT_TRUE(readsAsRecords(step.committed));
    }
    fillFram(group, 17, 4);
    ASSERT_TRUE(group.stageMove(4));
    group.clearLogCountInFile();
    EXPECT_EQ(group.readableRecords(), 0) << "a clear leaves nothing to read";
}

TEST_F(DataLoggerRecordsTest, FailedMoveKeepsTheHeadAndSaysWhy)
{
    ASSERT_TRUE(moveBatch(1, 4));
    const QString file = group.fileName();
    struct Case
    {
        const char *what;
        std::function<void()> breakIt;
        QString message;
    };
    const Case cases[] = {
        {"file replaced by a folder",
         [&] {
             QFile::remove(file);
             QDir().mkpath(file);
         },
         "Open datalog buffer file fail"},
        {"disk that takes no byte",
         [&] {
             QDir(file).removeRecursively();
             QFile::link("/dev/full", file);
         },
         "Resize datalog buffer file fail "},
        {"FRAM that cannot be read",
         [&] {
             QFile::remove(file);
             fram.failReads = true;
         },
         "Datalog FRAM read fail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        QSignalSpy messages(&group, &DataLoggerGroup::showMessage);
        EXPECT_FALSE(moveBatch(5, 4));
        ASSERT_GE(messages.size(), 1);
        EXPECT_EQ(messages.first().at(0).toString(), QStringLiteral("Datalog"));
        EXPECT_EQ(messages.first().at(1).toString(), c.message);
        EXPECT_EQ(group.ringHead().tailSlot, 4);
        EXPECT_EQ(group.ringHead().recordsInFile, 4);
    }
}

TEST_F(DataLoggerRecordsTest, ClearLeavesTheHeadAlone)
{
    group.clearLogCountInFile();
    EXPECT_TRUE(group.isLogFileExist());
    EXPECT_EQ(QFileInfo(group.fileName()).size(), 12);

    ASSERT_TRUE(moveBatch(1, 2));
    QJsonObject ring = readByPython(group.fileName(), 16, Ring);
    EXPECT_EQ(ring.value("size").toInt(), 260);
    EXPECT_EQ(secondsOf(ring), (QList<int>{1, 2}));

    group.clearLogCountInFile();
    ring = readByPython(group.fileName(), 16, Ring);
    EXPECT_EQ(ring.value("held").toInt(), 0);
    EXPECT_EQ(ring.value("tail").toInt(), 0);
    EXPECT_EQ(QFileInfo(group.fileName()).size(), 12) << "the cleared records are gone";
    EXPECT_EQ(group.getLogFileEndTime_t(), 0);

    // Nothing cleared comes back on the next start.
    DataLoggerGroup again;
    prepareTank(again, Ring);
    EXPECT_EQ(again.ringHead().recordsInFile, 0);
    ASSERT_TRUE(moveBatchOf(again, 7, 1));
    EXPECT_EQ(secondsOf(readByPython(again.fileName(), 16, Ring)), (QList<int>{7}));
}

// A head of zeros over written slots (its 12 bytes lost): the ring is read
// off its slots when they tell it, and the next move goes on after the
// newest record; when they do not, the lost records are told by count.
TEST_F(DataLoggerRecordsTest, AZeroedHeadIsRecoveredFromTheSlotsOrTheLossTold)
{
    struct Case
    {
        const char *name;
        int moved;          // records 1.. moved in batches of at most Slots
        int clearedSlot;    // a slot zeroed as well, or -1
        int recoveredHeld;
        int recoveredTail;
        const char *message;
    };
    const Case cases[] = {
        {"not wrapped", 6, -1, 6, 6, "6 records were recovered"},
        {"full, not wrapped", 10, -1, 10, 0, "10 records were recovered"},
        {"wrapped", 13, -1, 10, 3, "10 records were recovered"},
        {"a hole among the records", 6, 2, 0, 0, "5 records in it cannot be recovered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(group.fileName());
        {
            DataLoggerGroup writer;
            prepareTank(writer, Ring);
            for (int first = 1; first <= c.moved; first += Slots)
                ASSERT_TRUE(moveBatchOf(writer, first, qMin(Slots, c.moved - first + 1)));
        }
        QFile file(group.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(12, '\0'));
        if (c.clearedSlot >= 0 && file.seek(100 + c.clearedSlot * 16))
            file.write(QByteArray(16, '\0'));
        file.close();

        DataLoggerGroup again;
        QSignalSpy messages(&again, &DataLoggerGroup::showMessage);
        prepareTank(again, Ring);
        EXPECT_EQ(again.ringHead().recordsInFile, c.recoveredHeld);
        EXPECT_EQ(again.ringHead().tailSlot, c.recoveredTail);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().at(1).toString().contains(QLatin1String(c.message)))
            << messages.first().at(1).toString().toStdString();
        if (c.recoveredHeld == 0)
            continue;
        // The recovered head is stored, and the next move follows the newest record.
        const QJsonObject stored = readByPython(again.fileName(), 16, Ring);
        EXPECT_EQ(stored.value("held").toInt(), c.recoveredHeld);
        ASSERT_TRUE(moveBatchOf(again, 100, 1));
        const QList<int> seconds = secondsOf(readByPython(again.fileName(), 16, Ring));
        ASSERT_FALSE(seconds.isEmpty());
        EXPECT_EQ(seconds.last(), 100);
        EXPECT_EQ(seconds.at(seconds.size() - 2), c.moved);
    }
}

// A ring file cut short: the records the head counts past its last whole
// slot are told by count, and the rest read in their order.
TEST_F(DataLoggerRecordsTest, ARingCutShortTellsTheRecordsItCannotRead)
{
    struct Case
    {
        const char *name;
        int moved;        // records 1.. moved in batches of at most Slots
        int cutBytes;
        QList<int> kept;  // seconds of the records read after the cut, oldest first
        const char *message;  // null: nothing to tell
    };
    const Case cases[] = {
        {"full ring cut by 30 bytes", 13, 30, {4, 5, 6, 7, 8, 11, 12, 13}, "2 of its 10 records cannot be read"},
        {"cut into its records", 6, 90, {1, 2, 3, 4}, "2 of its 6 records cannot be read"},
        {"cut in its empty slots", 6, 30, {1, 2, 3, 4, 5, 6}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(group.fileName());
        {
            DataLoggerGroup writer;
            prepareTank(writer, Ring);
            for (int first = 1; first <= c.moved; first += Slots)
                ASSERT_TRUE(moveBatchOf(writer, first, qMin(Slots, c.moved - first + 1)));
        }
        QFile file(group.fileName());
        ASSERT_TRUE(file.resize(file.size() - c.cutBytes));

        DataLoggerGroup again;
        QSignalSpy messages(&again, &DataLoggerGroup::showMessage);
        prepareTank(again, Ring);
        QList<int> seconds;
        for (int i = 0; i < again.ringHead().recordsInFile; ++i)
            seconds << again.getLogFileTime_t(i);
        EXPECT_EQ(seconds, c.kept);
        if (!c.message) {
            EXPECT_EQ(messages.size(), 0);
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().at(1).toString().contains(QLatin1String(c.message)))
            << messages.first().at(1).toString().toStdString();
    }
}

// A head damaged in the file: its counts are bounded by the file's slots and
// the ring's size before anything reads or moves records.
TEST_F(DataLoggerRecordsTest, ADamagedHeadIsBoundedByTheFile)
{
    struct Case
    {
        qint32 tail;
        qint32 held;
        int boundedTail;
        int boundedHeld;
    };
    const Case cases[] = {{4, 2000000000, 4, 10}, {3, -5, 0, 0},     {999, 4, 4, 4},
                          {-1, 10, 0, 10},        {2, 7, 7, 7},      {-2147483647 - 1, 2147483647, 0, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.held);
        QFile::remove(group.fileName());
        DataLoggerGroup writer;
        prepareTank(writer, Ring);
        ASSERT_TRUE(moveBatchOf(writer, 1, 4));
        QFile file(group.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4);
        file.write(int32(c.tail) + int32(c.held));
        file.close();

        DataLoggerGroup again;
        prepareTank(again, Ring);
        EXPECT_EQ(again.ringHead().tailSlot, c.boundedTail);
        EXPECT_EQ(again.ringHead().recordsInFile, c.boundedHeld);
        // The next move goes on at the bounded tail and leaves a sound head.
        ASSERT_TRUE(moveBatchOf(again, 50, Slots));
        const QJsonObject ring = readByPython(again.fileName(), 16, Ring);
        EXPECT_EQ(ring.value("size").toInt(), 260);
        EXPECT_EQ(ring.value("held").toInt(), qMin(c.boundedHeld + Slots, Ring));
        EXPECT_EQ(secondsOf(ring).mid(ring.value("held").toInt() - Slots), (QList<int>{50, 51, 52, 53}));
    }
}

// A ring whose `maxRecords` changed is laid out anew: its newest records
// in order from slot 0, and the next move goes on after them.
TEST_F(DataLoggerRecordsTest, AResizedRingKeepsItsRecordsInOrder)
{
    struct Case
    {
        int batches;  // of 4 records each, into the ring of 10
        int newSize;
        QList<int> kept;
    };
    const Case cases[] = {
        {4, 25, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},  // wrapped, grown
        {2, 25, {1, 2, 3, 4, 5, 6, 7, 8}},               // not wrapped, grown
        {4, 6, {11, 12, 13, 14, 15, 16}},                // wrapped, shrunk
        {2, 5, {4, 5, 6, 7, 8}},                         // not wrapped, shrunk below its count
        {1, 4, {1, 2, 3, 4}},                            // shrunk to its count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newSize);
        QFile::remove(group.fileName());
        DataLoggerGroup writer;
        prepareTank(writer, Ring);
        for (int b = 0; b < c.batches; ++b)
            ASSERT_TRUE(moveBatchOf(writer, 1 + 4 * b, 4));

        DataLoggerGroup resized;
        prepareTank(resized, c.newSize);
        QJsonObject ring = readByPython(resized.fileName(), 16, c.newSize);
        EXPECT_EQ(ring.value("size").toInt(), 100 + 16 * c.newSize);
        EXPECT_EQ(secondsOf(ring), c.kept);
        EXPECT_EQ(resized.ringHead().recordsInFile, c.kept.size());
        EXPECT_EQ(resized.getLogFileStartTime_t(), c.kept.first());
        EXPECT_EQ(resized.getLogFileEndTime_t(), c.kept.last());

        ASSERT_TRUE(moveBatchOf(resized, 100, Slots));
        ring = readByPython(resized.fileName(), 16, c.newSize);
        QList<int> expected = c.kept + QList<int>{100, 101, 102, 103};
        expected = expected.mid(qMax(0, expected.size() - c.newSize));
        EXPECT_EQ(secondsOf(ring), expected);
        for (const QJsonValue &record : ring.value("records").toArray())
            EXPECT_NE(record.toObject().value("seconds").toInt(), 0) << "no empty slot in the log";
    }
}

TEST_F(DataLoggerRecordsTest, TriggerTakesTheBufferedValuesIntoItsSlot)
{
    SteppedClock clock(QDateTime::fromSecsSinceEpoch(1700000000));
    FakeValueBuffer buffer;
    DataLoggerGroup::default_value = 0x0a0b0c0d;
    DataLoggerGroup group;
    prepare(group, {2, 4, 2}, Ring);
    group.setFramArea(AreaStart, Slots * 16);
    buffer.values[{1, commandOfSize(2, 1).stringKey()}] = QByteArray::fromHex("1122");
    buffer.values[{1, commandOfSize(4, 2).stringKey()}] = QByteArray(); // empty: substitute
    // Element 3 has no buffered value: substitute, cut to its 2 bytes.

    QByteArray taken;
    clock.advance(100);
    EXPECT_FALSE(group.trigger(0, taken)) << "within the 300 ms spacing";
    // A wall clock set back a second: the spacing still counts from the
    // last sample, and the record carries the new time.
    clock.setWallTime(QDateTime::fromSecsSinceEpoch(1699999999));
    clock.advance(200);
    taken.clear();
    ASSERT_TRUE(group.trigger(2, taken)) << "a clock set back loses no sample";

    const QByteArray expected = record(1699999999, 200, QByteArray::fromHex("1122" "0d0c0b0a" "0d0c"));
    EXPECT_EQ(taken.toHex(), expected.toHex());
    EXPECT_EQ(fram.bytes.mid(AreaStart + 2 * 16, 16).toHex(), expected.toHex());
    int slot = 2;
    EXPECT_EQ(group.getRecordInFRAM(slot), expected);
    EXPECT_EQ(group.getFRAMDataTime_t(2), 1699999999);
    DataLoggerGroup::default_value = 0;
}

// Ticks of the 10 ms grid come late and early by a few milliseconds: each
// one is taken. So is one that comes less than a tick before its spacing,
// for the 300 ms spacing too; a second record in the same millisecond is not.
TEST_F(DataLoggerRecordsTest, TicksOfTheGridAreTakenEvenWhenTheyComeEarly)
{
    FakeValueBuffer buffer;
    const struct
    {
        int spacing;
        QList<int> ticks;  // ms after the first record
        int taken;         // of the ticks after the first
    } cases[] = {
        {10, {12, 19, 31, 40, 49, 61, 70, 79, 90, 100}, 10},
        {10, {10, 10, 20, 21}, 3},
        {300, {100, 291, 300}, 1},
        {300, {290, 300, 591}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spacing);
        SteppedClock clock(QDateTime::fromSecsSinceEpoch(1700000000));
        DataLoggerGroup group;
        prepare(group, {2}, Ring);
        group.setFramArea(AreaStart, Slots * group.recordSize());
        group.setTimerReactiveLimit(c.spacing);
        clock.advance(1000);
        QByteArray record;
        ASSERT_TRUE(group.trigger(0, record));
        int taken = 0;
        int at = 0;
        for (int tick : c.ticks) {
            clock.advance(tick - at);
            at = tick;
            record.clear();
            taken += group.trigger(0, record) ? 1 : 0;
        }
        EXPECT_EQ(taken, c.taken);
    }
}

TEST_F(DataLoggerRecordsTest, NothingIsWrittenWhenNoRecordCanBeTaken)
{
    group.setTimerReactiveLimit(0);
    QByteArray taken;
    EXPECT_FALSE(group.trigger(0, taken)) << "no value buffer";
    {
        FakeValueBuffer buffer;
        taken.clear();
        EXPECT_FALSE(group.triggerByTag(0, taken)) << "no link controller";
        taken.clear();
        EXPECT_FALSE(group.trigger(Slots, taken)) << "slot beyond the area";
    }
    EXPECT_TRUE(fram.writes.isEmpty());
    EXPECT_FALSE(group.isLogFileExist());
}

// A group without FRAM area writes each record into its file at once, where
// it reads them back, and pushes them with the head that counts them once
// its hold has passed: the first at once, those of the next seconds
// together. A power cut finds the head of the last push.
TEST_F(DataLoggerRecordsTest, GroupWithoutFramAreaPushesItsRecordsToTheStorageTogether)
{
    // On from the wall time the group's start took; the group started again
    // under this clock, whose monotonic time its samples are spaced on.
    SteppedClock clock(QDateTime::currentDateTime());
    prepareTank(group, Ring);
    FakeValueBuffer buffer;
    group.setTimerReactiveLimit(0);
    group.setFramArea(AreaStart, 0);
    QList<QByteArray> taken;
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        QByteArray record;
        ASSERT_TRUE(group.trigger(0, record));
        taken << record;
    }
    EXPECT_TRUE(fram.writes.isEmpty());
    QJsonObject ring = readByPython(group.fileName(), 16, Ring);
    EXPECT_EQ(ring.value("held").toInt(), 1);
    EXPECT_EQ(group.ringHead().recordsInFile, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group.getRecordInLogFile(i), taken.at(i)) << i;

    EXPECT_FALSE(group.syncHeldRecords(false)) << "two seconds after the push";
    clock.advance(DataLoggerGroup::HeldRecordsMs);
    EXPECT_TRUE(group.syncHeldRecords(false));
    ring = readByPython(group.fileName(), 16, Ring);
    EXPECT_EQ(ring.value("held").toInt(), 3);
    EXPECT_EQ(ring.value("tail").toInt(), 3);

    // Held records are pushed when the group goes.
    clock.advance(1000);
    QByteArray fourth;
    ASSERT_TRUE(group.trigger(0, fourth));
    {
        DataLoggerGroup restarted;
        prepareTank(restarted, Ring);
        EXPECT_EQ(restarted.ringHead().recordsInFile, 3) << "the fourth is held";
    }
    EXPECT_TRUE(group.syncHeldRecords(true));
    {
        DataLoggerGroup restarted;
        prepareTank(restarted, Ring);
        EXPECT_EQ(restarted.ringHead().recordsInFile, 4);
        EXPECT_EQ(restarted.getRecordInLogFile(3), fourth);
    }

    // Records that fill HeldRecordsBytes are pushed sooner, but a file
    // never twice within a second.
    for (int i = 0; i <= DataLoggerGroup::HeldRecordsBytes / 16; ++i) {
        QByteArray record;
        ASSERT_TRUE(group.trigger(0, record));
    }
    EXPECT_EQ(readByPython(group.fileName(), 16, Ring).value("held").toInt(), 4) << "within the second of the push";
    clock.advance(DataLoggerGroup::LeastPushIntervalMs);
    EXPECT_TRUE(group.syncHeldRecords(false)) << "a second after the push, with the bytes waiting";
    EXPECT_EQ(readByPython(group.fileName(), 16, Ring).value("held").toInt(), Ring);
}

TEST_F(DataLoggerRecordsTest, SnapshotIsTheWholeArea)
{
    for (int k = 0; k < Slots; ++k)
        group.wrtieToFRAM(AreaStart + k * 16, numbered(20 + k));
    ASSERT_TRUE(group.snapFRAM());
    group.wrtieToFRAM(AreaStart, numbered(99));
    EXPECT_EQ(group.getRecordInSnapFRAM(0), numbered(20));
    EXPECT_EQ(group.getRecordInSnapFRAM(3), numbered(23));
    EXPECT_TRUE(group.getRecordInSnapFRAM(4).isEmpty());
}

// Links, commands and the log-full notice come from the project's tags.
TEST(DataLoggerTagsTest, RuntimeDataComesFromTheTagSystem)
{
    const QJsonArray tags{
        QJsonObject{{"id", 1}, {"name", "level"}, {"link", 2}, {"type", 4}, {"address", "HR1"}},
        QJsonObject{{"id", 2}, {"name", "total"}, {"link", 2}, {"type", 5}, {"address", "HR2"}},
        QJsonObject{{"id", 3}, {"name", "full"}, {"link", 2}, {"type", 4}, {"address", "HR9"}},
    };
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"driver", "none"}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{plc}}, {"tags", tags}}, {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    MemoryFram fram;

    DataLoggerGroup group;
    group.addElements(I18nString(QStringLiteral("level")), 1);
    group.addElements(I18nString(QStringLiteral("total")), 2);
    group.setLogFullNotifyTagID(3);
    group.setSendNotifyNStopWhenLogFull(true);
    FakeLink link;
    group.initRuntimeData({{2, &link}});

    EXPECT_EQ(group.recordSize(), 8 + 2 + 4);
    EXPECT_EQ(group.getLogCommandLinkID(1), 2);
    const QByteArray taken = record(1, 2, QByteArray::fromHex("3412" "78563412"));
    EXPECT_EQ(group.getElementData(taken), (QVector<int>{0x1234, 0x12345678}));

    EXPECT_TRUE(group.isSendNotifyNStopWhenLogFull());
    group.runLogFullProcess();
    ASSERT_EQ(link.log.size(), 1);
    EXPECT_TRUE(link.log.first().startsWith("write HR9_")) << qPrintable(link.log.first());
    EXPECT_TRUE(link.log.first().endsWith(" 01"));
    EXPECT_FALSE(group.isSendNotifyNStopWhenLogFull());
    group.runLogFullProcess();
    EXPECT_EQ(link.log.size(), 1);
    group.clearLogCountInFile();
    EXPECT_TRUE(group.isSendNotifyNStopWhenLogFull());
}
