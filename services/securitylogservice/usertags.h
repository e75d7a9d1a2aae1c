#ifndef USERTAGS_H
#define USERTAGS_H

#include <QString>

// Publishes who is logged in as the system tags "S>Current_USER" (the user
// id, or "Anonymous User") and "S>Current_user_security_group_list" (the
// user's groups joined with "/"), through the system tags of the running
// project (SystemTagAccess); nothing is written while none is registered.
namespace UserTags {

inline const QString CurrentUser = QStringLiteral("S>Current_USER");
inline const QString CurrentUserGroups = QStringLiteral("S>Current_user_security_group_list");
inline const QString AnonymousUser = QStringLiteral("Anonymous User");

void publish(const QString &userid, const QString &groups);

} // namespace UserTags

#endif // USERTAGS_H
