#ifndef KREFERENCETREND_H
#define KREFERENCETREND_H

#include "ktrendengine.h"

struct armKXYTrendData;

// A picture of how a trend looks: time and value axes, grid, curves of
// random values that a one-second simulation appends, a marker line and a
// marker note with the date or time of the newest sample. It binds no tag
// and reads no device. Its marker takes the pens and font of the control
// it lives in; without such a control, those of its time axis and its own
// font. GUI thread only.
class KReferenceTrend : public KTrendEngine
{
    Q_OBJECT

public:
    KReferenceTrend();

    // The name of the curve's element in the logging group; empty without one.
    QString getCurveDisplayName(int index) const;

    bool isSimulating() const { return m_simulating; }
    QVector<unsigned int> sampleTimes() const { return m_times; }

    void resetLayout() override;

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);
    void compileDataExport(armKXYTrendData &) {}

protected slots:
    void simulateupdate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void drawMarkerLineAndNote(QPainter &painter) override;

private:
    // Columns beyond the logging group's elements, and a group the data
    // logger no longer has, are reset to -1.
    void dropMissingColumns();
};

#endif // KREFERENCETREND_H
