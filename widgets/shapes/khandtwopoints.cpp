/*
 * Builds shapes from two corner points and paints them as a line, a star or a dashed rectangle.
 * KHandTwoPointWidget::runState takes the points from the mouse through m_state, 1 before the
 * press, 2 during the drag and 0 at the end, and m_drawn tells the painting code that there is
 * something to show. The line and the rectangle subtract the corner of the bounding box when
 * painting, so the box must be renewed after each change of a point. The star depends on the
 * widget's size alone.
 */
#include "khandtwopoints.h"

#include "kdatastream.h"
#include "recordlimits.h"
#include "themepaint.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const signed char RecordVersion = 1;
const QPoint ClickShapeSize(50, 50);

// The star in a box of 1000 x 1000 units.
const QPointF StarPoints[10] = {
    {492.551, 11.298},  {641.437, 312.974}, {974.356, 361.35},  {733.454, 596.172},
    {790.323, 927.748}, {492.551, 771.199}, {194.778, 927.748}, {251.647, 596.172},
    {10.745, 361.35},   {343.665, 312.974},
};

} // namespace

KHandTwoPointWidget::KHandTwoPointWidget(QWidget *parent)
    : KHandWidget(parent)
{
}

int KHandTwoPointWidget::runState(int type, QMouseEvent *mouse, QKeyEvent *)
{
    // Without a mouse event there is no position, so the state stays as it is.
    if (!mouse)
        return Ignored;
    const QPoint at = mouse->globalPos();
    if (m_state == 1 && type == Press) {
        m_first = at;
        calcBoundingBox();
        m_state = 2;
        return Drawing;
    }
    if (m_state == 2 && type == Move) {
        m_second = at;
        calcBoundingBox();
        // Set by the first move and not by the press, since only now does the second point belong
        // to this drag.
        m_drawn = true;
        return Drawing;
    }
    if (m_state == 2 && type == Release) {
        m_second = at;
        // Small jitters still count as a click: from (100, 100) to (101, 101) the length is 2 and
        // the second point becomes (150, 150), while (102, 101) has length 3 and is kept as a
        // drag.
        if ((m_second - m_first).manhattanLength() <= 2)
            m_second = m_first + ClickShapeSize;
        calcBoundingBox();
        m_drawn = true;
        m_state = 0;
        return Finished;
    }
    return Ignored;
}

void KHandTwoPointWidget::setPoints(const QPoint &first, const QPoint &second)
{
    m_first = first;
    m_second = second;
    m_drawn = true;
    // fitToBoundingBox copies the box into the geometry, so the box has to be recalculated first.
    calcBoundingBox();
    fitToBoundingBox();
}

void KHandTwoPointWidget::showRestored(const QRect &area, const KBrush &fill, const KPen &line)
{
    // The compiled records carry no drawn flag, so it is set here; without it a restored star
    // would stay blank if the flag had been cleared.
    m_drawn = true;
    setGeometry(area);
    setFillBrush(fill);
    setLinePen(line);
}

// Spreads the pen width over both sides, with the larger half at the top left, and treats width 0
// as 1. For points (10, 10) and (30, 20) and width 3, f is 2 and the corners are (8, 8) and (31,
// 21), a box of 24 x 14.
void KHandTwoPointWidget::calcBoundingBox()
{
    const int w = linePenWidth();
    const int f = w == 0 ? 1 : (w + 1) / 2;
    const int grown = w == 0 ? 1 : w;
    m_boundingBox = QRect(QPoint(qMin(m_first.x(), m_second.x()) - f, qMin(m_first.y(), m_second.y()) - f),
                          QPoint(qMax(m_first.x(), m_second.x()) + grown - f,
                                 qMax(m_first.y(), m_second.y()) + grown - f));
}

void KHandTwoPointWidget::widgetStreamExport(KDataStream &stream)
{
    KHandWidget::widgetStreamExport(stream);
    writePoints(stream);
}

void KHandTwoPointWidget::widgetStreamImport(KDataStream &stream)
{
    KHandWidget::widgetStreamImport(stream);
    readPoints(stream);
}

void KHandTwoPointWidget::writePoints(KDataStream &stream) const
{
    stream << m_first << m_second << m_drawn;
}

void KHandTwoPointWidget::readPoints(KDataStream &stream)
{
    stream >> m_first >> m_second >> m_drawn;
    // The box is not in this part of the stream. The call is virtual, so KHandGeneralWidget gets
    // its own fixed margin.
    calcBoundingBox();
}

KHandLine::KHandLine(QWidget *parent)
    : KHandTwoPointWidget(parent)
{
    setObjectName(QStringLiteral("KHandLine"));
}

int KHandLine::runState(int type, QMouseEvent *mouse, QKeyEvent *key)
{
    // The editor ends a line without a position when it gives up drawing.
    if (!mouse && m_state == 2 && type == Release) {
        m_state = 0;
        return Drawing;
    }
    return KHandTwoPointWidget::runState(type, mouse, key);
}

void KHandLine::setEditPoint(int index, const QPointF &point)
{
    (index == 0 ? m_first : m_second) = point.toPoint();
}

void KHandLine::drawContent(QPainter &painter, bool mask)
{
    // A line built from a form and never drawn by hand shows where it lies:
    // across its widget, through the middle. One being drawn shows nothing
    // until it has its second point.
    if (!m_drawn && m_state != 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokePen(mask));
    if (!m_drawn) {
        // Dividing by 2.0 keeps the half pixel: a height of 21 gives 10.5.
        const qreal middle = height() / 2.0;
        painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
        return;
    }
    const QPoint origin = m_boundingBox.topLeft();
    painter.drawLine(m_first - origin, m_second - origin);
}

void KHandLine::compileDataExport(KDataStream &stream)
{
    stream << RecordVersion << geometry() << m_first << m_second << m_boundingBox << fillBrush()
           << linePen();
}

void KHandLine::initWidget(KDataStream &stream)
{
    signed char version = 0;
    QRect area;
    KBrush fill;
    KPen line;
    // The box must be read before showRestored, because setLinePen there moves the geometry by the
    // difference between this box and the recalculated one.
    stream >> version >> area >> m_first >> m_second >> m_boundingBox >> fill >> line;
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(area) && RecordLimits::holdsGeometry(m_boundingBox)
                                         && RecordLimits::holdsPoints({m_first, m_second})
                                         && RecordLimits::holdsLineWidth(line.pen().widthF())))
        return;
    showRestored(area, fill, line);
}

KHandVector::KHandVector(QWidget *parent)
    : KHandTwoPointWidget(parent)
{
    setObjectName(QStringLiteral("KVectorStar"));
    // The star needs no drag to have a shape, so it can be painted from the start.
    m_drawn = true;
}

void KHandVector::drawContent(QPainter &painter, bool mask)
{
    if (!m_drawn)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The theme pen and brush are resolved against the whole widget rectangle, and the mask
    // versions are derived from them, so both passes trace the same outline.
    QPen pen = ThemePaint::qtPen(this, linePen(), rect());
    pen.setCapStyle(Qt::FlatCap);
    QBrush brush = ThemePaint::qtBrush(this, fillBrush(), rect());
    painter.setPen(mask ? maskPen(pen) : pen);
    painter.setBrush(mask ? maskBrush(brush) : brush);
    QPolygonF star;
    for (const QPointF &point : StarPoints)
        star << QPointF(float(width() * point.x() / 1000), float(height() * point.y() / 1000));
    painter.drawPolygon(star, Qt::OddEvenFill);
}

void KHandVector::compileDataExport(KDataStream &stream)
{
    // The two points are left out, as drawContent does not use them.
    stream << RecordVersion << geometry() << fillBrush() << linePen();
}

void KHandVector::initWidget(KDataStream &stream)
{
    signed char version = 0;
    QRect area;
    KBrush fill;
    KPen line;
    stream >> version >> area >> fill >> line;
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(area)
                                         && RecordLimits::holdsLineWidth(line.pen().widthF())))
        return;
    showRestored(area, fill, line);
}

KHandGeneralWidget::KHandGeneralWidget(QWidget *parent)
    : KHandTwoPointWidget(parent)
{
    setObjectName(QStringLiteral("KHandGeneralWidget"));
}

// The margin is a fixed pixel on each side, whatever the line pen, because paintEvent draws with
// its own dashed pen.
void KHandGeneralWidget::calcBoundingBox()
{
    m_boundingBox = QRect(QPoint(qMin(m_first.x(), m_second.x()) - 1, qMin(m_first.y(), m_second.y()) - 1),
                          QPoint(qMax(m_first.x(), m_second.x()) + 1, qMax(m_first.y(), m_second.y()) + 1));
}

void KHandGeneralWidget::widgetStreamExport(KDataStream &stream)
{
    // The base class is skipped on purpose of the format: neither its settings nor m_state are in
    // this stream, and the import has to skip them too.
    writePoints(stream);
}

void KHandGeneralWidget::widgetStreamImport(KDataStream &stream)
{
    readPoints(stream);
}

void KHandGeneralWidget::paintEvent(QPaintEvent *)
{
    if (!m_drawn)
        return;
    QPainter painter(this);
    painter.setPen(Qt::DashLine);
    const QPoint origin = m_boundingBox.topLeft();
    const QPoint low(qMin(m_first.x(), m_second.x()), qMin(m_first.y(), m_second.y()));
    const QPoint high(qMax(m_first.x(), m_second.x()), qMax(m_first.y(), m_second.y()));
    // Points (10, 10) and (30, 20) give a box of 23 x 13 from (9, 9), and a rectangle from (1, 1)
    // of size 19 x 9. Its right edge is drawn at x = 20, inside the widget's last column 22.
    painter.drawRect(QRect(low - origin, high - origin - QPoint(2, 2)));
}
