#ifndef SECURITYSERVICE_H
#define SECURITYSERVICE_H

#include "databaseservice.h"
#include "kactionprocessor.h"
#include "loginthrottle.h"
#include "i18nstring.h"
#include "securitywords.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class CommunicatorInterface;
class LoginDialog;
class QSqlQueryModel;
class QTimer;
class QWidget;
class UserSecurityTableSourceModel;
class selectUserIDDialog;

// The security of one project: its users, user groups and security
// settings in the project database, the customized security words, and
// the popups of the security dialogs, handed to the host's screen
// controller.
//
// One instance per project key (instance()). The key also names the SQL
// connection of the project database, which the host opens before the
// service is first used and which the tag database shares: the service
// neither opens nor closes it.
//
// Passwords are kept as salted digests (PasswordDigest); a clear password
// from an older project is accepted once and then stored as a digest.
// Password checks slow down after repeated failures (LoginThrottle).
//
// It also carries who is logged in (published as the system tags of
// UserTags), the automatic logout after a period without operator input
// (with an optional ten-second confirmation and a new login), and the
// access of the user to the controls of the screens shown. The waits for
// an operator process events in place (SecurityWait); what they wait on is
// held by guarded pointers. GUI thread only.
//
// As the action processor "SecurityService" it opens the login dialog and
// the user list, logs out, and runs the password checks and changes whose
// user ids and passwords a PLC holds in tags (securityactions.cpp).
class SecurityService : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    // What checkPassword found.
    enum PasswordCheck { PasswordMatches = 1, NoSuchUser = 2, WrongPassword = 3, TooManyAttempts = 4 };
    Q_ENUM(PasswordCheck)

    // The service of the project key, made on the first call for that key.
    static SecurityService *instance(const QString &projectKey);
    // Deletes every service.
    static void drop();

    SecurityService(QObject *parent, const QString &projectKey);
    ~SecurityService() override;

    QString projectKey() const { return m_projectKey; }

    // Compares the password with the user's stored one; rewrites an older
    // clear password as a digest once it matched. After repeated failures
    // a check that comes too soon is refused unchecked.
    PasswordCheck checkPassword(const QString &userid, const QString &password);
    // How long the next check must wait, in milliseconds, and the line that
    // tells the operator so.
    qint64 loginWaitMs() const { return m_throttle.remainingWait(); }
    QString loginWaitText() const;
    // Logs the user in when the password matches. Result 1 logged in, 2 no
    // such user, 3 wrong password (also a check refused as too soon).
    void checkLogin(const QString &userid, const QString &password, int &result);

    bool modifyPSW(const QString &userid, const QString &password);
    // Only to an existing group; replaces all of the user's groups. The
    // last user administrator keeps that group.
    bool modifyAuthority(const QString &userid, const QString &groupName);
    // Both in one statement: an existing user of an existing group, a
    // password that is not empty. 1 changed, 2 no such group or user (or
    // the update failed, or the last user administrator would leave that
    // group: the message center says so), 3 an empty password; nothing
    // changes unless 1.
    int modifyAuthorityAndPassword(const QString &userid, const QString &groupName, const QString &password);
    // Whether the user logged in may administer users: a member of the
    // group the setting "UserAdministrationGroup" names ("Administrators"
    // when the project has no such setting).
    bool isUserAdministratorLoggedIn();
    // The group whose members administer users; empty when the setting
    // names none.
    QString userAdministrationGroup();
    // Whether `userid` is the one member of that group: then it must keep
    // the group and may not be removed, or nobody could administer users.
    bool isLastUserAdministrator(const QString &userid);
    // Whether giving `userid` the groups `groupNames` ("/"-joined) would
    // leave that group without a member.
    bool leavesNoUserAdministrator(const QString &userid, const QString &groupNames);

    // The action processor.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    // A change of a password or of a group that did not give result 1 was
    // refused.
    Outcome lastOutcome() const override { return m_lastOutcome; }
    // Link id -> link, for the tags the actions read and write; not owned.
    void setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links) { m_communicators = links; }

    bool isDirty() const { return m_dirty; }

    void setScreenController(QObject *controller) { m_screenController = controller; }
    void setPanelSize(const QSize &size) { m_panelSize = size; }
    // The selection dialog registers itself while it exists.
    void setSelectUserIDDialog(selectUserIDDialog *dialog);
    // Whether a login dialog is being waited on.
    bool isLoginWaiting() const;

    // Access control.
    bool canAccessTheObject(QObject *obj);
    // Shows the login dialog, waits for it, then decides for the widget.
    bool isLoginPass(QWidget *widget);
    // Decides for every control of the screen with access groups, and shows
    // each as its mode says; with withSubScreens the registered sub-screens
    // first. makeCurrent makes it the screen decided again at every login
    // and logout.
    void setSecurityPropertyForScreen(QWidget *screen, bool makeCurrent, bool withSubScreens);
    void registerSubScreen(QList<QPointer<QWidget>> subScreens) { m_subScreens = subScreens; }

    // The login procedure: shows the login dialog and waits for its result
    // (0 none, 1 logged in, 2 cancelled, timed out or closed).
    LoginDialog *showLoginDialog();
    int procesLoginDialog();

    // Customized words (SecurityWords).
    QString customizedWord(const QString &key) const;
    void modifyCustomizedWords(const QString &key, const QString &text, int language);
    void modifyCustomizedWords(const QString &key, const I18nStringLite &word);
    void modifyCustomizedWords(const QMap<QString, I18nStringLite> &words);
    QVector<int> I18nStringLiteIds() const;
    I18nStringLite i18nStringLite(int id) const;
    void setI18nStringLite(int id, int language, QString &text);
    // The same words as the editor lists and edits them: full multi-language
    // strings (texts only; the formats are the defaults). A new, empty
    // string with a fresh id when no word has the id.
    QVector<int> i18nStringIds() const;
    I18nString i18nString(int id) const;
    void setI18nString(int id, int language, QString &text);

    // Centres a popup in its parent.
    static void updatePosition(QWidget *popup);

public slots:
    // Settings: periods in milliseconds, 0 when not a whole number.
    int miniuteToAutoLogout();
    int secondForLoginTimeout();
    bool confirmAfterAutoLogout();
    bool reloginAfterConfirm();
    bool isAccessDeniedNeedLogin();
    // Adds the setting (off) when the project lacks it.
    bool inputPasswordWithNumInput();
    void updateSecurityConfig(QString security_field, const QVariant &var);

    bool isGroupExist(QString groupName);
    QStringList getGroupList(QString userid);
    QStringList getAllUserGroupNames();
    QStringList getAllUserNames();
    QString getUserGroupNames();
    QStringList getUserGroupNameList();
    QString getUserID() const { return m_userID; }
    // The user ids the login dialog offers: all but the hidden ones.
    QStringList getLoginUserNames();

    // The password is stored as a digest; updateUserData keeps the stored
    // one when given an empty password, and the user logged in has the
    // groups given at once.
    void insertUserData(QString userid, QString password, QString groupNames, bool hiddenUserID);
    void updateUserData(QString userid, QString password, QString groupNames, bool hiddenUserID);
    void removeUserData(QString userid);
    void insertGroupData(QString groupName, QString groupDesc);
    // Users keep the name in their group text. The group of the user
    // administrators stays; false then, or when the removal failed.
    bool removeGroupData(QString groupName);

    // New models over all columns, owned by the caller.
    QSqlQueryModel *getSecurityGroupModel();
    QSqlQueryModel *getSecurityUserModel();
    UserSecurityTableSourceModel *getUserSecurityTableSourceModel();
    void UserSecurityTableSourceModelDataChange();

    void setDirty(bool isDirty = true) { m_dirty = isDirty; }

    void initCustomizedWordsTable();
    void loadCustomizedWords();
    void updateCustomizedWords();

    // Shows the widget as a popup through the screen controller.
    void addZQDiaolg(QWidget *dialog);
    // Shows a user editor of the user list as a popup.
    void editUserDilog(QWidget *dialog);
    // Runs the login action.
    void test();

    // Logs that user in; an empty id logs out. Publishes the user tags and
    // decides the current screen again.
    void setUserID(QString userid);
    // Operator input: the automatic logout starts again.
    void userInput();
    bool isDirectAccessPass(QObject *obj);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void logout();
    // The countdown before an automatic logout: true when the user stays.
    bool confirmProcess();
    void setSecurityMode(QObject *obj, bool isAccess);
    void setDenyLabel(bool enable, QWidget *wgt);

private:
    // The security actions.
    void showUserList();
    void processLoginCheck(const QMap<QString, QVariant> &parameters);
    // The result code each wrote.
    int processModifyPassword(const QMap<QString, QVariant> &parameters);
    int processModifyPasswordAuthority(const QMap<QString, QVariant> &parameters);
    void processGetUserIDByNo(const QMap<QString, QVariant> &parameters);
    // The tag a parameter names, read through its link: empty bytes when
    // there is no such tag or link.
    QByteArray readTag(const QMap<QString, QVariant> &parameters, const QString &parameter);
    QString readTagText(const QMap<QString, QVariant> &parameters, const QString &parameter);
    void writeTag(const QMap<QString, QVariant> &parameters, const QString &parameter, const QVariant &value);

    void startAutoLogout();
    QSqlDatabase database() const;
    QVariant getSecurityLogConfigVar(const QString &fieldName);
    // The setting's text as a whole number, when it is one.
    bool wholeNumberSetting(const QString &field, int &value);
    static QStringList splitGroups(const QString &groupText);
    // The result code of a login check: a refused check counts as a wrong password.
    static int loginResult(PasswordCheck check) { return check == TooManyAttempts ? WrongPassword : check; }
    // Reports a failed user operation; the values never reach the log.
    bool userOperationDone(bool ok, const char *operation);

    QPointer<QObject> m_screenController;
    QMap<int, CommunicatorInterface *> m_communicators;
    QString m_userID;
    int m_autoLogoutMs = 0;
    // Written into every decided control; the setting of that name is the host's.
    const bool m_accessDeniedNeedLogin = true;
    int m_loginTimeoutMs = 0;
    QPointer<QTimer> m_timerToLogout;
    QPointer<QWidget> m_currentScreen;
    QString m_projectKey;
    bool m_dirty = false;
    QList<QPointer<QWidget>> m_subScreens;
    QSize m_panelSize{-1, -1};
    SecurityWords m_customizedWords;
    QPointer<LoginDialog> m_loginDialog;
    QPointer<selectUserIDDialog> m_selectUserIDDialog;
    LoginThrottle m_throttle;
    DatabaseService m_databaseService;
    UserSecurityTableSourceModel *m_userTableModel = nullptr;
    // The query model the user table model reads, replaced on each change.
    std::unique_ptr<QSqlQueryModel> m_userQueryModel;

    Outcome m_lastOutcome = Outcome::Done;

    static QMap<QString, SecurityService *> *s_instanceMap;
};

#endif // SECURITYSERVICE_H
