/*
 * Reads and changes a project's security data in its database and hands the results to the login
 * code, the editors and the popups. Reads run a new query on the connection named by the project
 * key, while changes to users, groups and settings go through m_databaseService. Each user change
 * ends in userOperationDone, which refreshes the user table model once somebody has asked for it.
 * Customized words are worked on in memory, laid over their defaults at construction and written
 * back only on request. A password check passes the throttle before it touches the users table.
 */
#include "securityservice.h"

#include "messageboxhook.h"
#include "owneronly.h"
#include "passworddigest.h"
#include "securitytables.h"
#include "usersecuritytablesourcemodel.h"

#include <QIcon>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QWidget>
#include <QtDebug>

using namespace SecurityTables;

// Null until the first instance() call and again after drop(), so a later instance() starts with a
// new map.
QMap<QString, SecurityService *> *SecurityService::s_instanceMap = nullptr;

namespace {

using Columns = QMap<QString, QVariant>;

// A setting's text as a truth value: false when empty, "0" or "false".
bool truthValue(const QVariant &value)
{
    const QString text = value.toString();
    // Any other text counts as true: "no" and "00" are true, "FALSE" is false.
    return !text.isEmpty() && text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Column and table names cannot be bound as values, so they go into the SQL text as they are; pass
// constants only, not input. A failed query gives an empty list, just like an empty table.
QStringList columnValues(QSqlDatabase db, const QString &column, const QString &table)
{
    QStringList values;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT %1 FROM %2").arg(column, table))) {
        while (query.next())
            values.append(query.value(0).toString());
    }
    return values;
}

// Every row, not only the first batch: SQLite does not tell the size.
QSqlQueryModel *fullQueryModel(QSqlDatabase db, const QString &table)
{
    auto *model = new QSqlQueryModel;
    model->setQuery(QStringLiteral("select * from %1").arg(table), db);
    while (model->canFetchMore())
        model->fetchMore();
    return model;
}

} // namespace

SecurityService *SecurityService::instance(const QString &projectKey)
{
    if (!s_instanceMap)
        s_instanceMap = new QMap<QString, SecurityService *>;
    // operator[] adds a null entry for a new key. Through the reference, the assignment below
    // stores the new service in the map itself.
    SecurityService *&service = (*s_instanceMap)[projectKey];
    if (!service)
        service = new SecurityService(nullptr, projectKey);
    return service;
}

void SecurityService::drop()
{
    if (!s_instanceMap)
        return;
    // Deletes the services but not the map, which goes next. Pointers obtained from instance()
    // before this dangle afterwards.
    qDeleteAll(*s_instanceMap);
    delete s_instanceMap;
    s_instanceMap = nullptr;
}

SecurityService::SecurityService(QObject *parent, const QString &projectKey)
    : QObject(parent)
    , m_projectKey(projectKey)
{
    // The steps follow an order: default words first, then the database file and its tables, then
    // the saved words over the defaults, and last the settings that decide on the logout timer.
    setSupportedKActionList();
    initCustomizedWordsTable();
    // The users' password digests live in that file.
    QString notPrivate;
    if (!OwnerOnly::restrictDatabase(database().databaseName(), &notPrivate))
        qWarning().noquote() << "SecurityService:" << notPrivate;
    // A replaced password is zeroed in the file, not left in its free space.
    QSqlQuery(database()).exec(QStringLiteral("PRAGMA secure_delete = ON"));
    // Has to run before loadCustomizedWords, which makes the first read from the settings table.
    createOrUpgrade(database());
    loadCustomizedWords();
    // Starts with nobody logged in and publishes the user tags accordingly. There is no timer yet,
    // so none is stopped.
    setUserID(QString());
    // With the confirmation, the logout still falls the set minutes after the last input.
    m_autoLogoutMs = miniuteToAutoLogout() - (confirmAfterAutoLogout() ? 10000 : 0);
    m_loginTimeoutMs = secondForLoginTimeout();
    // With a setting of 5 minutes and the confirmation on, the timer runs 300000 - 10000 = 290000
    // ms and the countdown fills the rest. A missing setting gives 0 or -10000, and no timer is
    // made.
    if (m_autoLogoutMs > 0)
        startAutoLogout();
}

// The connection stays: the host opened it, and the tag database uses it too.
SecurityService::~SecurityService() = default;

QSqlDatabase SecurityService::database() const
{
    // The false keeps QSqlDatabase from opening the connection by itself when the host has not.
    return QSqlDatabase::database(m_projectKey, false);
}

// Settings

QVariant SecurityService::getSecurityLogConfigVar(const QString &fieldName)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT value FROM %1 WHERE security_field = ?").arg(ConfigTable));
    query.addBindValue(fieldName);
    // A missing row and a failed query both end in an invalid QVariant; callers use isValid() to
    // tell a missing setting from one that is off.
    if (query.exec() && query.next())
        return query.value(0);
    return QVariant();
}

bool SecurityService::wholeNumberSetting(const QString &field, int &value)
{
    bool ok = false;
    // "5" gives 5 and true. "5.5", an empty text or a missing setting gives 0 and false, since an
    // invalid QVariant turns into an empty string.
    value = getSecurityLogConfigVar(field).toString().toInt(&ok);
    return ok;
}

int SecurityService::miniuteToAutoLogout()
{
    int minutes = 0;
    // A setting of 5 gives 300000 ms. 0, which the constructor takes as no automatic logout, also
    // comes back for text that is not a number.
    return wholeNumberSetting(MinutesToAutoLogout, minutes) ? minutes * 60000 : 0;
}

int SecurityService::secondForLoginTimeout()
{
    int seconds = 0;
    return wholeNumberSetting(SecondsForLoginTimeout, seconds) ? seconds * 1000 : 0;
}

bool SecurityService::confirmAfterAutoLogout()
{
    int value = 0;
    // Exactly 1 switches it on; 2 or "true" leave it off, unlike the settings read through
    // truthValue.
    return wholeNumberSetting(ConfirmAfterAutoLogout, value) && value == 1;
}

bool SecurityService::reloginAfterConfirm()
{
    int value = 0;
    return wholeNumberSetting(ReloginAfterConfirm, value) && value == 1;
}

bool SecurityService::isAccessDeniedNeedLogin()
{
    const QVariant value = getSecurityLogConfigVar(AccessDeniedNeedsLogin);
    return value.isValid() && truthValue(value);
}

bool SecurityService::inputPasswordWithNumInput()
{
    const QVariant value = getSecurityLogConfigVar(PasswordWithNumericPad);
    if (!value.isValid()) {
        QSqlDatabase db = database();
        m_databaseService.insert(db, ConfigTable,
                                 {{QStringLiteral("security_field"), PasswordWithNumericPad},
                                  {QStringLiteral("value"), 0},
                                  {QStringLiteral("decs"), PasswordWithNumericPadDescription}});
        // The answer does not depend on the insert: if that failed, the next call finds the
        // setting missing and tries again.
        return false;
    }
    return truthValue(value);
}

void SecurityService::updateSecurityConfig(QString security_field, const QVariant &var)
{
    QSqlDatabase db = database();
    m_databaseService.update(db, ConfigTable, {{QStringLiteral("value"), var}},
                             {{QStringLiteral("security_field"), security_field}});
}

// Users and groups

QStringList SecurityService::splitGroups(const QString &groupText)
{
    // Splitting an empty text would give a list with one empty name, and a user without groups
    // would seem to have one. "A/B" gives A and B.
    if (groupText.isEmpty())
        return {};
    return groupText.split(QLatin1Char('/'));
}

bool SecurityService::isGroupExist(QString groupName)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE groupname = ?").arg(GroupsTable));
    query.addBindValue(groupName);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

QStringList SecurityService::getGroupList(QString userid)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT groupname FROM %1 WHERE userid = ?").arg(UsersTable));
    query.addBindValue(userid);
    // An unknown user, a failed query and a user without groups all look the same to the caller:
    // an empty list.
    if (!query.exec() || !query.next())
        return {};
    return splitGroups(query.value(0).toString());
}

QStringList SecurityService::getAllUserGroupNames()
{
    return columnValues(database(), QStringLiteral("groupname"), GroupsTable);
}

QStringList SecurityService::getAllUserNames()
{
    return columnValues(database(), QStringLiteral("userid"), UsersTable);
}

QString SecurityService::getUserGroupNames()
{
    // Nobody logged in means no groups, without a query. Otherwise the table is read on each call
    // instead of keeping the groups from the login, so the next access decision sees a changed
    // group text.
    if (m_userID.isEmpty())
        return QString();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT groupname FROM %1 WHERE userid = ?").arg(UsersTable));
    query.addBindValue(m_userID);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QStringList SecurityService::getUserGroupNameList()
{
    return splitGroups(getUserGroupNames());
}

// Called with the result of a write that has already run. Success refreshes the user table model;
// failure leaves it as it was and logs the operation's name with the database error.
bool SecurityService::userOperationDone(bool ok, const char *operation)
{
    if (!ok)
        qDebug().noquote() << "SecurityService:" << operation << "failed:" << m_databaseService.errorText;
    else
        UserSecurityTableSourceModelDataChange();
    return ok;
}

void SecurityService::insertUserData(QString userid, QString password, QString groupNames, bool hiddenUserID)
{
    QSqlDatabase db = database();
    // The group text is the "/"-joined form that splitGroups takes apart. A hidden value of 1
    // keeps the id out of getLoginUserNames.
    userOperationDone(m_databaseService.insert(db, UsersTable,
                                               {{QStringLiteral("userid"), userid},
                                                {QStringLiteral("password"), PasswordDigest::make(password)},
                                                {QStringLiteral("groupname"), groupNames},
                                                {QStringLiteral("hidden"), hiddenUserID ? 1 : 0}}),
                      "insertUserData");
}

void SecurityService::updateUserData(QString userid, QString password, QString groupNames, bool hiddenUserID)
{
    Columns columns{{QStringLiteral("groupname"), groupNames}, {QStringLiteral("hidden"), hiddenUserID ? 1 : 0}};
    if (!password.isEmpty())
        columns.insert(QStringLiteral("password"), PasswordDigest::make(password));
    QSqlDatabase db = database();
    // The write has to come before setUserID below, which reads the groups back from the table.
    const bool updated = userOperationDone(
        m_databaseService.update(db, UsersTable, columns, {{QStringLiteral("userid"), userid}}), "updateUserData");
    // The user logged in has the rights of the new groups at once.
    if (updated && userid == m_userID)
        setUserID(m_userID);
}

void SecurityService::removeUserData(QString userid)
{
    QSqlDatabase db = database();
    userOperationDone(m_databaseService.deleteFrom(db, UsersTable, {{QStringLiteral("userid"), userid}}),
                      "removeUserData");
}

// Expects the clear password and makes the digest itself; given a digest, it would store the
// digest of a digest.
bool SecurityService::modifyPSW(const QString &userid, const QString &password)
{
    QSqlDatabase db = database();
    return userOperationDone(m_databaseService.update(db, UsersTable,
                                                      {{QStringLiteral("password"), PasswordDigest::make(password)}},
                                                      {{QStringLiteral("userid"), userid}}),
                             "modifyPSW");
}

bool SecurityService::modifyAuthority(const QString &userid, const QString &groupName)
{
    // The name is compared as a whole, so "A/B" is refused unless one group is called exactly
    // that. Nothing has been written when this returns false.
    if (!getAllUserGroupNames().contains(groupName) || leavesNoUserAdministrator(userid, groupName))
        return false;
    QSqlDatabase db = database();
    return userOperationDone(m_databaseService.update(db, UsersTable, {{QStringLiteral("groupname"), groupName}},
                                                      {{QStringLiteral("userid"), userid}}),
                             "modifyAuthority");
}

SecurityService::PasswordCheck SecurityService::checkPassword(const QString &userid, const QString &password)
{
    // Comes before the query and the comparison. A check refused here is not recorded as a
    // failure.
    if (m_throttle.remainingWait() > 0)
        return TooManyAttempts;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT password FROM %1 WHERE userid = ?").arg(UsersTable));
    query.addBindValue(userid);
    if (!query.exec() || !query.next()) {
        // An unknown id counts as a failure as well, so trying out ids is slowed like trying out
        // passwords.
        m_throttle.recordFailure();
        return NoSuchUser;
    }
    const QString stored = query.value(0).toString();
    // Ends the SELECT before modifyPSW may write to the same table; in SQLite an unfinished read
    // keeps its lock.
    query.finish();
    if (!PasswordDigest::matches(password, stored)) {
        m_throttle.recordFailure();
        return WrongPassword;
    }
    m_throttle.recordSuccess();
    // Only after a match is the given password known to be the right one to store. The result of
    // modifyPSW is not looked at: if the rewrite fails, the login still counts and the next one
    // tries again.
    if (!PasswordDigest::isDigest(stored))
        modifyPSW(userid, password);
    return PasswordMatches;
}

QStringList SecurityService::getLoginUserNames()
{
    QStringList names;
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("SELECT userid, hidden FROM %1").arg(UsersTable))) {
        while (query.next()) {
            // Only 1 hides a user; a NULL in the column reads as 0, and the id is listed.
            if (query.value(1).toInt() != 1)
                names.append(query.value(0).toString());
        }
    }
    return names;
}

void SecurityService::insertGroupData(QString groupName, QString groupDesc)
{
    QSqlDatabase db = database();
    m_databaseService.insert(db, GroupsTable,
                             {{QStringLiteral("groupname"), groupName}, {QStringLiteral("description"), groupDesc}});
}

bool SecurityService::removeGroupData(QString groupName)
{
    if (groupName == userAdministrationGroup())
        return false;
    QSqlDatabase db = database();
    return m_databaseService.deleteFrom(db, GroupsTable, {{QStringLiteral("groupname"), groupName}});
}

// Models

QSqlQueryModel *SecurityService::getSecurityGroupModel()
{
    return fullQueryModel(database(), GroupsTable);
}

QSqlQueryModel *SecurityService::getSecurityUserModel()
{
    return fullQueryModel(database(), UsersTable);
}

UserSecurityTableSourceModel *SecurityService::getUserSecurityTableSourceModel()
{
    // Fetched and filled on first use. The service only keeps the pointer and does not delete the
    // model.
    if (!m_userTableModel) {
        m_userTableModel = UserSecurityTableSourceModel::instance();
        UserSecurityTableSourceModelDataChange();
    }
    return m_userTableModel;
}

void SecurityService::UserSecurityTableSourceModelDataChange()
{
    // Until the model has been asked for there is nothing to refresh, and user changes cost no
    // extra query.
    if (!m_userTableModel)
        return;
    std::unique_ptr<QSqlQueryModel> users(getSecurityUserModel());
    // The table model must be given the new query model before the next line, which destroys the
    // old one; the other way round it would hold a deleted model in between.
    m_userTableModel->setQSqlQueryModel(users.get());
    m_userQueryModel = std::move(users);
}

// Customized words

void SecurityService::initCustomizedWordsTable()
{
    m_customizedWords.loadDefaults();
}

void SecurityService::loadCustomizedWords()
{
    // With nothing saved yet, applySaved gets an empty byte array.
    m_customizedWords.applySaved(getSecurityLogConfigVar(SystemWords).toByteArray());
}

void SecurityService::updateCustomizedWords()
{
    // The modify and set methods below change m_customizedWords only; the words reach the settings
    // table through this call.
    updateSecurityConfig(SystemWords, m_customizedWords.saved());
}

QString SecurityService::customizedWord(const QString &key) const
{
    return m_customizedWords.word(key);
}

void SecurityService::modifyCustomizedWords(const QString &key, const QString &text, int language)
{
    m_customizedWords.modify(key, text, language);
}

void SecurityService::modifyCustomizedWords(const QString &key, const I18nStringLite &word)
{
    m_customizedWords.modify(key, word);
}

void SecurityService::modifyCustomizedWords(const QMap<QString, I18nStringLite> &words)
{
    m_customizedWords.modify(words);
}

QVector<int> SecurityService::I18nStringLiteIds() const
{
    return m_customizedWords.ids();
}

I18nStringLite SecurityService::i18nStringLite(int id) const
{
    return m_customizedWords.byId(id);
}

void SecurityService::setI18nStringLite(int id, int language, QString &text)
{
    m_customizedWords.setText(id, language, text);
}

QVector<int> SecurityService::i18nStringIds() const
{
    return m_customizedWords.ids();
}

I18nString SecurityService::i18nString(int id) const
{
    I18nString string;
    if (!m_customizedWords.ids().contains(id))
        return string;
    const I18nStringLite word = m_customizedWords.byId(id);
    string.setId(id);
    // Copies slot by slot, so each text keeps its language number in the full string.
    for (int slot = 0; slot < I18nString::Slots; ++slot)
        string.setString(slot, word.string(slot));
    return string;
}

void SecurityService::setI18nString(int id, int language, QString &text)
{
    // Valid numbers run from 0 to Slots - 1 and others are ignored here, whereas setI18nStringLite
    // hands the language on as it is.
    if (language >= 0 && language < I18nString::Slots)
        m_customizedWords.setText(id, language, text);
}

// Popups

void SecurityService::addZQDiaolg(QWidget *dialog)
{
    QWidget *popup = nullptr;
    // False when there is no controller, or when it has no invokable method of this name and these
    // parameter types. The returned popup needs a direct call, which AutoConnection makes within
    // one thread; a queued call cannot return a value.
    const bool called = m_screenController
                        && QMetaObject::invokeMethod(m_screenController, "addZQDiaolg", Qt::AutoConnection,
                                                     Q_RETURN_ARG(QWidget *, popup), Q_ARG(QWidget *, dialog),
                                                     Q_ARG(QPoint, QPoint(0, 0)), Q_ARG(bool, false));
    if (!called) {
        MessageBoxHook::information(nullptr, QString(),
                                    QStringLiteral("The function \"void SecurityService::addZQDiaolg(QWidget*)\" meet "
                                                   "some problem in the file \"securitylogservice/securitylogservice\" "
                                                   "at line number 456"));
        return;
    }
    // The controller was reached but made no popup, so there is nothing to title or centre. The
    // dialog is not deleted here; showLoginDialog does that itself when no parent was set.
    if (!popup)
        return;
    popup->setWindowTitle(dialog->windowTitle());
    popup->setWindowIcon(dialog->windowIcon());
    updatePosition(popup);
}

void SecurityService::updatePosition(QWidget *popup)
{
    if (!popup || !popup->parentWidget())
        return;
    // Half of the free space goes on each side: a 320 by 150 popup in an 800 by 480 parent leaves
    // 480 by 330 and moves to (240, 165). A popup larger than its parent gets a negative position
    // and overhangs on both sides.
    const QSize free = popup->parentWidget()->size() - popup->size();
    popup->move(qRound(free.width() / 2.0), qRound(free.height() / 2.0));
}
