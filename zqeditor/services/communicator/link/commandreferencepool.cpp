#include "commandreferencepool.h"

#include <QDebug>
#include <QMutexLocker>

void CommandReferencePool::addCommunicatorCommand(const CommunicatorCommandHashSupport &support)
{
    QMutexLocker locker(&m_mutex);
    if (!m_commands.contains(support))
        m_commands.append(support);
}

void CommandReferencePool::removeCommunicatorCommand(const CommunicatorCommandHashSupport &support)
{
    QMutexLocker locker(&m_mutex);
    if (m_commands.removeAll(support) > 0)
        qDebug() << "CommandReferencePool::removeCommunicatorCommand" << support.stringKey();
}

CommunicatorCommand CommandReferencePool::commandAt(int index) const
{
    QMutexLocker locker(&m_mutex);
    if (m_commands.isEmpty()) {
        qDebug() << "CommandReferencePool::commandAt index error!! ";
        return CommunicatorCommand::defaultCommand();
    }
    if (index < 0 || index >= m_commands.size())
        return CommunicatorCommand::defaultCommand();
    return m_commands.at(index).command();
}

QList<CommunicatorCommand> CommandReferencePool::commands() const
{
    QMutexLocker locker(&m_mutex);
    QList<CommunicatorCommand> commands;
    commands.reserve(m_commands.size());
    for (const CommunicatorCommandHashSupport &support : m_commands)
        commands.append(support.command());
    return commands;
}

int CommandReferencePool::count() const
{
    QMutexLocker locker(&m_mutex);
    return m_commands.size();
}

void CommandReferencePool::clear()
{
    QMutexLocker locker(&m_mutex);
    m_commands.clear();
}

QString CommandReferencePool::dumpString() const
{
    QMutexLocker locker(&m_mutex);
    QString text;
    for (const CommunicatorCommandHashSupport &support : m_commands)
        text += QLatin1Char(',') + support.command().stringKey();
    return text;
}
