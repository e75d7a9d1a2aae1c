#ifndef KXYTREND2_H
#define KXYTREND2_H

#include "ktrendengine.h"

struct armKXYTrendData;

// The drawing engine of the trends: a time scale and a value scale, the
// plot rectangle with its grid, the curves over the time list with point
// markers, and a marker line with a date note above the plot. It can
// simulate a random sample a second for preview.
class KXYTrend2 : public KTrendEngine
{
    Q_OBJECT

public:
    // The preview keeps this many samples at most (two windows of 60).
    static constexpr int MaxPreviewSamples = 120;

    KXYTrend2();

    bool simulating() const { return m_simulating; }
    QVector<unsigned int> times() const { return m_times; }

    void resetLayout() override;

    QString getCurveDisplayName(int i) const;

    void compileDataExport(armKXYTrendData &record);

    bool hideMarker = false;
    int loadingBufferBoundary = 1000;

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

public slots:
    void simulateupdate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void drawMarkerLineAndNote(QPainter &painter) override;
};

#endif // KXYTREND2_H
