#include "restapitriggeritem.h"

#include "tagsystem.h"

#include <QDebug>

RestApiTriggerItem::RestApiTriggerItem(const QString &workName, int tagId, QObject *parent)
    : QObject(parent)
    , m_workName(workName)
    , m_tagId(tagId)
    , m_command(CommunicatorCommand::defaultCommand())
{
    if (TagSystem *tags = TagSystem::instance()) {
        bool found = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, found);
        if (found) {
            m_command = command;
            m_linkId = tags->getLinkID(tagId);
        }
    }
}

void RestApiTriggerItem::update(QObject *, const QString &, const QByteArray &)
{
    qDebug() << "hello ni hao ma";
}

void RestApiTriggerItem::bitupdate(QObject *, const QString &, bool value)
{
    if (value)
        emit triggerWork(m_tagId, m_workName);
}

int RestApiTriggerItem::numberOfCommunicateCommand()
{
    return m_command.address.isEmpty() || m_command.address == QLatin1String("S>NULL") ? 0 : 1;
}
