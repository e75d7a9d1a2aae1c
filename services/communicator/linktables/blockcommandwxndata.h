#ifndef BLOCKCOMMANDWXNDATA_H
#define BLOCKCOMMANDWXNDATA_H

#include "blockcommandmemorymap.h"
#include "communicatorcommand.h"

#include <QList>
#include <QMap>

class KDataStream;

// Everything compiled for the reads of one link: its read commands, its
// priority groups (by interval) and its block map.
class BlockCommandWXNData
{
public:
    void copy(const BlockCommandWXNData &other) { *this = other; }

    qint32 leadingValue = -1;   // carried, not interpreted
    QMap<int, QList<CommunicatorCommand> > priorityGroups;
    QList<CommunicatorCommand> commands;
    BlockCommandMemoryMap blockMap;
};

// A header record of one integer.
class KBlockCommandHead
{
public:
    qint32 headValue = 0;
};

KDataStream &operator<<(KDataStream &stream, const BlockCommandWXNData &data);
// The caller checks the stream's status: a damaged record reads as far as
// its data goes and leaves the status bad.
KDataStream &operator>>(KDataStream &stream, BlockCommandWXNData &data);
KDataStream &operator<<(KDataStream &stream, const KBlockCommandHead &head);
KDataStream &operator>>(KDataStream &stream, KBlockCommandHead &head);

#endif // BLOCKCOMMANDWXNDATA_H
