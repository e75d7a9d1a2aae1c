// hmi_bench_tagroad [--smoke] [--window MS] [--only ITEM,...] [--no-valgrind] [--first-port PORT]
//                   [--logger-after SECONDS] [--private-network]
//
// Prints one table of the tag road's figures, each next to the reference
// measured in the same run: cycle efficiency, cost per delivered value,
// many links, start-up, the host process end to end and its data logger.
// ITEM is cycle, cost, links, startup, host or logger; paint, asked for on
// its own, is the host's screen of displays painted in process alone.
// Under callgrind by hand, --callgrind-child FILE --callgrind-links N counts
// the instructions of a device read on N links of the many-links shape.
#include "benchtable.h"
#include "privatenetwork.h"
#include "tagroadbench.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTextStream>

namespace {

bool asksForPrivateNetwork(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--private-network") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object starts any thread.
    if (asksForPrivateNetwork(argc, argv)) {
        QString error;
        if (!PrivateNetwork::enter(&error)) {
            QTextStream(stderr) << "hmi_bench_tagroad: " << error << '\n';
            return 2;
        }
    }
    // Writing a screen of displays builds its widgets: no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Figures of the tag road, with their references."));
    parser.addHelpOption();
    parser.addOptions({
        {"smoke", "Short windows and small projects: checks that every figure can be taken."},
        {"window", "Length of each steady-state measurement.", "ms", "3000"},
        {"only", "Comma-separated items: cycle, cost, links, startup, host, logger; paint (the displays' painting "
                 "alone, part of host).", "items"},
        {"logger-after", "Seconds the data logger has logged when its second figure is taken "
                         "(300; fewer for a quick run).", "seconds", "300"},
        {"no-valgrind", "Skip the instruction count under callgrind."},
        {"first-port", "The test slaves listen on ports counted up from this one (about 500 in all) "
                       "instead of ports the system picks.", "port"},
        {"private-network", "Runs in a network namespace of its own (made in a new user namespace, no "
                            "privilege needed) with only its loopback up; fails when the machine allows no "
                            "user namespaces."},
        {"callgrind-child", "Internal: the cost window under callgrind, dump file.", "file"},
        {"callgrind-links", "With --callgrind-child: the many-links shape on this many links instead, "
                            "instructions per device read.", "count"},
    });
    parser.process(app);

    // The runtime's chatter would drown the table.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    if (qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"))
        qputenv("HMI_BUILD_APP_DIR", HMI_BUILD_APP_DIR_DEFAULT);

    TagRoadBench::Settings settings;
    settings.smoke = parser.isSet(QStringLiteral("smoke"));
    settings.windowMs = settings.smoke ? 200 : qMax(200, parser.value(QStringLiteral("window")).toInt());
    settings.useValgrind = !settings.smoke && !parser.isSet(QStringLiteral("no-valgrind"));
    settings.selfPath = QCoreApplication::applicationFilePath();
    settings.firstPort = quint16(parser.value(QStringLiteral("first-port")).toUInt());
    settings.loggerLateSeconds = settings.smoke ? 2 : qMax(0, parser.value(QStringLiteral("logger-after")).toInt());
    const QStringList only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&only](const char *item) { return only.isEmpty() || only.contains(QLatin1String(item)); };

    BenchTable table;
    TagRoadBench bench(settings, &table);
    if (parser.isSet(QStringLiteral("callgrind-child")) && parser.isSet(QStringLiteral("callgrind-links")))
        return bench.countInstructionsPerRead(parser.value(QStringLiteral("callgrind-child")),
                                              parser.value(QStringLiteral("callgrind-links")).toInt(),
                                              settings.windowMs);
    if (parser.isSet(QStringLiteral("callgrind-child")))
        return bench.countInstructionsPerUpdate(parser.value(QStringLiteral("callgrind-child")), 1);
    if (wanted("cycle"))
        bench.measureCycleEfficiency();
    if (wanted("cost"))
        bench.measureCostPerUpdate();
    if (wanted("links"))
        bench.measureManyLinks();
    if (wanted("startup"))
        bench.measureStartUp();
    if (wanted("host"))
        bench.measureHostEndToEnd();
    else if (only.contains(QLatin1String("paint")))
        bench.measureScreenPaint();
    if (wanted("logger"))
        bench.measureDataLogger();

    QTextStream out(stdout);
    table.print(out);
    return table.hasMissing() ? 1 : 0;
}
