/*
 * Carries the items' actions to the plant. updateTime stores the time and lets each item judge it;
 * what an item emits comes back through relay, and writeTags hands its tag writes to the writer. A
 * station that answers again takes a second path, through bringIntoStep, which writes the items'
 * present state without any item emitting. Both paths share m_now, so window decisions need a
 * first updateTime, and m_heldStarts, which notes by tag the window starts still waiting to land.
 */
#include "scheduleservice.h"

#include "communicator.h"
#include "kactionioaccessparameterhelper.h"
#include "kmessagecenter.h"
#include "scheduletagitem.h"
#include "tagsystem.h"

#include <QDebug>

ScheduleService::ScheduleService(QObject *parent)
    : QObject(parent)
    , m_writes(tr("Schedule"))
{
    // Landed, or told as not written by the writer itself.
    connect(&m_writes, &ServiceTagWrites::finished, this,
            [this](int tagId, const QString &, bool, const QString &) { m_heldStarts.remove(tagId); });
}

ScheduleService::~ScheduleService()
{
    qDeleteAll(m_items);
}

void ScheduleService::setScheduleItems(const QList<ScheduleItem> &list)
{
    // The notes point at their items, so they must go before the items are deleted.
    m_heldStarts.clear();
    qDeleteAll(m_items);
    m_items.clear();
    for (const ScheduleItem &item : list)
        addScheduleItem(item);
}

void ScheduleService::addScheduleItem(const ScheduleItem &item)
{
    // The service owns this copy. The lambda may keep its pointer, since the connection ends with
    // the item that sends the signal.
    auto *stored = new ScheduleItem(item);
    connect(stored, &ScheduleItem::triggerAction, this,
            [this, stored](KACTION_PACKDATA pack) { relay(stored, pack); });
    m_items.append(stored);
}

void ScheduleService::setLinks(const QHash<int, CommunicatorInterface *> &links)
{
    m_writes.setLinks(links);
    // Without links every action leaves whole through triggerAction.
    m_writesLinked = !links.isEmpty();
    // Old connections are cut first, or a second call with the same link would have each status
    // change handled twice.
    for (const QMetaObject::Connection &connection : qAsConst(m_statusConnections))
        disconnect(connection);
    m_statusConnections.clear();
    m_stationsDown.clear();
    m_links = links;
    for (CommunicatorInterface *link : links) {
        if (auto *device = dynamic_cast<Communicator *>(link))
            m_statusConnections << connect(device, &Communicator::statusChanged, this,
                                           &ScheduleService::stationStatusChanged);
    }
}

void ScheduleService::relay(const ScheduleItem *item, const KACTION_PACKDATA &pack)
{
    if (!m_writesLinked) {
        emit triggerAction(pack);
        return;
    }
    // A tag write refused by this test is dropped, not handed on with the rest.
    const KACTION_PACKDATA rest = writeTags(item, pack, [this, item](const KActionIOAccessParameterHelper::TagWrite &write) {
        return !heldOpenByAnother(item, write.tagId);
    });
    if (!rest.isEmpty())
        emit triggerAction(rest);
}

// A window's start writes wait for their station until the window ends;
// other writes (an end, an item without end time) as long as any service's.
KACTION_PACKDATA ScheduleService::writeTags(const ScheduleItem *item, const KACTION_PACKDATA &pack,
                                            const WritePick &pick)
{
    QList<KActionIOAccessParameterHelper::TagWrite> writes;
    const KACTION_PACKDATA rest = KActionIOAccessParameterHelper::takeTagWrites(pack, writes);
    // The end is invalid outside the item's window, so an end action gets the default hold. A
    // start at 08:00:00 with an end at 08:10:00 is held for 600000 ms. A week is 604800000 ms and
    // still fits an int.
    const QDateTime end = m_now.isValid() ? item->windowEnd(m_now) : QDateTime();
    m_writes.setHoldMs(end.isValid() ? int(qMax<qint64>(0, m_now.msecsTo(end))) : ServiceTagWrites::DefaultHoldMs);
    for (const KActionIOAccessParameterHelper::TagWrite &write : qAsConst(writes)) {
        if (!pick(write))
            continue;
        const HeldStart start{item, item->name(), write.value.toString()};
        // The same window's start again keeps its note.
        const auto held = m_heldStarts.constFind(write.tagId);
        // A write from outside a window, from another item or with another value takes the place
        // of the noted start, so that note is settled before the new write is made.
        if (!end.isValid() || held == m_heldStarts.constEnd() || held->item != start.item || held->text != start.text)
            tellStartNotWritten(write.tagId);
        // Noted first: a write to the panel's own memory lands within the call.
        if (end.isValid())
            m_heldStarts.insert(write.tagId, start);
        m_writes.writeValue(write.tagId, write.value);
    }
    return rest;
}

void ScheduleService::stationStatusChanged(int linkId, int station, bool sound)
{
    const QString key = QStringLiteral("%1/%2").arg(linkId).arg(station);
    if (!sound) {
        // Repeated silence stays one entry. The first sound answer removes it, so later ones write
        // nothing.
        m_stationsDown.insert(key);
        return;
    }
    // A first answer is no return: the power-on step brings the items into step.
    if (m_stationsDown.remove(key))
        bringIntoStep(linkId, station);
}

// What the device held may be gone with the outage (a restarted controller),
// and an end write held for it given up: the window's state is written again.
void ScheduleService::bringIntoStep(int linkId, int station)
{
    auto *device = dynamic_cast<Communicator *>(m_links.value(linkId));
    const TagSystem *tags = TagSystem::instance();
    if (!device || !tags || !m_now.isValid())
        return;
    // `found` is tested first, so that no station is worked out from the command of an unknown
    // tag.
    auto onStation = [&](const KActionIOAccessParameterHelper::TagWrite &write) {
        bool found = false;
        bool enabled = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(write.tagId, found);
        return found && tags->getCommunicatorID(write.tagId) == linkId && device->writeStation(command, enabled) == station;
    };
    for (const ScheduleItem *item : qAsConst(m_items)) {
        if (!item->holdsState())
            continue;
        // The returned rest is ignored: after an outage the tag writes are repeated, but not the
        // action's other parts.
        writeTags(item, item->stateAction(m_now).getSetting(),
                  [&](const KActionIOAccessParameterHelper::TagWrite &write) {
                      return onStation(write) && !heldOpenByAnother(item, write.tagId);
                  });
    }
}

// Several windows on one output: it stays on while any of them is open.
bool ScheduleService::heldOpenByAnother(const ScheduleItem *item, int tagId) const
{
    // An item inside its own window is never held back. For a closed one, take windows of 08:00 to
    // 10:00 and 09:00 to 11:00 that start on the same tag: at 10:00 the first one's end leaves the
    // tag alone, and at 11:00 the second one's end writes it.
    if (!m_now.isValid() || item->isInsideWindow(m_now))
        return false;
    for (const ScheduleItem *other : m_items) {
        // holdsWindow must be asked as well, because isInsideWindow goes by the clock times and
        // does not look at whether the item uses an end time.
        if (other == item || !other->holdsWindow() || !other->isEnabled() || !other->isInsideWindow(m_now))
            continue;
        QList<KActionIOAccessParameterHelper::TagWrite> writes;
        KActionIOAccessParameterHelper::takeTagWrites(other->startAction().getSetting(), writes);
        for (const KActionIOAccessParameterHelper::TagWrite &write : qAsConst(writes)) {
            if (write.tagId == tagId)
                return true;
        }
    }
    return false;
}

void ScheduleService::tellStartNotWritten(int tagId)
{
    // No note means that the start has landed or that none was waiting.
    const auto held = m_heldStarts.constFind(tagId);
    if (held == m_heldStarts.constEnd())
        return;
    // Another window's write in its place while this one is still open
    // ends nothing.
    if (m_now.isValid() && held->owner->isInsideWindow(m_now)) {
        m_heldStarts.erase(held);
        return;
    }
    const TagSystem *tags = TagSystem::instance();
    KHost::postMessage(this, tr("Schedule"),
                       tr("cannot write \"%1\" to %2: the window of \"%3\" ended before its station answered")
                           .arg(held->text, tags ? tags->getTagNameById(tagId) : QString::number(tagId), held->item));
    // Erased after the message, which still reads the note through `held`.
    m_heldStarts.erase(held);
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
    // The list is empty until setItemsCommunicatorCommand has run, and its pointers must not be
    // kept beyond the next setScheduleItems.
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
            // A tag without a link is logged and left out, even if the caller asks for link -1.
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
    // `member` is the text that SLOT() makes, so the signal has to be named as text too.
    connect(this, SIGNAL(triggerAction(KACTION_PACKDATA)), receiver, member, Qt::UniqueConnection);
}

void ScheduleService::updateTime(QDateTime now)
{
    // Set before the loop, because items emit from within isTimeMatched and relay reads m_now at
    // once. With the previous second, a start at 08:00:00 would be judged at 07:59:59, outside its
    // window, and lose its hold until the window's end.
    m_now = now;
    for (ScheduleItem *item : qAsConst(m_items))
        item->isTimeMatched(now);
}
