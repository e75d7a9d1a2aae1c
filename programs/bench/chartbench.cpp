// hmi_bench_chart [--smoke]
//
// Prints what an XY chart refresh costs against the libmodbus test slave
// through the real link stack, by sample count: the wall time of the
// refresh next to plain libmodbus one-register reads back to back, as many
// as the refresh makes; and the longest the event loop waited for a turn
// meanwhile (the panel's answer time while a table is read) next to the
// whole refresh, which a refresh in one go would keep the panel waiting.
#include "benchtable.h"
#include "charttesting.h"
#include "controllertesting.h"
#include "kxychartwidget.h"
#include "kxycurve.h"
#include "modbustestslave.h"
#include "rawmodbusloop.h"
#include "screenruntime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

namespace {

struct Refresh
{
    bool done = false;
    double seconds = 0;
    double longestGapMs = 0;  // between two turns of the event loop
};

// One refresh of `samples` values, the event loop watched by a 1 ms timer.
Refresh refreshOnce(KXYChartWidget &chart, int samples)
{
    chart.setScaleBoundary(0, 0, samples);
    chart.setSampleAmount(samples);
    Refresh result;
    QElapsedTimer sinceTurn;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        result.longestGapMs = qMax(result.longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    QEventLoop loop;
    QObject::connect(&chart, &KXYChartWidget::refreshed, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    sinceTurn.start();
    watch.start();
    chart.setStart(true);
    loop.exec();
    result.seconds = wall.elapsed() / 1000.0;
    result.done = chart.curves().first()->data().size() == samples;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const bool smoke = isSmokeRun(app, QStringLiteral("A short run that only proves the figures come."));
    const QList<int> counts = smoke ? QList<int>{10, 50} : QList<int>{10, 100, 500, 1000};

    QTextStream out(stdout);
    BenchTable table;
    ModbusTestSlave slave({QStringLiteral("HR:50=1")});
    if (!slave.start()) {
        out << "the Modbus test slave did not start: " << slave.lastError() << "\n";
        return 1;
    }
    ControllerProject project(chartProject(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    if (!project.isValid()) {
        out << "no project: " << project.error() << "\n";
        return 1;
    }
    ScreenRuntime runtime(project);
    auto *chart = new KXYChartWidget(&runtime.screen);
    chart->setStartTag(StartBit);
    chart->setCurveTags({TableWord});
    chart->setCurveIntervals({1});
    chart->setCurveVisibleTags({VisibleWord});
    chart->setMaxSampleCount(counts.last());
    runtime.route(chart);
    runtime.start();

    const RawModbusLoop::Figures raw = RawModbusLoop(slave.port(), 1).run(smoke ? 200 : 1000);
    for (int samples : counts) {
        const QString item = QStringLiteral("refresh of %1 samples").arg(samples);
        const Refresh refresh = refreshOnce(*chart, samples);
        if (!refresh.done || raw.reads == 0) {
            table.addMissing(item, QStringLiteral("wall s"), QStringLiteral("the refresh or the reference failed"));
            continue;
        }
        // One read for the visibility, then one per sample.
        const double reference = raw.secondsPerRead * (samples + 1);
        table.add({item, QStringLiteral("wall s"), significant(refresh.seconds), significant(reference),
                   significant(refresh.seconds / reference)});
        table.add({item, QStringLiteral("longest event-loop wait ms"), significant(refresh.longestGapMs),
                   significant(refresh.seconds * 1000), significant(refresh.longestGapMs / (refresh.seconds * 1000))});
    }
    table.print(out);
    return table.hasMissing() ? 1 : 0;
}
