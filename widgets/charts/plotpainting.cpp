/*
 * Draws grids, curves and point markers through one value-to-pixel transform, which valueTransform
 * builds and the drawing functions take as an argument. Chart curves go through drawChartCurves,
 * which picks straight or spline paths and fills areas. Trend curves go through drawTrendCurves,
 * which starts at an index such as firstVisibleSample finds and asks samplesAcrossSteps which
 * samples to draw and join. Both set the painter's pen and brush and leave them changed. The only
 * state kept between calls is the marker image, loaded on first use.
 */
#include "plotpainting.h"

#include "axismath.h"
#include "kcolormapping.h"
#include "kcolorthemewidget.h"
#include "kxycurve.h"
#include "splines.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

// The marker picture lives in this static library's resources.
static void initChartResources()
{
    // The macro declares an external function, so it has to be used outside any namespace; that is
    // why this wrapper stands at file level.
    Q_INIT_RESOURCE(charts);
}

namespace PlotPainting {

QTransform valueTransform(const QRect &plot, double xMin, double xMax, double yMin, double yMax)
{
    const double xSpan = xMax != xMin ? xMax - xMin : 1;
    const double ySpan = yMax != yMin ? yMax - yMin : 1;
    // QRect's right and bottom are the last pixels inside, hence the + 1. A plot from 10 to 109 is
    // 100 pixels wide, so the range 0 to 50 gets 2 pixels a unit.
    const double sx = (plot.right() - plot.left() + 1) / xSpan;
    const double sy = (plot.bottom() - plot.top() + 1) / ySpan;
    // The offsets put xMin on plot.left() and yMin on plot.bottom(). The upper ends fall one pixel
    // outside: in the example above, 50 maps to 110.
    return QTransform(sx, 0, 0, -sy, plot.left() - xMin * sx, plot.bottom() + yMin * sy);
}

KColorMapping *engineColorTheme(QWidget *engine)
{
    return KColorThemeWidget::defaultColorTheme(engine);
}

const QImage &markerImage()
{
    // The resources have to be registered before the path is looked up. As a static initialiser
    // this runs once, and later calls return the same image.
    static const QImage image = [] {
        initChartResources();
        return QImage(QStringLiteral(":/hmi/images/curve_marker.png"));
    }();
    return image;
}

namespace {

QPainterPath linePath(const QVector<QPointF> &points)
{
    QPainterPath path;
    // Needs at least one point, as first() requires; the caller passes two or more.
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// The mapped path closed down to the bottom of the plot, filled, then the
// path itself over it.
void drawArea(QPainter &painter, const QPainterPath &mapped, const QRect &plot, double firstX, const QBrush &brush)
{
    QPainterPath area = mapped;
    area.lineTo(area.currentPosition().x(), plot.bottom());
    // From the last point the outline drops to the bottom edge, runs back below the first point,
    // and closing it rises to the start.
    area.lineTo(qRound(firstX), plot.bottom());
    area.closeSubpath();
    painter.fillPath(area, brush);
    painter.drawPath(mapped);
}

} // namespace

void drawMarkers(QPainter &painter, const QTransform &transform, const QVector<QPointF> &points)
{
    const QImage &marker = markerImage();
    for (const QPointF &point : points) {
        // Rounded to a whole pixel first, then moved by 2, so that the middle pixel of the picture
        // falls on the point.
        const QPoint p = transform.map(point).toPoint();
        painter.drawImage(p.x() - 2, p.y() - 2, marker);
    }
}

namespace {

// How far apart two grid lines one step apart are drawn, in pixels.
double pixelsApart(const QTransform &transform, const QPointF &step)
{
    // Subtracting the mapped origin removes the transform's offset and leaves only its scale. With
    // 4 pixels a unit, a step of 10 gives 40; hypot makes it positive although y is flipped.
    const QPointF apart = transform.map(step) - transform.map(QPointF(0, 0));
    return std::hypot(apart.x(), apart.y());
}

} // namespace

void drawHorizontalGrid(QPainter &painter, const QTransform &transform, double xMin, double xMax, qint64 yMin,
                        qint64 yMax, int step)
{
    // The step is a divisor below, so 0 has to stop here.
    if (step <= 0 || yMax < yMin)
        return;
    // The division rounds down, so the last line never passes yMax: from 0 to 10 by 3 the highest
    // index is 3 and its line stands at 9.
    AxisMath::walkSteps(0, (yMax - yMin) / step, pixelsApart(transform, QPointF(0, step)), [&](qint64 k) {
        const double v = double(yMin + k * step);
        painter.drawLine(transform.map(QLineF(xMin, v, xMax, v)));
        return AxisMath::Step::Covered;
    });
}

void drawVerticalGrid(QPainter &painter, const QTransform &transform, qint64 xMin, qint64 xMax, double yMin,
                      double yMax, int step)
{
    if (step <= 0 || xMax < xMin)
        return;
    AxisMath::walkSteps(0, (xMax - xMin) / step, pixelsApart(transform, QPointF(step, 0)), [&](qint64 k) {
        const double v = double(xMin + k * step);
        painter.drawLine(transform.map(QLineF(v, yMin, v, yMax)));
        return AxisMath::Step::Covered;
    });
}

void drawChartCurves(QPainter &painter, const QList<KCurveInterface *> &curves, KCurveStyle style,
                     const QTransform &transform, const QRect &plot, KColorMapping *mapping, ChartMarker marker)
{
    // A curve's path is a line: only an area style fills, below it.
    painter.setBrush(Qt::NoBrush);
    for (KCurveInterface *curve : curves) {
        const QVector<QPointF> data = curve->data();
        if (data.isEmpty())
            continue;
        KPen pen = curve->linePen();
        KBrush brush = curve->fillBrush();
        painter.setPen(mapping ? mapping->generatePen(pen, plot) : pen.pen());
        const QBrush areaBrush = mapping ? mapping->generateBrush(brush, plot) : brush.brush();
        // Markers and splines use points rounded to whole values, while straight lines use the
        // data as it is: (1.4, 2.6) gets its marker at (1, 3).
        QVector<QPoint> rounded;
        QVector<QPointF> markerPoints;
        for (const QPointF &point : data) {
            rounded << QPoint(qRound(point.x()), qRound(point.y()));
            markerPoints << QPointF(rounded.last());
        }
        const bool smooth = style == KCurveStyle::Curves || style == KCurveStyle::CurveArea;
        const bool area = style == KCurveStyle::LineArea || style == KCurveStyle::CurveArea;
        if (style != KCurveStyle::Dots) {
            QPainterPath path;
            if (smooth)
                path = getSplineLine(rounded);
            else if (data.size() >= 2)
                path = linePath(data);
            // Still empty for a spline of fewer than 3 points or a line of fewer than 2; such a
            // curve shows its markers alone.
            if (!path.isEmpty()) {
                const QPainterPath mapped = transform.map(path);
                if (area)
                    drawArea(painter, mapped, plot, transform.map(data.first()).x(), areaBrush);
                else
                    painter.drawPath(mapped);
            }
        }
        if (marker == ChartMarker::Picture) {
            drawMarkers(painter, transform, markerPoints);
            continue;
        }
        for (const QPointF &point : qAsConst(markerPoints)) {
            const QPoint p = transform.map(point).toPoint();
            // Both corners belong to the rectangle, so -2 to +2 covers 5 pixels. The brush comes
            // from the pen set above, theme included.
            painter.fillRect(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 2, p.y() + 2)), painter.pen().brush());
        }
    }
}

int firstVisibleSample(const QVector<unsigned int> &times, unsigned int beginTime)
{
    if (times.isEmpty())
        return -1;
    // A scan in list order, because the times may step back and a binary search needs them sorted.
    // For 10, 20, 30 a begin of 15 gives 1, and a begin of 40 gives 2.
    for (int i = 0; i < times.size(); ++i) {
        if (times[i] >= beginTime)
            return i;
    }
    return times.size() - 1;
}

// Example: 10, 20, 30, 15, 25 has a step before 15. The later run starts at 15, so 20 and 30 are
// hidden and 10 stays; the only line joins 15 to 25.
void samplesAcrossSteps(const QVector<double> &times, QVector<bool> &shown, QVector<bool> &joined)
{
    const int count = times.size();
    shown.fill(false, count);
    joined.fill(false, count);
    // From the newest back: the earliest time a later run reaches.
    double laterStart = std::numeric_limits<double>::infinity();
    double runStart = laterStart;
    for (int i = count - 1; i >= 0; --i) {
        // Sample i ends an older run. The start of the run just walked has to go into laterStart
        // before sample i is tested, and runStart begins afresh for the older run.
        if (i < count - 1 && times.at(i) > times.at(i + 1)) {
            laterStart = qMin(laterStart, runStart);
            runStart = std::numeric_limits<double>::infinity();
        }
        // Strictly earlier: a sample stamped exactly at the later run's start is hidden too.
        shown[i] = times.at(i) < laterStart;
        runStart = qMin(runStart, times.at(i));
    }
    for (int i = 1; i < count; ++i)
        joined[i] = shown.at(i) && shown.at(i - 1) && times.at(i - 1) <= times.at(i);
}

void drawTrendCurves(QPainter &painter, const QList<KXYTrendCurve *> &curves, const QVector<unsigned int> &times,
                     int first, const QTransform &transform, const QRect &plot, KColorMapping *mapping, bool markers)
{
    if (first < 0)
        return;
    painter.setBrush(Qt::NoBrush);
    for (KXYTrendCurve *curve : curves) {
        // Values and times are paired by index from the front; whatever the longer list has beyond
        // that is ignored.
        const int count = qMin(times.size(), curve->values.size());
        if (count == 0)
            continue;
        KPen pen = curve->linePen;
        painter.setPen(mapping ? mapping->generatePen(pen, plot) : pen.pen());
        QVector<double> at;
        at.reserve(count);
        for (int j = 0; j < count; ++j)
            at << double(times[j]);
        QVector<bool> shown;
        QVector<bool> joined;
        samplesAcrossSteps(at, shown, joined);
        // A line needs a second sample after first. When first is the last index, only markers can
        // appear.
        if (count >= 2 && first < count - 1) {
            QPainterPath path;
            for (int j = first; j < count; ++j) {
                const QPointF point(at[j], double(curve->values[j]));
                // The path also starts afresh at first, even if that sample is joined to the one
                // before it. A hidden sample only moves the pen, so it leaves no stroke.
                if (j > first && joined[j])
                    path.lineTo(point);
                else
                    path.moveTo(point);
            }
            painter.drawPath(transform.map(path));
        }
        if (markers) {
            QVector<QPointF> samples;
            samples.reserve(count);
            for (int j = 0; j < count; ++j) {
                if (shown[j])
                    samples << QPointF(at[j], double(curve->values[j]));
            }
            drawMarkers(painter, transform, samples);
        }
    }
}

} // namespace PlotPainting
