#ifndef KTRENDENGINE_H
#define KTRENDENGINE_H

#include "htimetickwidget.h"
#include "kplotengine.h"

#include <QList>
#include <QTimer>
#include <QVector>

class KDataStream;
class KXYTrendCurve;

// What the trend engines share: a time scale over a value scale, the
// curves over the list of sample times with their point markers, the
// simulation's start and stop, and the settings and curves of the settings
// stream. Each engine adds how it lays itself out, the samples it simulates
// and its marker line and note.
class KTrendEngine : public KPlotEngine<HTimeTickWidget>
{
    Q_OBJECT

public:
    ~KTrendEngine() override;

    QList<KXYTrendCurve *> getCurves() const { return m_curves; }
    // Takes the non-null curves; those held before are not deleted.
    void setCurves(const QList<KXYTrendCurve *> &curves);
    KXYTrendCurve *addCurve();

    // Starts or stops the simulation, always from empty data.
    void drawSampleData(bool on);

    int tickTimeFormat() const { return m_tickTimeFormat; }
    // 0 "hh:mm", 1 "mm:ss", 2 "hh:mm:ss", -1 no text; any other format is
    // stored without changing the axis.
    void setTickTimeFormat(int format, bool now);
    int loggingGroupId() const { return m_loggingGroupId; }
    void setLoggingGroupId(int id) { m_loggingGroupId = id; }
    // The date format of the marker note type; empty for a type without note.
    QString getLinerMarkerNote() const;
    void getInterpretRange(int &first, int &last) const;

    // The text format of a tick time format: 0 "hh:mm", 1 "mm:ss",
    // 2 "hh:mm:ss", -1 none; null for any other value.
    static QString timeFormatText(int format);
    // The date format of a line-marker type; empty for a type without note.
    static QString markerNoteFormat(int type);

    virtual void resetLayout() = 0;
    void resizeEvent(QResizeEvent *event) override;

    bool enablePointMarker = true;
    // 0: no note; 1: date; 2: time; 3: date and time.
    int lineMarkerType = 3;

protected:
    KTrendEngine() = default;

    void paintEvent(QPaintEvent *event) override;
    virtual void drawMarkerLineAndNote(QPainter &painter) = 0;

    void deleteCurves();
    // The time of the next simulated sample: now, or, in a window wider
    // than a minute, spaced out so that the samples fill it in a minute.
    unsigned int nextSimulatedTime() const;
    // The grid, marker type, time format, logging group, both axes and the
    // curves, in the order of the settings stream; reading replaces the
    // curves with those the stream holds.
    void writeSettings(KDataStream &stream) const;
    void readSettings(KDataStream &stream);

    int m_tickTimeFormat = 1;
    bool m_simulating = false;
    int m_loggingGroupId = -1;
    QList<KXYTrendCurve *> m_curves;
    QVector<unsigned int> m_times;
    QTimer m_simulationTimer;
};

#endif // KTRENDENGINE_H
