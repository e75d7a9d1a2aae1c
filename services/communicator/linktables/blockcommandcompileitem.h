#ifndef BLOCKCOMMANDCOMPILEITEM_H
#define BLOCKCOMMANDCOMPILEITEM_H

#include "communicatorcommand.h"

#include <QList>

// One command of a link as the project compiler files it before grouping
// block reads: the command as given (the base part), the commands that read
// it from the device in the dictionary's normal form, and what the
// dictionary says about its address type. A plain value.
class BlockCommandCompileItem : public CommunicatorCommand
{
public:
    BlockCommandCompileItem() = default;
    // stationId comes from the command's address.
    BlockCommandCompileItem(const CommunicatorCommand &command, const QList<CommunicatorCommand> &normalized,
                            int typeIndex, bool needOptimize);

    // The first normalized command; the default command when there is none.
    CommunicatorCommand headNormalizedCommand() const;

    QList<CommunicatorCommand> normalizedCommands;
    int stationId = -1;
    // For a bit read as registers, the register type.
    int typeIndex = -1;
    bool needOptimize = false;
    bool extraFlag = false;
    int extraValue = 0;
};

#endif // BLOCKCOMMANDCOMPILEITEM_H
