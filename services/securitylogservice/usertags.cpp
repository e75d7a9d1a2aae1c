/*
 * Turns the login state into two text writes on the system tags, the user first and then the
 * groups; an empty user id is published as the anonymous name.
 */
#include "usertags.h"

#include "communicatorcommand.h"
#include "systemtagaccess.h"

namespace UserTags {

namespace {

void write(SystemTagAccess *tags, const QString &name, const QString &text)
{
    CommunicatorCommand command;
    command.address = name;
    command.dataType = CommunicatorCommand::TextType;
    const QByteArray bytes = text.toUtf8();
    // Counted in UTF-8 bytes, not characters: "é" gives 2.
    command.length = bytes.size();
    tags->write(&command, bytes);
}

} // namespace

void publish(const QString &userid, const QString &groups)
{
    SystemTagAccess *tags = SystemTagAccess::instance();
    if (!tags)
        return;
    write(tags, CurrentUser, userid.isEmpty() ? AnonymousUser : userid);
    write(tags, CurrentUserGroups, groups);
}

} // namespace UserTags
