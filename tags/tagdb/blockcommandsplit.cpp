/*
 * Turns one tag command and an element count into a short list of block requests. blocksOf is the
 * full path: it validates the address, lets the dictionary make the single-element run, converts
 * the dictionary's block size to the command's data type and cuts the run at that size. Each block
 * starts with a command taken from the run, so stepping from address to address stays with the
 * dictionary. Nothing is kept between calls.
 */
#include "blockcommandsplit.h"
#include "labelinterface.h"

#include <QtDebug>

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
    // One step up in the type number doubles the element width, so a block of 64 becomes 32 here
    // and 16 two steps up. The division rounds down: a block of 1 becomes 0, which blocksOf
    // refuses.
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
    // The loop ends while something is still left, so the last block is never empty: 10 elements
    // in blocks of 4 start at 0, 4 and 8 with lengths 4, 4 and 2.
    for (; remaining - blockSize > 0; index += blockSize, remaining -= blockSize)
        blocks.append(withLength(run.value(index, CommunicatorCommand::defaultCommand()), blockSize));
    blocks.append(withLength(run.value(index, CommunicatorCommand::defaultCommand()), remaining));
    return blocks;
}

QList<CommunicatorCommand> BlockCommandSplit::continuousRun(label::LabelInterface *dictionary,
                                                            const CommunicatorCommand &command, int count)
{
    const int typeIndex =
        dictionary->addressValidation(CommunicatorCommand::getAddressString(command), command.dataType);
    if (typeIndex == -1) {
        qDebug() << "validation failed";
        return {};
    }
    return dictionary->makeContinueCommand(typeIndex, command, count);
}

bool BlockCommandSplit::blocksOf(label::LabelInterface *dictionary, const CommunicatorCommand &command, int count,
                                 QList<CommunicatorCommand> &blocks)
{
    const int typeIndex = dictionary->addressValidation(command.address, command.dataType);
    if (typeIndex == -1)
        return false;
    const QList<CommunicatorCommand> run = continuousRun(dictionary, command, count);
    // A shortened run is refused as a whole, because split would start blocks beyond its end with
    // default commands.
    if (run.size() != count)
        return false;
    const int blockSize = blockSizeFor(dictionary->blocksize(typeIndex), dictionary->datatype(typeIndex),
                                       command.dataType);
    // A block of no element would never cover the run.
    if (blockSize < 1)
        return false;
    blocks = split(command, run, count, blockSize);
    return true;
}
