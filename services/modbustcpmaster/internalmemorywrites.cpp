#include "internalmemorywrites.h"
#include "internalmemory.h"

CommunicatorCommand internalMemoryWordsCommand(quint16 address, int byteCount)
{
    CommunicatorCommand command;
    command.scanTime = 1;
    command.dataType = CommunicatorCommand::WordType;
    command.length = byteCount / 2;
    command.address = QStringLiteral("@%1").arg(address);
    return command;
}

CommunicatorCommand internalMemoryBitsCommand(quint16 bitAddress, int count)
{
    CommunicatorCommand command;
    command.scanTime = 1;
    command.dataType = CommunicatorCommand::BitType;
    command.length = count;
    command.address = QStringLiteral("@%1.%2").arg(bitAddress / 16).arg(bitAddress % 16, 0, 16);
    return command;
}

bool writeInternalMemoryWords(quint16 address, const QByteArray &words)
{
    if (words.isEmpty() || words.size() % 2 != 0)
        return false;
    return InternalMemory::instance()->write(internalMemoryWordsCommand(address, words.size()), words);
}

bool writeInternalMemoryBits(quint16 bitAddress, const QByteArray &bits, int count)
{
    return InternalMemory::instance()->write(internalMemoryBitsCommand(bitAddress, count), bits);
}

int bitCountToByteCount(int bits)
{
    return bits > 0 ? (bits + 7) / 8 : 0;
}
