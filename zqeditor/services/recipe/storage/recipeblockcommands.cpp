/*
 * Converts block commands to and from bytes, with the commands first and the link id second in
 * both directions, and works out how many bytes a command's value takes.
 */
#include "recipeblockcommands.h"

#include "kdatastream.h"

RecipeBlockCommands RecipeBlockCommands::fromBytes(const QByteArray &bytes)
{
    RecipeBlockCommands blocks;
    if (bytes.isEmpty())
        return blocks;
    KDataStream stream(bytes);
    stream >> blocks.commands >> blocks.linkId;
    // A stream that ends too early gives an empty object, not commands with a missing link id.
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

int RecipeBlockCommands::expectedSize(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        // Bits are rounded up to whole bytes: a length of 9 gives (9 + 7) / 8 = 2. Zero or less
        // counts as one byte.
        return command.length <= 0 ? 1 : (command.length + 7) / 8;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return command.length;
    case CommunicatorCommand::WordType:
        return 2 * command.length;
    case CommunicatorCommand::DWordType:
        return 4 * command.length;
    case CommunicatorCommand::QWordType:
        return 8 * command.length;
    default:
        return 1;
    }
}
