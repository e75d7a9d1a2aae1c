/*
 * Keeps each group twice, as plain commands and with their string keys ready made, beside the time
 * of its last read. The caller asks which intervals are due, reads their commands and then reports
 * each group as read, which starts its interval again.
 */
#include "prioritycommands.h"

#include "monotonicclock.h"

void PriorityCommands::setPriorityCommands(const QMap<int, QList<CommunicatorCommand> > &groups)
{
    m_groups = groups;
    for (auto group = m_groups.begin(); group != m_groups.end();) {
        // erase() returns the following group, so the iterator advances by itself only when
        // nothing was removed.
        if (group->isEmpty())
            group = m_groups.erase(group);
        else
            ++group;
    }
    m_keyedGroups.clear();
    const qint64 now = MonotonicClock::now();
    for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group) {
        m_lastRead.insert(group.key(), now);
        QVector<KeyedCommand> &keyed = m_keyedGroups[group.key()];
        for (const CommunicatorCommand &command : group.value())
            keyed.append(KeyedCommand(command));
    }
}

void PriorityCommands::initPTGIntervalTimer()
{
    const qint64 now = MonotonicClock::now();
    for (qint64 &lastRead : m_lastRead)
        lastRead = now;
}

QList<int> PriorityCommands::groupOverTime(qint64 now) const
{
    QList<int> due;
    for (auto entry = m_lastRead.cbegin(); entry != m_lastRead.cend(); ++entry) {
        // A group of 500 ms last read at 1000 is due from 1500 on.
        if (now - entry.value() >= qint64(entry.key()))
            due.append(entry.key());
    }
    return due;
}

qint64 PriorityCommands::msUntilNextDue(qint64 now) const
{
    // -1 marks that no interval has been seen yet; the final qMax turns it into 0 when there is
    // none.
    qint64 first = -1;
    for (auto entry = m_lastRead.cbegin(); entry != m_lastRead.cend(); ++entry) {
        const qint64 remaining = entry.value() + qint64(entry.key()) - now;
        if (remaining <= 0)
            return 0;
        // With groups of 500 and 1000 ms both read at 1000, the answer at 1200 is min(300, 800) =
        // 300.
        first = first < 0 ? remaining : qMin(first, remaining);
    }
    return qMax<qint64>(first, 0);
}

QList<CommunicatorCommand> PriorityCommands::commands(int interval) const
{
    return m_groups.value(interval);
}

void PriorityCommands::setGroupReaded(int interval, qint64 now)
{
    // An interval that is not known is ignored, not added.
    const auto entry = m_lastRead.find(interval);
    if (entry != m_lastRead.end())
        *entry = now;
}

QStringList PriorityCommands::stringKeys() const
{
    QStringList keys;
    for (const QVector<KeyedCommand> &group : m_keyedGroups) {
        for (const KeyedCommand &command : group)
            keys.append(command.key);
    }
    return keys;
}
