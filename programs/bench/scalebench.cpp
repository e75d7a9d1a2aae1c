// hmi_bench_scale [--smoke] [--only ITEM,...]
//
// What a project's size costs, each large figure next to the small one of
// the same run and their ratio: the fixture builder and the panel host's
// start to the first value of every tag on one link (5,000 and 50,000
// tags; 500 and 5,000 coils), the CPU of one alarm event (100 and 5,000 alarms), and the bytes
// a data log brings to the storage for each byte of its records. ITEM is
// startup, alarms, storm or datalog.
#include "alarmitem.h"
#include "alarmservice.h"
#include "benchslave.h"
#include "benchtable.h"
#include "clock.h"
#include "platform.h"
#include "processclock.h"
#include "startupproject.h"
#include "tempappdir.h"
#include "watchinghost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <memory>

#include <time.h>

namespace {

QString number(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

QString ratioVerdict(double ratio, double bound)
{
    return QStringLiteral("%1 (bound %2: %3)").arg(number(ratio), number(bound, 0),
                                                 ratio <= bound ? QStringLiteral("met") : QStringLiteral("NOT met"));
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Bytes this process or another one caused to be written to storage so far
// ("write_bytes" of /proc/PID/io); -1 when it cannot be read.
qint64 storageWriteBytes(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    return -1;
}

class ScaleBench
{
public:
    ScaleBench(bool smoke, BenchTable *table)
        : m_smoke(smoke)
        , m_table(table)
    {
    }

    void measureStartUp();
    void measureCoilStartUp();
    void measureAlarmEvent();
    void measureDataLogBytes(int channels, const QString &how);
    void measureAlarmStorm();

private:
    struct StartUp
    {
        qint64 buildMs = -1;
        qint64 startMs = -1;
    };
    bool startUp(quint16 port, int tags, const StartUpProject::Extras &form, StartUp *result, QString *error);
    // The best of `runs` starts of one link of `small` tags, then of `large`.
    bool bestStartUps(int small, int large, const StartUpProject::Extras &form, StartUp *few, StartUp *many,
                      QString *error);
    double cpuPerAlarmEvent(int alarms, int eventsPerSecond, int seconds);

    bool m_smoke;
    BenchTable *m_table;
};

bool ScaleBench::startUp(quint16 port, int tags, const StartUpProject::Extras &form, StartUp *result,
                         QString *error)
{
    QElapsedTimer building;
    building.start();
    const StartUpProject project({port}, tags, form);
    result->buildMs = building.elapsed();
    if (!project.isValid()) {
        *error = project.error();
        return false;
    }
    WatchingHost host(project.path(), StartUpProject::tagNames(1, tags));
    if (!host.start(error))
        return false;
    result->startMs = host.waitForEveryTag(120000, error);
    return result->startMs >= 0;
}

bool ScaleBench::bestStartUps(int small, int large, const StartUpProject::Extras &form, StartUp *few,
                              StartUp *many, QString *error)
{
    const int runs = m_smoke ? 1 : 2;
    Slave slave({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--size"), QString::number(large + 10)});
    if (!slave.start(error))
        return false;
    const auto best = [&](int tags, StartUp *result) {
        for (int run = 0; run < runs; ++run) {
            StartUp one;
            if (!startUp(slave.ports().constFirst(), tags, form, &one, error))
                return false;
            if (result->startMs < 0 || one.startMs < result->startMs)
                result->startMs = one.startMs;
            if (result->buildMs < 0 || one.buildMs < result->buildMs)
                result->buildMs = one.buildMs;
        }
        return true;
    };
    return best(small, few) && best(large, many);
}

// One link of 5,000 tags, then of 50,000: the fixture builder's time and
// the host's start to every tag's first value, each the best of its runs.
void ScaleBench::measureStartUp()
{
    const QString item = QStringLiteral("1 start-up");
    const int small = m_smoke ? 50 : 5000;
    const int large = m_smoke ? 500 : 50000;
    const int runs = m_smoke ? 1 : 2;
    const QString buildFigure = QStringLiteral("fixture builder, 1 link x %1 tags (best of %2)").arg(large).arg(runs);
    const QString startFigure =
        QStringLiteral("hmi_panel_host start to first value of every tag, 1 link x %1 tags (best of %2)")
            .arg(large)
            .arg(runs);
    QString error;
    StartUp few;
    StartUp many;
    if (!bestStartUps(small, large, StartUpProject::Extras(), &few, &many, &error)) {
        m_table->addMissing(item, buildFigure, error);
        return m_table->addMissing(item, startFigure, error);
    }
    const double sizeRatio = double(large) / small;
    m_table->add({item, buildFigure, QStringLiteral("%1 ms").arg(many.buildMs),
                  QStringLiteral("%1 tags: %2 ms").arg(small).arg(few.buildMs),
                  ratioVerdict(double(many.buildMs) / qMax<qint64>(1, few.buildMs), sizeRatio)});
    m_table->add({item, startFigure, QStringLiteral("%1 ms").arg(many.startMs),
                  QStringLiteral("%1 tags: %2 ms").arg(small).arg(few.startMs),
                  ratioVerdict(double(many.startMs) / qMax<qint64>(1, few.startMs), sizeRatio)});
    if (!m_smoke)
        m_table->add({item, QStringLiteral("the same, against the bound of 10 s"),
                      QStringLiteral("%1 ms").arg(many.startMs), QStringLiteral("10000 ms"),
                      many.startMs <= 10000 ? QStringLiteral("met") : QStringLiteral("NOT met")});
}

// One link of 500 coils, then of 5,000: read in runs of bits, the start
// to every coil's first value stays about flat.
void ScaleBench::measureCoilStartUp()
{
    const QString item = QStringLiteral("1 start-up");
    const int small = m_smoke ? 50 : 500;
    const int large = m_smoke ? 500 : 5000;
    const QString figure =
        QStringLiteral("hmi_panel_host start to first value of every coil (DO1...), 1 link x %1 coils (best of %2)")
            .arg(large)
            .arg(m_smoke ? 1 : 2);
    StartUpProject::Extras coils;
    coils.area = QStringLiteral("DO");
    coils.tagType = 0;
    QString error;
    StartUp few;
    StartUp many;
    if (!bestStartUps(small, large, coils, &few, &many, &error))
        return m_table->addMissing(item, figure, error);
    m_table->add({item, figure, QStringLiteral("%1 ms").arg(many.startMs),
                  QStringLiteral("%1 coils: %2 ms").arg(small).arg(few.startMs),
                  ratioVerdict(double(many.startMs) / qMax<qint64>(1, few.startMs), double(large) / small)});
}

// The GUI thread's CPU per alarm event: every alarm of the service goes on,
// then off, paced at `eventsPerSecond`, the history written as the panel
// writes it, for `seconds`.
double ScaleBench::cpuPerAlarmEvent(int alarms, int eventsPerSecond, int seconds)
{
    TempAppDir app;
    auto service = std::make_unique<AlarmService>();
    service->settingHistorySaveOptions(true, AlarmService::Local);
    for (int n = 0; n < alarms; ++n) {
        AlarmItem alarm;
        alarm.setAutoClose(true);
        service->addAlarmItem(alarm);
    }
    service->initRuntime();
    const qint64 events = qint64(eventsPerSecond) * seconds;
    QElapsedTimer paced;
    paced.start();
    const double before = threadCpuSeconds();
    for (qint64 event = 0; event < events; ++event) {
        const int row = int(event % alarms);
        const bool on = (event / alarms) % 2 == 0;
        service->pItemAt(row)->bitupdate(nullptr, QString(), on);
        // The event loop runs once an event (the history's timer), then
        // waits for the next event's time.
        QCoreApplication::processEvents();
        const qint64 dueNs = (event + 1) * 1000000000 / eventsPerSecond;
        const qint64 early = dueNs - paced.nsecsElapsed();
        if (early > 0)
            QThread::usleep(unsigned(early / 1000));
    }
    QCoreApplication::processEvents();
    return (threadCpuSeconds() - before) / double(events);
}

void ScaleBench::measureAlarmEvent()
{
    const QString item = QStringLiteral("2 alarm event");
    const int small = m_smoke ? 10 : 100;
    const int large = m_smoke ? 100 : 5000;
    // 5,000 alarms each toggling every 3 s.
    const int rate = m_smoke ? 200 : 1667;
    const int seconds = m_smoke ? 1 : 6;
    const double few = cpuPerAlarmEvent(small, rate, seconds);
    const double many = cpuPerAlarmEvent(large, rate, seconds);
    m_table->add({item,
                  QStringLiteral("GUI thread CPU per alarm event, %1 alarms on and off, %2 events/s").arg(large).arg(rate),
                  QStringLiteral("%1 us").arg(number(many * 1e6)),
                  QStringLiteral("%1 alarms: %2 us").arg(small).arg(number(few * 1e6)), ratioVerdict(many / few, 2)});
    m_table->add({item, QStringLiteral("share of one core at %1 events/s, %2 alarms").arg(rate).arg(large),
                  QStringLiteral("%1 %").arg(number(many * rate * 100, 1)), QStringLiteral("100 %"),
                  many * rate < 1 ? QStringLiteral("met") : QStringLiteral("NOT met")});
}

// 20 groups recording every second, the host's bytes to storage over a
// window against the bytes of the records they took. Records of
// `channels` words: 1,000 are too large for the FRAM, so every group
// writes straight to its file; with 200 the first sixteen groups go
// through the FRAM and move its few records at a time.
void ScaleBench::measureDataLogBytes(int channels, const QString &how)
{
    const QString item = QStringLiteral("3 data log");
    const int groups = 20;
    const int windowMs = m_smoke ? 3000 : 60000;
    const QString figure = QStringLiteral("bytes to storage per record byte, %1 groups x %2 words every 1 s (%3), %4 s")
                               .arg(groups)
                               .arg(channels)
                               .arg(how)
                               .arg(windowMs / 1000);
    QString error;
    Slave slave({QStringLiteral("--tcp"), QStringLiteral("0")});
    if (!slave.start(&error))
        return m_table->addMissing(item, figure, error);
    QJsonArray loggers;
    for (int g = 1; g <= groups; ++g) {
        QJsonArray elements;
        for (int tag = 1; tag <= channels; ++tag)
            elements.append(QJsonObject{{"name", QStringLiteral("hr%1").arg(tag)}, {"tag", tag}});
        loggers.append(QJsonObject{{"id", g},
                                   {"name", QStringLiteral("log%1").arg(g)},
                                   {"maxRecords", 2000},
                                   {"elements", elements},
                                   {"trigger", QJsonObject{{"interval", 1000}}}});
    }
    StartUpProject::Extras extras;
    extras.description = QJsonObject{{"dataloggers", loggers}};
    const StartUpProject project(slave.ports(), channels, extras);
    if (!project.isValid())
        return m_table->addMissing(item, figure, project.error());
    WatchingHost host(project.path(), {StartUpProject::firstTagName()});
    if (!host.start(&error) || host.waitForEveryTag(60000, &error) < 0)
        return m_table->addMissing(item, figure, error);
    // Past the start and every ring file's first write, which gives the
    // file all its blocks once.
    host.measure(m_smoke ? 3000 : 15000);
    const qint64 before = storageWriteBytes(host.pid());
    const WatchingHost::Window window = host.measure(windowMs);
    const qint64 after = storageWriteBytes(host.pid());
    host.stop();
    if (before < 0 || after < 0)
        return m_table->addMissing(item, figure, QStringLiteral("/proc/PID/io cannot be read"));
    const double recordBytes = (8.0 + 2.0 * channels) * groups * window.seconds;
    const double ratio = double(after - before) / recordBytes;
    m_table->add({item, figure, QStringLiteral("%1 kB/s").arg(number((after - before) / window.seconds / 1000.0, 1)),
                  QStringLiteral("records: %1 kB/s").arg(number(recordBytes / window.seconds / 1000.0, 1)),
                  ratioVerdict(ratio, 4)});
}


// A storm through the panel host with its screens shown: every alarm on
// bit 0 of a register that the slave counts up every 3 s. Once with --duration and
// --screenshot, once ended by SIGTERM: when the run ends against when it
// was asked to, and whether every change of the active count was printed.
void ScaleBench::measureAlarmStorm()
{
    const QString item = QStringLiteral("4 alarm storm");
    const int alarms = m_smoke ? 200 : 5000;
    const int durationS = m_smoke ? 4 : 20;
    const QString figure = QStringLiteral("hmi_panel_host --gui, %1 alarms toggling every 3 s").arg(alarms);
    QString error;
    Slave slave({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--ramp"),
                 QStringLiteral("HR:10:%1").arg(alarms), QStringLiteral("--period"), QStringLiteral("3000"),
                 QStringLiteral("--size"), QString::number(alarms + 20)});
    if (!slave.start(&error))
        return m_table->addMissing(item, figure, error);
    QJsonArray tags;
    QJsonArray definitions;
    for (int n = 1; n <= alarms; ++n) {
        tags.append(QJsonObject{{"id", 10 + n}, {"name", QStringLiteral("bit%1").arg(n)},
                                {"link", StartUpProject::FirstLinkId}, {"type", 0},
                                {"address", QStringLiteral("HR%1.0").arg(10 + n)}});
        definitions.append(QJsonObject{{"name", QStringLiteral("A%1").arg(n)}, {"tag", QStringLiteral("bit%1").arg(n)},
                                       {"condition", "set"}, {"autoClose", true}});
    }
    StartUpProject::Extras extras;
    // The screen a person watches the storm on: the alarms on now.
    const QJsonObject table{{"class", "KCurrentAlarmTable"},
                            {"name", "current"},
                            {"geometry", QJsonArray{10, 10, 780, 460}},
                            {"properties", QJsonObject{{"contextRowCount", 16}, {"cellRowHeight", 25},
                                                       {"font", "DejaVu Sans,9"},
                                                       {"columnWidths", QJsonArray{110, 170, 70, 200, 200}}}}};
    const QJsonObject screen{{"id", 1}, {"name", "Storm"}, {"width", 800}, {"height", 480},
                             {"controls", QJsonArray{table}}};
    extras.description = QJsonObject{{"tags", tags}, {"alarms", definitions}, {"screens", QJsonArray{screen}}};
    const StartUpProject project(slave.ports(), 1, extras);
    if (!project.isValid())
        return m_table->addMissing(item, figure, project.error());
    const QString count = QStringLiteral("S>Current_alarm_count");
    const QString screenshot = QDir(project.path()).filePath(QStringLiteral("storm.png"));

    struct Run
    {
        double endedLateS = -1;  // after the asked end
        quint64 countLines = 0;
        double cpuShare = -1;
        bool normalExit = false;
    };
    const auto run = [&](bool byDuration, Run *result) {
        QProcess host;
        QProcessEnvironment environment = WatchingHost::environment(project.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--project"), project.path(), QStringLiteral("--gui"),
                              QStringLiteral("--watch"), count};
        if (byDuration)
            arguments << QStringLiteral("--duration") << QString::number(durationS) << QStringLiteral("--screenshot")
                      << screenshot;
        QElapsedTimer since;
        since.start();
        host.start(QStringLiteral(HMI_PANEL_HOST), arguments);
        if (!host.waitForStarted(10000)) {
            error = host.errorString();
            return false;
        }
        const qint64 pid = host.processId();
        // The run's time counts from the first printed line: the host runs.
        qint64 runningAtMs = -1;
        double cpu = -1;
        double cpuAtRunning = -1;
        qint64 askedEndMs = -1;
        QByteArray output;
        while (host.state() != QProcess::NotRunning && since.elapsed() < (durationS + 60) * 1000) {
            host.waitForReadyRead(50);
            output += host.readAllStandardOutput();
            const double now = processCpuSeconds(pid_t(pid));
            if (now >= 0)
                cpu = now;
            if (runningAtMs < 0 && output.contains('\n')) {
                runningAtMs = since.elapsed();
                cpuAtRunning = cpu;
            }
            if (runningAtMs >= 0 && askedEndMs < 0 && since.elapsed() - runningAtMs >= durationS * 1000) {
                askedEndMs = since.elapsed();
                if (!byDuration)
                    host.terminate();
            }
        }
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
            error = QStringLiteral("the host did not end within a minute of the asked end");
            return false;
        }
        output += host.readAllStandardOutput();
        result->endedLateS = askedEndMs < 0 ? -1 : double(since.elapsed() - askedEndMs) / 1000.0;
        result->countLines = quint64(output.count('\n'));
        result->cpuShare = runningAtMs < 0 || cpu < 0 ? -1
                                                      : (cpu - cpuAtRunning) / (double(since.elapsed() - runningAtMs) / 1000.0);
        result->normalExit = host.exitStatus() == QProcess::NormalExit;
        return true;
    };
    Run timed;
    Run terminated;
    if (!run(true, &timed) || !run(false, &terminated))
        return m_table->addMissing(item, figure, error);
    // Every change of the count is one event: each alarm goes on or off
    // every 3 s.
    const double expected = double(alarms) * durationS / 3;
    m_table->add({item, figure + QStringLiteral(": --duration %1 ends after the asked end").arg(durationS),
                  QStringLiteral("%1 s").arg(number(timed.endedLateS)), QStringLiteral("1 s"),
                  timed.endedLateS >= 0 && timed.endedLateS <= 1 ? QStringLiteral("met") : QStringLiteral("NOT met")});
    m_table->add({item, figure + QStringLiteral(": --screenshot written"),
                  QFile::exists(screenshot) ? QStringLiteral("yes") : QStringLiteral("no"), QStringLiteral("yes"),
                  QFile::exists(screenshot) ? QStringLiteral("met") : QStringLiteral("NOT met")});
    m_table->add({item, figure + QStringLiteral(": SIGTERM ends the run after"),
                  QStringLiteral("%1 s").arg(number(terminated.endedLateS)), QStringLiteral("1 s"),
                  terminated.endedLateS >= 0 && terminated.endedLateS <= 1 && terminated.normalExit
                      ? QStringLiteral("met")
                      : QStringLiteral("NOT met")});
    m_table->add({item, figure + QStringLiteral(": changes of %1 printed").arg(count),
                  QString::number(timed.countLines),
                  QStringLiteral("events in %1 s: about %2").arg(durationS).arg(qint64(expected)),
                  number(double(timed.countLines) / expected)});
    m_table->add({item, figure + QStringLiteral(": host CPU while running"),
                  QStringLiteral("%1 % of a core").arg(number(timed.cpuShare * 100, 1)), QStringLiteral("100 %"),
                  timed.cpuShare >= 0 && timed.cpuShare < 1 ? QStringLiteral("met") : QStringLiteral("NOT met")});
}

} // namespace

int main(int argc, char **argv)
{
    // Writing a screen builds its widgets: no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("What a project's size costs, small and large in one run."));
    parser.addHelpOption();
    parser.addOptions({
        {"smoke", "Small projects and short windows: checks that every figure can be taken."},
        {"only", "Comma-separated items: startup, alarms, datalog, storm.", "items"},
    });
    parser.process(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    if (qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"))
        qputenv("HMI_BUILD_APP_DIR", HMI_BUILD_APP_DIR_DEFAULT);
    Platform::getInstance()->setPanelKind(4);
    const QStringList only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&only](const char *item) { return only.isEmpty() || only.contains(QLatin1String(item)); };

    BenchTable table;
    ScaleBench bench(parser.isSet(QStringLiteral("smoke")), &table);
    if (wanted("startup")) {
        bench.measureStartUp();
        bench.measureCoilStartUp();
    }
    if (wanted("alarms"))
        bench.measureAlarmEvent();
    if (wanted("storm"))
        bench.measureAlarmStorm();
    if (wanted("datalog")) {
        bench.measureDataLogBytes(1000, QStringLiteral("all straight to their files"));
        bench.measureDataLogBytes(200, QStringLiteral("16 through the FRAM"));
    }
    QTextStream out(stdout);
    table.print(out);
    return table.hasMissing() ? 1 : 0;
}
