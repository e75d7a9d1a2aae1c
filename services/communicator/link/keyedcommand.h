#ifndef KEYEDCOMMAND_H
#define KEYEDCOMMAND_H

#include "communicatorcommand.h"

#include <QString>

// A command the poll thread reads again and again, with its string key made
// once: the key names it in the value cache, the block maps and the update
// queue at every read.
struct KeyedCommand
{
    KeyedCommand() = default;
    explicit KeyedCommand(const CommunicatorCommand &command)
        : command(command)
        , key(command.stringKey())
    {
    }

    CommunicatorCommand command;
    QString key;
};

#endif // KEYEDCOMMAND_H
