// Queries over a group's log: a ring file the test writes byte by byte,
// followed by records in FRAM.

#include "servicetesting.h"

#include <QFile>
#include <QFileInfo>

using namespace DataLoggerTesting;

namespace {

// Builds a group's log with known record times and checks what the service answers about it:
// counts, records by index, first and last time, the whole log, and searches by time. Each test
// first calls startOn, which restarts the service on a hand-made ring file and then puts records
// into FRAM. The service joins both parts under one index, file records first, and the results are
// compared by the times the records carry.
QDateTime at(int seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

} // namespace

// The ring file is built here from raw bytes, so the tests fix its layout as well: a head padded
// to 100 bytes, then the slots one after another.
class DataLoggerQueriesTest : public DataLoggerServiceTest
{
protected:
    // Must equal the oven group's record size, since slot offsets are computed from it: 8 bytes of
    // time and millisecond, 4 of level, 12 zero bytes. 3300 / 24 gives 137 slots.
    static constexpr int RecordSize = 24;

    // A 24-byte record of the given time; its level names it too.
    static QByteArray timed(int seconds) { return DataLoggerTesting::record(seconds, 7, int32(seconds) + QByteArray(12, '\0')); }

    // Restarts the service on a ring file holding `fileTimes` (ring of
    // `ring` slots, oldest at `tail` when full) and FRAM holding `framTimes`.
    void startOn(const QList<int> &fileTimes, const QList<int> &framTimes, int tail = 0, int ring = 3300 / RecordSize)
    {
        // The old service goes first, so that it is not running while its ring file is replaced.
        service.reset();
        // Five records in 137 slots give the head {0, 5, 5}, the next free slot being 5; a full
        // ring with tail 2 gives {0, 2, 137}, the next slot being the oldest record's.
        QByteArray file = DataLoggerRingHead{0, fileTimes.size() < ring ? int(fileTimes.size()) : tail,
                                             qMin(int(fileTimes.size()), ring)}
                              .toBytes();
        file += QByteArray(100 - file.size(), '\0') + QByteArray(ring * RecordSize, '\0');
        for (int i = 0; i < fileTimes.size(); ++i) {
            // In a full ring the oldest record sits at tail and the rest wrap round: with tail 37
            // and 100 slots, record 62 is in slot 99 and record 63 in slot 0.
            const int slot = fileTimes.size() < ring ? i : (tail + i) % ring;
            file.replace(100 + slot * RecordSize, RecordSize, timed(fileTimes.at(i)));
        }
        DataLoggerGroup settings = ovenSettings();
        if (!fileTimes.isEmpty()) {
            QDir().mkpath(DataLoggerGroup::dataloggerFilePath());
            // Closed at the end of this block, so the bytes are on disk before startService runs.
            QFile out(settings.fileName());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        startService({settings});
        // Needs the started service, which supplies the FRAM address and the count. Writing the
        // bytes alone does not make a record part of the log; the count must be raised too.
        for (int k = 0; k < framTimes.size(); ++k) {
            oven()->wrtieToFRAM(oven()->framAreaStart() + k * RecordSize, timed(framTimes.at(k)));
            service->framRegion().incFRAMLogCount(0);
        }
    }

    QList<int> times(const QList<QByteArray> &records)
    {
        QList<int> found;
        for (const QByteArray &record : records)
            found << service->getRecordsTime(record);
        return found;
    }
};

TEST_F(DataLoggerQueriesTest, GlobalIndexRunsThroughFileThenFram)
{
    startOn({100, 105, 103, 110, 112}, {120, 125});
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), 5);
    EXPECT_EQ(service->numLogRecords(0), 7);
    EXPECT_EQ(service->getRecordDataByIndex(0, 4), timed(112)) << "newest file record";
    EXPECT_EQ(service->getRecordDataByIndex(0, 5), timed(120)) << "FRAM slot 0";
    // Five file records come first, so index 6 is FRAM slot 6 - 5 = 1.
    EXPECT_EQ(service->globalRecordIndexToFRAMIndex(0, 6), 1);
    EXPECT_TRUE(service->getRecordDataByIndex(0, -1).isEmpty());
    EXPECT_EQ(service->getFirstLogTime(0), at(100));
    EXPECT_EQ(service->getLastLogTime(0), at(125));
    EXPECT_EQ(service->getRecordsMilliSecond(timed(1)), 7);
    // Seven bytes are one short of the time and millisecond fields, and the time is then 0.
    EXPECT_EQ(service->getRecordsTime(QByteArray(7, '\x01')), 0);
}

TEST_F(DataLoggerQueriesTest, OnlyFramRecords)
{
    startOn({}, {50, 60, 70});
    EXPECT_EQ(service->numLogRecords(0), 3);
    // With no file records the global index and the FRAM index are the same.
    EXPECT_EQ(service->globalRecordIndexToFRAMIndex(0, 2), 2);
    EXPECT_EQ(service->getRecordDataByIndex(0, 2), timed(70));
    EXPECT_EQ(service->getFirstLogTime(0), at(50));
    EXPECT_EQ(service->getLastLogTime(0), at(70));

    // The three records counted before this restart must not show up again.
    startOn({}, {});
    EXPECT_FALSE(service->getLastLogTime(0).isValid());
}

TEST_F(DataLoggerQueriesTest, WholeLogNeverGoesBackInTime)
{
    startOn({100, 105, 103, 110}, {108, 130});
    // An entry already in the list shows that getAllLog appends and does not clear.
    QList<QByteArray> log{QByteArray("kept")};
    ASSERT_TRUE(service->getAllLog(0, log));
    EXPECT_EQ(log.first(), QByteArray("kept"));
    // 103 is left out because it follows 105, and 108, the first FRAM record, because it follows
    // 110 from the file.
    EXPECT_EQ(times(log.mid(1)), (QList<int>{100, 105, 110, 130}));

    // A ring file that cannot be opened: nothing at all.
    QFile::remove(oven()->fileName());
    // A folder at the file's path makes opening fail. FRAM still holds its records, yet none may
    // be returned.
    QDir().mkpath(oven()->fileName());
    log.clear();
    EXPECT_FALSE(service->getAllLog(0, log));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DataLoggerQueriesTest, WrappedRingIsReadOldestFirst)
{
    const int ring = 3300 / RecordSize;
    QList<int> fileTimes;
    for (int i = 0; i < ring; ++i)
        fileTimes << 1000 + i;
    // Time 1000 lies in slot 2, and the two newest, 1135 and 1136, in slots 0 and 1.
    startOn(fileTimes, {}, 2);
    QList<QByteArray> log;
    ASSERT_TRUE(service->getAllLog(0, log));
    EXPECT_EQ(times(log), fileTimes);
    EXPECT_EQ(service->getFirstLogTime(0), at(1000));
    EXPECT_EQ(service->getLastLogTime(0), at(1000 + ring - 1));
    EXPECT_EQ(service->getNextIndexAfterTime(0, at(1000 + 40)), 40);
}

// The FRAM area holds 137 records, so the service makes the ring of 100
// that long at start: the wrapped ring is laid out anew, oldest first, and
// the next move goes on after its newest record.
TEST_F(DataLoggerQueriesTest, ARingGrownAtStartKeepsItsOrder)
{
    QList<int> fileTimes;
    for (int i = 0; i < 100; ++i)
        fileTimes << 1000 + i;
    startOn(fileTimes, {}, 37, 100);
    ASSERT_EQ(oven()->maxRecords(), 3300 / RecordSize);
    // Whole slots only: 100 + 137 * 24 = 3388 bytes.
    EXPECT_EQ(QFileInfo(oven()->fileName()).size(), 100 + 3300 / RecordSize * RecordSize);
    EXPECT_EQ(service->numLogRecords(0), 100);
    QList<QByteArray> log;
    ASSERT_TRUE(service->getAllLog(0, log));
    EXPECT_EQ(times(log), fileTimes);

    for (int k = 0; k < 5; ++k)
        oven()->wrtieToFRAM(oven()->framAreaStart() + k * RecordSize, timed(2000 + k));
    // The count is passed in, so the FRAM count was not raised above. The five must land after
    // slot 99: a head still pointing at slot 37 would overwrite 1037 to 1041.
    ASSERT_TRUE(oven()->FRAM2File(5));
    log.clear();
    ASSERT_TRUE(service->getAllLog(0, log));
    EXPECT_EQ(times(log), fileTimes + QList<int>({2000, 2001, 2002, 2003, 2004}));
}

TEST_F(DataLoggerQueriesTest, RecordsFromATimeOn)
{
    startOn({100, 105, 103, 110, 112}, {120, 125});
    struct Case
    {
        int from;
        int most;
        bool found;
        QList<int> times;
    };
    // A time after the newest record still counts as found, with no records, while one before the
    // oldest does not. 103 is missing from the first result because it goes back behind 105.
    const Case cases[] = {
        {105, 10, true, {105, 110, 112, 120, 125}}, // from a record's own time on
        {105, 2, true, {105, 110}},
        {111, 3, true, {112, 120, 125}},
        {111, 0, true, {112}}, // stops only after the first
        {200, 5, true, {}},
        {99, 5, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        QList<QByteArray> records;
        // Goes in as the limit and comes back as the number of records delivered.
        int count = c.most;
        EXPECT_EQ(service->getDataAfterTime(0, at(c.from), count, records), c.found);
        EXPECT_EQ(times(records), c.times);
        EXPECT_EQ(count, c.times.size());
    }
}

TEST_F(DataLoggerQueriesTest, TimeSearchHalvesTowardsTheTime)
{
    startOn({100, 101, 102, 103, 104, 105}, {106, 107});
    struct Case
    {
        int time;
        int index;
    };
    // Indexes 0 to 5 are in the file, 6 and 7 in FRAM. Times outside the log give its nearest end:
    // 300 gives 7, 50 gives 0.
    const Case cases[] = {{300, 7}, {107, 7}, {50, 0}, {100, 0}, {101, 1}, {103, 3}, {104, 4}, {105, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(service->getNextIndexAfterTime(0, at(c.time)), c.index) << c.time;

    startOn({}, {500});
    for (int time : {1, 500, 900})
        EXPECT_EQ(service->getNextIndexAfterTime(0, at(time)), 0);
    // Only an empty log gives -1 here; with a single record even a time past it gives 0.
    startOn({}, {});
    EXPECT_EQ(service->getNextIndexAfterTime(0, at(1)), -1);
}
