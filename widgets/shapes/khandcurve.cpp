/*
 * Records pointer strokes as lists of points, paints them as polylines and streams them. Each
 * runState is a small state machine over m_state: 1 waits for the first press, 2 is drawing, 3
 * (KHandCurve2 only) is between two free-hand stretches, and 0 is finished. Points arrive in
 * screen coordinates, and drawing subtracts the corner of the bounding box, so whatever changes
 * the points has to be followed by calcBoundingBox. The exporting and importing methods share one
 * point format, chosen by wholePoints, and must keep the same field order.
 */
#include "khandcurve.h"

#include "kdatastream.h"
#include "kpointvector.h"
#include "recordlimits.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

const signed char RecordVersion = 1;
const float SamePointTolerance = 0.00001f;

QVector<QPoint> toWhole(const QVector<QPointF> &points)
{
    QVector<QPoint> whole;
    whole.reserve(points.size());
    for (const QPointF &point : points)
        whole.append(point.toPoint());
    return whole;
}

} // namespace

KHandPointsWidget::KHandPointsWidget(QWidget *parent)
    : KHandWidget(parent)
{
}

void KHandPointsWidget::setPoints(const QVector<QPointF> &points)
{
    // The box is renewed before the region and the repaint because drawContent takes its offset
    // from it. The geometry of the widget is left as it was.
    m_points = points;
    calcBoundingBox();
    resetRegion();
    update();
}

void KHandPointsWidget::calcBoundingBox()
{
    if (m_points.size() < 2) {
        m_boundingBox = QRect(0, 0, 0, 0);
        return;
    }
    // The start values lie beyond ordinary coordinates, so the first point replaces all four.
    int minX = 65535, minY = 65535, maxX = -65535, maxY = -65535;
    for (const QPointF &point : qAsConst(m_points)) {
        const int x = int(point.x());
        const int y = int(point.y());
        minX = qMin(minX, x);
        minY = qMin(minY, y);
        maxX = qMax(maxX, x);
        maxY = qMax(maxY, y);
    }
    const int w = linePenWidth();
    // Both corners belong to the rectangle: points (10, 20) and (30, 60) with a pen 2 wide give
    // corners (8, 18) and (32, 62), a box of 25 x 45.
    m_boundingBox = QRect(QPoint(minX - w, minY - w), QPoint(maxX + w, maxY + w));
}

void KHandPointsWidget::drawContent(QPainter &painter, bool mask)
{
    if (m_points.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(polylinePen(mask));
    QPolygonF line = m_points;
    // The points are not relative to the widget; this puts the top left corner of the box at the
    // widget's origin.
    line.translate(-m_boundingBox.topLeft());
    painter.drawPolyline(line);
}

void KHandPointsWidget::simplyPoints()
{
    QVector<QPointF> kept;
    QPointF last(0, 0);
    for (const QPointF &point : qAsConst(m_points)) {
        if (std::fabs(point.x() - last.x()) > SamePointTolerance
            || std::fabs(point.y() - last.y()) > SamePointTolerance) {
            kept.append(point);
            last = point;
        }
    }
    m_points = kept;
}

void KHandPointsWidget::widgetStreamExport(KDataStream &stream)
{
    KHandWidget::widgetStreamExport(stream);
    writePointVector(stream);
}

void KHandPointsWidget::widgetStreamImport(KDataStream &stream)
{
    KHandWidget::widgetStreamImport(stream);
    readPointVector(stream);
    // The box is worked out from the points just read, while initWidget takes it from the record.
    calcBoundingBox();
}

void KHandPointsWidget::compileDataExport(KDataStream &stream)
{
    stream << RecordVersion << geometry();
    writePointVector(stream);
    stream << m_boundingBox << fillBrush() << linePen();
}

void KHandPointsWidget::initWidget(KDataStream &stream)
{
    signed char version = 0;
    QRect area;
    KBrush fill;
    KPen line;
    stream >> version >> area;
    readPointVector(stream);
    stream >> m_boundingBox >> fill >> line;
    // The geometry, brush and pen are applied only after every field has been read and the values
    // have passed the limits.
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(area) && RecordLimits::holdsGeometry(m_boundingBox)
                                         && RecordLimits::holdsPoints(m_points)
                                         && RecordLimits::holdsLineWidth(line.pen().widthF())))
        return;
    // The geometry has to be set before the pen: KHandWidget::setLinePen shifts it by the
    // difference between the box read above and the one it recalculates. With equal boxes the
    // widget stays where the record puts it.
    setGeometry(area);
    setFillBrush(fill);
    setLinePen(line);
}

// Scales the points about the coordinate origin, not about the box corner; the box moves with
// them, and drawContent subtracts its corner again. With a box of 100 x 50 and a new size of 200 x
// 50, the point (30, 10) becomes (60, 10). After fitToBoundingBox the new size equals the box, so
// fitting a widget to its points does not scale them.
void KHandPointsWidget::resizeEvent(QResizeEvent *event)
{
    const QSize boxSize = m_boundingBox.size();
    // An empty box has no size to scale from.
    if (scalesOnResize() && event->size() != boxSize && !boxSize.isEmpty()) {
        const double sx = double(event->size().width()) / boxSize.width();
        const double sy = double(event->size().height()) / boxSize.height();
        for (QPointF &point : m_points)
            point = QPointF(float(point.x() * sx), float(point.y() * sy));
        calcBoundingBox();
    }
    KHandWidget::resizeEvent(event);
}

void KHandPointsWidget::writePointVector(KDataStream &stream) const
{
    // toWhole rounds to the nearest whole number, so fractions do not survive a round trip in this
    // format.
    if (wholePoints())
        stream << toWhole(m_points);
    else
        stream << m_points;
}

void KHandPointsWidget::readPointVector(KDataStream &stream)
{
    if (!wholePoints()) {
        stream >> m_points;
        return;
    }
    QVector<QPoint> whole;
    stream >> whole;
    m_points.clear();
    for (const QPoint &point : qAsConst(whole))
        m_points.append(point);
}

bool KHandPointsWidget::mousePosition(QMouseEvent *mouse, QPointF &position)
{
    if (!mouse)
        return false;
    position = mouse->globalPos();
    return true;
}

// Leaves the bounding box alone, since a single point has none yet.
bool KHandPointsWidget::startStroke(int type, const QPointF &at)
{
    if (m_state != 1 || type != Press)
        return false;
    m_points.append(at);
    m_state = 2;
    return true;
}

KHandCurve1::KHandCurve1(QWidget *parent)
    : KHandPointsWidget(parent)
{
    setObjectName(QStringLiteral("KHandCurve1"));
}

int KHandCurve1::runState(int type, QMouseEvent *mouse, QKeyEvent *)
{
    QPointF at;
    if (!mousePosition(mouse, at))
        return Ignored;
    if (startStroke(type, at))
        return Drawing;
    if (m_state == 2 && type == Move) {
        // Moves within the same whole pixel add no point, which keeps a slow stroke from piling up
        // repeats.
        if (m_points.isEmpty() || m_points.last().toPoint() != at.toPoint()) {
            m_points.append(at);
            calcBoundingBox();
        }
        return Drawing;
    }
    if (m_state == 2 && type == Release) {
        // The release point is added unchecked; simplyPoints then drops it if it repeats the last
        // one.
        m_points.append(at);
        simplyPoints();
        calcBoundingBox();
        m_state = 0;
        return Finished;
    }
    return Ignored;
}

KHandCurve2::KHandCurve2(QWidget *parent)
    : KHandPointsWidget(parent)
{
    setObjectName(QStringLiteral("KHandCurve2"));
}

int KHandCurve2::runState(int type, QMouseEvent *mouse, QKeyEvent *)
{
    if (type == DoubleClick)
        qDebug() << "runState" << type;
    QPointF at;
    if (!mousePosition(mouse, at))
        return Ignored;
    at = at.toPoint();
    if (startStroke(type, at))
        return Drawing;
    if (m_state == 2 && (type == Move || type == Release)) {
        // A release adds the point twice. The first copy ends the free-hand stretch, the second is
        // the loose end of the straight line that state 3 drags about.
        m_points.append(at);
        if (type == Release)
            m_points.append(at);
        calcBoundingBox();
        m_state = type == Release ? 3 : 2;
        return Drawing;
    }
    if ((m_state == 2 || m_state == 3) && type == DoubleClick) {
        // In state 3 the last point is the loose end, so it is overwritten; in state 2 it is a
        // real part of the stroke, so the new point goes after it. The repeats left by the clicks
        // are removed next.
        if (m_state == 2 || m_points.isEmpty())
            m_points.append(at);
        else
            m_points.last() = at;
        simplyPoints();
        calcBoundingBox();
        m_state = 0;
        return Finished;
    }
    // Moves drag the loose end along. A press fixes it there and returns to state 2, where the
    // next free-hand stretch begins.
    if (m_state == 3 && (type == Move || type == Press) && !m_points.isEmpty()) {
        m_points.last() = at;
        calcBoundingBox();
        m_state = type == Press ? 2 : 3;
        return Drawing;
    }
    return Ignored;
}

void KHandCurve2::simplyPoints()
{
    QVector<QPointF> kept;
    QPointF before(0, 0);
    // The points added by runState are whole numbers, so comparing neighbours directly is enough
    // and no tolerance is applied.
    for (const QPointF &point : qAsConst(m_points)) {
        if (point != before)
            kept.append(point);
        before = point;
    }
    m_points = kept;
}

KHandCurve3::KHandCurve3(QWidget *parent)
    : KHandPointsWidget(parent)
{
    setObjectName(QStringLiteral("KHandCurve3"));
}

int KHandCurve3::runState(int type, QMouseEvent *mouse, QKeyEvent *)
{
    QPointF at;
    if (!mousePosition(mouse, at))
        return Ignored;
    if (startStroke(type, at))
        return Drawing;
    if (m_state != 2 || m_points.isEmpty())
        return Ignored;
    switch (type) {
    case Move:
        // The last point is the one still being placed, so it follows the mouse. Before the first
        // release that is the starting point itself.
        m_points.last() = at;
        calcBoundingBox();
        return Drawing;
    case Release:
        // The first copy becomes a vertex and the second the new loose end. A press and release at
        // A, a move to B and a click there give A, A, B, B, B, which simplyPoints later reduces to
        // A, B.
        m_points.append(at);
        m_points.append(at);
        calcBoundingBox();
        return Drawing;
    case DoubleClick:
        m_points.last() = at;
        simplyPoints();
        // A double-click on one spot leaves a single point, too few to draw. At (100, 80) the
        // second point becomes (150, 130).
        if (m_points.size() == 1) {
            const QPointF end = m_points.first() + QPointF(50, 50);
            m_points.append(QPointF(int(end.x()), int(end.y())));
        }
        calcBoundingBox();
        m_state = 0;
        return Finished;
    default:
        return Ignored;
    }
}
