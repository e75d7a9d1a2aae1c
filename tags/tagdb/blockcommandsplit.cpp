#include "blockcommandsplit.h"

namespace {

CommunicatorCommand withLength(CommunicatorCommand command, int length)
{
    command.length = length;
    return command;
}

} // namespace

int BlockCommandSplit::blockSizeFor(int blockSize, int addressDataType, int commandDataType)
{
    if (addressDataType <= 0 || commandDataType <= 0)
        return blockSize;
    if (commandDataType == addressDataType + 1)
        return blockSize / 2;
    if (commandDataType == addressDataType + 2)
        return blockSize / 4;
    if (addressDataType == commandDataType + 1)
        return blockSize * 2;
    if (addressDataType == commandDataType + 2)
        return blockSize * 4;
    return blockSize;
}

QList<CommunicatorCommand> BlockCommandSplit::split(const CommunicatorCommand &own,
                                                    const QList<CommunicatorCommand> &run, int count,
                                                    int blockSize)
{
    if (blockSize < 1)
        return {};
    if (blockSize >= count)
        return {withLength(own, count)};

    QList<CommunicatorCommand> blocks;
    int index = 0;
    int remaining = count;
    for (; remaining - blockSize > 0; index += blockSize, remaining -= blockSize)
        blocks.append(withLength(run.value(index, CommunicatorCommand::defaultCommand()), blockSize));
    blocks.append(withLength(run.value(index, CommunicatorCommand::defaultCommand()), remaining));
    return blocks;
}
