#ifndef SECURITYTABLES_H
#define SECURITYTABLES_H

#include <QSqlDatabase>
#include <QString>

// The three tables of a project database that hold its users, user groups
// and security settings, and their setting keys.
namespace SecurityTables {

inline const QString ConfigTable = QStringLiteral("security_config");
inline const QString GroupsTable = QStringLiteral("security_groups");
inline const QString UsersTable = QStringLiteral("security_users");

// Setting keys ("security_field" of the config table).
inline const QString MinutesToAutoLogout = QStringLiteral("MiniuteToAutoLogout");
inline const QString AccessDeniedNeedsLogin = QStringLiteral("IsAccessDeniedNeedLogin");
inline const QString SecondsForLoginTimeout = QStringLiteral("SecondForLoginTimeout");
inline const QString ConfirmAfterAutoLogout = QStringLiteral("ConfirmAfterAutoLogout");
inline const QString ReloginAfterConfirm = QStringLiteral("ReloginAfterConfirm");
inline const QString PasswordWithNumericPad = QStringLiteral("InputPasswordWithNumInput");
inline const QString SystemWords = QStringLiteral("system_words");
// The group whose members may change other users from the PLC; not a
// setting of every project (then DefaultUserAdministrationGroup).
inline const QString UserAdministrationGroup = QStringLiteral("UserAdministrationGroup");
inline const QString DefaultUserAdministrationGroup = QStringLiteral("Administrators");

inline const QString PasswordWithNumericPadDescription =
    QStringLiteral("Did the user input password with numerical panel?");

// Creates the tables with their initial settings on a database that has no
// config table; on one that has, adds what older layouts lack: the two
// confirmation settings, the saved words and the users' "hidden" column.
// False when the connection is not open or a table could not be created.
// Runs in one transaction, so an interruption leaves the old state.
bool createOrUpgrade(QSqlDatabase db);

} // namespace SecurityTables

#endif // SECURITYTABLES_H
