// hmi_bench_tagroad [--smoke] [--window MS] [--only ITEM,...] [--no-valgrind] [--first-port PORT]
//
// Prints one table of the tag road's figures, each next to the reference
// measured in the same run: cycle efficiency, cost per delivered value,
// many links, start-up and the host process end to end. ITEM is cycle,
// cost, links, startup or host.
#include "benchtable.h"
#include "tagroadbench.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTextStream>

int main(int argc, char **argv)
{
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
        {"only", "Comma-separated items: cycle, cost, links, startup, host.", "items"},
        {"no-valgrind", "Skip the instruction count under callgrind."},
        {"first-port", "The test slaves listen on ports counted up from this one (about 500 in all) "
                       "instead of ports the system picks.", "port"},
        {"callgrind-child", "Internal: the cost window under callgrind, dump file.", "file"},
    });
    parser.process(app);

    // The runtime's chatter would drown the table.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    if (qEnvironmentVariableIsEmpty("HMI_BUILD_APP_DIR"))
        qputenv("HMI_BUILD_APP_DIR", HMI_BUILD_APP_DIR_DEFAULT);

    if (parser.isSet(QStringLiteral("callgrind-child")))
        return TagRoadBench::countInstructionsPerUpdate(parser.value(QStringLiteral("callgrind-child")), 1);

    TagRoadBench::Settings settings;
    settings.smoke = parser.isSet(QStringLiteral("smoke"));
    settings.windowMs = settings.smoke ? 200 : qMax(200, parser.value(QStringLiteral("window")).toInt());
    settings.useValgrind = !settings.smoke && !parser.isSet(QStringLiteral("no-valgrind"));
    settings.selfPath = QCoreApplication::applicationFilePath();
    settings.firstPort = quint16(parser.value(QStringLiteral("first-port")).toUInt());
    const QStringList only = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&only](const char *item) { return only.isEmpty() || only.contains(QLatin1String(item)); };

    BenchTable table;
    TagRoadBench bench(settings, &table);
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

    QTextStream out(stdout);
    table.print(out);
    return table.hasMissing() ? 1 : 0;
}
