#ifndef SYSTEMJOBSERVICE_H
#define SYSTEMJOBSERVICE_H

#include "linkcontrolnodeselector.h"
#include "processinstance.h"

#include <QList>
#include <QMap>
#include <QObject>

class CommunicatorController;
class ConnectObserverInterface;
class SystemJobItemInterface;
class SystemVariableSettings;

// The system jobs: value observers the runtime attaches to links on its
// own behalf. The one kind is the node-index job, made for each pair of the
// setting "link_node_index_tags" (a link and the tag whose value selects
// that link's node). A job is filed under the link that carries its tag,
// which reads the tag and reports its values, not under the link it moves.
//
// The host calls initData once the links exist, then attaches the jobs of
// allLinks() / observersAtLink(link) to their links as observers. The
// service owns its jobs; the registry drops it after the links are gone.
// GUI thread only.
class SystemJobService : public QObject, public ProcessInstance<SystemJobService>
{
    Q_OBJECT

public:
    // Node-index jobs move links through link control...
    void setLinkControl(CommunicatorController *controller);
    // ... or through `selector` (not owned). Set before the jobs are made.
    void setNodeIndexSelector(NodeIndexSelector *selector) { m_selector = selector; }

    // Makes the jobs of the settings record's "link_node_index_tags".
    void initData(SystemVariableSettings settings);
    // A job that watches the tag and selects the node of the link; false,
    // reported, when the tag has no link.
    bool addNodeIndexJob(int linkId, int tagId);

    // The links that carry watched tags, in ascending order.
    QList<int> allLinks() const { return m_jobs.keys(); }
    // The jobs filed under the link, in the order they were made.
    QList<ConnectObserverInterface *> observersAtLink(int linkId) const;

private:
    friend class ProcessInstance<SystemJobService>;

    SystemJobService();
    ~SystemJobService() override;

    LinkControlNodeSelector m_linkControl;
    NodeIndexSelector *m_selector = &m_linkControl;
    QMap<int, QList<SystemJobItemInterface *>> m_jobs;
};

#endif // SYSTEMJOBSERVICE_H
