#ifndef TAGROADBENCH_H
#define TAGROADBENCH_H

#include "rawmodbusloop.h"

#include <QList>
#include <QString>
#include <QVector>

class BenchLinks;
class BenchTable;
class PeerProcess;

// The five figures of the tag road, each measured next to its reference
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
    };

    // The link pause every figure is measured at.
    static constexpr int PauseMs = 10;

    TagRoadBench(const Settings &settings, BenchTable *table);

    void measureCycleEfficiency();
    void measureCostPerUpdate();
    void measureManyLinks();
    void measureStartUp();
    void measureHostEndToEnd();

    // Run under callgrind by measureCostPerUpdate(): prints the line
    // "instructions <count> updates <count>" for whole rounds of the links.
    static int countInstructionsPerUpdate(const QString &callgrindOutFile, int rounds);

    struct CostRun;

private:
    bool runCost(CostRun *run, QString *error);
    // The Node peer against the same slave, after the links of the run.
    void runNodePeer(quint16 port, CostRun *run);
    void addNodePeerRows(const QVector<CostRun> &runs, const QString &missing, double ourCpuPerUpdate,
                         double ourReadShare, double idealReads);
    QString instructionsPerUpdateUnderCallgrind(QString *reference);
    qint64 startUpMs(const QList<quint16> &ports, int tagsPerLink, QString *error);
    void measureHostCost(const QString &item, int linkCount, int registers);
    void measureScreenStart(const QString &item, int displays);

    Settings m_settings;
    BenchTable *m_table;
};

#endif // TAGROADBENCH_H
