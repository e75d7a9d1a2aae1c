/*
 * Builds a compile item from a command and its normalized form, and hands out the first normalized
 * command with a fallback for items that have none, such as those filed for system tags.
 */
#include "blockcommandcompileitem.h"

#include <QDebug>

BlockCommandCompileItem::BlockCommandCompileItem(const CommunicatorCommand &command,
                                                 const QList<CommunicatorCommand> &normalized, int typeIndex,
                                                 bool needOptimize)
    : CommunicatorCommand(command)
    , normalizedCommands(normalized)
    , stationId(CommunicatorCommand::getStationId(command))
    , typeIndex(typeIndex)
    , needOptimize(needOptimize)
{
}

CommunicatorCommand BlockCommandCompileItem::headNormalizedCommand() const
{
    // Guards first(), which must not be called on an empty list.
    if (normalizedCommands.isEmpty()) {
        qDebug() << "BlockCommandCompileItem had no normalized command.";
        return CommunicatorCommand::defaultCommand();
    }
    return normalizedCommands.first();
}
