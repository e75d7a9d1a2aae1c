#include "systemjobservice.h"

#include "kmessagecenter.h"
#include "systemjobitem.h"
#include "systemvariablesettings.h"
#include "tagsystem.h"

#include <QDebug>

SystemJobService::SystemJobService() = default;

SystemJobService::~SystemJobService()
{
    for (const QList<SystemJobItemInterface *> &jobs : qAsConst(m_jobs))
        qDeleteAll(jobs);
}

void SystemJobService::setLinkControl(CommunicatorController *controller)
{
    m_linkControl.setController(controller);
    m_selector = &m_linkControl;
}

void SystemJobService::initData(SystemVariableSettings settings)
{
    const QHash<int, int> tags = settings.linkNodeIndexTags();
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        addNodeIndexJob(it.key(), it.value());
}

bool SystemJobService::addNodeIndexJob(int linkId, int tagId)
{
    const TagSystem *tags = TagSystem::instance();
    const int tagLink = tags ? tags->getLinkID(tagId) : -1;
    if (tagLink < 0) {
        qDebug() << "SystemJobService::addNodeIndexJob wrong link" << tagLink;
        KHost::postMessage(this, tr("Node index"),
                           tr("Link %1: its node index tag %2 is not in the project").arg(linkId).arg(tagId));
        return false;
    }
    m_jobs[tagLink].append(new NodeIndexingJob(tagId, linkId, m_selector));
    return true;
}

QList<ConnectObserverInterface *> SystemJobService::observersAtLink(int linkId) const
{
    QList<ConnectObserverInterface *> observers;
    for (SystemJobItemInterface *job : m_jobs.value(linkId))
        observers.append(job);
    return observers;
}
