/*
 * Draws a right-angled pipe from mouse events and lets its width be changed in edit mode. runState
 * turns presses, moves, releases and a double click into vertices; while drawing, the last entry
 * of m_points is a floating vertex that follows the mouse. constrainedPoint and finishingPoint
 * place that vertex, both using resort_position to keep it at least two tube widths from the one
 * before. In edit mode an option window feeds its spin box into setTubeWide, which has the pipe
 * repainted.
 */
#include "kpipeline.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
const int NarrowestTube = 5;
const int NarrowestMaskStroke = 10;
} // namespace

KPipeLine::KPipeLine(QWidget *parent)
    : KHandPointsWidget(parent)
{
    setObjectName(QStringLiteral("KPipeLine"));
}

KPipeLine::~KPipeLine()
{
    // The dialog is a window of its own that points at this pipe.
    delete m_dialog.data();
}

// A value equal to the reference goes to the upper side. With reference 100 and minimum 20, 105
// becomes 120, 95 becomes 80 and 130 stays.
int KPipeLine::resort_position(int value, int reference, int minimum)
{
    if (std::abs(value - reference) >= minimum)
        return value;
    return value < reference ? reference - minimum : reference + minimum;
}

void KPipeLine::setTubeWide(int w)
{
    if (w < NarrowestTube || w == m_tubeWidth)
        return;
    m_tubeWidth = w;
    resetRegion();
    update();
}

void KPipeLine::setStateActivate(int)
{
    KHandPointsWidget::setStateActivate(0);
}

// Needs at least two points, which runState checks first. For the first segment the longer mouse
// distance picks the axis, and a tie goes vertical: with width 10, a start at (100, 100) and the
// mouse at (112, 105) give (120, 100).
QPointF KPipeLine::constrainedPoint(const QPointF &mouse) const
{
    const int minimum = 2 * m_tubeWidth;
    if (m_points.size() == 2) {
        const QPoint a(int(m_points.first().x()), int(m_points.first().y()));
        const int dx = int(std::fabs(mouse.x() - a.x()));
        const int dy = int(std::fabs(mouse.y() - a.y()));
        if (dx > dy)
            return QPointF(resort_position(int(mouse.x()), a.x(), minimum), a.y());
        return QPointF(a.x(), resort_position(int(mouse.y()), a.y(), minimum));
    }
    const QPoint p = m_points.at(m_points.size() - 3).toPoint();
    const QPoint q = m_points.at(m_points.size() - 2).toPoint();
    // After a horizontal segment just y follows the mouse, which makes the turn.
    if (p.y() == q.y())
        return QPointF(q.x(), resort_position(int(mouse.y()), q.y(), minimum));
    return QPointF(resort_position(int(mouse.x()), q.x(), minimum), q.y());
}

QPointF KPipeLine::finishingPoint(const QPointF &mouse) const
{
    // With only the first segment there is no segment before it to follow:
    // the segment keeps the rule it was drawn by.
    if (m_points.size() < 3)
        return constrainedPoint(mouse);
    const int minimum = 2 * m_tubeWidth;
    const QPoint p = m_points.at(m_points.size() - 3).toPoint();
    const QPoint q = m_points.at(m_points.size() - 2).toPoint();
    if (p.x() == q.x() && p.y() != q.y())
        return QPointF(q.x(), resort_position(int(mouse.y()), q.y(), minimum));
    return QPointF(resort_position(int(mouse.x()), q.x(), minimum), q.y());
}

int KPipeLine::runState(int type, QMouseEvent *mouse, QKeyEvent *)
{
    QPointF at;
    if (!mousePosition(mouse, at))
        return Ignored;
    if (m_state == 0 && type == Press) {
        m_points.append(at);
        m_state = 1;
        return Drawing;
    }
    if (m_state == 1 && type == Release) {
        m_points.append(at);
        m_state = 2;
        return Drawing;
    }
    if ((m_state != 2 && m_state != 3) || m_points.size() < 2)
        return Ignored;
    switch (type) {
    case Move:
        m_points.last() = constrainedPoint(at);
        calcBoundingBox();
        m_state = 3;
        return Drawing;
    case Release:
        if (m_state != 3)
            return Ignored;
        m_points.last() = constrainedPoint(at);
        // The copy becomes the floating vertex of the next segment. Going back to state 2 means a
        // release without a move in between adds no vertex.
        m_points.append(m_points.last());
        calcBoundingBox();
        m_state = 2;
        return Drawing;
    case DoubleClick:
        // No branch above accepts state -1, so later mouse events are ignored.
        m_state = -1;
        m_points.last() = finishingPoint(at);
        calcBoundingBox();
        return Finished;
    default:
        return Ignored;
    }
}

QPen KPipeLine::polylinePen(bool mask) const
{
    QPen pen = strokePen(false);
    pen.setWidth(m_tubeWidth);
    if (mask) {
        pen = maskPen(pen);
        // A thin or dashed tube still gets a broad, unbroken mask stroke: a width of 5 can be hit
        // over 10 pixels.
        pen.setWidth(qMax(pen.width(), NarrowestMaskStroke));
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

void KPipeLine::openEditMode(QWidget *host)
{
    if (isInOpenEditMode())
        return;
    if (!m_dialog)
        m_dialog = new KPipeOptDialog(this);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    KHandPointsWidget::openEditMode(host);
}

void KPipeLine::closeEditMode()
{
    if (m_dialog) {
        m_dialog->hide();
        // Deleting the window also nulls the QPointer, so the next openEditMode builds a new one
        // showing the current width.
        delete m_dialog.data();
    }
    KHandPointsWidget::closeEditMode();
}

KPipeOptDialog::KPipeOptDialog(KPipeLine *pipe, QWidget *parent)
    : QDialog(parent)
    , m_pipe(pipe)
    , m_spinBox(new QSpinBox(this))
{
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    row->addWidget(new QLabel(tr("Tube Wide"), this));
    row->addWidget(m_spinBox);
    m_spinBox->setMinimum(5);
    // Set before the connection, so filling in the current width does not call setTubeWide.
    m_spinBox->setValue(pipe->tubeWide());
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), pipe, &KPipeLine::setTubeWide);
}

KPipeOptDialog::~KPipeOptDialog()
{
    qDebug() << "virtual KPipeOptDialog::~KPipeOptDialog()";
}
