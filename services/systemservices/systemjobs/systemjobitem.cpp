#include "systemjobitem.h"

#include "kmessagecenter.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

SystemJobItemInterface::SystemJobItemInterface(int tagId)
{
    if (const TagSystem *tags = TagSystem::instance()) {
        m_linkId = tags->getLinkID(tagId);
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
        if (ok)
            m_command = command;
    }
}

void SystemJobItemInterface::update(QObject *sender, const QString &key, const QByteArray &data)
{
    Q_UNUSED(sender)
    Q_UNUSED(key)
    m_updateKind = ByteUpdate;
    m_value = data;
    process();
}

void SystemJobItemInterface::bitupdate(QObject *sender, const QString &key, bool value)
{
    Q_UNUSED(sender)
    Q_UNUSED(key)
    m_updateKind = BitUpdate;
    m_value = QByteArray(1, value ? 1 : 0);
    process();
}

NodeIndexingJob::NodeIndexingJob(int tagId, int nodeLinkId, NodeIndexSelector *selector, QObject *parent)
    : QObject(parent)
    , SystemJobItemInterface(tagId)
    , m_nodeLinkId(nodeLinkId)
    , m_selector(selector)
{
}

void NodeIndexingJob::process()
{
    const int index = ByteArrayToInt(value());
    QString reason;
    if (m_selector->selectNode(m_nodeLinkId, index, &reason)) {
        if (m_reportedFailure)
            KHost::removeMessage(this);
        m_reportedFailure = false;
        return;
    }
    KHost::postMessage(this, tr("Node index"), reason);
    m_reportedFailure = true;
}
