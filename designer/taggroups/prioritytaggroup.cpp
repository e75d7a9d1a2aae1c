/*
 * Holds an interval and two separate sources of device commands: the tag ids, which commands()
 * looks up in the current TagSystem on every call, and a stored list that grows through addCommand
 * and addCommands. Copying and streaming handle the interval and the stored list only.
 */
#include "prioritytaggroup.h"

#include "kdatastream.h"
#include "tagsystem.h"

#include <QtDebug>

namespace {

// Both limits are allowed: 100 and 60000 pass, 99 and 60001 do not.
constexpr int ShortestInterval = 100;
constexpr int LongestInterval = 60000;

} // namespace

PriorityTagGroup::PriorityTagGroup(int interval)
    : m_interval(interval)
{
}

PriorityTagGroup::PriorityTagGroup(const PriorityTagGroup &other)
    : m_interval(other.m_interval)
    , m_commandList(other.m_commandList)
{
}

PriorityTagGroup &PriorityTagGroup::operator=(const PriorityTagGroup &other)
{
    copy(other);
    return *this;
}

void PriorityTagGroup::copy(const PriorityTagGroup &other)
{
    m_interval = other.m_interval;
    m_commandList = other.m_commandList;
}

bool PriorityTagGroup::isValidInterval(int interval)
{
    return interval >= ShortestInterval && interval <= LongestInterval;
}

QList<CommunicatorCommand> PriorityTagGroup::commands() const
{
    QList<CommunicatorCommand> commands;
    const TagSystem *tags = TagSystem::instance();
    if (!tags) {
        qDebug() << "PriorityTagGroup::commands can not get tag pointer.";
        return commands;
    }
    for (const int id : m_tagIds) {
        // A tag the database cannot resolve still takes the command it gives.
        bool ok = false;
        // Each id adds one entry, so two tags with equal commands appear twice and the result is
        // as long as the tag set.
        commands.append(tags->getCommunicatorCommandByIndex(id, ok));
    }
    return commands;
}

void PriorityTagGroup::addCommand(const CommunicatorCommand &command)
{
    m_commandList.append(command);
}

void PriorityTagGroup::addCommands(const QList<CommunicatorCommand> &commands)
{
    m_commandList.append(commands);
}

KDataStream &operator<<(KDataStream &stream, const PriorityTagGroup &group)
{
    return stream << group.m_interval << group.m_commandList;
}

KDataStream &operator>>(KDataStream &stream, PriorityTagGroup &group)
{
    // The order must match the writing operator, as the stream carries no field names.
    return stream >> group.m_interval >> group.m_commandList;
}
