#include "blockcommandwxndata.h"

#include "kdatastream.h"

KDataStream &operator<<(KDataStream &stream, const BlockCommandWXNData &data)
{
    return stream << int(data.leadingValue) << data.priorityGroups << data.commands << data.blockMap;
}

KDataStream &operator>>(KDataStream &stream, BlockCommandWXNData &data)
{
    return stream >> data.leadingValue >> data.priorityGroups >> data.commands >> data.blockMap;
}

KDataStream &operator<<(KDataStream &stream, const KBlockCommandHead &head)
{
    return stream << int(head.headValue);
}

KDataStream &operator>>(KDataStream &stream, KBlockCommandHead &head)
{
    return stream >> head.headValue;
}
