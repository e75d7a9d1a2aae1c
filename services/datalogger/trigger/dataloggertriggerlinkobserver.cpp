/*
 * Passes a link's notifications on to the trigger with their source unchanged, since the trigger
 * looks up the link number by it.
 */
#include "dataloggertriggerlinkobserver.h"

#include "dataloggertrigger.h"

DataLoggerTriggerLinkObserver::DataLoggerTriggerLinkObserver(DataLoggerTrigger *trigger,
                                                             const QList<CommunicatorCommand> &commands)
    : m_trigger(trigger)
    , m_commands(commands)
{
}

void DataLoggerTriggerLinkObserver::update(QObject *source, const QString &key, const QByteArray &value)
{
    m_trigger->update(source, key, value);
}

void DataLoggerTriggerLinkObserver::bitupdate(QObject *source, const QString &key, bool value)
{
    m_trigger->bitupdate(source, key, value);
}

CommunicatorCommand *DataLoggerTriggerLinkObserver::commandAt(int index)
{
    // The pointer leads into the observer's own list. An index outside it gives null, and so does
    // command() when the list is empty.
    return index >= 0 && index < m_commands.size() ? &m_commands[index] : nullptr;
}
