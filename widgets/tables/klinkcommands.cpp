/*
 * Collects the distinct commands of one link and passes the values that arrive for them unchanged
 * to the control, which is held as a plain pointer and must outlive this object.
 */
#include "klinkcommands.h"

KLinkCommands::KLinkCommands(int linkId, ConnectObserverInterface *control)
    : m_linkId(linkId)
    , m_control(control)
{
}

void KLinkCommands::addCommand(const CommunicatorCommand &command)
{
    for (const CommunicatorCommand &known : qAsConst(m_commands)) {
        if (known.stringKey() == command.stringKey())
            return;
    }
    m_commands.append(command);
}

void KLinkCommands::update(QObject *sender, const QString &key, const QByteArray &data)
{
    m_control->update(sender, key, data);
}

void KLinkCommands::bitupdate(QObject *sender, const QString &key, bool value)
{
    m_control->bitupdate(sender, key, value);
}

CommunicatorCommand *KLinkCommands::commandAt(int index)
{
    // Points into m_commands, so don't keep it across an addCommand.
    return index >= 0 && index < m_commands.size() ? &m_commands[index] : nullptr;
}
