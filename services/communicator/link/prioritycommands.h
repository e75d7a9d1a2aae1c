#ifndef PRIORITYCOMMANDS_H
#define PRIORITYCOMMANDS_H

#include "communicatorcommand.h"
#include "keyedcommand.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

// Commands read at fixed intervals, grouped by the interval in ms, with the
// time each group was last read (ms since boot). Not locked: the poll
// thread guards every use with its own lock.
class PriorityCommands
{
public:
    // Replaces the groups, drops empty ones and restarts every group's time.
    void setPriorityCommands(const QMap<int, QList<CommunicatorCommand> > &groups);
    void initPTGIntervalTimer();
    // Intervals due at `now`, ascending.
    QList<int> groupOverTime(qint64 now) const;
    // Milliseconds from `now` until the first interval is due; 0 when one
    // is due already or there is none.
    qint64 msUntilNextDue(qint64 now) const;
    QList<CommunicatorCommand> commands(int interval) const;
    // The same with their string keys, made when the groups were set.
    QVector<KeyedCommand> keyedCommands(int interval) const { return m_keyedGroups.value(interval); }
    // The keys of every group's commands.
    QStringList stringKeys() const;
    void setGroupReaded(int interval, qint64 now);
    bool isEmpty() const { return m_lastRead.isEmpty(); }

private:
    QMap<int, QList<CommunicatorCommand> > m_groups;
    QMap<int, QVector<KeyedCommand> > m_keyedGroups;
    // May keep intervals that are no longer groups: they come up due with
    // nothing to read.
    QMap<int, qint64> m_lastRead;
};

#endif // PRIORITYCOMMANDS_H
