#include "scheduleservice.h"

#include "scheduletagitem.h"
#include "tagsystem.h"

#include <QDebug>

ScheduleService::ScheduleService(QObject *parent)
    : QObject(parent)
{
}

ScheduleService::~ScheduleService()
{
    qDeleteAll(m_items);
}

void ScheduleService::setScheduleItems(const QList<ScheduleItem> &list)
{
    qDeleteAll(m_items);
    m_items.clear();
    for (const ScheduleItem &item : list)
        addScheduleItem(item);
}

void ScheduleService::addScheduleItem(const ScheduleItem &item)
{
    auto *stored = new ScheduleItem(item);
    connect(stored, &ScheduleItem::triggerAction, this, &ScheduleService::triggerAction);
    m_items.append(stored);
}

QList<ScheduleItem> ScheduleService::items() const
{
    QList<ScheduleItem> list;
    for (const ScheduleItem *item : m_items)
        list.append(*item);
    return list;
}

ScheduleItem ScheduleService::itemAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return ScheduleItem();
    return *m_items.at(index);
}

void ScheduleService::setItemsCommunicatorCommand()
{
    for (ScheduleItem *item : qAsConst(m_items))
        item->setCommunicatorCommand();
}

QList<QObject *> ScheduleService::observers() const
{
    QList<QObject *> list;
    for (const ScheduleItem *item : m_items) {
        for (ScheduleTagItem *tagItem : item->tagItems())
            list.append(tagItem);
    }
    return list;
}

QList<ConnectObserverInterface *> ScheduleService::observersAtLink(int link) const
{
    QList<ConnectObserverInterface *> list;
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return list;
    for (const ScheduleItem *item : m_items) {
        for (ScheduleTagItem *tagItem : item->tagItems()) {
            if (tagItem->tag() < 0)
                continue;
            const int tagLink = tags->getCommunicatorID(tagItem->tag());
            if (tagLink == -1)
                qDebug() << "Invalid communicator ID !";
            else if (tagLink == link)
                list.append(tagItem);
        }
    }
    return list;
}

void ScheduleService::connectkActions(QObject *receiver, const char *member)
{
    connect(this, SIGNAL(triggerAction(KACTION_PACKDATA)), receiver, member, Qt::UniqueConnection);
}

void ScheduleService::updateTime(QDateTime now)
{
    for (ScheduleItem *item : qAsConst(m_items))
        item->isTimeMatched(now);
}
