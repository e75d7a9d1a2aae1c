/*
 * Finds a tag's link and command through the tag database and passes the command on to that link.
 * Reading, writing and the reach test all start at linkOf(), while text() builds on read() and
 * writeValue() on write().
 */
#include "worktagaccess.h"

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "tagsystem.h"

CommunicatorInterface *WorkTagAccess::linkOf(int tagId, CommunicatorCommand &command) const
{
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return nullptr;
    const int linkId = tags->getCommunicatorID(tagId);
    if (linkId < 0)
        return nullptr;
    bool found = false;
    // The command is filled in before the link is looked up, so callers may use it only when the
    // returned pointer is not null.
    command = tags->getCommunicatorCommandByIndex(tagId, found);
    return found ? m_links.value(linkId) : nullptr;
}

QByteArray WorkTagAccess::read(int tagId, bool &ok) const
{
    CommunicatorCommand command;
    CommunicatorInterface *link = linkOf(tagId, command);
    const QByteArray bytes = link ? link->read(command, false) : QByteArray();
    ok = !bytes.isEmpty();
    return bytes;
}

QString WorkTagAccess::text(int tagId, bool &ok) const
{
    QByteArray bytes = read(tagId, ok);
    // The bytes 'A', 'B', 0, 'C' give "AB"; a leading zero gives an empty text with ok still true.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes);
}

bool WorkTagAccess::reaches(int tagId) const
{
    CommunicatorCommand command;
    return linkOf(tagId, command) != nullptr;
}

bool WorkTagAccess::write(int tagId, const QByteArray &bytes) const
{
    CommunicatorCommand command;
    CommunicatorInterface *link = linkOf(tagId, command);
    return link && link->write(command, bytes);
}

bool WorkTagAccess::writeValue(int tagId, const QVariant &value) const
{
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(tagId, value, bytes);
    return write(tagId, bytes);
}
