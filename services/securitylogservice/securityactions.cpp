// The security service as the action processor "SecurityService": the
// login and the user list for buttons, and the checks and changes of
// passwords and groups whose user ids and passwords a PLC holds in tags.
// Passwords read from tags never reach a log.
#include "securityservice.h"

#include "communicatorinterface.h"
#include "edituserdialog.h"
#include "editusersdialog.h"
#include "kmessagecenter.h"
#include "passworddigest.h"
#include "securitytables.h"
#include "tagsystem.h"

#include <QSqlQuery>

namespace {

const QString LoginAction = QStringLiteral("Login");
const QString LogoutAction = QStringLiteral("Logout");
const QString EditUsersAction = QStringLiteral("EditUsers");
const QString LoginCheckAction = QStringLiteral("LoginCheck");
const QString ModifyPasswordAction = QStringLiteral("ModifyPassword");
const QString ModifyPasswordAuthorityAction = QStringLiteral("ModifyPasswordAuthority");
const QString GetUserIDByNoAction = QStringLiteral("GetUserIDByNo");

const QString UserIdParameter = QStringLiteral("UserID");
const QString PasswordParameter = QStringLiteral("PassWord");
const QString NewPassword1Parameter = QStringLiteral("NewPassWord1");
const QString NewPassword2Parameter = QStringLiteral("NewPassWord2");
const QString NewAuthorityParameter = QStringLiteral("NewAuthority");
const QString UserNumberParameter = QStringLiteral("UserNo");
const QString ResultParameter = QStringLiteral("LoginResult");

// Result codes of "ModifyPassword" beyond those of a password check.
constexpr int NewPasswordsRefused = 4;
constexpr int PasswordUpdateFailed = 5;
// "ModifyPasswordAuthority" without a user administrator logged in.
constexpr int NotAUserAdministrator = 4;

// 8-bit text up to the first zero byte.
QString textOf(const QByteArray &bytes)
{
    // The bytes "ab", zero, "x" give "ab"; without a zero byte the whole array is taken.
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

} // namespace

void SecurityService::setSupportedKActionList()
{
    // Names listed here need a branch in process(), which passes over an unknown action without a
    // message.
    m_supportedKActionList << LoginAction << LogoutAction << EditUsersAction << LoginCheckAction
                           << ModifyPasswordAction << ModifyPasswordAuthorityAction << GetUserIDByNoAction;
}

QString SecurityService::kActionProcessorName()
{
    return QStringLiteral("SecurityService");
}

QString SecurityService::kActionProcessorDescription()
{
    return tr("Security Service");
}

void SecurityService::test()
{
    process(LoginAction, {}, QStringLiteral("1.0"));
}

void SecurityService::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    constexpr int Changed = 1;
    // Reset on each call, so that a refusal does not outlive its action. An unknown action also
    // ends as Done.
    m_lastOutcome = Outcome::Done;
    if (action == LoginAction) {
        procesLoginDialog();
    } else if (action == EditUsersAction) {
        showUserList();
    } else if (action == LoginCheckAction) {
        // A failed check does not change the outcome; it is reported only through the result tag.
        processLoginCheck(parameters);
    } else if (action == GetUserIDByNoAction) {
        processGetUserIDByNo(parameters);
    } else if (action == ModifyPasswordAuthorityAction) {
        if (processModifyPasswordAuthority(parameters) != Changed)
            m_lastOutcome = Outcome::Refused;
    } else if (action == ModifyPasswordAction) {
        if (processModifyPassword(parameters) != Changed)
            m_lastOutcome = Outcome::Refused;
    } else if (action == LogoutAction) {
        logout();
    }
}

void SecurityService::showUserList()
{
    auto *users = new EditUsersDialog(m_projectKey);
    addZQDiaolg(users);
    // The parent shows whether the host took the dialog. Without one nobody else would delete it,
    // so it is deleted here and no signal is connected.
    if (!users->parentWidget()) {
        delete users;
        return;
    }
    connect(users, &EditUsersDialog::editUserSignal, this, &SecurityService::editUserDilog);
}

void SecurityService::editUserDilog(QWidget *dialog)
{
    addZQDiaolg(dialog);
}

// Tags

QByteArray SecurityService::readTag(const QMap<QString, QVariant> &parameters, const QString &parameter)
{
    TagSystem *tags = TagSystem::instance();
    // The parameter carries a tag id, not the value itself. A missing or non-numeric parameter
    // becomes id 0 and goes through the same lookup. An unknown tag or a tag without a link gives
    // an empty array, which the text reader turns into an empty string.
    const int tagId = parameters.value(parameter).toInt();
    bool found = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, found);
    CommunicatorInterface *link = m_communicators.value(tags->getCommunicatorID(tagId));
    // From the device: the PLC writes its registers just before it asks,
    // and a value from the link's cache may be older than that.
    return found && link ? link->read(command, true) : QByteArray();
}

QString SecurityService::readTagText(const QMap<QString, QVariant> &parameters, const QString &parameter)
{
    return textOf(readTag(parameters, parameter));
}

void SecurityService::writeTag(const QMap<QString, QVariant> &parameters, const QString &parameter,
                               const QVariant &value)
{
    TagSystem *tags = TagSystem::instance();
    const int tagId = parameters.value(parameter).toInt();
    bool found = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, found);
    CommunicatorInterface *link = m_communicators.value(tags->getCommunicatorID(tagId));
    // Nothing is written and the caller is not told, so an action whose result tag is missing
    // still does its work.
    if (!found || !link)
        return;
    QByteArray bytes;
    // The tag system encodes the value for this tag, so callers can pass a number or bytes alike.
    tags->var2ByteArray(tagId, value, bytes);
    link->write(command, bytes);
}

// Actions

void SecurityService::processLoginCheck(const QMap<QString, QVariant> &parameters)
{
    // Stays 0 unless checkLogin() sets it; the tag is written in either case.
    int result = 0;
    checkLogin(readTagText(parameters, UserIdParameter), readTagText(parameters, PasswordParameter), result);
    writeTag(parameters, ResultParameter, result);
}

void SecurityService::processGetUserIDByNo(const QMap<QString, QVariant> &parameters)
{
    TagSystem *tags = TagSystem::instance();
    QVariant number;
    // The number has to be decoded by its tag's own description, so the raw bytes are not read as
    // text here.
    tags->byteArray2Var(parameters.value(UserNumberParameter).toInt(), readTag(parameters, UserNumberParameter),
                        number);
    bool whole = false;
    const qlonglong n = number.toLongLong(&whole);
    // Hidden users are not given away by number.
    const QStringList users = getLoginUserNames();
    // Numbers count from 0: with three users, 0 to 2 give a name, while -1, 3 or an unconvertible
    // value write an empty answer. The range is tested on the 64-bit number before the cast to
    // int, as a large value could otherwise be cut down to a valid index.
    const QByteArray answer = whole && n >= 0 && n < users.size() ? users.at(int(n)).toLatin1() : QByteArray();
    writeTag(parameters, UserIdParameter, answer);
}

int SecurityService::processModifyPasswordAuthority(const QMap<QString, QVariant> &parameters)
{
    QVariant userid;
    TagSystem::instance()->byteArray2Var(parameters.value(UserIdParameter).toInt(),
                                         readTag(parameters, UserIdParameter), userid);
    const QString group = readTagText(parameters, NewAuthorityParameter);
    const QString password = readTagText(parameters, NewPassword1Parameter);
    // Any tag writer could change anybody's rights otherwise.
    const int result = isUserAdministratorLoggedIn()
                           ? modifyAuthorityAndPassword(textOf(userid.toByteArray()), group, password)
                           : NotAUserAdministrator;
    // The codes belong to the action: 4 means here that no user administrator is logged in, but
    // for "ModifyPassword" that the new passwords were refused. Whoever reads the tag has to know
    // which action ran.
    writeTag(parameters, ResultParameter, result);
    return result;
}

int SecurityService::processModifyPassword(const QMap<QString, QVariant> &parameters)
{
    const QString userid = readTagText(parameters, UserIdParameter);
    const QString oldPassword = readTagText(parameters, PasswordParameter);
    const QString newPassword1 = readTagText(parameters, NewPassword1Parameter);
    const QString newPassword2 = readTagText(parameters, NewPassword2Parameter);
    // The old password is checked first, so a wrong one returns its own code whatever the new
    // passwords are, and nothing is changed.
    int result = loginResult(checkPassword(userid, oldPassword));
    if (result == PasswordMatches) {
        // The first new password is tested for being empty because two empty ones would count as
        // equal.
        if (newPassword1.isEmpty() || newPassword1 != newPassword2)
            result = NewPasswordsRefused;
        else if (!modifyPSW(userid, newPassword1))
            result = PasswordUpdateFailed;
        else
            setUserID(userid); // logged in only once the change is made
    }
    // After a successful change the result is still PasswordMatches. process() takes only 1 for a
    // change, so that constant and its Changed have to stay equal.
    writeTag(parameters, ResultParameter, result);
    return result;
}

// Users

QString SecurityService::userAdministrationGroup()
{
    // The default applies only when there is no setting. A setting that is present but empty gives
    // an empty group name, with which nobody counts as user administrator and the
    // last-administrator check does not hold anything back.
    const QVariant setting = getSecurityLogConfigVar(SecurityTables::UserAdministrationGroup);
    return setting.isValid() ? setting.toString() : SecurityTables::DefaultUserAdministrationGroup;
}

bool SecurityService::isUserAdministratorLoggedIn()
{
    const QString group = userAdministrationGroup();
    // An empty user id stands for nobody logged in. The group is looked up anew on each call, so a
    // changed setting takes effect at the next check.
    return !m_userID.isEmpty() && !group.isEmpty() && getUserGroupNameList().contains(group);
}

bool SecurityService::isLastUserAdministrator(const QString &userid)
{
    // A user outside the group cannot be its last member, which spares the scan of the table.
    const QString group = userAdministrationGroup();
    if (group.isEmpty() || !getGroupList(userid).contains(group))
        return false;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT userid, groupname FROM %1").arg(SecurityTables::UsersTable));
    if (!query.exec())
        return false;
    while (query.next()) {
        // The group column holds several names in one text, so it is split and compared by whole
        // names; a text search for "Admin" would also find "Admins". One other member is enough to
        // end the scan.
        if (query.value(0).toString() != userid && splitGroups(query.value(1).toString()).contains(group))
            return false;
    }
    return true;
}

bool SecurityService::leavesNoUserAdministrator(const QString &userid, const QString &groupNames)
{
    // True only when both hold: the user is the sole member, and the new groups drop the
    // administration group. Giving the sole administrator a list that still contains it is
    // therefore allowed.
    return isLastUserAdministrator(userid) && !splitGroups(groupNames).contains(userAdministrationGroup());
}

int SecurityService::modifyAuthorityAndPassword(const QString &userid, const QString &groupName,
                                                const QString &password)
{
    constexpr int Changed = 1;
    constexpr int GroupRefused = 2;
    constexpr int PasswordRefused = 3;
    // The checks run before anything is written, and the first that fails decides the code. An
    // unknown group and an unknown user share code 2, as do the last administrator and a failed
    // update further down; only an empty password gives 3.
    if (!isGroupExist(groupName) || !getAllUserNames().contains(userid))
        return GroupRefused;
    if (password.isEmpty())
        return PasswordRefused;
    if (leavesNoUserAdministrator(userid, groupName)) {
        // The result tag says no more than 2 here, so the reason is shown as a message.
        KHost::postMessage(this, tr("User administration"),
                           EditUserDialog::lastAdministratorText(userid, userAdministrationGroup()));
        return GroupRefused;
    }
    QSqlDatabase db = database();
    // Group and password go into one update, so neither is changed without the other. The password
    // is turned into a digest first and does not reach the table as clear text.
    const bool changed = m_databaseService.update(db, SecurityTables::UsersTable,
                                                  {{QStringLiteral("groupname"), groupName},
                                                   {QStringLiteral("password"), PasswordDigest::make(password)}},
                                                  {{QStringLiteral("userid"), userid}});
    if (!userOperationDone(changed, "modifyAuthorityAndPassword"))
        return GroupRefused;
    // The user logged in keeps the rights of the new group at once.
    if (userid == m_userID)
        setUserID(m_userID);
    return Changed;
}
