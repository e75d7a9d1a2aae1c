#include "animationservice.h"

#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "alarmservice.h"
#include "alarmtablemodels.h"
#include "animationitem.h"
#include "controlmove.h"
#include "khost.h"
#include "screenpages.h"
#include "systemvariablesettings.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace {

const QString WidgetTableCircuits = QStringLiteral("widgettablegroupcircuits");

int linkOf(int tagId)
{
    const TagSystem *tags = TagSystem::instance();
    return tags ? tags->getCommunicatorID(tagId) : -1;
}

AbstractSystemVariable *systemVariable()
{
    AbstractServiceFactory *factory = AbstractServiceFactory::instance();
    return factory ? factory->abstractSystemVariable() : nullptr;
}

// The host's key handler, held by the application as a guarded pointer.
QObject *keyHandler()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("KeyHandler").value<QPointer<QObject>>().data() : nullptr;
}

} // namespace

void AnimationService::addAnimationItem(const QString &screenKey, AnimationItem *item)
{
    m_items[screenKey].append(item);
    connect(item, &AnimationItem::valueChanged, this, &AnimationService::itemTriggered);
}

void AnimationService::addAnimationItems(const QString &screenKey, const QList<AnimationItem *> &items)
{
    for (AnimationItem *item : items)
        addAnimationItem(screenKey, item);
}

void AnimationService::addAnimationItems(const QList<AnimationItem *> &items)
{
    for (AnimationItem *item : items)
        addAnimationItem(AnimationItem::screenKeyOf(item->uniqueName()), item);
}

void AnimationService::setAnimationItemsMap(const ItemMap &map)
{
    for (const QList<AnimationItem *> &items : map)
        addAnimationItems(items);
}

void AnimationService::setItemsCommunicatorCommand()
{
    for (const QList<AnimationItem *> &items : qAsConst(m_items)) {
        for (AnimationItem *item : items) {
            item->setCommunicatorCommand();
            if (item->animationType() & AnimationItem::ExternalTextAnimation)
                item->startExternalTextTimer();
        }
    }
}

QList<QPair<int, QObject *>> AnimationService::observersAtScreen(int screenId) const
{
    QList<QPair<int, QObject *>> observers;
    for (AnimationItem *item : m_items.value(QString::number(screenId))) {
        if (item->animationType() & AnimationItem::MoveAnimation) {
            observers << qMakePair(linkOf(item->xAxisTagID()), static_cast<QObject *>(item->xAxisTriggerItem()));
            observers << qMakePair(linkOf(item->yAxisTagID()), static_cast<QObject *>(item->yAxisTriggerItem()));
        }
        if (item->animationType() & AnimationItem::VisibleAnimation)
            observers << qMakePair(linkOf(item->visibleTagID()), static_cast<QObject *>(item->visibleTriggerItem()));
    }
    return observers;
}

QList<ConnectObserverInterface *> AnimationService::observersAtLink(int linkId) const
{
    QList<ConnectObserverInterface *> observers;
    const auto take = [&](AnimationTriggerItem *trigger) {
        if (trigger && extractConnectObserverInterface(trigger->triggerTagID(), linkId))
            observers << trigger;
    };
    for (const QList<AnimationItem *> &items : qAsConst(m_items)) {
        for (AnimationItem *item : items) {
            if (item->animationType() & AnimationItem::MoveAnimation) {
                take(item->xAxisTriggerItem());
                take(item->yAxisTriggerItem());
            }
            if (item->animationType() & AnimationItem::VisibleAnimation)
                take(item->visibleTriggerItem());
        }
    }
    return observers;
}

bool AnimationService::extractConnectObserverInterface(const int &tagId, const int &linkId) const
{
    const int link = linkOf(tagId);
    if (link == -1)
        qDebug() << "Invalid communicator ID !";
    return link == linkId;
}

void AnimationService::itemTriggered(int type, int value)
{
    const auto *item = qobject_cast<AnimationItem *>(sender());
    if (!item)
        return;
    QWidget *widget = targetWidget(item->widgetName());
    if (!widget)
        return;
    switch (type) {
    case AnimationTriggerItem::XAxisTrigger:
    case AnimationTriggerItem::YAxisTrigger:
        coordinateChange(widget, type, value);
        break;
    case AnimationTriggerItem::VisibleTrigger:
        visibleChange(widget, value);
        break;
    case AnimationTriggerItem::ExternalTextTrigger:
        externalTextTimedOut(widget);
        break;
    default:
        break;
    }
}

QWidget *AnimationService::targetWidget(const QString &widgetName)
{
    KScreenControllerInterface *controller = KHost::screenController();
    return controller ? controller->getTargetWidget(widgetName) : nullptr;
}

void AnimationService::coordinateChange(QWidget *widget, int axis, int value)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent) {
        qDebug() << "coordinate widget" << widget->objectName() << "parent not found";
        return;
    }
    // A control straight on the screen page lies in the page's own offset
    // within its window; one in a container is placed within the container.
    const bool onPage = parent == hmiGetCurrentMainScreenPage();
    if (axis == 0)
        hmiMoveControlEdge(widget, axis, value + (onPage ? 0 : parent->x()) - parent->geometry().left());
    else if (axis == 1)
        hmiMoveControlEdge(widget, axis, value + (onPage ? 0 : parent->y()) - parent->geometry().top());
}

void AnimationService::visibleChange(QWidget *widget, int value)
{
    const bool visible = value != 0;
    widget->setVisible(visible);
    AbstractSystemVariable *variables = systemVariable();
    if (!variables || !variables->systemVariableBoolData(KEYBOARD_NAVIGATOR_VISIBLE))
        return;
    QObject *keys = keyHandler();
    if (!keys)
        return;
    QWidget *focus = nullptr;
    QMetaObject::invokeMethod(keys, "getFocusWidget", Qt::DirectConnection, Q_RETURN_ARG(QWidget *, focus));
    if (focus == widget)
        QMetaObject::invokeMethod(keys, "setNavcursorVisible", Qt::DirectConnection, Q_ARG(bool, visible));
}

void AnimationService::externalTextTimedOut(QWidget *widget)
{
    KControlInterface *control = qobject_cast<KControlInterface *>(widget);
    if (!control)
        return;
    control->setUseExternalText(true);
    widget->update();
}

int AnimationService::currentMainScreenID() const
{
    const QWidget *page = hmiGetCurrentMainScreenPage();
    bool ok = false;
    const int id = page ? page->property("screenID").toInt(&ok) : -1;
    return ok ? id : -1;
}

QString AnimationService::externalText(const QString &widgetName) const
{
    const int screenId = currentMainScreenID();
    if (screenId == 0)
        return QString();
    for (AnimationItem *item : m_items.value(QString::number(screenId))) {
        if (item->widgetName() != widgetName)
            continue;
        switch (item->externalTextSource()) {
        case ExternalTextItem::CurrentAlarmText:
            return currentAlarmText(item);
        case ExternalTextItem::WidgetTableGroupCircuitsText: {
            AbstractSystemVariable *variables = systemVariable();
            return variables ? variables->getStringVariable(WidgetTableCircuits) : QString();
        }
        default:
            break;
        }
    }
    return QString();
}

// The active alarm at the item's place in the list of active alarms; past
// the end the item starts again at the first.
QString AnimationService::currentAlarmText(AnimationItem *item) const
{
    AlarmService *alarms = m_alarms ? m_alarms() : nullptr;
    const AlarmCurrentTableSourceModel *model = alarms ? alarms->currentModel() : nullptr;
    if (!model)
        return QString();
    const QList<int> active = model->triggeredPositions();
    if (active.isEmpty())
        return QString();
    const int place = item->externalTextIndex();
    if (place < 0 || place >= active.size())
        item->setExternalTextIndex(0);
    return alarms->dataAt(active.value(item->externalTextIndex()), 1);
}
