#ifndef MODBUSTAGCOMMANDCACHE_H
#define MODBUSTAGCOMMANDCACHE_H

#include "communicatorcommand.h"

#include <QHash>

class TagSystem;

// Remembers the link id and the command of every tag the slave has served,
// so that the tag database is asked once per tag. Unknown tags are not
// remembered: they may appear with the next project.
class ModbusTagCommandCache
{
public:
    // `tags` null: the tag database of the current project.
    explicit ModbusTagCommandCache(TagSystem *tags = nullptr);

    int linkId(int tagId);
    CommunicatorCommand commCmd(int tagId, bool &ok);

private:
    TagSystem *tags() const;

    TagSystem *m_tags;
    QHash<int, int> m_linkIds;
    QHash<int, CommunicatorCommand> m_commands;
};

#endif // MODBUSTAGCOMMANDCACHE_H
