// The service: its group registry and stream, recording with moves to the
// ring file, the log-full notice, clearing, and the action processor.

#include "dataloggerprojectfile.h"
#include "fakelink.h"
#include "filesizelimit.h"
#include "fixturedataloggers.h"
#include "kdatastream.h"
#include "readonlymount.h"
#include "servicetesting.h"
#include "testhost.h"
#include "threadstart.h"
#include "waituntil.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWaitCondition>
#include <QSignalSpy>

#include <chrono>
#include <future>

using namespace DataLoggerTesting;

TEST_F(DataLoggerServiceTest, StreamCarriesTheGroupsInOrder)
{
    DataLoggerGroup tank = ovenSettings();
    tank.setLogName(QStringLiteral("Tank"));
    service->addLogGroug(tank);
    service->addLogGroug(ovenSettings());

    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << *service;
    }
    DataLoggerService read;
    KDataStream in(bytes);
    in >> read;
    EXPECT_EQ(read.groupCount(), 3);
    EXPECT_EQ(read.groupName(1), QStringLiteral("Tank"));
    EXPECT_EQ(read.getLogElementNames(2, 0).value(1), QStringLiteral("total\ncount"));
    EXPECT_EQ(read.groupIDBy(QStringLiteral("Oven")), 0);
    EXPECT_EQ(read.groupIDBy(QStringLiteral("none")), -1);

    // A stream that ends after the second of five announced groups.
    QByteArray cut;
    {
        KDataStream out(&cut, KDataStream::Write);
        out << 5 << tank << tank;
    }
    KDataStream shortStream(cut);
    shortStream >> read;
    EXPECT_EQ(read.groupCount(), 2);
}

TEST_F(DataLoggerServiceTest, InvalidGroupIndexesGiveEmptyResults)
{
    for (int g : {-1, 1, 99}) {
        SCOPED_TRACE(g);
        EXPECT_FALSE(service->trigger(g, false));
        EXPECT_EQ(service->groupName(g), QString());
        EXPECT_EQ(service->groupMaxRecords(g), 0);
        EXPECT_EQ(service->groupRecordsSize(g), 0);
        EXPECT_EQ(service->getElementCount(g), 0);
        EXPECT_TRUE(service->getLogElementNames(g, 0).isEmpty());
        EXPECT_EQ(service->floatingOutputString(g, 5, 0), QStringLiteral("0"));
        EXPECT_EQ(service->numLogRecords(g), 0);
        EXPECT_TRUE(service->getRecordDataByIndex(g, 0).isEmpty());
        EXPECT_EQ(service->getNextIndexAfterTime(g, QDateTime::currentDateTime()), -1);
        EXPECT_FALSE(service->deleteGroup(g));
        EXPECT_FALSE(service->changeLogGroup(g, ovenSettings()));
    }
    EXPECT_EQ(service->groupRecordsSize(0), 24);
    EXPECT_TRUE(service->isElementAsciiType(0, 2));
    EXPECT_FALSE(service->isElementAsciiType(0, 1));
    EXPECT_EQ(service->getGroupElementTags(0), (QList<int>{Level, Total, Name, Temp}));
    EXPECT_EQ(service->getLogCommandLinkIDs(0), (QList<int>{2, 2, 2, 2}));
}

TEST_F(DataLoggerServiceTest, FullAreaIsAnnouncedThenMovedToTheRingFile)
{
    const int full = service->maxLogCountInFRAM();
    ASSERT_EQ(full, 3300 / 24);
    EXPECT_EQ(oven()->maxRecords(), full) << "raised to what FRAM holds";
    QSignalSpy triggered(service.get(), qOverload<int, QByteArray>(&AbstractDataLoggerService::triggered));

    for (int i = 1; i <= full; ++i)
        ASSERT_TRUE(record(i));
    ASSERT_EQ(triggered.size(), full);
    EXPECT_EQ(service->getRecordsTime(triggered.last().at(1).toByteArray()),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8)).addSecs(full).toSecsSinceEpoch());
    service->waitForWork();
    EXPECT_EQ(service->numLogRecordsInFRAM(0), 0);
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), full);
    EXPECT_EQ(fram.bytes.mid(4396 + 24, 4).toHex(), "00000000") << "the reset counter is stored";

    for (int i = full + 1; i <= full + 3; ++i)
        ASSERT_TRUE(record(i));
    EXPECT_EQ(service->numLogRecords(0), full + 3);
    EXPECT_EQ(service->globalRecordIndexToFRAMIndex(0, full + 1), 1);
    // Index `full` is FRAM slot 0, the one before it the newest file record.
    EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, full)).value(0), full + 1);
    EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, full - 1)).value(0), full);
}

// A worker thread the system refuses at start is told with the cause, and
// the full area waits in FRAM, counted, for a worker that starts later.
TEST_F(DataLoggerServiceTest, AWorkerThreadTheSystemRefusesIsToldAndTheAreaWaits)
{
    TestHost host;
    const int full = service->maxLogCountInFRAM();
    ThreadStart::setRefusalForTesting([](const QThread *) { return EAGAIN; });
    QString cause;
    const bool started = service->startWorker(&cause);
    for (int i = 1; i <= full; ++i)
        ASSERT_TRUE(record(i));
    ThreadStart::setRefusalForTesting({});
    EXPECT_FALSE(started);
    EXPECT_EQ(cause, QStringLiteral("the system allows no more threads"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(host.messageCenter().posted().isEmpty());
    EXPECT_EQ(host.messageCenter().posted().first().text,
              QStringLiteral("the data logger cannot keep its records: cannot start its worker thread: the system "
                             "allows no more threads"));
    service->waitForWork();
    EXPECT_EQ(service->numLogRecordsInFRAM(0), full);
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), 0);

    ASSERT_TRUE(service->startWorker(&cause)) << qPrintable(cause);
    ASSERT_TRUE(record(full + 1)) << "the area is moved before the next record";
    service->waitForWork();
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), full);
    EXPECT_EQ(service->numLogRecordsInFRAM(0), 1);
}

TEST_F(DataLoggerServiceTest, FailedMoveKeepsTheAreaUntilItCanBeMoved)
{
    const int full = service->maxLogCountInFRAM();
    QDir().mkpath(oven()->fileName()); // a folder where the ring file goes
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    for (int i = 1; i <= full; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    EXPECT_EQ(service->numLogRecordsInFRAM(0), full);
    EXPECT_EQ(service->numLogRecords(0), full);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first().at(1).toString(), QStringLiteral("Open datalog buffer file fail"));

    EXPECT_FALSE(record(full + 1)) << "no slot is free while the area cannot be moved";
    QDir(oven()->fileName()).removeRecursively();
    ASSERT_TRUE(record(full + 2));

    EXPECT_EQ(loggedLevels(), levelsUpTo(full) << full + 2);
}

namespace {

// What the message center shows of one storage fault, in order.
QStringList faultTexts(TestHost &host, const StorageFault &fault)
{
    QStringList texts;
    for (const TestMessageCenter::Message &message : host.messageCenter().posted()) {
        if (message.owner == &fault)
            texts << message.title + ": " + message.text;
    }
    return texts;
}

QList<int> levelsOf(DataLoggerService &service)
{
    QList<QByteArray> log;
    service.getAllLog(0, log);
    QList<int> levels;
    for (const QByteArray &record : qAsConst(log))
        levels << service.getElementData(0, record).value(0);
    return levels;
}

} // namespace

// A FRAM that refuses samples: each refused one is counted, the fault told
// as it starts and, with the count, when a sample is stored again; the
// samples around it are all kept.
TEST_F(DataLoggerServiceTest, SamplesTheFramRefusesAreToldOnceWithTheirCountAndRecordingResumes)
{
    TestHost host;
    ASSERT_TRUE(record(1));
    fram.failWrites = true;
    for (int level = 2; level <= 6; ++level)
        EXPECT_FALSE(record(level));
    fram.failWrites = false;
    ASSERT_TRUE(record(7));
    EXPECT_EQ(levelsOf(*service), (QList<int>{1, 7}));
    EXPECT_EQ(faultTexts(host, oven()->storageFault()),
              (QStringList{"Datalog: Datalog group Oven: cannot write to FRAM, which is refusing writes (the FRAM "
                           "did not take a sample)",
                           "Datalog: Datalog group Oven: writing to FRAM again; 5 sample(s) could not be stored while "
                           "it was refusing writes"}));
}

// A full disk when the FRAM area is full: the area is kept until it can be
// moved, the samples that find no slot meanwhile are counted, the fault
// and the group's own text are told once (not at every move tried again),
// and the first sample after the space returns is recorded.
TEST_F(DataLoggerServiceTest, AFullDiskLeavesOutOnlyTheSamplesWithoutASlotAndSaysHowMany)
{
    TestHost host;
    const int full = service->maxLogCountInFRAM();
    QSignalSpy messages(oven(), &DataLoggerGroup::showMessage);
    {
        // Less than the ring file's head: the disk takes nothing of it.
        const FileSizeLimit diskFull(50);
        for (int level = 1; level <= full; ++level)
            ASSERT_TRUE(record(level));
        service->waitForWork();
        for (int level = full + 1; level <= full + 5; ++level)
            EXPECT_FALSE(record(level));
    }
    EXPECT_EQ(service->numLogRecordsInFRAM(0), full);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(1).toString(), QStringLiteral("Resize datalog buffer file fail "));

    ASSERT_TRUE(record(full + 6));
    QList<int> expected;
    for (int level = 1; level <= full; ++level)
        expected << level;
    expected << full + 6;
    EXPECT_EQ(levelsOf(*service), expected);
    const QString folder = QDir::toNativeSeparators(QFileInfo(oven()->fileName()).absolutePath());
    // The move that failed first ran on the worker pool: its message comes
    // through the event loop.
    EXPECT_TRUE(waitUntil([&] { return faultTexts(host, oven()->storageFault()).size() >= 2; }));
    const QStringList told = faultTexts(host, oven()->storageFault());
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join('\n'));
    EXPECT_TRUE(told.at(0).startsWith("Datalog: Datalog group Oven: cannot write to " + folder + ", which is full"))
        << qPrintable(told.at(0));
    EXPECT_EQ(told.at(1), "Datalog: Datalog group Oven: writing to " + folder
                              + " again; 5 sample(s) could not be stored while it was full");
}

TEST_F(DataLoggerServiceTest, FullLogWithNoticeRefusesOneRecordAndSetsTheTag)
{
    DataLoggerGroup settings = ovenSettings();
    settings.setLogFullNotifyTagID(Lot);
    settings.setSendNotifyNStopWhenLogFull(true);
    FakeLink link;
    service = std::make_unique<DataLoggerService>();
    service->addLogGroug(settings);
    service->initRuntimeData({{2, &link}});
    service->setTimerReactiveLimit(0, 0);

    const int full = service->maxLogCountInFRAM();
    for (int i = 1; i <= full; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    EXPECT_TRUE(link.log.isEmpty());
    EXPECT_FALSE(record(full + 1)) << "the log is full";
    ASSERT_EQ(link.log.size(), 1);
    EXPECT_TRUE(link.log.first().startsWith("write HR30_")) << qPrintable(link.log.first());
    EXPECT_TRUE(record(full + 2)) << "records again, over the oldest";

    service->clearLog(0);
    EXPECT_TRUE(oven()->isSendNotifyNStopWhenLogFull()) << "clearing re-arms the notice";
}

// The ring files' folder on a real read-only mount: the full area's move is
// refused with that cause, the area keeps its records and refuses the
// samples after them (counted as left out), and once the folder takes
// writes again the next sample moves the area and is recorded after it.
TEST_F(DataLoggerServiceTest, AReadOnlyLogFolderKeepsTheAreaUntilItTakesWritesAgain)
{
    if (!ReadOnlyMount::inChild()) {
        const QTemporaryDir unused;
        const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(unused.path());
        if (!run.skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(run.skipReason);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
        return;
    }
    const QString folder = QFileInfo(oven()->fileName()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folder, true));
    const int full = service->maxLogCountInFRAM();
    for (int i = 1; i <= full; ++i)
        ASSERT_TRUE(record(i));
    service->waitForWork();
    EXPECT_EQ(service->numLogRecordsInFRAM(0), full);
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), 0);
    const StorageFault &fault = oven()->storageFault();
    EXPECT_TRUE(fault.isActive());
    EXPECT_EQ(fault.cause(), StorageFault::ReadOnly) << qPrintable(fault.lastText());
    EXPECT_TRUE(fault.lastText().contains(QStringLiteral("read-only"))) << qPrintable(fault.lastText());
    EXPECT_FALSE(record(full + 1)) << "no slot while the area cannot be moved";
    EXPECT_FALSE(record(full + 2));
    EXPECT_EQ(fault.leftOutCount(), 2);

    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folder, false));
    ASSERT_TRUE(record(full + 3));
    service->waitForWork();
    EXPECT_FALSE(fault.isActive()) << qPrintable(fault.lastText());
    EXPECT_EQ(loggedLevels(), levelsUpTo(full) << full + 3);
}

namespace {

// A FRAM whose next read, and next write, can be held until let go: the
// test stops a move before it reads its batch, and a sample while it holds
// the service's head lock. Installs itself as the FRAM while it lives.
class GatedFram : public MemoryFram
{
public:
    enum Gate { NextRead, NextWrite };

    void arm(Gate gate)
    {
        QMutexLocker locker(&m_gateLock);
        m_armed[gate] = true;
        m_waiting[gate] = false;
    }
    bool waitUntilHeld(Gate gate)
    {
        return waitUntil([this, gate] {
            QMutexLocker locker(&m_gateLock);
            return m_waiting[gate];
        });
    }
    void open(Gate gate)
    {
        QMutexLocker locker(&m_gateLock);
        m_armed[gate] = false;
        m_opened.wakeAll();
    }

    bool read(quint32 address, char *buffer, quint32 length) override
    {
        pass(NextRead);
        return MemoryFram::read(address, buffer, length);
    }
    bool write(quint32 address, const char *buffer, quint32 length) override
    {
        pass(NextWrite);
        return MemoryFram::write(address, buffer, length);
    }

private:
    void pass(Gate gate)
    {
        QMutexLocker locker(&m_gateLock);
        if (!m_armed[gate])
            return;
        m_waiting[gate] = true;
        QDeadlineTimer deadline(30000);
        while (m_armed[gate] && m_opened.wait(&m_gateLock, deadline)) {
        }
        m_armed[gate] = false;
    }

    QMutex m_gateLock;
    QWaitCondition m_opened;
    bool m_armed[2] = {false, false};
    bool m_waiting[2] = {false, false};
};

} // namespace

// A move writes its batch and the ring's head while a sample of another
// group holds the head lock: a reader counting the log in between counts
// the batch once, in the ring or in FRAM, never in both.
TEST_F(DataLoggerServiceTest, ALogCountedWhileAMoveEndsHoldsEachRecordOnce)
{
    GatedFram gated;
    DataLoggerGroup dryer = ovenSettings();
    dryer.setLogName(QStringLiteral("Dryer"));
    startService({ovenSettings(), dryer});
    const int full = service->maxLogCountInFRAM();
    for (int i = 1; i < full; ++i)
        ASSERT_TRUE(record(i));
    ASSERT_TRUE(record(1, 1));

    gated.arm(GatedFram::NextRead);
    ASSERT_TRUE(record(full)) << "the area is full: its move starts";
    ASSERT_TRUE(gated.waitUntilHeld(GatedFram::NextRead)) << "the move waits before it reads its batch";
    gated.arm(GatedFram::NextWrite);
    std::future<bool> sample = std::async(std::launch::async, [this] { return record(2, 1); });
    ASSERT_TRUE(gated.waitUntilHeld(GatedFram::NextWrite)) << "the sample waits, holding the head lock";
    gated.open(GatedFram::NextRead);
    const QString ring = oven()->fileName();
    const bool headWritten = waitUntil([&] {
        QFile file(ring);
        return file.open(QIODevice::ReadOnly) && DataLoggerRingHead::fromBytes(file.read(12)).recordsInFile == full;
    });
    std::future<int> counted = std::async(std::launch::async, [this] { return service->numLogRecords(0); });
    counted.wait_for(std::chrono::seconds(1));
    gated.open(GatedFram::NextWrite);
    EXPECT_TRUE(sample.get());
    EXPECT_TRUE(headWritten) << "the move wrote the ring's head";
    EXPECT_EQ(counted.get(), full);
    service->waitForWork();
    EXPECT_EQ(service->numLogRecords(0), full);
    EXPECT_EQ(service->numLogRecordsInBufferFile(0), full);
    service.reset();
}

TEST_F(DataLoggerServiceTest, ClearLogEmptiesBothParts)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(record(i));
    QSignalSpy cleared(service.get(), &AbstractDataLoggerService::cleared);
    service->clearLog(0);
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_EQ(service->numLogRecords(0), 0);
    EXPECT_EQ(service->numLogRecordsBeTriggered(0), 0);
    EXPECT_EQ(fram.bytes.mid(4396 + 24, 4).toHex(), "00000000");
    EXPECT_EQ(service->getLastLogTime(0).toSecsSinceEpoch(), 0) << "a file that holds nothing";
}

TEST_F(DataLoggerServiceTest, CountersSurviveARestart)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(record(i));
    startService({ovenSettings()});
    EXPECT_EQ(service->numLogRecords(0), 5);
    EXPECT_EQ(service->getElementData(0, service->getRecordDataByIndex(0, 4)).value(0), 5);
}

TEST_F(DataLoggerServiceTest, IsTheDataloggerActionProcessor)
{
    EXPECT_EQ(service->kActionProcessorName(), QStringLiteral("Datalogger"));
    EXPECT_EQ(service->kActionProcessorDescription(), QStringLiteral("Datalogger Service"));
    EXPECT_TRUE(service->isSupportKAction(QStringLiteral("ExportLastN")));
    EXPECT_FALSE(service->isSupportKAction(QStringLiteral("Other")));
    service->process(QStringLiteral("ExportLastN"), {}, QString());
    EXPECT_EQ(service->numLogRecords(0), 0);
}

TEST_F(DataLoggerServiceTest, ElementNamesAreSetByTextId)
{
    const int id = oven()->getElementI18nNames().at(2).getId();
    QString text = QStringLiteral("Produkt");
    service->setI18nString(id, 1, text);
    EXPECT_EQ(service->getLogElementNames(0, 1).value(2), QStringLiteral("Produkt"));
    EXPECT_EQ(service->getLogElementNames(0, 0).value(2), QStringLiteral("name"));
    EXPECT_EQ(service->getAllElementsI18nNames().size(), 4);
}

TEST_F(DataLoggerServiceTest, CompiledProjectFileCarriesTheGroups)
{
    const QJsonArray groups{QJsonObject{
        {"id", 4},
        {"name", "Line"},
        {"maxRecords", 500},
        {"elements", QJsonArray{QJsonObject{{"name", "hr1"}, {"tag", Level}, {"decimals", 1}}}},
        {"backup", QJsonObject{{"enabled", true}, {"byTime", false}, {"count", 10}, {"destination", 2}}}}};
    QString error;
    ASSERT_TRUE(FixtureDataLoggers::write(groups, project.app().path(), &error)) << qPrintable(error);
    ASSERT_TRUE(DataLoggerProjectFile::exists());

    DataLoggerService read;
    ASSERT_TRUE(DataLoggerProjectFile::read(read, &error)) << qPrintable(error);
    ASSERT_EQ(read.groupCount(), 1);
    EXPECT_EQ(read.getGroup(0)->id(), 4);
    EXPECT_EQ(read.getLogElementNames(0, 0), (QList<QString>{"hr1"}));
    EXPECT_EQ(read.getGroup(0)->getDecimalPlace(0), 1);
    EXPECT_TRUE(read.getGroup(0)->needBackup(10));

    QFile file(DataLoggerProjectFile::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    EXPECT_FALSE(DataLoggerProjectFile::read(read, &error));
    EXPECT_EQ(read.groupCount(), 0);
}
