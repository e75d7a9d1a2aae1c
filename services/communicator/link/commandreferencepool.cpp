/*
 * Holds the poll commands in a list beside their string keys, and readers reach them by position.
 * Each operation takes the mutex for itself and hands out copies, so the list can shrink between a
 * call of count and one of keyedCommandAt. A stale index then yields a later entry or the default
 * command, not an access past the end.
 */
#include "commandreferencepool.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

// The caller holds m_mutex, which is not recursive: locking it again here would deadlock.
int CommandReferencePool::indexOfLocked(const CommunicatorCommandHashSupport &support) const
{
    for (int index = 0; index < m_commands.size(); ++index) {
        if (m_commands.at(index).support == support)
            return index;
    }
    return -1;
}

void CommandReferencePool::addCommunicatorCommand(const CommunicatorCommandHashSupport &support)
{
    QMutexLocker locker(&m_mutex);
    if (indexOfLocked(support) < 0)
        m_commands.append({support, support.command().stringKey()});
}

void CommandReferencePool::removeCommunicatorCommand(const CommunicatorCommandHashSupport &support)
{
    QMutexLocker locker(&m_mutex);
    const auto end = std::remove_if(m_commands.begin(), m_commands.end(),
                                    [&support](const Entry &entry) { return entry.support == support; });
    // Compared before the erase, which invalidates the iterator.
    const bool removed = end != m_commands.end();
    m_commands.erase(end, m_commands.end());
    if (removed)
        qDebug() << "CommandReferencePool::removeCommunicatorCommand" << support.stringKey();
}

CommunicatorCommand CommandReferencePool::commandAt(int index) const
{
    QMutexLocker locker(&m_mutex);
    if (m_commands.isEmpty()) {
        qDebug() << "CommandReferencePool::commandAt index error!! ";
        return CommunicatorCommand::defaultCommand();
    }
    // With 3 entries, indexes 0 to 2 are valid; 3 or -1 gives the default command without a log
    // line.
    if (index < 0 || index >= m_commands.size())
        return CommunicatorCommand::defaultCommand();
    return m_commands.at(index).support.command();
}

KeyedCommand CommandReferencePool::keyedCommandAt(int index) const
{
    {
        QMutexLocker locker(&m_mutex);
        if (index >= 0 && index < m_commands.size()) {
            const Entry &entry = m_commands.at(index);
            KeyedCommand keyed;
            keyed.command = entry.support.command();
            keyed.key = entry.stringKey;
            return keyed;
        }
    }
    // The inner block has released the mutex by now, as commandAt locks it again. Only an index
    // that was out of range gets here.
    return KeyedCommand(commandAt(index));
}

QList<CommunicatorCommand> CommandReferencePool::commands() const
{
    QMutexLocker locker(&m_mutex);
    QList<CommunicatorCommand> commands;
    commands.reserve(m_commands.size());
    for (const Entry &entry : m_commands)
        commands.append(entry.support.command());
    return commands;
}

QStringList CommandReferencePool::stringKeys() const
{
    QMutexLocker locker(&m_mutex);
    QStringList keys;
    keys.reserve(m_commands.size());
    for (const Entry &entry : m_commands)
        keys.append(entry.stringKey);
    return keys;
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
    // Each key gets a comma in front: keys a and b give ",a,b", and an empty pool gives an empty
    // string.
    for (const Entry &entry : m_commands)
        text += QLatin1Char(',') + entry.stringKey;
    return text;
}
