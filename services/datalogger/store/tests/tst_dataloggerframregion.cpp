// The logger's FRAM head, validated or rebuilt at start, the placement of
// the group areas, the raw dump and the internal-memory FRAM file.

#include "dataloggerframregion.h"
#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "filefram.h"
#include "memoryfram.h"
#include "rootfolder.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <memory>
#include <vector>

using namespace DataLoggerTesting;

namespace {

// Groups prepared for the panel runtime, one per list of element sizes.
class Project
{
public:
    explicit Project(const QList<QList<int>> &sizes)
    {
        for (const QList<int> &elements : sizes) {
            m_owned.push_back(std::make_unique<DataLoggerGroup>());
            // The ring starts at one record, so a larger maxRecords() after the region's
            // initRuntimeData() shows that the region raised it.
            prepare(*m_owned.back(), elements, 1);
            groups.append(m_owned.back().get());
        }
    }
    QList<DataLoggerGroup *> groups;

private:
    // Owns the groups that the public list only points to; each sits on the heap, so its address
    // stays the same while this vector grows.
    std::vector<std::unique_ptr<DataLoggerGroup>> m_owned;
};

class DataLoggerFramRegionTest : public ::testing::Test
{
protected:
    void SetUp() override { qApp->setProperty("wxr_env", true); }
    // The property belongs to the application and would outlast the test; setting an invalid
    // QVariant removes it.
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // Reads the head from the FRAM itself, to be compared with headBytes(), which is the region's
    // own view of it.
    QByteArray storedHead(PFram &fram) const
    {
        QByteArray bytes(DataLoggerFramRegion::HeadSize, '\0');
        fram.read(DataLoggerFramRegion::HeadAddress, bytes.data(), quint32(bytes.size()));
        return bytes;
    }

    TempAppDir app;
};

// Record sizes 28 and 16.
const QList<QList<int>> TwoGroups{{4, 4, 4, 4, 4}, {2, 4, 2}};

} // namespace

TEST_F(DataLoggerFramRegionTest, BlankFramIsRebuiltAndTheNextStartKeepsTheCounters)
{
    MemoryFram fram;
    Project project(TwoGroups);
    DataLoggerFramRegion region;
    // False means that no valid head was found and a new one was written.
    EXPECT_FALSE(region.initRuntimeData(project.groups));

    const QByteArray head = storedHead(fram);
    EXPECT_EQ(head, region.headBytes());
    // The last two fields are little-endian: 02000000 is the 2 groups and 4b000000 the 75 records
    // per group.
    EXPECT_EQ(head.left(24).toHex(), "00000000" "76656c6b615f676f6c643900" "02000000" "4b000000");
    // Two tables of sixteen 4-byte counters: records in FRAM from byte 24, triggered totals from
    // byte 88.
    EXPECT_EQ(head.mid(24), QByteArray(128, '\0'));
    // One record of each group takes 28 + 16 = 44 bytes, and 3300 / 44 = 75.
    EXPECT_EQ(region.maxLogCountInFRAM(), 75);

    // 75 records each: 4696-6795 and 6796-7995.
    EXPECT_EQ(project.groups[0]->framAreaStart(), 4696);
    EXPECT_EQ(project.groups[0]->framAreaSize(), 2100);
    EXPECT_EQ(project.groups[1]->framAreaStart(), 6796);
    EXPECT_EQ(project.groups[1]->framAreaSize(), 1200);
    EXPECT_EQ(project.groups[1]->framSlots(), 75);
    // Prepared with a ring of 1, the group now has a ring at least as large as its FRAM area.
    EXPECT_EQ(project.groups[1]->maxRecords(), 75);

    for (int i = 0; i < 3; ++i)
        region.incFRAMLogCount(0);
    region.incFRAMLogCount(1);
    // An increment raises both counters of a group. Clearing the total of group 0 alone leaves 3
    // and 1 in FRAM but 0 and 1 triggered, which tells the two tables apart.
    region.resetTotalLogRecordsCounter(0);
    ASSERT_TRUE(region.updateFRAMLogHead());
    EXPECT_EQ(storedHead(fram).mid(24, 8).toHex(), "0300000001000000");
    EXPECT_EQ(storedHead(fram).mid(88, 8).toHex(), "0000000001000000");

    // A second region on the same FRAM plays the next start; true means that it accepted the
    // stored head.
    DataLoggerFramRegion next;
    EXPECT_TRUE(next.initRuntimeData(project.groups));
    EXPECT_EQ(next.numLogRecordsInFRAM(0), 3);
    EXPECT_EQ(next.numLogRecordsInFRAM(1), 1);
    EXPECT_EQ(next.numLogRecordsBeTriggered(1), 1);
}

// Each case stores a valid head with a count of 1, then changes either a byte of the file or the
// project, and expects the next start to rebuild the head.
TEST_F(DataLoggerFramRegionTest, DamagedHeadInTheFramFileIsRebuilt)
{
    struct Case
    {
        const char *what;
        // Counted from the start of the head; -1 leaves the file alone, so that only the project
        // differs.
        int offset;
        QByteArray bytes;
        QList<QList<int>> project;
    };
    // The last two cases change the capacity the head must match: record sizes 28 and 18 give 3300
    // / 46 = 71 records, and a single group of 28 gives 117, where the head stores 75.
    const Case cases[] = {
        {"reserved word 1", 0, QByteArray::fromHex("01"), TwoGroups},
        {"signature byte", 6, "X", TwoGroups},
        {"signature's zero byte", 15, "!", TwoGroups},
        {"records per group", 20, QByteArray::fromHex("4c"), TwoGroups},
        {"group count", 16, QByteArray::fromHex("03"), TwoGroups},
        {"one element wider", -1, QByteArray(), {{4, 4, 4, 4, 4}, {2, 4, 4}}},
        {"one group less", -1, QByteArray(), {{4, 4, 4, 4, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = app.filePath("reserve/fram");
        // Each case starts from a new file, without the damage of the one before.
        QFile::remove(path);
        {
            FileFram fram(path);
            PFram::setInstance(&fram);
            Project project(TwoGroups);
            DataLoggerFramRegion region;
            region.initRuntimeData(project.groups);
            // A count other than 0, so that the 0 read later proves the rebuild.
            region.incFRAMLogCount(0);
            region.updateFRAMLogHead();
            // Unregistered before the block destroys fram, as the static pointer would otherwise
            // dangle. The block also ends this FileFram before the file is edited directly.
            PFram::setInstance(nullptr);
        }
        if (c.offset >= 0) {
            // Closed at the end of this block, which flushes the damaged byte before the next
            // FileFram opens the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(DataLoggerFramRegion::HeadAddress + c.offset);
            file.write(c.bytes);
        }
        FileFram fram(path);
        PFram::setInstance(&fram);
        Project project(c.project);
        DataLoggerFramRegion region;
        EXPECT_FALSE(region.initRuntimeData(project.groups));
        EXPECT_EQ(region.numLogRecordsInFRAM(0), 0);
        EXPECT_EQ(storedHead(fram), region.headBytes());
        EXPECT_EQ(storedHead(fram).mid(4, 12), QByteArray("velka_gold9\0", 12));
        // The rebuilt head takes its capacity from the project now loaded, not from the stored
        // value.
        EXPECT_EQ(region.maxLogCountInFRAM(), DataLoggerFramRegion::logFRAMCountLimit(project.groups));
        PFram::setInstance(nullptr);
    }
}

TEST_F(DataLoggerFramRegionTest, ProjectWithoutGroupsKeepsTheWholeCapacity)
{
    MemoryFram fram;
    DataLoggerFramRegion region;
    EXPECT_FALSE(region.initRuntimeData({}));
    EXPECT_EQ(region.maxLogCountInFRAM(), 3300);
    // Zero groups, then e40c0000, which is 3300 in little-endian order: nothing divides the
    // capacity.
    EXPECT_EQ(storedHead(fram).mid(16, 8).toHex(), "00000000e40c0000");
    // A head with zero groups is still a valid one, so the second start accepts it.
    EXPECT_TRUE(DataLoggerFramRegion().initRuntimeData({}));
}

TEST_F(DataLoggerFramRegionTest, GroupsBeyondTheSixteenthHaveNoCountersAndNoArea)
{
    MemoryFram fram;
    QList<QList<int>> seventeen;
    for (int g = 0; g < 17; ++g)
        seventeen.append({2});
    Project project(seventeen);
    DataLoggerFramRegion region;
    QSignalSpy messages(&region, &DataLoggerFramRegion::showMessage);
    region.initRuntimeData(project.groups);

    // 3300 / (16 x 10 bytes): the seventeenth group is not counted.
    EXPECT_EQ(region.maxLogCountInFRAM(), 20);
    // Each area takes 20 records of 10 bytes, so the sixteenth begins 15 x 200 bytes after the
    // first.
    EXPECT_EQ(project.groups[15]->framAreaStart(), 4696 + 15 * 200);
    EXPECT_EQ(project.groups[16]->framSlots(), 0);
    EXPECT_EQ(project.groups[16]->framAreaSize(), 0);
    EXPECT_EQ(messages.size(), 1);

    // Indices past the sixteenth counter or below 0 must not touch the head: a write there would
    // land in another counter or outside the tables. Reading such a counter gives 0.
    const QByteArray head = region.headBytes();
    region.incFRAMLogCount(16);
    region.incFRAMLogCount(-1);
    region.resetFRAMLogRecordsCounter(16);
    EXPECT_EQ(region.headBytes(), head);
    EXPECT_EQ(region.numLogRecordsInFRAM(16), 0);
    EXPECT_EQ(region.numLogRecordsBeTriggered(99), 0);

    // Such a project's head is valid at the next start.
    region.incFRAMLogCount(15);
    // Stores the count of the last group that has a counter, so that the next start can find it.
    region.updateFRAMLogHead();
    DataLoggerFramRegion next;
    EXPECT_TRUE(next.initRuntimeData(project.groups));
    EXPECT_EQ(next.numLogRecordsInFRAM(15), 1);
}

TEST_F(DataLoggerFramRegionTest, RecordsTooLargeForTheRegionGetNoAreaAndAMessage)
{
    MemoryFram fram;
    // Each record takes 1992 + 8 = 2000 bytes, so one of each needs 4000 and 3300 / 4000 gives 0.
    Project project({{1992}, {1992}});
    DataLoggerFramRegion region;
    QSignalSpy messages(&region, &DataLoggerFramRegion::showMessage);
    region.initRuntimeData(project.groups);
    EXPECT_EQ(region.maxLogCountInFRAM(), 0);
    // One message covers the whole project, although both groups go without an area.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(0).toString(), QStringLiteral("Datalog"));
    for (DataLoggerGroup *group : project.groups)
        EXPECT_EQ(group->framSlots(), 0);
}

TEST_F(DataLoggerFramRegionTest, CounterBeyondTheAreaIsCutToIt)
{
    MemoryFram fram;
    Project project(TwoGroups);
    DataLoggerFramRegion region;
    region.initRuntimeData(project.groups);
    // Five more than the 75 slots of the area, as if the records had not been moved out in time.
    for (int i = 0; i < 80; ++i)
        region.incFRAMLogCount(1);
    region.updateFRAMLogHead();

    DataLoggerFramRegion next;
    EXPECT_TRUE(next.initRuntimeData(project.groups));
    // Only the count of records in FRAM is bound by the slots; the triggered total keeps all 80.
    EXPECT_EQ(next.numLogRecordsInFRAM(1), 75);
    EXPECT_EQ(next.numLogRecordsBeTriggered(1), 80);
}

TEST_F(DataLoggerFramRegionTest, DumpHoldsTheHeadAndTheAreas)
{
    MemoryFram fram;
    // A mark inside the second group's area, 6796-7995. It is set before the head is rebuilt, so
    // finding it in the dump also shows that the rebuild left it alone.
    fram.bytes[7000] = '\x5a';
    Project project(TwoGroups);
    DataLoggerFramRegion region;
    region.initRuntimeData(project.groups);

    // exportFRAM() without a path writes FRAMOUT into the root folder, so the root must be set
    // first.
    RootFolder::setRoot(app.path());
    EXPECT_TRUE(region.exportFRAM());
    RootFolder::setRoot(QString());
    QFile dump(app.filePath("FRAMOUT"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray bytes = dump.readAll();
    ASSERT_EQ(bytes.size(), 3300);
    EXPECT_EQ(bytes.left(152), region.headBytes());
    // The dump begins at address 4396, so address 7000 is its byte 2604.
    EXPECT_EQ(bytes.at(7000 - 4396), '\x5a');

    // The export reports failure both when the target folder does not exist and, below, when the
    // FRAM cannot be read.
    EXPECT_FALSE(region.exportFRAM(app.filePath("missing/FRAMOUT")));
    fram.failReads = true;
    EXPECT_FALSE(region.exportFRAM(app.filePath("FRAMOUT")));
}

TEST_F(DataLoggerFramRegionTest, InternalMemoryFileIsMadeOnce)
{
    DataLoggerFramRegion region;
    region.initFramInternalMemoryFile();
    const QString path = app.filePath("reserve/InternalMemory/fram_internal");
    EXPECT_EQ(region.framInternalMemoryPath(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).size(), 2097150);

    // The same region remembers that it has made the file, so even a deleted one is not made
    // again.
    QFile::remove(path);
    region.initFramInternalMemoryFile();
    EXPECT_FALSE(QFile::exists(path)) << "the second call does nothing";

    // A new region finds a file already there and takes it as it is: the 3 bytes are neither
    // overwritten nor extended.
    ASSERT_TRUE(app.writeFile("reserve/InternalMemory/fram_internal", "abc"));
    DataLoggerFramRegion other;
    other.initFramInternalMemoryFile();
    EXPECT_EQ(QFileInfo(path).size(), 3);
    EXPECT_EQ(other.framInternalMemoryPath(), QFileInfo(path).absoluteFilePath());
}
