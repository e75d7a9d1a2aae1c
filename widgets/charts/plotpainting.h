#ifndef PLOTPAINTING_H
#define PLOTPAINTING_H

#include <QList>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <QVector>

class KColorMapping;
class KCurveInterface;
class KXYTrendCurve;
class QImage;
class QPainter;
class QWidget;

// How an XY chart draws its curves (the chart widget's curveStyle).
enum class KCurveStyle : signed char { Dots = 0, Lines = 1, Curves = 2, LineArea = 3, CurveArea = 4 };

// What the chart and trend engines and the run-time charts built from
// compiled records share: the value-to-pixel mapping and the drawing of
// curves and point markers.
namespace PlotPainting {

// Maps values in [xMin, xMax] x [yMin, yMax] onto `plot`, y growing upward.
// An empty range counts as one unit, so nothing divides by zero.
QTransform valueTransform(const QRect &plot, double xMin, double xMax, double yMin, double yMax);

// The theme an engine paints with: that of its nearest colour-themed
// ancestor, else the global default.
KColorMapping *engineColorTheme(QWidget *engine);

// The picture of a point marker.
const QImage &markerImage();

// The 5 x 5 point marker centred on each point, mapped through `transform`.
void drawMarkers(QPainter &painter, const QTransform &transform, const QVector<QPointF> &points);

// Horizontal grid lines at yMin, yMin + step ... <= yMax across [xMin, xMax]
// and vertical ones at xMin, xMin + step ... <= xMax; a step of 0 draws none.
void drawHorizontalGrid(QPainter &painter, const QTransform &transform, double xMin, double xMax, qint64 yMin,
                        qint64 yMax, int step);
void drawVerticalGrid(QPainter &painter, const QTransform &transform, qint64 xMin, qint64 xMax, double yMin,
                      double yMax, int step);

// How an XY chart marks its points: the marker picture, or a 5 x 5 square
// filled with the brush of the curve's pen.
enum class ChartMarker { Picture, PenSquare };

// Every curve of an XY chart with its markers, clipped by the caller.
void drawChartCurves(QPainter &painter, const QList<KCurveInterface *> &curves, KCurveStyle style,
                     const QTransform &transform, const QRect &plot, KColorMapping *mapping,
                     ChartMarker marker = ChartMarker::Picture);

// Every trend curve from index `first` to `last` of the time list, with
// markers at all of its samples when `markers` is set.
void drawTrendCurves(QPainter &painter, const QList<KXYTrendCurve *> &curves, const QVector<unsigned int> &times,
                     int first, const QTransform &transform, const QRect &plot, KColorMapping *mapping, bool markers);

// Which samples of a time list, in the order taken, to draw across steps of
// the wall clock: a sample stamped earlier than the one before it (a clock
// set back) starts a new run of time, whose stretch of the axis (from its
// earliest time on) the samples before the step no longer draw on; lines
// join samples only within a run. shown[i] tells whether sample i is drawn,
// joined[i] whether a line comes to it from sample i - 1.
void samplesAcrossSteps(const QVector<double> &times, QVector<bool> &shown, QVector<bool> &joined);

// First index of the time list not earlier than `beginTime` (n - 1 when all
// are), -1 for an empty list.
int firstVisibleSample(const QVector<unsigned int> &times, unsigned int beginTime);

} // namespace PlotPainting

#endif // PLOTPAINTING_H
