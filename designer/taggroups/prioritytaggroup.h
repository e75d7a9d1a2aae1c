#ifndef PRIORITYTAGGROUP_H
#define PRIORITYTAGGROUP_H

#include "communicatorcommand.h"

#include <QList>
#include <QSet>

class KDataStream;

// One priority tag group: tags read more often than the ordinary cyclic
// polling, every `interval` milliseconds. The group keeps the ids of its
// tags for the editor and the device commands that are to be read.
//
// A copy takes the interval and the command list only: the tag set belongs
// to the group it was filled in (a copy-constructed group starts without
// tags, an assigned group keeps its own).
class PriorityTagGroup
{
public:
    explicit PriorityTagGroup(int interval = 0);
    PriorityTagGroup(const PriorityTagGroup &other);
    PriorityTagGroup &operator=(const PriorityTagGroup &other);

    void copy(const PriorityTagGroup &other);
    // Groups are the same when they are read at the same interval.
    bool operator==(const PriorityTagGroup &other) const { return m_interval == other.m_interval; }
    bool operator!=(const PriorityTagGroup &other) const { return !(*this == other); }

    // An interval a user may choose: 100 ms to one minute.
    static bool isValidInterval(int interval);

    int interval() const { return m_interval; }
    // Stored as given; callers check a user's entry with isValidInterval.
    void setInterval(int interval) { m_interval = interval; }

    QSet<int> tagIds() const { return m_tagIds; }
    void setTagIds(const QSet<int> &tagIds) { m_tagIds = tagIds; }

    // The device command of every tag of the group, as the tag database of
    // the current project gives it, in the tag set's order; empty without
    // a tag database. The command list is not part of it.
    QList<CommunicatorCommand> commands() const;

    QList<CommunicatorCommand> commandList() const { return m_commandList; }
    void addCommand(const CommunicatorCommand &command);
    void addCommands(const QList<CommunicatorCommand> &commands);

    friend KDataStream &operator<<(KDataStream &stream, const PriorityTagGroup &group);
    friend KDataStream &operator>>(KDataStream &stream, PriorityTagGroup &group);

private:
    int m_interval;
    QSet<int> m_tagIds;
    QList<CommunicatorCommand> m_commandList;
};

// The interval, then the command list; the tag set is not written, and
// reading leaves it alone.
KDataStream &operator<<(KDataStream &stream, const PriorityTagGroup &group);
KDataStream &operator>>(KDataStream &stream, PriorityTagGroup &group);

#endif // PRIORITYTAGGROUP_H
