#ifndef SCHEDULESERVICE_H
#define SCHEDULESERVICE_H

#include "kaction.h"
#include "kactionioaccessparameterhelper.h"
#include "kcontrolinterface.h"
#include "scheduleitem.h"
#include "servicetagwrites.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

class CommunicatorInterface;
class ConnectObserverInterface;

// The face of the schedule service for code that only holds it.
class AbstractScheduleService
{
public:
    virtual ~AbstractScheduleService() = default;
};

// The schedules of the running project. The host hands it the items, has
// them make their tag observers (setItemsCommunicatorCommand), attaches
// those to the links, connects the actions to its router and calls
// updateTime once every second; what the items emit leaves through
// triggerAction. Once the host gives it the links (setLinks), the writes of
// a tag in the items' actions go through the service's own writer instead:
// the state of an open window is held, not sent once. Such a write that
// meets its station in error waits for it until the window ends, and one
// the device refuses, or that never lands, is told in the message center
// with the tag and the reason. A window's output is a state: whenever a
// station answers again after an outage, however long, the items with a
// window write what their window says now (the start action's tag writes
// inside it, the end action's outside) to the tags of that station. Items
// that share an output give it one state, whatever their order: the start
// of any open window holds it, and the end of another leaves it alone.
// GUI thread only.
class ScheduleService : public QObject, public AbstractScheduleService, public KActionSignalEmitter
{
    Q_OBJECT
    Q_INTERFACES(KActionSignalEmitter)

public:
    explicit ScheduleService(QObject *parent = nullptr);
    ~ScheduleService() override;

    // Replaces the items (and with them their tag observers) by copies of `list`.
    void setScheduleItems(const QList<ScheduleItem> &list);
    void addScheduleItem(const ScheduleItem &item);
    QList<ScheduleItem> items() const;
    int count() const { return m_items.size(); }
    // A copy of the item at `index` (without tag observers); a default item
    // outside the list.
    ScheduleItem itemAt(int index) const;

    // Link id to link, for the items' tag writes.
    void setLinks(const QHash<int, CommunicatorInterface *> &links);

    void setItemsCommunicatorCommand();
    QList<QObject *> observers() const;
    // The observers of the tags that `link` serves.
    QList<ConnectObserverInterface *> observersAtLink(int link) const;

    // KActionSignalEmitter: once per receiver and member.
    void connectkActions(QObject *receiver, const char *member) override;

public slots:
    void updateTime(QDateTime now);

signals:
    void triggerAction(KACTION_PACKDATA pack);

private:
    // Sends what `item` emitted: its tag writes through m_writes, the rest
    // on through triggerAction.
    void relay(const ScheduleItem *item, const KACTION_PACKDATA &pack);
    // Writes the tag writes of `pack`, an action of `item`, for the
    // window `now` lies in; `onStation` picks the writes to make.
    using WritePick = std::function<bool(const KActionIOAccessParameterHelper::TagWrite &)>;
    KACTION_PACKDATA writeTags(const ScheduleItem *item, const KACTION_PACKDATA &pack, const WritePick &pick);
    // A window's start write still waiting for its station when a later
    // write of its tag (the window's end) takes its place is told.
    void tellStartNotWritten(int tagId);
    void stationStatusChanged(int linkId, int station, bool sound);
    // Brings the outputs of the tags on `station` of `linkId` into step.
    void bringIntoStep(int linkId, int station);

    // Whether another item's open window writes `tagId` in its start, so
    // that `item`, whose window is shut, leaves the output to it.
    bool heldOpenByAnother(const ScheduleItem *item, int tagId) const;

    struct HeldStart
    {
        const ScheduleItem *owner;
        QString item;
        QString text;
    };

    QList<ScheduleItem *> m_items;
    ServiceTagWrites m_writes;
    // By tag: the start writes of open windows that have not landed yet.
    QHash<int, HeldStart> m_heldStarts;
    QHash<int, CommunicatorInterface *> m_links;
    QList<QMetaObject::Connection> m_statusConnections;
    // The stations, as "link/station", that went silent since they answered.
    QSet<QString> m_stationsDown;
    bool m_writesLinked = false;
    QDateTime m_now;
};

#endif // SCHEDULESERVICE_H
