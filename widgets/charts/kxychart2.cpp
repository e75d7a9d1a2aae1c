/*
 * Owns the chart's curves and draws them over a grid scaled by the minimum and maximum of both
 * axes. A paint lays out first, then draws the grid, then the curves. The preview writes its
 * points into the curves themselves, so it shares their data with whatever else fills them. Export
 * and import must keep one field order.
 */
#include "kxychart2.h"

#include "kdatastream.h"
#include "kxycurve.h"

#include <QPainter>

KXYChart2::KXYChart2()
{
    // The casts give both axes one type, which the braced list needs.
    for (HTickWidget *axis : {static_cast<HTickWidget *>(m_axisX), static_cast<HTickWidget *>(m_axisY)}) {
        axis->setMaxValue(150, false);
        axis->setMinValue(0, false);
        axis->setMainTickInterval(10, false);
        axis->setMinorTickInterval(5, false);
    }
    m_curves << new KXYCurve(0);
}

KXYChart2::~KXYChart2()
{
    deleteCurves();
}

void KXYChart2::deleteCurves()
{
    qDeleteAll(m_curves);
    m_curves.clear();
}

QList<KCurveInterface *> KXYChart2::getCurves() const
{
    QList<KCurveInterface *> curves;
    for (KXYCurve *curve : m_curves)
        curves << curve;
    return curves;
}

// The cast drops null entries and other kinds of curve alike. The list must not name a curve
// twice, since deleteCurves deletes every entry.
void KXYChart2::setCurves(const QList<KCurveInterface *> &curves)
{
    m_curves.clear();
    for (KCurveInterface *curve : curves) {
        if (auto *chartCurve = dynamic_cast<KXYCurve *>(curve))
            m_curves << chartCurve;
    }
}

KXYCurve *KXYChart2::addCurve()
{
    auto *curve = new KXYCurve(m_curves.size());
    m_curves << curve;
    update();
    return curve;
}

// Shifts each curve one minor tick to the right of the one before. With the constructor's axes, m
// is 5 and q is 150 / 6 = 25, so curve 1 gets (5,0), (10,50), (15,25), (20,75). A Y span below 6
// makes q 0 and the line flat.
QVector<QPoint> KXYChart2::getSampleSeries(int i) const
{
    const int m = m_axisX->minorTickInterval();
    const int xMin = m_axisX->minValue();
    const int yMin = m_axisY->minValue();
    const int q = (m_axisY->maxValue() - yMin) / 6;
    return {QPoint(xMin + i * m, yMin), QPoint(xMin + (i + 1) * m, yMin + 2 * q), QPoint(xMin + (i + 2) * m, yMin + q),
            QPoint(xMin + (i + 3) * m, yMin + 3 * q)};
}

void KXYChart2::drawSampleData(bool on)
{
    if (on == m_sampleShown)
        return;
    m_sampleShown = on;
    for (int i = 0; i < m_curves.size(); ++i) {
        QVector<QPointF> points;
        if (on) {
            for (const QPoint &point : getSampleSeries(i))
                points << QPointF(point);
        }
        // Switching off hands over an empty list; data held before the preview doesn't come back.
        m_curves[i]->setData(points);
    }
    update();
}

void KXYChart2::resizeEvent(QResizeEvent *)
{
    layOut(0);
}

void KXYChart2::paintEvent(QPaintEvent *)
{
    // Layout must precede drawing, which relies on the plot rectangle.
    resizeEvent(nullptr);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *mapping = defaultColorTheme();

    paintPlot(painter, mapping, m_axisX->minValue(), m_axisX->maxValue());
    PlotPainting::drawChartCurves(painter, getCurves(), curveStyle, m_transform, m_plotRect, mapping);
}

void KXYChart2::widgetStreamExport(KDataStream &stream)
{
    // The Y pen goes before the X pen, and the style takes one signed byte; the import reads them
    // the same way.
    stream << enableGridX << enableGridY << static_cast<signed char>(curveStyle) << gridYPen << gridXPen
           << backgroundBrush;
    m_axisX->widgetStreamExport(stream);
    m_axisY->widgetStreamExport(stream);
    stream << int(m_curves.size());
    for (KXYCurve *curve : m_curves)
        curve->widgetStreamExport(stream);
}

void KXYChart2::widgetStreamImport(KDataStream &stream)
{
    deleteCurves();
    signed char style = 1;
    stream >> enableGridX >> enableGridY >> style >> gridYPen >> gridXPen >> backgroundBrush;
    curveStyle = static_cast<KCurveStyle>(style);
    m_axisX->widgetStreamImport(stream);
    m_axisY->widgetStreamImport(stream);
    int count = 0;
    stream >> count;
    // A count greater than the stream can fill ends at the stream's end, and a negative one reads
    // no curve.
    for (int i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYCurve(0);
        curve->widgetStreamImport(stream);
        m_curves << curve;
    }
    // Brings the layout in line with the imported axes without waiting for a paint.
    resizeEvent(nullptr);
}
