#ifndef KXYTREND2_H
#define KXYTREND2_H

#include "htimetickwidget.h"
#include "kplotengine.h"

#include <QList>
#include <QTimer>
#include <QVector>

class KDataStream;
class KXYTrendCurve;
struct armKXYTrendData;

// The drawing engine of the trends: a time scale and a value scale, the
// plot rectangle with its grid, the curves over the time list with point
// markers, and a marker line with a date note above the plot. It can
// simulate a random sample a second for preview.
class KXYTrend2 : public KPlotEngine<HTimeTickWidget>
{
    Q_OBJECT

public:
    // The preview keeps this many samples at most (two windows of 60).
    static constexpr int MaxPreviewSamples = 120;

    KXYTrend2();
    ~KXYTrend2() override;

    QList<KXYTrendCurve *> getCurves() const { return m_curves; }
    void setCurves(const QList<KXYTrendCurve *> &curves);
    KXYTrendCurve *addCurve();

    void drawSampleData(bool on);
    bool simulating() const { return m_simulating; }
    QVector<unsigned int> times() const { return m_times; }

    void resetLayout();

    int tickTimeFormat() const { return m_tickTimeFormat; }
    void setTickTimeFormat(int format, bool now);
    int loggingGroupId() const { return m_loggingGroupId; }
    void setLoggingGroupId(int id) { m_loggingGroupId = id; }
    QString getLinerMarkerNote() const;
    QString getCurveDisplayName(int i) const;
    void getInterpretRange(int &first, int &last) const;
    // The text format of a tick time format: 0 "hh:mm", 1 "mm:ss",
    // 2 "hh:mm:ss", -1 none; null for any other value.
    static QString timeFormatText(int format);
    // The date format of a line-marker type; empty for a type without note.
    static QString markerNoteFormat(int type);

    void compileDataExport(armKXYTrendData &record);

    bool enablePointMarker = true;
    int lineMarkerType = 3;
    bool hideMarker = false;
    int loadingBufferBoundary = 1000;

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

    void resizeEvent(QResizeEvent *event) override;

public slots:
    void simulateupdate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void drawMarkerLineAndNote(QPainter &painter);
    void deleteCurves();

    int m_tickTimeFormat = 1;
    bool m_simulating = false;
    int m_loggingGroupId = -1;
    QList<KXYTrendCurve *> m_curves;
    QVector<unsigned int> m_times;
    QTimer m_simulationTimer;
};

#endif // KXYTREND2_H
