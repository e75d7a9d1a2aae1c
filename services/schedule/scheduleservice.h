#ifndef SCHEDULESERVICE_H
#define SCHEDULESERVICE_H

#include "kaction.h"
#include "kcontrolinterface.h"
#include "scheduleitem.h"

#include <QDateTime>
#include <QList>
#include <QObject>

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
// updateTime once every second; everything the items emit leaves through
// triggerAction. GUI thread only.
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
    QList<ScheduleItem *> m_items;
};

#endif // SCHEDULESERVICE_H
