// What a record costs in file operations, counted through the logger's
// file seam and the FRAM in memory: two FRAM writes, and no folder made
// and no file opened once the ring file is open; reads of the log open
// nothing either. The ring file is opened again when it went away or was
// replaced.

#include "countingfilesystem.h"
#include "servicetesting.h"

#include <QSignalSpy>

using namespace DataLoggerTesting;

class DataLoggerRecordCostTest : public DataLoggerServiceTest
{
protected:
    // `areas` full FRAM areas of records, moved into the ring file.
    void recordAreas(int areas)
    {
        for (int i = 0; i < areas * service->maxLogCountInFRAM(); ++i)
            ASSERT_TRUE(record(++taken));
        service->waitForWork();
    }

    CountingFileSystem files;
    int taken = 0;
};

TEST_F(DataLoggerRecordCostTest, ARecordCostsTwoFramWritesAndNoFileOpen)
{
    recordAreas(1);  // makes the ring file
    fram.writes.clear();
    files.reset();

    constexpr int Areas = 20;
    recordAreas(Areas);
    const int records = Areas * service->maxLogCountInFRAM();
    // The record and the head, and the head once more after each move.
    EXPECT_EQ(fram.writes.size(), 2 * records + Areas);
    EXPECT_EQ(files.counts.opens, 0);
    EXPECT_EQ(files.counts.folders, 0);
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), oven()->maxRecords());

    // A table showing its newest rows after each record reads each row once.
    for (int index = service->numLogRecords(0) - 20; index < service->numLogRecords(0); ++index)
        EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, index)).value(0), taken - (service->numLogRecords(0) - 1 - index));
    EXPECT_EQ(files.counts.opens, 0);
    EXPECT_EQ(files.counts.reads, 20);
}

TEST_F(DataLoggerRecordCostTest, ARingFileThatWentIsMadeAgainWithItsFolder)
{
    recordAreas(1);
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    ASSERT_TRUE(QDir(project.app().filePath("datalogger")).removeRecursively());
    files.reset();

    recordAreas(1);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.value(0).value(1).toString());
    EXPECT_EQ(files.counts.folders, 1);
    EXPECT_TRUE(QFile::exists(oven()->fileName()));
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), oven()->maxRecords());
    EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, service->numLogRecords(0) - 1)).value(0),
              taken);
}

TEST_F(DataLoggerRecordCostTest, AReplacedRingFileIsReadAndWrittenAsFound)
{
    recordAreas(1);
    QFile original(oven()->fileName());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    original.close();
    // The oldest record's level 1 becomes 77 in a file put in its place.
    bytes[100 + 8] = char(77);
    ASSERT_TRUE(QFile::remove(oven()->fileName()));
    QFile replacement(oven()->fileName());
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(bytes);
    replacement.close();

    EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, 0)).value(0), 77);
    // The next area goes into the file found there, all round the ring.
    recordAreas(1);
    ASSERT_TRUE(replacement.open(QIODevice::ReadOnly));
    const QByteArray after = replacement.readAll();
    const int size = oven()->recordSize();
    ASSERT_EQ(after.size(), 100 + oven()->maxRecords() * size);
    EXPECT_EQ(DataLoggerRingHead::fromBytes(after).recordsInFile, oven()->maxRecords());
    const QByteArray newest = after.mid(100 + (oven()->maxRecords() - 1) * size, size);
    EXPECT_EQ(service->getElementData(0, newest).value(0), taken);
    EXPECT_EQ(service->getRecordDataByIndex(0, service->numLogRecords(0) - 1), newest);
}
