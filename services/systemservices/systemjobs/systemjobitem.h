#ifndef SYSTEMJOBITEM_H
#define SYSTEMJOBITEM_H

#include "singlecommandobserver.h"

#include <QByteArray>
#include <QObject>

class NodeIndexSelector;

// A value observer the runtime attaches to a link on its own behalf,
// outside any screen: it watches one tag, keeps its last value and runs its
// step on every value the link reports. GUI thread.
class SystemJobItemInterface : public SingleCommandObserver
{
public:
    enum UpdateKind { NoUpdate = 0, BitUpdate = 1, ByteUpdate = 2 };

    // No tag: the default command.
    SystemJobItemInterface() = default;
    // Watches the tag: its link and command come from the tag database.
    explicit SystemJobItemInterface(int tagId);
    // The job service owns its jobs and deletes them through this class.
    virtual ~SystemJobItemInterface() = default;

    // ConnectObserverInterface: every update stores the value and runs the step.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }

    // The job's step, run with the new value in value().
    virtual void process() = 0;

    // The link that carries the watched tag; -1 without one.
    int linkId() const { return m_linkId; }
    UpdateKind updateKind() const { return m_updateKind; }
    QByteArray value() const { return m_value; }

private:
    UpdateKind m_updateKind = NoUpdate;
    int m_linkId = -1;
    QByteArray m_value;
};

// Where node-index jobs send the node their tag selects: link control on
// the panel, a recorder in tests.
class NodeIndexSelector
{
public:
    virtual ~NodeIndexSelector() = default;
    // Moves the link to its node `index` (a position in its IP/port list);
    // false, with the reason for the operator, when it cannot.
    virtual bool selectNode(int linkId, int index, QString *reason) = 0;
};

// The node-index job: the value of its tag (the first four bytes,
// little-endian) selects the node of another link, so that a link changes
// its station at run time. A node it cannot select is reported in the
// host's message center, in one entry per job that goes once a node is
// selected again.
class NodeIndexingJob : public QObject, public SystemJobItemInterface
{
    Q_OBJECT

public:
    // `selector` is not owned and outlives the job.
    NodeIndexingJob(int tagId, int nodeLinkId, NodeIndexSelector *selector, QObject *parent = nullptr);

    int nodeLinkId() const { return m_nodeLinkId; }

    void process() override;

private:
    int m_nodeLinkId;
    NodeIndexSelector *m_selector;
    bool m_reportedFailure = false;
};

#endif // SYSTEMJOBITEM_H
