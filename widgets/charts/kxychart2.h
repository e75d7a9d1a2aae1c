#ifndef KXYCHART2_H
#define KXYCHART2_H

#include "kplotengine.h"

#include <QList>

class KDataStream;
class KXYCurve;

// The drawing engine of the XY chart: an X and a Y value scale, the plot
// rectangle with its grid, and the curves in one of five styles. It can
// fill its curves with a fixed preview series.
class KXYChart2 : public KPlotEngine<HTickWidget>
{
    Q_OBJECT

public:
    KXYChart2();
    ~KXYChart2() override;

    QList<KCurveInterface *> getCurves() const;
    QList<KXYCurve *> chartCurves() const { return m_curves; }
    // Takes the non-null chart curves of the list; the caller answers for
    // the curves that leave it.
    void setCurves(const QList<KCurveInterface *> &curves);
    KXYCurve *addCurve();

    // The four preview points of curve i.
    QVector<QPoint> getSampleSeries(int i) const;
    void drawSampleData(bool on);
    bool sampleShown() const { return m_sampleShown; }

    KCurveStyle curveStyle = KCurveStyle::Lines;

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

    void resizeEvent(QResizeEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void deleteCurves();

    bool m_sampleShown = false;
    QList<KXYCurve *> m_curves;
};

#endif // KXYCHART2_H
