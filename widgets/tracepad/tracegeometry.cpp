/*
 * Turns a traced stroke into one edge x per horizontal band and derives a glue line from those
 * edges. bandBounds comes first, as its bounds set the index of the value lists: entry i belongs
 * to the band that ends at bound i. sampleBands averages the stroke per band, fillGaps replaces
 * the -1 entries it leaves, and gluePoints works on the completed values. Nothing is kept between
 * calls, and fillGaps changes its argument in place.
 */
#include "tracegeometry.h"

#include <QDebug>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace TraceGeometry {

QList<int> bandBounds(int height, int regionSize)
{
    QList<int> bounds;
    if (regionSize <= 0)
        return bounds;
    for (int bound = regionSize; bound <= height; bound += regionSize)
        bounds << bound;
    // Whole bands may stop short of the bottom: height 100 with bands of 30 gives 30, 60 and 90,
    // then 99 is added. Height 60 with bands of 20 ends at 60 and needs no extra bound.
    if ((bounds.isEmpty() || bounds.last() < height - 1) && height > 1)
        bounds << height - 1;
    return bounds;
}

int middleRow(const QList<int> &bounds, int band)
{
    return band == 0 ? bounds.at(0) / 2 : (bounds.at(band - 1) + bounds.at(band)) / 2;
}

QList<int> sampleBands(QList<QPoint> stroke, const QList<int> &bounds, const QSize &area)
{
    const int n = bounds.size();
    QList<int> values;
    for (int i = 0; i < n; ++i)
        values << -1;
    if (n == 0)
        return values;
    stroke.erase(std::remove_if(stroke.begin(), stroke.end(),
                                [&area](const QPoint &p) {
                                    return p.x() >= area.width() || p.y() >= area.height() || p.x() < 0 || p.y() < 0;
                                }),
                 stroke.end());
    // Sorting by row lets the loop below pass through the bands once, and it puts equal points
    // side by side, which std::unique needs to drop them.
    std::sort(stroke.begin(), stroke.end(),
              [](const QPoint &a, const QPoint &b) { return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()); });
    stroke.erase(std::unique(stroke.begin(), stroke.end()), stroke.end());

    int band = 0;
    int count = 0;
    int sum = 0;
    for (const QPoint &point : qAsConst(stroke)) {
        if (bounds.at(band) > point.y()) {
            ++count;
        } else {
            if (count > 0) {
                // Integer mean: x values 10 and 13 give 23 / 2 = 11.
                values[band] = sum / count;
                sum = 0;
            }
            ++band;
            while (band < n && bounds.at(band) < point.y())
                ++band;
            if (band >= n) {
                qDebug() << "error point data";
                return values;
            }
            count = 1;
        }
        sum += point.x();
    }
    if (count > 0)
        values[band] = sum / count;
    return values;
}

QList<int> fillGaps(QList<int> &values, int fallback)
{
    const int n = values.size();
    QList<int> filled;
    // The flags must be taken here, because the loop below overwrites the -1 marks.
    for (int i = 0; i < n; ++i)
        filled << (values.at(i) == -1 ? 0 : -1);
    bool gapOpen = false;
    int before = -1;  // the measured band before the gap, -1 for none
    for (int i = 0; i < n; ++i) {
        if (values.at(i) == -1) {
            if (!gapOpen) {
                gapOpen = true;
                before = i - 1;
            }
            continue;
        }
        if (!gapOpen)
            continue;
        gapOpen = false;
        if (before == -1) {
            for (int k = 0; k < i; ++k)
                values[k] = values.at(i);
            continue;
        }
        // With bands 1 and 4 at 10 and 50 the step is 40 / 4 = 10, so bands 2 and 3 become 20 and
        // 30.
        const float step = before == 0 ? 0.0f : float(values.at(i) - values.at(before)) / float(i - before + 1);
        for (int k = before + 1; k < i; ++k)
            values[k] = int(float(values.at(k - 1)) + step);
    }
    if (gapOpen) {
        for (int k = before + 1; k < n; ++k)
            values[k] = before >= 0 ? values.at(before) : fallback;
    }
    return filled;
}

QList<QPoint> gluePoints(const QList<int> &values, const QList<int> &bounds, int indent, int splitX, bool rightHalf)
{
    QList<QPoint> points;
    if (indent <= 0)
        return points;
    for (int i = 1; i < values.size() && i < bounds.size(); ++i) {
        const int x1 = values.at(i - 1);
        const int y1 = middleRow(bounds, i - 1);
        const int x2 = values.at(i);
        const int y2 = middleRow(bounds, i);
        const int f = qRound(float(x1 + x2) * 0.5f);
        const int h = qRound(float(y1 + y2) * 0.5f);
        // The slope across the edge; neighbouring middle rows always differ.
        const int slope = y2 == y1 ? 0 : (x1 - x2) / (y2 - y1);
        // Steps inwards from the edge midpoint (f, h), roughly at right angles to the edge, and
        // takes the first point at least indent away. With indent 5, slope 0 stops at j = 5 and
        // slope 1 at j = 4, where the distance is about 5.66. At j = indent the x offset alone is
        // enough, so each boundary yields a point.
        for (int j = 1; j <= indent; ++j) {
            int x = rightHalf ? f - j : f + j;
            const int y = int(double(h) - double(f) * slope + double(x) * slope);
            if (point2Distance(QPoint(x, y), QPoint(f, h)) < indent)
                continue;
            if (rightHalf)
                x = qMax(x, splitX);
            else if (x >= splitX)
                x = splitX - 1;
            points << QPoint(x, y);
            break;
        }
    }
    return points;
}

double point2Distance(const QPoint &a, const QPoint &b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    return double(std::sqrt(float(dx * dx + dy * dy)));
}

} // namespace TraceGeometry
