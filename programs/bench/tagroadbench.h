#ifndef TAGROADBENCH_H
#define TAGROADBENCH_H

#include "rawmodbusloop.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVector>

class BenchLinks;
class BenchTable;
class PeerProcess;

// The six sections of the tag road's figures, each measured next to its reference
// in the same run, written into a table.
class TagRoadBench
{
public:
    struct Settings
    {
        bool smoke = false;        // short windows and small projects
        int windowMs = 3000;       // length of each steady-state measurement
        bool useValgrind = true;   // instructions per update under callgrind
        QString selfPath;          // this program, run again under callgrind
        // The test slaves listen on ports counted up from here; 0: the
        // system picks free ones.
        quint16 firstPort = 0;
        // Seconds the data logger has logged when its second figure is taken.
        int loggerLateSeconds = 300;
    };

    // The link pause every figure is measured at.
    static constexpr int PauseMs = 10;

    TagRoadBench(const Settings &settings, BenchTable *table);

    void measureCycleEfficiency();
    void measureCostPerUpdate();
    void measureManyLinks();
    void measureStartUp();
    void measureHostEndToEnd();
    // Of the host's items, the screen of displays painted in this process
    // beside the least widgets alone: a quick look at the displays' cost.
    void measureScreenPaint();
    void measureDataLogger();

    // Run under callgrind by measureCostPerUpdate(): prints the line
    // "instructions <count> updates <count>" for whole rounds of the links.
    int countInstructionsPerUpdate(const QString &callgrindOutFile, int rounds);
    // Run under callgrind by hand (--callgrind-child FILE --callgrind-links N):
    // `linkCount` links of the many-links shape, their registers unchanged,
    // for `windowMs`; prints "instructions <count> reads <count>": what a
    // device read costs the links' process in user space.
    int countInstructionsPerRead(const QString &callgrindOutFile, int linkCount, int windowMs);

    struct CostRun;

private:
    bool runCost(CostRun *run, QString *error);
    // The links in this process beside as many raw libmodbus threads; the
    // threads' CPU seconds per second, 0 when not measured.
    double measureLinksInProcess(const QString &item, int linkCount);
    // The Node peer against the same slave, after the links of the run.
    void runNodePeer(quint16 port, CostRun *run);
    void addNodePeerRows(const QVector<CostRun> &runs, const QString &missing, double ourCpuPerUpdate,
                         double ourReadShare, double idealReads);
    QString instructionsPerUpdateUnderCallgrind(QString *reference);
    qint64 startUpMs(const QList<quint16> &ports, int tagsPerLink, QString *error);
    struct HostCost
    {
        double cpuSecondsPerValue = 0;
        double coreShare = 0;   // the host's CPU seconds per second
    };
    // Adds the host's rows; false when its figure could not be taken.
    bool measureHostCost(const QString &item, int linkCount, int registers, HostCost *cost = nullptr);
    // CPU seconds per changed value of links in this process on `ports`,
    // each value counted by its probe; 0, with the reason, when not measured.
    double countedCpuPerValue(const QList<quint16> &ports, int registers, QString *error);
    void measureDeadLinks(const QString &item, int linkCount);
    // The test slave's arguments for `count` ports: pinned, or picked by the system.
    QStringList listenPorts(int count);
    // The first of the next `count` pinned ports; 0 when they are not pinned.
    quint16 takePinnedPorts(int count);
    void measureScreenStart(const QString &item, int displays);
    void measureScreenCost(const QString &item, int displays);
    void measureScreenPaint(const QString &item, int displays);

    Settings m_settings;
    BenchTable *m_table;
    int m_nextPinnedPort;
};

#endif // TAGROADBENCH_H
