// The load figures.
#include "performmeasure_lx.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/sysinfo.h>

namespace {

// User and system time together. The microseconds are added before the division: 1.25 s and 0.5 s
// give 1000 + 750 = 1750 ms.
qint64 processCpuMs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

TEST(PerformMeasureLx, ABusyLoopShowsAPlausibleCpuFigureAndIdlenessALowOne)
{
    PerformMeasureLx measure;
    EXPECT_EQ(measure.getCpu(), 0);
    QThread::msleep(20);
    // Closes the start-up interval, so that the next figure covers the loop.
    measure.measure();

    // The share this test sees itself, however busy the machine is: the
    // loop runs until it has had 300 ms of CPU, on a loaded machine longer.
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = processCpuMs();
    volatile quint64 sink = 0;
    while (processCpuMs() - cpuBefore < 300 && wall.elapsed() < 10000)
        sink = sink + 1;
    measure.measure();
    // 300 ms of CPU in 400 ms of wall time give 75.
    const qint64 seen = (processCpuMs() - cpuBefore) * 100 / wall.elapsed();
    // The tolerance is a quarter of the share but at least 3 points: 25 at 100, 3 at 8.
    EXPECT_NEAR(measure.getCpu(), seen, qMax<qint64>(3, seen / 4));
    EXPECT_TRUE(measure.findChild<QLineEdit *>("lineEdit_cpu")->text().endsWith('%'));

    // The figure must cover the time since the last measurement; one taken since the start would
    // still carry the loop.
    QThread::msleep(400);
    measure.measure();
    EXPECT_LE(measure.getCpu(), 5) << "a sleeping process uses next to nothing";
}

TEST(PerformMeasureLx, TwoMeasurementsInOneTickGiveZeroNotNaN)
{
    PerformMeasureLx measure;
    QThread::msleep(20);
    // A tick can fall between the two calls of a pair, so one "0.00%" among the 20 pairs is
    // enough. The bounds have to hold for all pairs.
    int withinOneTick = 0;
    for (int i = 0; i < 20; ++i) {
        measure.measure();
        measure.measure();
        const QString shown = measure.findChild<QLineEdit *>("lineEdit_cpu")->text();
        EXPECT_FALSE(shown.contains("nan", Qt::CaseInsensitive)) << qPrintable(shown);
        EXPECT_GE(measure.getCpu(), 0);
        EXPECT_LE(measure.getCpu(), 100);
        if (shown == "0.00%")
            ++withinOneTick;
    }
    EXPECT_GT(withinOneTick, 0);
}

TEST(PerformMeasureLx, FreeRamIsInKibibytesWithTheKernelsUnit)
{
    PerformMeasureLx measure;
    measure.measure();
    struct sysinfo info = {};
    ASSERT_EQ(sysinfo(&info), 0);
    // The cast makes the product 64 bits wide before the shift: 262144 units of 4096 bytes are
    // 1048576 KiB.
    const qint64 expectedKiB = qint64(quint64(info.freeram) * info.mem_unit >> 10);
    // Free memory moves between the two readings, hence 64 MiB of room.
    EXPECT_LT(qAbs(measure.getRam() - expectedKiB), 64 * 1024);
    EXPECT_GT(measure.getRam(), 0);
    EXPECT_TRUE(measure.findChild<QLineEdit *>("lineEdit_mem")->text().endsWith(" B free"));
}

} // namespace
