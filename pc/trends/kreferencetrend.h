#ifndef KREFERENCETREND_H
#define KREFERENCETREND_H

#include "htimetickwidget.h"
#include "kplotengine.h"

#include <QList>
#include <QTimer>
#include <QVector>

class KDataStream;
class KXYTrendCurve;
struct armKXYTrendData;

// A picture of how a trend looks: time and value axes, grid, curves of
// random values that a one-second simulation appends, a marker line and a
// marker note with the date or time of the newest sample. It binds no tag
// and reads no device. Its marker takes the pens and font of the control
// it lives in; without such a control, those of its time axis and its own
// font. GUI thread only.
class KReferenceTrend : public KPlotEngine<HTimeTickWidget>
{
    Q_OBJECT

public:
    KReferenceTrend();
    ~KReferenceTrend() override;

    void setLoggingGroupId(int id) { m_loggingGroupId = id; }
    int loggingGroupId() const { return m_loggingGroupId; }
    // 0 "hh:mm", 1 "mm:ss", 2 "hh:mm:ss", -1 no text; any other format is
    // stored without changing the axis.
    void setTickTimeFormat(int format, bool update);
    int tickTimeFormat() const { return m_tickTimeFormat; }
    // The date format of the marker note type; empty for a type without note.
    QString getLinerMarkerNote() const;
    // The name of the curve's element in the logging group; empty without one.
    QString getCurveDisplayName(int index) const;

    KXYTrendCurve *addCurve();
    QList<KXYTrendCurve *> getCurves() const { return m_curves; }
    // Takes the non-null curves; those held before are not deleted.
    void setCurves(const QList<KXYTrendCurve *> &curves);

    // Starts or stops the simulation, always from empty data.
    void drawSampleData(bool on);
    bool isSimulating() const { return m_simulating; }
    QVector<unsigned int> sampleTimes() const { return m_times; }
    void getInterpretRange(int &first, int &last) const;

    void resetLayout();

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);
    void compileDataExport(armKXYTrendData &) {}

    bool enablePointMarker = true;
    // 0: no note; 1: date; 2: time; 3: date and time.
    int lineMarkerType = 3;

protected slots:
    void simulateupdate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawMarkerLineAndNote(QPainter &painter);
    void deleteCurves();
    // Columns beyond the logging group's elements, and a group the data
    // logger no longer has, are reset to -1.
    void dropMissingColumns();

    int m_tickTimeFormat = 1;
    bool m_simulating = false;
    int m_loggingGroupId = -1;
    QList<KXYTrendCurve *> m_curves;
    QVector<unsigned int> m_times;
    QTimer m_simulationTimer;
};

#endif // KREFERENCETREND_H
