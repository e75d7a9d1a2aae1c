// A process that records and moves is killed (SIGKILL) at chosen moments;
// the next start finds every counted record, once, in the ring file or in
// FRAM.

#include "dataloggerframregion.h"
#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "filefram.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

using namespace DataLoggerTesting;

namespace {

// The last "recorded <n>" line of the child's output.
int lastRecorded(const QByteArray &output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith("recorded "))
            return it->mid(9).toInt();
    }
    return 0;
}

// Runs the child until it has reported `records` records, kills it and
// gives the last record it reported.
int recordAndKill(const TempAppDir &app, const QString &framPath, int records)
{
    QProcess child;
    child.start(QStringLiteral(DATALOGGER_MOVE_CHILD), {app.path(), framPath});
    EXPECT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (lastRecorded(output) < records && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL: no chance to finish a write
    child.waitForFinished(10000);
    output += child.readAllStandardOutput();
    return lastRecorded(output);
}

} // namespace

TEST(DataLoggerInterruptedMoveTest, KilledMoveLosesNoCountedRecord)
{
    qApp->setProperty("wxr_env", true);
    for (int records : {9, 23, 57, 101, 160, 233}) {
        SCOPED_TRACE(records);
        TempAppDir app;
        const QString framPath = app.filePath("fram");
        const int reported = recordAndKill(app, framPath, records);
        ASSERT_GE(reported, records);

        // The next start: the head is kept and a full area is moved again.
        FileFram fram(framPath);
        PFram::setInstance(&fram);
        DataLoggerGroup group;
        prepareMoveGroup(group);
        DataLoggerFramRegion region;
        EXPECT_TRUE(region.initRuntimeData({&group}));
        const int full = region.maxLogCountInFRAM();
        ASSERT_EQ(full, 8);
        if (region.numLogRecordsInFRAM(0) == full) {
            ASSERT_TRUE(group.moveFramAgain(full));
            region.resetFRAMLogRecordsCounter(0);
        }

        QList<int> log;
        const int held = group.ringHead().recordsInFile;
        for (int i = 0; i < held; ++i) {
            const QByteArray taken = group.getRecordInLogFile(i);
            EXPECT_EQ(taken, moveRecord(qFromLittleEndian<qint32>(taken.constData()), group.recordSize()))
                << "record " << i << " is whole";
            log.append(qFromLittleEndian<qint32>(taken.constData()));
        }
        for (int k = 0; k < region.numLogRecordsInFRAM(0); ++k)
            log.append(group.getFRAMDataTime_t(k));

        // In order, without a gap or a copy, up to the last reported record
        // (or the one after it, counted just before the kill).
        ASSERT_FALSE(log.isEmpty());
        for (int i = 1; i < log.size(); ++i)
            EXPECT_EQ(log.at(i), log.at(i - 1) + 1) << "at " << i;
        EXPECT_GE(log.last(), reported) << "every reported record is kept";
        EXPECT_LE(log.last(), reported + 1);
        EXPECT_GE(log.size(), qMin(reported, group.maxRecords()));
        PFram::setInstance(nullptr);
    }
    qApp->setProperty("wxr_env", QVariant());
}
