/*
 * Turns values into texts, pixel lengths, positions and rectangles, and keeps no state between
 * calls. unitScale supplies the pixels per unit that valueLength and tickPositions multiply by;
 * its 0 for an empty range makes lengths collapse to 0 and leaves the tick list empty. filledRect
 * turns a length into a rectangle, and drawTickLines paints positions such as those tickPositions
 * returns.
 */
#include "scalemath.h"

#include <QPainter>

#include <cmath>

namespace scalemath {

void insertDot(QString &text, int shift, int removed)
{
    if (shift <= 0)
        return;
    // The sign comes off first, or the padding zeros would land in front of it.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // Pads until one digit is left before the point: 5 with a shift of 2 becomes 005, then 0.05.
    if (shift >= text.length())
        text.prepend(QString(shift - text.length() + 1, QLatin1Char('0')));
    text.insert(text.length() - shift, QLatin1Char('.'));
    if (negative)
        text.prepend(QLatin1Char('-'));
    // Only digits after the point may go: 24680 with shift 2 reads 246.80, then 246.8 with one
    // removed. Removing two leaves a bare point, which is dropped below.
    const int cut = qMin(removed, shift);
    if (cut > 0)
        text.chop(cut);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
}

QString numberText(qint64 value, int shift, int removed)
{
    QString text = QString::number(value, 10);
    insertDot(text, shift, removed);
    return text;
}

float unitScale(int length, int minimum, int maximum)
{
    // Widened first, because the difference of two ints can overflow an int.
    const qint64 range = qint64(maximum) - minimum;
    if (range <= 0)
        return 0.0f;
    return float(length) / float(range);
}

int valueLength(qint64 current, int minimum, int maximum, int length)
{
    return int(float(current - minimum) * unitScale(length, minimum, maximum));
}

QString percentText(qint64 current, int minimum, int maximum)
{
    const qint64 range = qint64(maximum) - minimum;
    const float ratio = range > 0 ? float(current - minimum) / float(range) : 0.0f;
    // The cast truncates, so 2 of 3 gives 66%.
    const int percent = ratio > 0.0f && std::isfinite(ratio) ? int(ratio * 100.0f) : 0;
    return QStringLiteral("%1%").arg(percent);
}

QRect filledRect(const QRect &bar, Qt::Orientation orientation, bool fromEnd, int length)
{
    if (length <= 0)
        return QRect();
    QRect fill = bar;
    if (orientation == Qt::Horizontal) {
        // QRect edges are inclusive, hence the 1: for a bar from 10 to 189 and a length of 90, the
        // fill is 100 to 189 from the end and 10 to 99 from the start.
        if (fromEnd)
            fill.setLeft(bar.right() - length + 1);
        else
            fill.setRight(bar.left() + length - 1);
    } else {
        if (fromEnd)
            fill.setTop(bar.bottom() - length + 1);
        else
            fill.setBottom(bar.top() + length - 1);
    }
    return fill;
}

QVector<int> tickPositions(int low, int high, bool fromHigh, int minimum, int maximum, int interval,
                           int &lineCount, int lineLimit)
{
    QVector<int> positions;
    const float scale = unitScale(high - low + 1, minimum, maximum);
    if (interval <= 0 || scale <= 0.0f)
        return positions;
    const qint64 range = qint64(maximum) - minimum;
    for (qint64 offset = interval; offset < range; offset += interval) {
        // Each position is computed afresh from its offset, so the truncation to whole pixels does
        // not add up along the scale.
        const int position = fromHigh ? int(float(high) - float(offset) * scale)
                                      : int(float(low) + float(offset) * scale);
        if (position <= low || position >= high)
            break;
        positions << position;
        if (++lineCount > lineLimit)
            break;
    }
    return positions;
}

qint64 boundedStep(qint64 step, qint64 range, qint64 most)
{
    const qint64 steps = qAbs(range) / step;
    // Rounds the factor up: step 10 over a range of 1000 with at most 30 steps gives 100 steps,
    // factor 4 and a step of 40, so 25 steps.
    return steps <= most ? step : step * ((steps + most - 1) / most);
}

QVector<int> stack(int start, const QVector<int> &extents)
{
    QVector<int> starts;
    int next = start;
    for (int extent : extents) {
        starts << next;
        next += extent + 4;
    }
    return starts;
}

void drawTickLines(QPainter &painter, const QRect &r, Qt::Orientation orientation, bool baselineAtEnd,
                   const QVector<int> &main, const QVector<int> &minor)
{
    const int inward = baselineAtEnd ? -5 : 5;
    if (orientation == Qt::Horizontal) {
        const int base = baselineAtEnd ? r.bottom() : r.top();
        painter.drawLine(r.left(), base, r.right(), base);
        for (int x : {r.left(), r.right()})
            painter.drawLine(x, r.top(), x, r.bottom());
        for (int x : main)
            painter.drawLine(x, r.top(), x, r.bottom());
        for (int x : minor)
            painter.drawLine(x, base + inward, x, base);
        return;
    }
    const int base = baselineAtEnd ? r.right() : r.left();
    painter.drawLine(base, r.top(), base, r.bottom());
    for (int y : {r.top(), r.bottom()})
        painter.drawLine(r.left(), y, r.right(), y);
    for (int y : main)
        painter.drawLine(r.left(), y, r.right(), y);
    for (int y : minor)
        painter.drawLine(base + inward, y, base, y);
}

} // namespace scalemath
