/*
 * Turns a span of values into pixels per unit, then into tick positions and label rectangles.
 * Callers get the factor from scaleFactor and hand it to the tick functions, where a factor of 0
 * yields no ticks. The three tick functions share walkSteps for skipping crowded steps, lastStep
 * for the upper limit and addOnce against repeated pixels. Label placement first gives every label
 * a rectangle and then lets the overlap rule empty some of them.
 */
#include "axismath.h"

namespace AxisMath {

float scaleFactor(int nearEnd, int farEnd, qint64 span)
{
    if (span <= 0)
        return 0;
    // Both end pixels count: pixels 0 to 99 over a span of 50 give 100 / 50 = 2 pixels per unit.
    const float s = float(farEnd - nearEnd + 1) / float(span);
    return s > 0 ? s : 0;
}

namespace {

// The last step k * interval below `span`; 0 when there is none.
qint64 lastStep(int interval, qint64 span)
{
    // The 1 taken off keeps a step from landing on the span itself: span 100 with interval 25
    // gives 99 / 25 = 3, so 25, 50 and 75.
    return span > 1 ? (span - 1) / interval : 0;
}

// Adds `value` unless it is the last one added.
void addOnce(QVector<int> &values, int value)
{
    // Comparing with the last value is enough, because positions move in one direction and equal
    // ones are neighbours.
    if (values.isEmpty() || values.last() != value)
        values << value;
}

} // namespace

QVector<int> forwardTicks(int nearEnd, int farEnd, float s, int interval, qint64 span)
{
    QVector<int> ticks;
    if (interval <= 0 || s <= 0)
        return ticks;
    walkSteps(1, lastStep(interval, span), double(s) * interval, [&](qint64 k) {
        const int p = int(nearEnd + s * float(k * interval));
        if (p >= farEnd)
            return Step::Stop;
        addOnce(ticks, p);
        return Step::Covered;
    });
    return ticks;
}

QVector<int> upwardTicks(int y1, int y2, float s, int interval, qint64 span)
{
    QVector<int> ticks;
    if (interval <= 0 || s <= 0)
        return ticks;
    walkSteps(1, lastStep(interval, span), double(s) * interval, [&](qint64 k) {
        // The y1 taken off here returns in the row below. With rows 5 to 94, s = 1 and a step at
        // 10, d is 5 and the row 90 - 5 = 85.
        const int d = int(s * float(k * interval) - float(y1));
        if (d >= y2)
            return Step::Stop;
        addOnce(ticks, (y2 - y1 + 1) - d);
        return Step::Covered;
    });
    return ticks;
}

QVector<int> timeMinorTicks(int nearEnd, int farEnd, double s, int interval, qint64 span)
{
    QVector<int> ticks;
    // Every step is a multiple of an interval of 1.
    if (interval <= 1 || s <= 0)
        return ticks;
    walkSteps(1, lastStep(interval, span), s * interval, [&](qint64 k) {
        const int p = int(nearEnd + s * double(k * interval));
        if (p >= farEnd)
            return Step::Stop;
        // The test is on the step number, not the value: interval 4 leaves out k = 4, 8, 12. Next,
        // not Covered, since nothing was drawn on this pixel.
        if (k % interval == 0)
            return Step::Next;
        addOnce(ticks, p);
        return Step::Covered;
    });
    return ticks;
}

namespace {

// Shows each label that meets neither the last one shown nor the first.
void applyOverlapRule(QVector<Label> &labels, int gap)
{
    // Labels that only touch read as one text: each keeps `gap` pixels
    // clear on either side along the scale.
    const auto near = [gap](const QRect &a, const QRect &b) { return a.intersects(b.adjusted(-gap, 0, gap, 0)); };
    QRect last;
    for (int i = 1; i < labels.size(); ++i) {
        Label &label = labels[i];
        // A label left out does not become `last`, so the following one is measured against what
        // is really shown.
        if ((last.isValid() && near(label.rect, last)) || near(label.rect, labels[0].rect)) {
            label.rect = QRect();
            continue;
        }
        last = label.rect;
    }
}

} // namespace

void placeHorizontal(QVector<Label> &labels, int widgetWidth, int top, int height, int gap)
{
    for (int i = 0; i < labels.size(); ++i) {
        Label &label = labels[i];
        const int w = label.width;
        int left = label.centre - w / 2;
        // An odd width has its extra pixel on the right: 21 wide reaches 10 left and 11 right of
        // the centre.
        if (i == 0 && label.centre + w - w / 2 > widgetWidth)
            left = widgetWidth - w;
        else if (i == 1 && left < 0)
            left = 0;
        label.rect = QRect(left, top, w, height);
    }
    applyOverlapRule(labels, gap);
}

void placeVertical(QVector<Label> &labels, int width, int height, int widgetHeight)
{
    for (int i = 0; i < labels.size(); ++i) {
        Label &label = labels[i];
        int top = label.centre;
        if (i == 0) {
            if (top > 0)
                top = 0;
        } else {
            top -= height / 2;
            if (i == 1) {
                if (top < 0)
                    top = 0;
                // Tested after the upper edge, so the lower edge wins when the label is taller
                // than the widget.
                if (top + height - 1 > widgetHeight - 1)
                    top = widgetHeight - height;
            }
        }
        label.rect = QRect(0, top, width, height);
    }
    applyOverlapRule(labels, 0);
}

} // namespace AxisMath
