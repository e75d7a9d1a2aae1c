#ifndef CHARTREFRESH_H
#define CHARTREFRESH_H

#include "chartreads.h"
#include "communicatorcommand.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QVector>

class TagSystem;

// One refresh of an XY chart: for each curve, whether it is visible, how
// many samples to take, and the block of device words behind its data tag,
// read one word per turn of the event loop so that the panel keeps
// answering while a long table is read. Each curve's points are handed
// out as soon as its block is complete.
class ChartRefresh : public QObject
{
    Q_OBJECT

public:
    struct Curve
    {
        int index = 0;       // the curve's place in the engine
        int dataTag = -1;
        int step = 0;        // address units from one element to the next
        int visibleTag = -1;
    };

    struct Settings
    {
        int chartType = 0;  // 0 values against sample number, else X/Y pairs
        bool useSampleTag = false;
        int sampleAmount = 0;
        int sampleTag = -1;
        int minValueX = 0;
        int maxSamples = 1000;  // bound of the sample count, whatever its source
    };

    ChartRefresh(TagSystem *tags, ChartReads::Reader reader, QObject *parent = nullptr);

    bool isRunning() const { return m_timer.isActive(); }
    void start(const Settings &settings, const QList<Curve> &curves);

    // The number of elements to read for a sample count: twice the count
    // of X/Y pairs for chart type 1; -1 for a negative count.
    static int elementCount(int chartType, qint64 samples, int maxSamples);
    // The points of the values read: against the sample number for chart
    // type 0, else as X/Y pairs (none for an odd number of values).
    static bool pointsOf(int chartType, int minValueX, const QList<int> &values, QVector<QPointF> &points);

signals:
    void curveRead(int index, const QVector<QPointF> &points);
    void finished();

private:
    enum class Phase { Visibility, Plan, Elements };

    void step();
    void nextCurve();
    qint64 readTag(int tagId);

    TagSystem *m_tags;
    ChartReads::Reader m_read;
    QTimer m_timer;
    Settings m_settings;
    QList<Curve> m_curves;
    int m_current = 0;
    Phase m_phase = Phase::Visibility;
    QList<CommunicatorCommand> m_commands;
    int m_linkId = -1;
    QList<int> m_values;
};

#endif // CHARTREFRESH_H
