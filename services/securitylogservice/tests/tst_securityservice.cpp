/*
 * Tests the security service on SQLite project databases: the tables and settings it creates or
 * completes, its users, groups and passwords, and the popups it places. A database test opens the
 * connection first and then makes the service with the key of that connection. Many checks go
 * round the service, with db.sqlite reading or changing the tables directly and giving rows as
 * lines with | between the columns. Where several password checks fail in a row, the fixture's
 * clock is moved on between them.
 */
#include "securityservice.h"

#include "fixtureproject.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"
#include "passworddigest.h"
#include "projectdatabase.h"
#include "setclock.h"
#include "tempappdir.h"
#include "testhost.h"
#include "usersecuritytablesourcemodel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QSqlQueryModel>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Each statement ends with a semicolon because the layouts further down join them into one script.
// The users table has no hidden column, and the settings lack the confirmation, the relogin and
// the system words.
const char OlderConfigTable[] = "CREATE TABLE security_config (security_field CLOB, value CLOB, decs TEXT);";
const char OlderGroupsTable[] = "CREATE TABLE security_groups (id INTEGER PRIMARY KEY, groupname CLOB, description TEXT);";
const char OlderUsersTable[] = "CREATE TABLE security_users (userid CLOB PRIMARY KEY, password CLOB, groupname CLOB);";
// The 5 minutes differ from the 10 of a new database, so an overwritten setting shows up in the
// upgrade test.
const char FirstSettings[] =
    "INSERT INTO security_config VALUES ('MiniuteToAutoLogout', '5', 'Auto logout');"
    "INSERT INTO security_config VALUES ('IsAccessDeniedNeedLogin', 'true', '');"
    "INSERT INTO security_config VALUES ('SecondForLoginTimeout', '30', '');"
    "INSERT INTO security_config VALUES ('InputPasswordWithNumInput', '0', '');";

// For comparisons that must not depend on the order in which the service gives user names.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class SecurityServiceTest : public ::testing::Test
{
protected:
    // The service looks for its connection when it is made, so the database has to be open before
    // a test constructs one. If this assertion fails, the test body does not run.
    void SetUp() override { ASSERT_TRUE(db.open()); }

    // Ordered by rowid, which follows the order of insertion here, so the expected text also fixes
    // the order in which the service adds its settings.
    QString settings() { return db.sqlite("SELECT security_field, value, decs FROM security_config ORDER BY rowid;"); }

    ProjectDatabase db;
    // Failed checks slow the next ones down: tests move past the wait.
    SetClock clock;
};

TEST_F(SecurityServiceTest, ANewDatabaseGetsTheThreeTablesAndTheSevenSettings)
{
    // The constructor does the whole setup: the tables and settings are there before any method is
    // called.
    SecurityService service(nullptr, db.key());
    EXPECT_EQ(db.sqlite("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"),
              "security_config\nsecurity_groups\nsecurity_users");
    EXPECT_EQ(settings(),
              "MiniuteToAutoLogout|10|Auto logout after n miniutes without user input.\n"
              "IsAccessDeniedNeedLogin|true|If user do not meet the permissions, will the system show the login "
              "dialog?\n"
              "SecondForLoginTimeout|30|If there is a mechanism for login time out, how many seconds it will hide "
              "the login dialog? \n"
              "ConfirmAfterAutoLogout|0|\n"
              "ReloginAfterConfirm|0|\n"
              "InputPasswordWithNumInput|0|Did the user input password with numerical panel?\n"
              "system_words||");
    // Even a number is stored as text. The getters turn it into milliseconds: 10 * 60000 = 600000
    // and 30 * 1000 = 30000.
    EXPECT_EQ(db.sqlite("SELECT typeof(value) FROM security_config WHERE security_field = 'MiniuteToAutoLogout';"),
              "text");
    EXPECT_EQ(service.miniuteToAutoLogout(), 600000);
    EXPECT_EQ(service.secondForLoginTimeout(), 30000);
    EXPECT_TRUE(service.isAccessDeniedNeedLogin());
}

// The file holds every user's password digest: whatever mode it came
// with, only the runtime's user may read it once the service has it.
TEST_F(SecurityServiceTest, TheDatabaseIsReadableByItsOwnerAlone)
{
    // The file starts out readable by the group and others, so the service has to take these
    // rights away itself.
    ASSERT_TRUE(QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SecurityService service(nullptr, db.key());
    // The write shows that the service still works with the narrower rights, which are checked
    // only after it.
    service.insertUserData("op", "1234", "Operators", false);
    EXPECT_EQ(db.sqlite("SELECT userid FROM security_users;"), "op");
    // Qt reports the rights of the owner and of the current user separately. The test's user owns
    // the file, so both pairs are set.
    EXPECT_EQ(QFile::permissions(db.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// An incomplete database as a script. The name goes into the test's name and into failure output.
struct OlderLayout
{
    const char *name;
    QString statements;
};

// GoogleTest finds this through the namespace of its argument. Without it a failure would print
// the parameter as raw bytes.
void PrintTo(const OlderLayout &layout, std::ostream *out)
{
    *out << layout.name;
}

class SecurityUpgradeTest : public SecurityServiceTest, public ::testing::WithParamInterface<OlderLayout>
{
};

TEST_P(SecurityUpgradeTest, AnOlderDatabaseGainsWhatItLacksOnceAndKeepsItsData)
{
    // The insert names its columns, so it would fit a users table with a hidden column as well as
    // one without.
    db.sqlite(GetParam().statements + "INSERT INTO security_users (userid, password, groupname) "
                                      "VALUES ('op', 'secret', 'Operators');");
    // The first start adds what is missing. The second must find it and add nothing, which the
    // counts of 1 show.
    for (int start = 0; start < 2; ++start) {
        SecurityService service(nullptr, db.key());
        EXPECT_EQ(db.sqlite("SELECT security_field, count(*) FROM security_config GROUP BY security_field "
                            "ORDER BY security_field;"),
                  "ConfirmAfterAutoLogout|1\nInputPasswordWithNumInput|1\nIsAccessDeniedNeedLogin|1\n"
                  "MiniuteToAutoLogout|1\nReloginAfterConfirm|1\nSecondForLoginTimeout|1\nsystem_words|1")
            << "start " << start;
        // A user stored without the hidden column gets 0, that is, not hidden.
        EXPECT_EQ(db.sqlite("SELECT userid, groupname, hidden FROM security_users;"), "op|Operators|0");
        EXPECT_EQ(service.miniuteToAutoLogout(), 300000) << "the project's own setting stays";
        EXPECT_FALSE(service.confirmAfterAutoLogout());
        EXPECT_EQ(service.getAllUserNames(), QStringList{"op"});
    }
    EXPECT_EQ(db.sqlite("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"),
              "security_config\nsecurity_groups\nsecurity_users");
}

// Each of the first three layouts lacks less than the one before; the last lacks the groups table
// as well. Every sum begins with a QString because + cannot join two character arrays. The names
// become part of test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SecurityUpgradeTest,
    ::testing::Values(
        OlderLayout{"NoConfirmationNoWordsNoHidden",
                    QString(OlderConfigTable) + OlderGroupsTable + OlderUsersTable + FirstSettings},
        OlderLayout{"NoWordsNoHidden",
                    QString(OlderConfigTable) + OlderGroupsTable + OlderUsersTable + FirstSettings
                        + "INSERT INTO security_config VALUES ('ConfirmAfterAutoLogout', '0', '');"
                          "INSERT INTO security_config VALUES ('ReloginAfterConfirm', '0', '');"},
        OlderLayout{"NoHidden", QString(OlderConfigTable) + OlderGroupsTable + OlderUsersTable + FirstSettings
                                    + "INSERT INTO security_config VALUES ('ConfirmAfterAutoLogout', '0', '');"
                                      "INSERT INTO security_config VALUES ('ReloginAfterConfirm', '0', '');"
                                      "INSERT INTO security_config VALUES ('system_words', '', '');"},
        OlderLayout{"NoGroupTable", QString(OlderConfigTable) + OlderUsersTable + FirstSettings}),
    [](const ::testing::TestParamInfo<OlderLayout> &info) { return std::string(info.param.name); });

// One setting to change and what all four getters must give afterwards, so a change that affects
// another setting is noticed.
struct SettingCase
{
    const char *field;
    const char *value;
    int minutes;
    int seconds;
    bool confirm;
    bool accessDeniedNeedsLogin;
};

TEST_F(SecurityServiceTest, SettingsReadAsTheirWholeNumbersOrTruthValues)
{
    // Minutes and seconds must be whole numbers: -1 gives -60000, while 1.5, ten and an empty text
    // give 0. The confirmation is on for 1 but not for 2 or true. The access setting is off for 0,
    // for an empty text and for false in any mix of capitals, and on for another text such as yes.
    const SettingCase cases[] = {
        {"MiniuteToAutoLogout", "10", 600000, 30000, false, true},
        {"MiniuteToAutoLogout", "-1", -60000, 30000, false, true},
        {"MiniuteToAutoLogout", "1.5", 0, 30000, false, true},
        {"MiniuteToAutoLogout", "ten", 0, 30000, false, true},
        {"SecondForLoginTimeout", "45", 600000, 45000, false, true},
        {"SecondForLoginTimeout", "", 600000, 0, false, true},
        {"ConfirmAfterAutoLogout", "1", 600000, 30000, true, true},
        {"ConfirmAfterAutoLogout", "2", 600000, 30000, false, true},
        {"ConfirmAfterAutoLogout", "true", 600000, 30000, false, true},
        {"IsAccessDeniedNeedLogin", "0", 600000, 30000, false, false},
        {"IsAccessDeniedNeedLogin", "FaLsE", 600000, 30000, false, false},
        {"IsAccessDeniedNeedLogin", "", 600000, 30000, false, false},
        {"IsAccessDeniedNeedLogin", "yes", 600000, 30000, false, true},
    };
    SecurityService service(nullptr, db.key());
    for (const SettingCase &c : cases) {
        // One service runs through all the cases, so the four values are put back before the
        // case's own value is written.
        service.updateSecurityConfig("MiniuteToAutoLogout", "10");
        service.updateSecurityConfig("SecondForLoginTimeout", "30");
        service.updateSecurityConfig("ConfirmAfterAutoLogout", 0);
        service.updateSecurityConfig("IsAccessDeniedNeedLogin", "true");
        service.updateSecurityConfig(c.field, c.value);
        EXPECT_EQ(service.miniuteToAutoLogout(), c.minutes) << c.field << "=" << c.value;
        EXPECT_EQ(service.secondForLoginTimeout(), c.seconds) << c.field << "=" << c.value;
        EXPECT_EQ(service.confirmAfterAutoLogout(), c.confirm) << c.field << "=" << c.value;
        EXPECT_EQ(service.isAccessDeniedNeedLogin(), c.accessDeniedNeedsLogin) << c.field << "=" << c.value;
    }
}

TEST_F(SecurityServiceTest, AMissingSettingReadsAsOffAndOnlyTheNumericPadSettingIsAdded)
{
    SecurityService service(nullptr, db.key());
    // Deleted after the constructor has run, since it would put the missing rows back.
    db.sqlite("DELETE FROM security_config WHERE security_field IN ('IsAccessDeniedNeedLogin', "
              "'InputPasswordWithNumInput', 'MiniuteToAutoLogout');");
    EXPECT_FALSE(service.isAccessDeniedNeedLogin());
    EXPECT_EQ(service.miniuteToAutoLogout(), 0);
    // Reading this setting also writes it: the getter adds the row with 0, which the query below
    // finds, while the other two rows stay missing.
    EXPECT_FALSE(service.inputPasswordWithNumInput());
    EXPECT_EQ(db.sqlite("SELECT security_field, value FROM security_config WHERE security_field IN "
                        "('IsAccessDeniedNeedLogin', 'InputPasswordWithNumInput', 'MiniuteToAutoLogout');"),
              "InputPasswordWithNumInput|0");
    service.updateSecurityConfig("InputPasswordWithNumInput", "true");
    EXPECT_TRUE(service.inputPasswordWithNumInput());
}

TEST_F(SecurityServiceTest, UsersAreAddedChangedAndRemovedWithTheirGroupsAndHiddenFlag)
{
    SecurityService service(nullptr, db.key());
    service.insertUserData("op", "1234", "Operators", false);
    service.insertUserData("admin", "admin!", "Operators/Admins", true);
    // A user's groups are one text with slashes between the names. A//B keeps the empty name in
    // the middle, yet an empty text gives no groups at all rather than one empty name.
    service.insertUserData("odd", "x", "A//B", false);
    service.insertUserData("none", "x", "", false);
    EXPECT_EQ(sorted(service.getAllUserNames()), (QStringList{"admin", "none", "odd", "op"}));
    EXPECT_EQ(db.sqlite("SELECT userid, groupname, hidden FROM security_users ORDER BY rowid;"),
              "op|Operators|0\nadmin|Operators/Admins|1\nodd|A//B|0\nnone||0");

    EXPECT_EQ(service.getGroupList("op"), QStringList{"Operators"});
    EXPECT_EQ(service.getGroupList("admin"), (QStringList{"Operators", "Admins"}));
    EXPECT_EQ(service.getGroupList("odd"), (QStringList{"A", "", "B"}));
    EXPECT_TRUE(service.getGroupList("none").isEmpty());
    // An unknown user gives the same empty list as a user without groups, so the list cannot tell
    // them apart.
    EXPECT_TRUE(service.getGroupList("nobody").isEmpty());

    // A second insert with an ID in use adds no row; changing a user takes updateUserData.
    service.insertUserData("op", "again", "Admins", false);
    EXPECT_EQ(db.sqlite("SELECT count(*) FROM security_users WHERE userid = 'op';"), "1") << "ids are unique";

    // Replaces the password, the groups and the hidden flag in one call, and the old password
    // stops working.
    service.updateUserData("op", "5678", "Admins", true);
    EXPECT_EQ(db.sqlite("SELECT groupname, hidden FROM security_users WHERE userid = 'op';"), "Admins|1");
    EXPECT_EQ(service.checkPassword("op", "5678"), SecurityService::PasswordMatches);
    EXPECT_EQ(service.checkPassword("op", "1234"), SecurityService::WrongPassword);

    service.removeUserData("odd");
    EXPECT_EQ(sorted(service.getAllUserNames()), (QStringList{"admin", "none", "op"}));
}

TEST_F(SecurityServiceTest, PasswordsAreStoredAsSaltedDigestsAndCheckedAgainstThem)
{
    SecurityService service(nullptr, db.key());
    service.insertUserData("op", "1234", "Operators", false);
    // Both users get the same password, so equal digests would mean that no salt went into them.
    service.insertUserData("op2", "1234", "Operators", false);
    const QStringList stored = db.sqlite("SELECT password FROM security_users ORDER BY rowid;").split('\n');
    ASSERT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored.at(0).startsWith("pbkdf2-sha256$")) << stored.at(0).toStdString();
    EXPECT_NE(stored.at(0), stored.at(1)) << "each digest has its own salt";
    // Searches the raw file, where a clear copy outside the users table would show too.
    EXPECT_FALSE(db.fileBytes().contains("1234"));

    struct Case
    {
        const char *user;
        const char *password;
        SecurityService::PasswordCheck result;
    };
    // IDs are compared with case: OP is no user although op is one. An empty password counts as a
    // wrong one.
    const Case cases[] = {
        {"op", "1234", SecurityService::PasswordMatches},
        {"op", "12345", SecurityService::WrongPassword},
        {"op", "", SecurityService::WrongPassword},
        {"OP", "1234", SecurityService::NoSuchUser},
        {"nobody", "1234", SecurityService::NoSuchUser},
    };
    for (const Case &c : cases) {
        // Time moves on before each check, so a result comes from the pair tested and not from the
        // failures before it.
        clock.advance(60000);
        EXPECT_EQ(service.checkPassword(c.user, c.password), c.result) << c.user << " " << c.password;
    }

    EXPECT_TRUE(service.modifyPSW("op", "new one"));
    clock.advance(60000);
    EXPECT_EQ(service.checkPassword("op", "new one"), SecurityService::PasswordMatches);
    EXPECT_EQ(service.checkPassword("op", "1234"), SecurityService::WrongPassword);
}

TEST_F(SecurityServiceTest, AnOlderClearPasswordIsAcceptedOnceAndLeftInTheFileOnlyAsADigest)
{
    db.sqlite(QString(OlderConfigTable) + OlderGroupsTable + OlderUsersTable + FirstSettings
              + "INSERT INTO security_users VALUES ('op', 'Cl3arText', 'Operators');");
    SecurityService service(nullptr, db.key());
    // Clear text is compared with case as well, so this differs from the stored Cl3arText.
    EXPECT_EQ(service.checkPassword("op", "cl3artext"), SecurityService::WrongPassword);
    EXPECT_EQ(db.sqlite("SELECT password FROM security_users;"), "Cl3arText") << "a failed login changes nothing";

    // The first right login swaps the clear text for a digest, so the last check of this test runs
    // against the digest.
    EXPECT_EQ(service.checkPassword("op", "Cl3arText"), SecurityService::PasswordMatches);
    const QString stored = db.sqlite("SELECT password FROM security_users;");
    EXPECT_TRUE(PasswordDigest::isDigest(stored)) << stored.toStdString();
    // SQLite can leave old content in unused parts of the file after an update, so the raw bytes
    // are searched and not just the row.
    EXPECT_FALSE(db.fileBytes().contains("Cl3arText")) << "not even in the file's free space";
    EXPECT_EQ(service.checkPassword("op", "Cl3arText"), SecurityService::PasswordMatches);
}

TEST_F(SecurityServiceTest, AUsersAuthorityChangesOnlyToAnExistingGroupAndReplacesAllOthers)
{
    SecurityService service(nullptr, db.key());
    service.insertGroupData("Operators", "run the line");
    service.insertGroupData("Admins", "everything");
    // Guests is not in the groups table: adding a user does not check the groups, while
    // modifyAuthority does.
    service.insertUserData("op", "1234", "Operators/Guests", false);

    // Group names match only with the same case, and a refusal leaves the old groups as they are.
    EXPECT_FALSE(service.modifyAuthority("op", "admins"));
    EXPECT_FALSE(service.modifyAuthority("op", "Nobody"));
    EXPECT_EQ(service.getGroupList("op"), (QStringList{"Operators", "Guests"}));
    // The new group takes the place of the whole list: Operators/Guests becomes Admins.
    EXPECT_TRUE(service.modifyAuthority("op", "Admins"));
    EXPECT_EQ(service.getGroupList("op"), QStringList{"Admins"});
}

TEST_F(SecurityServiceTest, GroupsAreAddedAndRemovedWhileUsersKeepTheName)
{
    SecurityService service(nullptr, db.key());
    service.insertGroupData("Operators", "run the line");
    service.insertGroupData("Admins", "everything");
    service.insertUserData("op", "1234", "Operators", false);
    EXPECT_EQ(service.getAllUserGroupNames(), (QStringList{"Operators", "Admins"}));
    EXPECT_TRUE(service.isGroupExist("Admins"));
    EXPECT_FALSE(service.isGroupExist("admins"));

    // Only the groups table changes. The user's row holds the group's name as text and keeps it.
    service.removeGroupData("Operators");
    EXPECT_EQ(service.getAllUserGroupNames(), QStringList{"Admins"});
    EXPECT_FALSE(service.isGroupExist("Operators"));
    EXPECT_EQ(service.getGroupList("op"), QStringList{"Operators"});
    EXPECT_EQ(db.sqlite("SELECT groupname, description FROM security_groups;"), "Admins|everything");
}

TEST_F(SecurityServiceTest, QueryModelsHoldEveryRowOfTheirTable)
{
    SecurityService service(nullptr, db.key());
    // QSqlQueryModel loads SQLite results in blocks of 255 rows, because the driver does not
    // report a result's size. With 300 rows, a model given out after its first block would come up
    // short.
    for (int i = 0; i < 300; ++i)
        service.insertGroupData(QStringLiteral("group %1").arg(i), QString());
    service.insertUserData("op", "1234", "group 1", false);
    // The caller owns the models. Declared after the service, they are destroyed before it.
    std::unique_ptr<QSqlQueryModel> groups(service.getSecurityGroupModel());
    std::unique_ptr<QSqlQueryModel> users(service.getSecurityUserModel());
    EXPECT_EQ(groups->rowCount(), 300);
    EXPECT_EQ(groups->record(299).value("groupname").toString(), "group 299");
    EXPECT_EQ(users->rowCount(), 1);
    EXPECT_EQ(users->columnCount(), 4);
}

TEST_F(SecurityServiceTest, OneServicePerProjectKeyAndEachKeepsItsOwnConnection)
{
    ProjectDatabase other(QStringLiteral("other project"));
    ASSERT_TRUE(other.open());
    SecurityService *first = SecurityService::instance(db.key());
    // The key decides which service is given: the same one for a key already in use, another one
    // for a new key.
    EXPECT_EQ(SecurityService::instance(db.key()), first);
    SecurityService *second = SecurityService::instance(other.key());
    EXPECT_NE(second, first);

    first->insertUserData("op", "1234", "", false);
    EXPECT_EQ(first->getAllUserNames(), QStringList{"op"});
    EXPECT_TRUE(second->getAllUserNames().isEmpty());

    // Neither pointer may be used after this. The services only borrow the connections, so these
    // have to stay open.
    SecurityService::drop();
    EXPECT_TRUE(db.connection().isOpen()) << "the tag database still uses the project's connection";
    EXPECT_TRUE(other.connection().isOpen());
    SecurityService::drop();
}

TEST_F(SecurityServiceTest, WithoutAnOpenConnectionEverythingReadsAsMissing)
{
    // Set up before the service, because the constructor already reports the missing connection.
    MessageCapture messages;
    SecurityService service(nullptr, QStringLiteral("no such connection"));
    EXPECT_TRUE(messages.contains("db is can not open or is invalid!"));
    // Without a database the calls still return: times give 0, the confirmation is off, the user
    // list is empty, and a password check reports an unknown user rather than a wrong password.
    EXPECT_EQ(service.miniuteToAutoLogout(), 0);
    EXPECT_EQ(service.secondForLoginTimeout(), 0);
    EXPECT_FALSE(service.confirmAfterAutoLogout());
    EXPECT_TRUE(service.getAllUserNames().isEmpty());
    EXPECT_FALSE(service.isGroupExist("Admins"));
    EXPECT_EQ(service.checkPassword("op", "1234"), SecurityService::NoSuchUser);
    // A word for which no replacement can be found comes back unchanged.
    EXPECT_EQ(service.customizedWord("OK"), "OK");
}

TEST_F(SecurityServiceTest, DirtyFlagIsSetByTheDialogsOnly)
{
    SecurityService service(nullptr, db.key());
    EXPECT_FALSE(service.isDirty());
    // Changing the data leaves the flag alone; it takes a call to setDirty.
    service.insertUserData("op", "1234", "", false);
    EXPECT_FALSE(service.isDirty());
    service.setDirty();
    EXPECT_TRUE(service.isDirty());
    service.setDirty(false);
    EXPECT_FALSE(service.isDirty());
}

TEST_F(SecurityServiceTest, APopupGoesThroughTheScreenControllerCentredAndTitled)
{
    // Declared before the service, which is given a pointer to the host's controller, and so
    // destroyed after it.
    TestHost host;
    host.controller().setPanelSize(800, 480);
    SecurityService service(nullptr, db.key());
    service.setScreenController(&host.controller());
    // On the heap because the popup gets the controller's screen as its parent, and a Qt parent
    // deletes its children.
    auto *dialog = new QWidget;
    dialog->setWindowTitle("Login");
    dialog->resize(301, 200);
    service.addZQDiaolg(dialog);
    ASSERT_EQ(host.controller().lastPopup(), dialog);
    EXPECT_EQ(dialog->parentWidget(), host.controller().screen());
    EXPECT_EQ(dialog->pos(), QPoint(250, 140)) << "(800 - 301) / 2 rounds half up";
    EXPECT_EQ(host.controller().lastPopup()->windowTitle(), "Login");
}

TEST_F(SecurityServiceTest, WithoutAScreenControllerAPopupIsReportedAndNotShown)
{
    // The recorder's list outlives a single test, so requests from earlier ones are cleared before
    // counting.
    MessageBoxRecorder::clear();
    SecurityService service(nullptr, db.key());
    // On the stack, since without a controller nobody takes the dialog over.
    QWidget dialog;
    service.addZQDiaolg(&dialog);
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    // The text is compared whole, so a change to the function's signature, the path or the line
    // number in the message fails here.
    EXPECT_EQ(MessageBoxRecorder::requests().first().text,
              "The function \"void SecurityService::addZQDiaolg(QWidget*)\" meet some problem in the file "
              "\"securitylogservice/securitylogservice\" at line number 456");
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SecurityServiceFixture, UsersGroupsAndSettingsOfAFixtureProjectAreTheServices)
{
    TempAppDir app;
    // Settings may be given as numbers or as text, and a group's description and a user's hidden
    // flag may be left out.
    const QJsonObject description = QJsonDocument::fromJson(R"({"security": {
        "groups": [{"name": "Operators", "description": "run the line"}, {"name": "Admins"}],
        "users": [{"id": "op", "password": "1111", "groups": "Operators"},
                  {"id": "root", "password": "r00t", "groups": "Operators/Admins", "hidden": true}],
        "settings": {"MiniuteToAutoLogout": 2, "ConfirmAfterAutoLogout": "1"}}})")
                                        .object();
    QString error;
    ASSERT_TRUE(FixtureProject::build(description, app.path(), &error)) << error.toStdString();
    // The connection's name is the key that the service is made with below.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture project");
    db.setDatabaseName(FixtureProject::projectDatabasePath(app.path()));
    ASSERT_TRUE(db.open());
    {
        // The inner block destroys the service before its connection is removed.
        SecurityService service(nullptr, "fixture project");
        EXPECT_EQ(service.getAllUserGroupNames(), (QStringList{"Operators", "Admins"}));
        EXPECT_EQ(service.getGroupList("root"), (QStringList{"Operators", "Admins"}));
        EXPECT_EQ(service.checkPassword("op", "1111"), SecurityService::PasswordMatches);
        EXPECT_EQ(service.checkPassword("root", "1111"), SecurityService::WrongPassword);
        EXPECT_EQ(service.miniuteToAutoLogout(), 120000);
        EXPECT_TRUE(service.confirmAfterAutoLogout());
        // Row 1 is root, the second user, and column 3 is the hidden flag.
        EXPECT_EQ(service.getUserSecurityTableSourceModel()->dataAt(1, 3), "1");
    }
    // A connection must not be removed while a QSqlDatabase still refers to it, so the handle is
    // emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("fixture project");
}

TEST(SecurityServicePosition, APopupIsCentredInItsParentAndAnOrphanStays)
{
    // No database is needed, as updatePosition is static and works from the sizes of the widget
    // and its parent. Across, (240 - 100) / 2 gives 70; down, (320 - 99) / 2 gives 110.5.
    QWidget parent;
    parent.resize(240, 320);
    QWidget child(&parent);
    child.resize(100, 99);
    SecurityService::updatePosition(&child);
    EXPECT_EQ(child.pos(), QPoint(70, 111)) << "110.5 rounds up";
    QWidget orphan;
    // Without a parent there is nothing to centre in, so the position stays. A null widget is
    // accepted and ignored.
    orphan.move(3, 4);
    SecurityService::updatePosition(&orphan);
    SecurityService::updatePosition(nullptr);
    EXPECT_EQ(orphan.pos(), QPoint(3, 4));
}

} // namespace
