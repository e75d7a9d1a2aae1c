#ifndef AXISMATH_H
#define AXISMATH_H

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QVector>

// The arithmetic of the chart axes: scale factors, tick positions and the
// placement of labels along a scale. Pure functions, shared by the value
// and time scales and by the code that stores a scale's drawing data.
namespace AxisMath {

// What a walk over the steps of a scale does after one step: the step's
// pixel is covered (drawn, or known to be drawn), the next step is to be
// looked at, or the walk ends.
enum class Step { Covered, Next, Stop };

// Walks the steps k = first .. last of a scale on which one step moves
// `pixelsPerStep` pixels, handing each to `visit`. Where steps stand closer
// than a pixel apart, the steps after a covered one that cannot reach the
// next pixel are passed over, so that a walk costs a few steps per pixel
// of the scale, whatever its span and step.
template<typename Visit>
void walkSteps(qint64 first, qint64 last, double pixelsPerStep, Visit visit)
{
    // Jumps of half a pixel pass over no pixel, even where the callers'
    // single-precision positions round a jump's end by a little.
    const double perPixel = pixelsPerStep > 0 ? 1 / pixelsPerStep : 0;
    const qint64 stride = perPixel > 4 ? qint64(qMin(perPixel, 1e12) / 2) : 1;
    for (qint64 k = first; k <= last;) {
        const Step step = visit(k);
        if (step == Step::Stop)
            return;
        if (step == Step::Next || k == last)
            ++k;
        else
            k = qMin(k + stride, last);
    }
}

// Pixels per unit over the pixels from `nearEnd` to `farEnd` (both
// included) for `span` units; 0 when the span or the extent is not
// positive, so that no caller divides by zero.
float scaleFactor(int nearEnd, int farEnd, qint64 span);

// Positions along a horizontal scale, trunc(nearEnd + s * k * interval)
// for k = 1, 2 ..., while below `farEnd` and k * interval < span, each
// pixel once. Empty for an interval of 0 or s <= 0.
QVector<int> forwardTicks(int nearEnd, int farEnd, float s, int interval, qint64 span);

// Rows of a vertical scale's ticks as drawn, growing upward from the
// bottom `y2` of the tick rectangle that starts at `y1`.
QVector<int> upwardTicks(int y1, int y2, float s, int interval, qint64 span);

// The time scale's minor ticks: forward ticks computed in double
// precision, leaving out every tick whose number k is a multiple of the
// interval.
QVector<int> timeMinorTicks(int nearEnd, int farEnd, double s, int interval, qint64 span);

// One label of a scale: its text, and where it stands.
struct Label
{
    QString text;
    int centre = 0;  // x of a horizontal label, top row of a vertical one
    int width = 0;
    QRect rect;      // empty when the overlap rule leaves the label out
};

// Places labels along a horizontal scale `widgetWidth` wide, from row
// `top`, `height` high. labels[0] is the far label (always shown, kept
// inside the widget), labels[1] the near label (kept from the left edge);
// a label is left out when it comes within `gap` pixels of the last one
// shown or of the far label.
void placeHorizontal(QVector<Label> &labels, int widgetWidth, int top, int height, int gap);

// The clearance between two labels of a horizontal scale: one blank.
inline int labelGap(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QLatin1Char(' '));
}

// The same rule down a vertical scale, columns 0 .. width - 1: labels[0]
// is the top label, labels[1] the bottom label (kept inside `widgetHeight`).
void placeVertical(QVector<Label> &labels, int width, int height, int widgetHeight);

} // namespace AxisMath

#endif // AXISMATH_H
