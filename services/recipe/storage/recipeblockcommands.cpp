#include "recipeblockcommands.h"

#include "drivertools.h"
#include "kdatastream.h"

RecipeBlockCommands RecipeBlockCommands::fromBytes(const QByteArray &bytes)
{
    RecipeBlockCommands blocks;
    if (bytes.isEmpty())
        return blocks;
    KDataStream stream(bytes);
    stream >> blocks.commands >> blocks.linkId;
    if (stream.status() != QDataStream::Ok)
        return RecipeBlockCommands();
    return blocks;
}

QByteArray RecipeBlockCommands::toBytes() const
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << commands << linkId;
    return bytes;
}

// As the toolkit sizes a command's data, but a bit block of no length
// still answers one byte, and a type of no size counts one.
int RecipeBlockCommands::expectedSize(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitType && command.length <= 0)
        return 1;
    if (command.dataType == CommunicatorCommand::BitRunType)
        return 1;
    return qMax(1, GetSafeDataLen(command));
}
