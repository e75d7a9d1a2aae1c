#ifndef SCALEMATH_H
#define SCALEMATH_H

#include <QRect>

class QPainter;
#include <QString>
#include <QVector>

#include <climits>

// The arithmetic that bars, the slider and its tick scale share: number
// texts, value-to-length conversion and tick positions. Pure functions.
namespace scalemath {

// Puts a decimal point `shift` digits from the right of an integer's text
// and cuts up to `removed` of those digits (cut, never rounded).
void insertDot(QString &text, int shift, int removed);
QString numberText(qint64 value, int shift, int removed);

// Pixels per unit of value over `length` pixels; 0 when the range is empty,
// so callers never divide by zero.
float unitScale(int length, int minimum, int maximum);

// Length in pixels of `current` above `minimum` on a scale `length` long.
int valueLength(qint64 current, int minimum, int maximum, int length);

// "<p>%" of the range; 0 for an empty range or a value at or below the minimum.
QString percentText(qint64 current, int minimum, int maximum);

// Filled part of `bar` for a length along the bar; null when there is none.
// `fromEnd`: the bar grows from the right (horizontal) or from the bottom (vertical).
QRect filledRect(const QRect &bar, Qt::Orientation orientation, bool fromEnd, int length);

// Positions every `interval` of value along [low, high] (strictly inside),
// counted from `high` downward when `fromHigh`. Each position raises
// `lineCount`; the walk stops right after the line that takes it above
// `lineLimit`.
QVector<int> tickPositions(int low, int high, bool fromHigh, int minimum, int maximum, int interval,
                           int &lineCount, int lineLimit = INT_MAX);

// `step`, or the smallest multiple of it that divides `range` into no
// more than `most` steps: labels and ticks never outnumber the pixels of
// their scale, whatever the range. `step` and `most` above 0.
qint64 boundedStep(qint64 step, qint64 range, qint64 most);

// Stacks extents along one axis from `start`, 4 pixels apart; returns the
// first coordinate of each.
QVector<int> stack(int start, const QVector<int> &extents);

// Draws a scale with the painter's pen: the baseline on the side away from
// the labels (the far side when `baselineAtEnd`), the two end ticks, the main
// ticks across the whole rectangle and 5-pixel minor ticks from the baseline.
void drawTickLines(QPainter &painter, const QRect &tickRect, Qt::Orientation orientation, bool baselineAtEnd,
                   const QVector<int> &main, const QVector<int> &minor);

} // namespace scalemath

#endif // SCALEMATH_H
