#ifndef TRIGGERSERVICE_H
#define TRIGGERSERVICE_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "kcontrolinterface.h"
#include "servicetagwrites.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class CommunicatorInterface;
class ConnectObserverInterface;
class TriggerItem;

// The condition triggers of the running project: the service keeps its own
// items, hands them to the links as value observers, and sends the action
// of each item that fires on defauldActions(), which the host routes. Once
// the host gives it the links (setLinks), an action's writes of a tag go
// through the service's own writer instead, which waits for a station in
// error and tells a write that is refused or never lands. The items sit at
// fixed addresses for the service's life, since the links hold them. The
// action processor "TriggerService", which offers no actions. GUI thread
// only.
class TriggerService : public QObject, public KActionProcessor, public KActionSignalEmitter
{
    Q_OBJECT
    Q_INTERFACES(KActionSignalEmitter)

public:
    TriggerService();
    ~TriggerService() override;

    // Keeps a copy of the item and sends its action whenever the copy fires.
    void addTriggerItem(const TriggerItem &item);
    int rowCount() const { return int(m_items.size()); }
    // The stored item at the position, in the order they were added.
    TriggerItem *itemAt(int index) const;

    // The items whose tag belongs to the link, in the order they were added.
    QList<ConnectObserverInterface *> observersAtLink(int link) const;
    // None: screens only filter the items through the scope table.
    QList<QPair<int, QObject *>> observersAtScreen(int) const { return {}; }
    // Whether a tag of no link is asked for with no link.
    bool extractConnectObserverInterface(const int &tagId, const int &link) const;
    // Link id to link, for the actions' tag writes.
    void setLinks(const QHash<int, CommunicatorInterface *> &links);
    void setItemsCommunicatorCommand();
    // Every item falls back without sending anything.
    void cleanTriggerStatus();

    void connectkActions(QObject *receiver, const char *slot) override;
    void setSupportedKActionList() override {}
    void process(QString, QMap<QString, QVariant>, QString) override {}
    QString kActionProcessorName() override { return QStringLiteral("TriggerService"); }
    QString kActionProcessorDescription() override { return tr("Trigger Service"); }

signals:
    void defauldActions(KACTION_PACKDATA action);

private slots:
    // From an animation item: puts the control it names on the main screen
    // page at the position, less the page's own offset.
    void coordinateChange(int axis, int position);
    void itemTriggered(TriggerItem *item);
    void itemUnTriggered(TriggerItem *) {}

private:
    std::vector<std::unique_ptr<TriggerItem>> m_items;
    ServiceTagWrites m_writes;
    bool m_writesLinked = false;
};

#endif // TRIGGERSERVICE_H
