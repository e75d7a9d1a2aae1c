#ifndef TAGROADBENCH_H
#define TAGROADBENCH_H

#include "rawmodbusloop.h"

#include <QList>
#include <QString>

class BenchLinks;
class BenchTable;
class PeerProcess;

// The four figures of the tag road, each measured next to its reference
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

    // Run under callgrind by measureCostPerUpdate(): prints the line
    // "instructions <count> updates <count>" for whole rounds of the links.
    static int countInstructionsPerUpdate(const QString &callgrindOutFile, int rounds);

private:
    QString instructionsPerUpdateUnderCallgrind(QString *reference);
    // The Node peer against the same slave; ours are the links' figures.
    void measureNodePeer(quint16 port, double rawSecondsPerRead, double ourCpuPerUpdate, double ourReadShare,
                         int blocks);
    qint64 startUpMs(const QList<quint16> &ports, int tagsPerLink, QString *error);

    Settings m_settings;
    BenchTable *m_table;
};

#endif // TAGROADBENCH_H
