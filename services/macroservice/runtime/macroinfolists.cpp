/*
 * Turns address and length pairs of an info list into commands that keep the tag's other fields.
 */
#include "macroinfolists.h"

QList<CommunicatorCommand> MacroInfoLists::segmentCommands(const CommunicatorCommand &tagCommand,
                                                           const QList<QVariant> &info, int first)
{
    QList<CommunicatorCommand> commands;
    // A last address without a length is dropped.
    for (int i = first; i + 1 < info.size(); i += 2) {
        CommunicatorCommand command = tagCommand;
        command.address = info.at(i).toString();
        command.length = info.at(i + 1).toInt();
        commands.append(command);
    }
    return commands;
}
