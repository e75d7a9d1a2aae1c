/*
 * Holds child widgets in a container and, in the resizing variant, rescales them along with it.
 * The plain group writes its geometry and then its name, and initWidget must read them back in
 * that order. The resizing group turns child rectangles into fractions with normalize and back
 * into pixels with renormalize at each later resize. Starting from the stored fractions, not from
 * the last placement, keeps rounding losses from adding up.
 */
#include "kgroupwidget.h"

#include "kdatastream.h"

#include <QDebug>
#include <QResizeEvent>
#include <QVariant>

KGroupWidget::KGroupWidget(QWidget *parent)
    : QWidget(parent)
{
}

void KGroupWidget::compileDataExport(KDataStream &stream)
{
    stream << geometry() << objectName();
}

void KGroupWidget::initWidget(KDataStream &stream)
{
    QRect area;
    stream >> area;
    setGeometry(area);
    QString name;
    stream >> name;
    setObjectName(name);
}

bool KGroupWidget::addWidgetToContainer(int, QWidget *widget)
{
    // setParent hides a widget it moves to a new parent, so the child stays invisible until it is
    // shown again.
    if (widget)
        widget->setParent(this);
    return true;
}

void KGroupWidget::addWidget(QWidget *widget)
{
    qDebug() << "addWidget" << (widget ? widget->metaObject()->className() : "null");
}

namespace KResizeGroupWidgetData {

const char *const PropertyName = "kresizegroup_1";

// Only the size of the group counts, so resetLayout may pass geometry() while resizeEvent passes a
// rectangle at the origin. Extents run from left() to right(), which QRect puts at left + width -
// 1: in a group 200 wide, a child at 50 with width 100 gets x 0.25 and width 149 / 200 - 0.25 =
// 0.495.
QRectF normalize(const QRect &group, const QRect &child)
{
    const double gw = group.right() - group.left() + 1;
    const double gh = group.bottom() - group.top() + 1;
    if (gw <= 0 || gh <= 0)
        return QRectF();
    const float x = float(child.left() / gw);
    const float y = float(child.top() / gh);
    const float width = float(child.right() / gw) - x;
    const float height = float(child.bottom() / gh) - y;
    return QRectF(x, y, width, height);
}

QRect renormalize(const QSize &size, const QRectF &normalised)
{
    return QRect(int(normalised.x() * size.width()), int(normalised.y() * size.height()),
                 int(normalised.width() * size.width()), int(normalised.height() * size.height()));
}

} // namespace KResizeGroupWidgetData

namespace {

bool hasProportions(const QRectF &normalised)
{
    return normalised.width() > 0 && normalised.height() > 0;
}

} // namespace

KResizeGroupWidget::KResizeGroupWidget(QWidget *parent)
    : KGroupWidget(parent)
{
}

void KResizeGroupWidget::resetLayout()
{
    for (QObject *object : children()) {
        if (auto *child = qobject_cast<QWidget *>(object))
            child->setProperty(KResizeGroupWidgetData::PropertyName,
                               KResizeGroupWidgetData::normalize(geometry(), child->geometry()));
    }
}

void KResizeGroupWidget::resizeEvent(QResizeEvent *event)
{
    KGroupWidget::resizeEvent(event);
    const QSize before = event->oldSize();
    const QSize after = event->size();
    // The first resize event of a widget has an old size of (-1, -1), which offers nothing to
    // measure against.
    if (before.width() < 0 || before.height() < 0 || after.width() < 0 || after.height() < 0)
        return;
    // When one dimension is unchanged, the children keep their present position and extent along
    // it instead of a rounded recalculation.
    const bool keepVertical = before.height() == after.height();
    const bool keepHorizontal = !keepVertical && before.width() == after.width();
    for (QObject *object : children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child)
            continue;
        // A child without the property yields an empty rectangle here, which hasProportions turns
        // down, so its fractions are taken from the size before this resize.
        QRectF normalised = child->property(KResizeGroupWidgetData::PropertyName).toRectF();
        if (!hasProportions(normalised)) {
            normalised = KResizeGroupWidgetData::normalize(QRect(QPoint(0, 0), before), child->geometry());
            // A group of no width or height gives no proportions to keep.
            if (!hasProportions(normalised))
                continue;
            child->setProperty(KResizeGroupWidgetData::PropertyName, normalised);
        }
        QRect placed = KResizeGroupWidgetData::renormalize(after, normalised);
        const QRect current = child->geometry();
        if (keepHorizontal) {
            placed.moveLeft(current.left());
            placed.setWidth(current.width());
        } else if (keepVertical) {
            placed.moveTop(current.top());
            placed.setHeight(current.height());
        }
        child->setGeometry(placed);
    }
}
