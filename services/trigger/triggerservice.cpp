#include "triggerservice.h"

#include "animationitem.h"
#include "controlmove.h"
#include "kactionioaccessparameterhelper.h"
#include "screenpages.h"
#include "tagsystem.h"
#include "triggeritem.h"

#include <QWidget>

TriggerService::TriggerService()
    : m_writes(tr("Trigger"))
{
}

TriggerService::~TriggerService() = default;

void TriggerService::addTriggerItem(const TriggerItem &item)
{
    m_items.push_back(std::make_unique<TriggerItem>(item));
    TriggerItem *stored = m_items.back().get();
    // The copy keeps what the runtime gave the original: its number among others.
    stored->setTriggerNumber(item.triggerNumber());
    connect(stored, &TriggerItem::beTrigger, this, &TriggerService::itemTriggered);
    connect(stored, &TriggerItem::unTrigger, this, &TriggerService::itemUnTriggered);
}

TriggerItem *TriggerService::itemAt(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items.at(std::size_t(index)).get() : nullptr;
}

QList<ConnectObserverInterface *> TriggerService::observersAtLink(int link) const
{
    QList<ConnectObserverInterface *> observers;
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return observers;
    for (const std::unique_ptr<TriggerItem> &item : m_items) {
        if (!item->hasTag())
            continue;
        const int itemLink = tags->getCommunicatorID(item->tagID());
        if (itemLink != -1 && itemLink == link)
            observers << item.get();
    }
    return observers;
}

bool TriggerService::extractConnectObserverInterface(const int &tagId, const int &link) const
{
    const TagSystem *tags = TagSystem::instance();
    return tags && tags->getCommunicatorID(tagId) == -1 && link == -1;
}

void TriggerService::setItemsCommunicatorCommand()
{
    for (const std::unique_ptr<TriggerItem> &item : m_items)
        item->setCommunicatorCommand();
}

void TriggerService::cleanTriggerStatus()
{
    for (const std::unique_ptr<TriggerItem> &item : m_items) {
        const QSignalBlocker quiet(item.get());
        item->forceUntrigger();
    }
}

void TriggerService::connectkActions(QObject *receiver, const char *slot)
{
    connect(this, SIGNAL(defauldActions(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
}

void TriggerService::setLinks(const QHash<int, CommunicatorInterface *> &links)
{
    m_writes.setLinks(links);
    m_writesLinked = !links.isEmpty();
}

void TriggerService::itemTriggered(TriggerItem *item)
{
    const KACTION_PACKDATA action = item->action().action().getSetting();
    if (!m_writesLinked) {
        emit defauldActions(action);
        return;
    }
    QList<KActionIOAccessParameterHelper::TagWrite> writes;
    const KACTION_PACKDATA rest = KActionIOAccessParameterHelper::takeTagWrites(action, writes);
    for (const KActionIOAccessParameterHelper::TagWrite &write : qAsConst(writes))
        m_writes.writeValue(write.tagId, write.value);
    if (!rest.isEmpty())
        emit defauldActions(rest);
}

void TriggerService::coordinateChange(int axis, int position)
{
    const auto *item = qobject_cast<AnimationItem *>(sender());
    QWidget *page = item ? hmiGetCurrentMainScreenPage() : nullptr;
    QWidget *widget = page ? page->findChild<QWidget *>(item->widgetName()) : nullptr;
    if (!widget)
        return;
    if (axis == 0)
        hmiMoveControlEdge(widget, axis, position - page->x());
    else if (axis == 1)
        hmiMoveControlEdge(widget, axis, position - page->y());
}
