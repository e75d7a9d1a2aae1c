/*
 * Answers lookups from two hashes and goes to the tag database on a miss. Only successful answers
 * are stored, and they stay as long as the object does.
 */
#include "modbustagcommandcache.h"
#include "tagsystem.h"

ModbusTagCommandCache::ModbusTagCommandCache(TagSystem *tags)
    : m_tags(tags)
{
}

TagSystem *ModbusTagCommandCache::tags() const
{
    // Resolved at each miss and not in the constructor, so a null m_tags follows whichever
    // instance is current then.
    return m_tags ? m_tags : TagSystem::instance();
}

int ModbusTagCommandCache::linkId(int tagId)
{
    const auto cached = m_linkIds.constFind(tagId);
    if (cached != m_linkIds.constEnd())
        return cached.value();
    TagSystem *database = tags();
    const int id = database ? database->getCommunicatorID(tagId) : -1;
    if (id >= 0)
        m_linkIds.insert(tagId, id);
    return id;
}

CommunicatorCommand ModbusTagCommandCache::commCmd(int tagId, bool &ok)
{
    const auto cached = m_commands.constFind(tagId);
    if (cached != m_commands.constEnd()) {
        ok = true;
        return cached.value();
    }
    ok = false;
    TagSystem *database = tags();
    const CommunicatorCommand command = database ? database->getCommunicatorCommandByIndex(tagId, ok)
                                                 : CommunicatorCommand();
    // The default command goes back without being stored, so the next call asks the database
    // again.
    if (!ok)
        return CommunicatorCommand::defaultCommand();
    m_commands.insert(tagId, command);
    return command;
}
