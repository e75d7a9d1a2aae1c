#ifndef RECIPEBLOCKCOMMANDS_H
#define RECIPEBLOCKCOMMANDS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>

// A group's normalised block commands, as the editor stores them in
// recipeGroup.recipeBlockCommands: a KDataStream (version first) holding the
// list of commands and the id of the link they all go to. Each command
// covers `length` consecutive fields from its address, one field per unit
// of its data type.
struct RecipeBlockCommands
{
    QList<CommunicatorCommand> commands;
    int linkId = -1;

    // Empty commands for an empty or damaged record.
    static RecipeBlockCommands fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    // The bytes a device answers for the command: bits packed eight to a
    // byte (at least one byte), else one unit of the data type per element.
    static int expectedSize(const CommunicatorCommand &command);
};

#endif // RECIPEBLOCKCOMMANDS_H
