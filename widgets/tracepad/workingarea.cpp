/*
 * Collects mouse strokes, converts them to a curve of edge values per band, and paints both.
 * m_curveState decides what input does: at 0 mouse moves add stroke points, at 1 a press selects a
 * band whose edge slotMRight and slotMLeft can shift. slotCreateCurve and setCurve lead from 0 to
 * 1, and clearCurve leads back. Edge values are indexed by band, so a resize or a new band height
 * rebuilds the bounds and discards strokes and curve together.
 */
#include "workingarea.h"

#include "tracegeometry.h"

#include <QMouseEvent>
#include <QPainter>

WorkingArea::WorkingArea(QWidget *owner)
    : QWidget(owner)
{
}

int WorkingArea::checkRegion(const QPoint &point) const
{
    if (point.x() < 0 || point.y() < 0 || point.x() > width() || point.y() > height())
        return -1;
    // Bounds ascend, so the first one below the point names its band. With bounds 20 and 40, y =
    // 25 gives 1 in the right half and 10001 in the left; a point at or past the last bound gives
    // -1.
    for (int band = 0; band < m_regionBounds.size(); ++band) {
        if (point.y() < m_regionBounds.at(band))
            return rightSide(point.x()) ? band : LeftOffset + band;
    }
    return -1;
}

void WorkingArea::restoreSettings(bool showFillPointMarker, bool showRawData, int indentSize, int regionSize)
{
    m_showFillPointMarker = showFillPointMarker;
    m_showRawData = showRawData;
    // Stored values outside what the panel offers come from a damaged file.
    m_indentSize = qBound(MinimumSize, indentSize, MaximumSize);
    // The lower limit also keeps the band height positive: a stored 0 becomes 3, while bandBounds
    // returns no bands for 0.
    m_regionSize = qBound(MinimumSize, regionSize, MaximumSize);
}

// Recomputes the layout from the current widget size and leaves the curve alone; slotRegionSize
// and resizeEvent clear it themselves.
void WorkingArea::initRegion()
{
    m_regionBounds = TraceGeometry::bandBounds(height(), m_regionSize);
    m_splitX = width() / 2;
    emit sigRegionChanged(m_regionBounds.size());
}

// m_focusIndex is not reset here, so a selection can outlast its curve. paintEvent and
// moveFocusedEdge check the band against the list sizes before using it.
void WorkingArea::clearCurve()
{
    m_strokeRight.clear();
    m_strokeLeft.clear();
    m_valuesRight.clear();
    m_valuesLeft.clear();
    m_filledRight.clear();
    m_filledLeft.clear();
    m_glueRight.clear();
    m_glueLeft.clear();
    m_curveState = 0;
}

void WorkingArea::slotClear()
{
    clearCurve();
    update();
}

// Does nothing while a curve exists, so edges moved by hand are not recomputed from the strokes.
// The strokes stay stored, which lets paintEvent show them beside the curve as raw data.
void WorkingArea::slotCreateCurve()
{
    if (m_curveState != 0)
        return;
    const QSize area = size();
    m_valuesRight = TraceGeometry::sampleBands(m_strokeRight, m_regionBounds, area);
    // A half without usable points gets an edge along the split: at width 200 that is 100 on the
    // right and 99 on the left.
    m_filledRight = TraceGeometry::fillGaps(m_valuesRight, m_splitX);
    m_valuesLeft = TraceGeometry::sampleBands(m_strokeLeft, m_regionBounds, area);
    m_filledLeft = TraceGeometry::fillGaps(m_valuesLeft, m_splitX - 1);
    m_curveState = 1;
    calcGlueRegion();
    update();
}

// The lists are taken without comparing their lengths to the band count; gluePoints and paintEvent
// stop at the shorter of values and bounds.
void WorkingArea::setCurve(const QList<int> &left, const QList<int> &right)
{
    clearCurve();
    m_valuesLeft = left;
    m_valuesRight = right;
    for (int i = 0; i < left.size(); ++i)
        m_filledLeft << -1;
    for (int i = 0; i < right.size(); ++i)
        m_filledRight << -1;
    m_curveState = 1;
    calcGlueRegion();
    update();
}

void WorkingArea::calcGlueRegion()
{
    m_glueRight = TraceGeometry::gluePoints(m_valuesRight, m_regionBounds, m_indentSize, m_splitX, true);
    m_glueLeft = TraceGeometry::gluePoints(m_valuesLeft, m_regionBounds, m_indentSize, m_splitX, false);
}

// Unlike mouseMoveEvent, this skips points already stored, works in either curve state and
// requests no repaint.
void WorkingArea::addPoints(QPoint point)
{
    QList<QPoint> &stroke = rightSide(point.x()) ? m_strokeRight : m_strokeLeft;
    if (!stroke.contains(point))
        stroke << point;
}

void WorkingArea::moveFocusedEdge(int delta)
{
    if (m_focusIndex == -1 || m_curveState == 0)
        return;
    const int band = focusRegion();
    if (focusRegionInReght()) {
        if (band >= m_valuesRight.size())
            return;
        m_valuesRight[band] = qBound(m_splitX, m_valuesRight.at(band) + delta, width() - 1);
    } else {
        if (band >= m_valuesLeft.size())
            return;
        // With the split at 100, a left edge at 98 moved by 5 stops at 99, so the halves cannot
        // overlap.
        m_valuesLeft[band] = qBound(0, m_valuesLeft.at(band) + delta, m_splitX - 1);
    }
    // Glue points are derived from pairs of neighbouring edges, so they have to follow a moved
    // edge.
    calcGlueRegion();
    update();
}

void WorkingArea::slotMRight(int i)
{
    moveFocusedEdge(i);
}

void WorkingArea::slotMLeft(int i)
{
    moveFocusedEdge(-i);
}

void WorkingArea::slotShowFillPointMarker(bool show)
{
    if (show == m_showFillPointMarker)
        return;
    m_showFillPointMarker = show;
    update();
}

void WorkingArea::slotShowRawData(bool show)
{
    if (show == m_showRawData)
        return;
    m_showRawData = show;
    update();
}

// Only the glue line depends on the indent, so the curve and its edits survive the change.
void WorkingArea::slotIndentSize(int size)
{
    if (size == m_indentSize)
        return;
    m_indentSize = size;
    calcGlueRegion();
    update();
}

void WorkingArea::slotRegionSize(int size)
{
    if (size == m_regionSize)
        return;
    m_regionSize = size;
    initRegion();
    clearCurve();
    update();
}

void WorkingArea::mousePressEvent(QMouseEvent *event)
{
    if (m_curveState == 0)
        return;
    const int region = checkRegion(event->pos());
    if (region == -1)
        return;
    m_focusIndex = region;
    update();
}

// Unless mouse tracking is switched on, Qt delivers moves only while a button is held, so dragging
// draws the stroke. Repeated points are accepted here and removed in sampleBands.
void WorkingArea::mouseMoveEvent(QMouseEvent *event)
{
    if (m_curveState != 0)
        return;
    (rightSide(event->pos().x()) ? m_strokeRight : m_strokeLeft) << event->pos();
    update();
}

void WorkingArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Clearing comes before initRegion, so receivers of sigRegionChanged find no curve from the
    // former layout. update() only schedules the repaint, which then uses the new bounds.
    slotClear();
    m_focusIndex = -1;
    initRegion();
}

void WorkingArea::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);

    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(0, 0, w, 0);
    for (const int bound : qAsConst(m_regionBounds))
        painter.drawLine(0, bound, w, bound);
    painter.drawLine(0, h - 1, w, h - 1);
    painter.drawLine(m_splitX, 0, m_splitX, h);
    painter.drawLine(0, 0, 0, h - 1);
    painter.drawLine(w - 1, 0, w - 1, h - 1);

    const int band = focusRegion();
    // The band is checked before bandTop reads the bounds, since the selection may date from a
    // layout with more bands.
    if (m_curveState != 0 && m_focusIndex != -1 && band < m_regionBounds.size()) {
        const int top = bandTop(band);
        const QRect selected = focusRegionInReght()
                                   ? QRect(m_splitX + 1, top + 1, w - 4 - m_splitX, m_regionSize - 2)
                                   : QRect(1, top + 1, m_splitX - 2, m_regionSize - 2);
        painter.fillRect(selected, Qt::yellow);
    }

    if (m_curveState == 0 || m_showRawData) {
        painter.setPen(QPen(Qt::red, 3, Qt::SolidLine));
        for (const QList<QPoint> *stroke : {&m_strokeLeft, &m_strokeRight})
            painter.drawPoints(QPolygon(stroke->toVector()));
    }

    if (m_curveState != 1)
        return;
    // Holds references to the member lists, so both halves share one drawing loop without copying.
    struct Half
    {
        const QList<int> &values;
        const QList<int> &filled;
        const QList<QPoint> &glue;
    };
    for (const Half &half : {Half{m_valuesLeft, m_filledLeft, m_glueLeft}, Half{m_valuesRight, m_filledRight, m_glueRight}}) {
        QList<QPoint> curve;
        for (int i = 0; i < half.values.size() && i < m_regionBounds.size(); ++i)
            curve << QPoint(half.values.at(i), TraceGeometry::middleRow(m_regionBounds, i));
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPolyline(QPolygon(curve.toVector()));
        for (int i = 0; i < curve.size(); ++i) {
            // A flag of 0 marks a filled-in band; a missing flag counts as measured.
            const bool filled = half.filled.value(i, -1) == 0;
            painter.setPen(QPen(m_showFillPointMarker && filled ? Qt::green : Qt::blue, 5));
            painter.drawPoint(curve.at(i));
        }
        painter.setPen(QPen(Qt::darkCyan, 5));
        painter.drawPoints(QPolygon(half.glue.toVector()));
        painter.setPen(QPen(Qt::darkCyan, 1));
        painter.drawPolyline(QPolygon(half.glue.toVector()));
    }
}
