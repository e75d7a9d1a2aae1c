/*
 * Connects a control to its tag through the open project's tag system. That system is fetched on
 * first use and then kept. bindTag stores the id even when no project is open or the lookup fails,
 * and the previous command then stays in place.
 */
#include "singletagobserver.h"

#include "khost.h"
#include "tagsystem.h"

TagSystem *SingleTagObserver::tagSystem()
{
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

void SingleTagObserver::bindTag(int id)
{
    if (id != -1)
        m_tagId = id;
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(m_tagId, ok);
    if (ok)
        m_command = command;
}

bool SingleTagObserver::isReadonce()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isReadOnce(m_tagId);
}

bool SingleTagObserver::isBitType()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isBitType(m_tagId);
}
