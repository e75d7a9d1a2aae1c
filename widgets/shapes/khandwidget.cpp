/*
 * Gives hand-drawn shapes their common drawing state, pen handling and edit handles. Derived
 * classes supply the edit points and calcBoundingBox, and this code keeps geometry, region and
 * handles in step with them. Opening edit mode first moves the points into the parent's
 * coordinates and then creates a handle for each; a dragged handle writes its point back, renews
 * the box and refits the widget. Handles sit in a host widget, so positions pass through global
 * coordinates.
 */
#include "khandwidget.h"

#include "kdatastream.h"
#include "themepaint.h"

namespace {
const int NarrowestMaskStroke = 10;
} // namespace

KHandWidget::KHandWidget(QWidget *parent)
    : UnregularShapeWidget(parent)
{
    setObjectName(QStringLiteral("KHandWidget"));
}

// Calls deleteHandles directly because in a destructor the virtual editPointCount no longer
// reaches the derived class, so closeEditMode could take the wrong branch.
KHandWidget::~KHandWidget()
{
    // Handles live in the editor's host; they must not outlive their shape.
    deleteHandles();
}

int KHandWidget::runState(int, QMouseEvent *, QKeyEvent *)
{
    return Ignored;
}

void KHandWidget::setStateActivate(int state)
{
    // State 1 is the one in which the drawing classes accept their first press.
    m_state = state;
    show();
}

void KHandWidget::setLinePen(const KPen &pen)
{
    const QRect oldBox = m_boundingBox;
    ShapeWidget::setLinePen(pen);
    calcBoundingBox();
    QRect area = geometry();
    // Applies only the change of the box, so a widget moved away from its points stays there. If a
    // wider pen moves the box 2 pixels out on each side, the widget moves 2 left and up and grows
    // by 4 both ways.
    area.setRect(area.left() + m_boundingBox.left() - oldBox.left(),
                 area.top() + m_boundingBox.top() - oldBox.top(),
                 area.width() + m_boundingBox.width() - oldBox.width(),
                 area.height() + m_boundingBox.height() - oldBox.height());
    setGeometry(area);
    resetRegion();
    update();
}

void KHandWidget::setLinePenBlink(const KPen &pen)
{
    ShapeWidget::setLinePenBlink(pen);
    calcBoundingBox();
    fitToBoundingBox();
}

void KHandWidget::widgetStreamExport(KDataStream &stream)
{
    ShapeWidget::widgetStreamExport(stream);
    stream << m_state;
}

void KHandWidget::widgetStreamImport(KDataStream &stream)
{
    ShapeWidget::widgetStreamImport(stream);
    stream >> m_state;
}

void KHandWidget::openEditMode(QWidget *host)
{
    if (editPointCount() == 0) {
        ShapeWidget::openEditMode(host);
        return;
    }
    if (isInOpenEditMode() || !host)
        return;
    // The widget may have moved since its points were taken. With the widget at (100, 80) and the
    // box at (20, 30), each point shifts by (80, 50), so box and geometry share a corner again.
    const QPointF shift = geometry().topLeft() - m_boundingBox.topLeft();
    for (int i = 0; i < editPointCount(); ++i)
        setEditPoint(i, editPoint(i) + shift);
    calcBoundingBox();
    m_host = host;
    for (int i = 0; i < editPointCount(); ++i) {
        auto *handle = new NormalWidgetHandle(host);
        handle->setTag(i);
        handle->setHotSpot(parentToHost(editPoint(i).toPoint(), host));
        // Connected after the hot spot is set, so the first placement cannot call
        // widgetHandleChanged.
        connect(handle, &NormalWidgetHandle::positionChanged, this, &KHandWidget::widgetHandleChanged);
        handle->show();
        m_handles.append(handle);
    }
    setOpenEditMode(true);
}

void KHandWidget::closeEditMode()
{
    if (editPointCount() == 0) {
        ShapeWidget::closeEditMode();
        return;
    }
    deleteHandles();
    setOpenEditMode(false);
}

void KHandWidget::widgetHandleChanged(int index)
{
    NormalWidgetHandle *handle = m_handles.value(index);
    // value() gives null for an index outside the list, and the last test covers a point list that
    // has become shorter since the handles were made.
    if (!handle || !m_host || index >= editPointCount())
        return;
    setEditPoint(index, hostToParent(handle->hotSpot(), m_host));
    calcBoundingBox();
    fitToBoundingBox();
}

void KHandWidget::fitToBoundingBox()
{
    // Takes the box as parent coordinates; callers must have brought it up to date.
    setGeometry(m_boundingBox);
    resetRegion();
    update();
}

int KHandWidget::linePenWidth() const
{
    return linePen().pen().width();
}

QPen KHandWidget::strokePen(bool mask) const
{
    QPen pen = ThemePaint::qtPen(this, linePen(), rect());
    pen.setCapStyle(Qt::FlatCap);
    if (mask) {
        pen = maskPen(pen);
        // A thin or dashed line gets a solid stroke at least 10 wide in the mask: width 2 becomes
        // 10, width 14 stays.
        pen.setWidth(qMax(pen.width(), NarrowestMaskStroke));
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

void KHandWidget::showEvent(QShowEvent *event)
{
    UnregularShapeWidget::showEvent(event);
    // The handles are children of the host, so Qt does not show or hide them together with the
    // shape.
    if (handlesFollowVisibility())
        for (const auto &handle : qAsConst(m_handles))
            if (handle)
                handle->show();
}

void KHandWidget::hideEvent(QHideEvent *event)
{
    UnregularShapeWidget::hideEvent(event);
    if (handlesFollowVisibility())
        for (const auto &handle : qAsConst(m_handles))
            if (handle)
                handle->hide();
}

QPoint KHandWidget::parentToHost(const QPoint &point, QWidget *host) const
{
    // Without a parent the widget is a window and its coordinates are already global.
    const QPoint global = parentWidget() ? parentWidget()->mapToGlobal(point) : point;
    return host->mapFromGlobal(global);
}

QPoint KHandWidget::hostToParent(const QPoint &point, QWidget *host) const
{
    const QPoint global = host->mapToGlobal(point);
    return parentWidget() ? parentWidget()->mapFromGlobal(global) : global;
}

void KHandWidget::deleteHandles()
{
    for (const auto &handle : qAsConst(m_handles))
        delete handle.data();
    m_handles.clear();
}
