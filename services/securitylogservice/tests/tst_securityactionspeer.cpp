// The security actions as a PLC drives them: the libmodbus test slave holds
// the user ids, passwords, group names and user numbers in its registers
// (as a PLC program would write them), the actions go down the action
// router to the security service, read those registers through a real
// Modbus TCP link and leave their result code in the slave's result register.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "kactionrouter.h"
#include "modbustestslave.h"
#include "securityservice.h"
#include "setclock.h"
#include "tagsystem.h"
#include "testhost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Tag ids. An action gets these as its parameters and looks up the text or number behind each one,
// so an id stands for a place to read or write and not for a value.
constexpr int UserTag = 900;
constexpr int PasswordTag = 901;
constexpr int NewPassword1Tag = 902;
constexpr int NewPassword2Tag = 903;
constexpr int GroupTag = 904;
constexpr int ResultTag = 905;
constexpr int UserNumberTag = 906;
constexpr int InternalResultTag = 907;

// Register offsets (HR<n> is offset n - 1) of the tags above.
constexpr int UserRegister = 899;
constexpr int PasswordRegister = 909;
constexpr int NewPassword1Register = 919;
constexpr int NewPassword2Register = 929;
constexpr int GroupRegister = 939;
constexpr int ResultRegister = 959;
constexpr int UserNumberRegister = 960;
// Eight registers of two bytes hold the 16 characters the text tags are declared with. The text
// offsets are ten apart, so the user's text ends at offset 906 and the password's begins at 909; a
// longer block would need wider spacing.
constexpr int TextRegisters = 8;

QJsonObject tag(int id, int link, int type, const QString &address, int length = 1)
{
    return {{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", link}, {"type", type},
            {"address", address}, {"scale", length}};
}

// The whole project as JSON: link 1 is internal memory, link 2 the slave. The port is a parameter
// because it is known only after the slave has started.
QJsonObject project(quint16 port)
{
    const QJsonArray links{
        QJsonObject{{"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"},
                    {"model", "Internal Memory"}},
        QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}}};
    const QJsonArray nodes{
        QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}, {"default", 1}, {"timeout", 1000}},
        QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}}};
    constexpr int Text = 8;
    constexpr int Word = 4;
    // The addresses are written out here and count from one, so they have to move together with
    // the offsets above: HR940 is GroupRegister 939.
    const QJsonArray tags{tag(UserTag, 2, Text, "HR900", 16),         tag(PasswordTag, 2, Text, "HR910", 16),
                          tag(NewPassword1Tag, 2, Text, "HR920", 16), tag(NewPassword2Tag, 2, Text, "HR930", 16),
                          tag(GroupTag, 2, Text, "HR940", 16),        tag(ResultTag, 2, Word, "HR960"),
                          tag(UserNumberTag, 2, Word, "HR961"),      tag(InternalResultTag, 1, Word, "@50")};
    // The tests lean on this set: ghost is hidden and stands between the two visible users,
    // operator is in one group, and admin alone is in Administrators.
    const QJsonObject security{
        {"groups", QJsonArray{QJsonObject{{"name", "Operators"}}, QJsonObject{{"name", "Administrators"}}}},
        {"users", QJsonArray{QJsonObject{{"id", "operator"}, {"password", "1111"}, {"groups", "Operators"}},
                             QJsonObject{{"id", "ghost"}, {"password", "g0"}, {"groups", "Operators"},
                                         {"hidden", true}},
                             QJsonObject{{"id", "admin"}, {"password", "admin"},
                                         {"groups", "Operators/Administrators"}}}}};
    const QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    return {{"links", links}, {"nodes", nodes}, {"tags", tags}, {"security", security}, {"settings", settings}};
}

// A slave, a controller with a real link to it, and the security service behind an action router,
// set up anew for each test so that changed passwords and groups do not carry over.
class SecurityActionsPeer : public ::testing::Test
{
protected:
    // The order matters: the slave's port goes into the project, the project's variables into the
    // controller, and the service gets the communicators only after the drivers have been set up.
    // A fatal failure here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        controllerProject = std::make_unique<ControllerProject>(project(slave.port()),
                                                                QStringList{QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("internal")});
        ASSERT_TRUE(controllerProject->isValid()) << qPrintable(controllerProject->error());
        controller.setSystemVariable(controllerProject->systemVariable());
        controller.initCommunicationDriver();
        controller.startSession();
        security = SecurityService::instance(QString::number(ControllerProject::ProjectAddress));
        security->setScreenController(&host.controller());
        security->setCommunicatorInterfaces(controller.getCommunicatorMap());
        router.addProcessor(security);
    }
    // Runs before the members below are destroyed, so the service goes while the controller and
    // host it was given still exist.
    void TearDown() override { SecurityService::drop(); }

    // The PLC's side: what it leaves in the registers before it asks.
    void plcWrites(int offset, const QByteArray &text) { ASSERT_TRUE(slave.writeText(offset, text, TextRegisters)); }
    void plcWrites(int offset, quint16 value) { ASSERT_TRUE(slave.writeRegister(offset, value)); }

    // Runs the action; the result register is cleared before, and its code
    // is awaited after. Far apart, so that failed checks never make the
    // next one wait.
    int run(const QString &action, const QVariantMap &parameters, int resultRegister = ResultRegister)
    {
        clock.advance(60000);
        // The codes expected in these tests run from 1 to 4, so any reading other than 0xffff is
        // the new code. Without the marker two checks that both give 2 would look alike, and the
        // wait would end at once on the old 2.
        slave.writeRegister(resultRegister, 0xffff);
        router.processKAction({{QStringLiteral("000@KActionService:SecurityService:%1:0").arg(action), parameters}});
        int result = -1;
        // The outcome of the wait is not checked here: if no code arrives, the caller gets 65535,
        // which equals no expected code.
        waitUntil([&] {
            result = slave.readRegister(resultRegister);
            return result != 0xffff;
        });
        return result;
    }

    // Declared first and so destroyed last: the controller, and with it the link, is gone before
    // the slave and the project.
    ModbusTestSlave slave;
    std::unique_ptr<ControllerProject> controllerProject;
    CommunicatorController controller;
    KActionRouter router;
    TestHost host;
    SetClock clock;
    SecurityService *security = nullptr;
};

// Parameter names on the left, tag ids on the right. LoginResult names the tag to write; the
// others are read.
const QVariantMap LoginCheck{{"UserID", UserTag}, {"PassWord", PasswordTag}, {"LoginResult", ResultTag}};
const QVariantMap ModifyPassword{{"UserID", UserTag},
                                 {"PassWord", PasswordTag},
                                 {"NewPassWord1", NewPassword1Tag},
                                 {"NewPassWord2", NewPassword2Tag},
                                 {"LoginResult", ResultTag}};
// Takes no old password: the right to do this comes from the user who is logged in.
const QVariantMap ModifyPasswordAuthority{
    {"UserID", UserTag}, {"NewAuthority", GroupTag}, {"NewPassWord1", NewPassword1Tag}, {"LoginResult", ResultTag}};

TEST_F(SecurityActionsPeer, LoginCheckCodesOneTwoThreeAndLogsInOnlyOnOne)
{
    struct Case {
        QByteArray user;
        QByteArray password;
        int code;
        QString loggedIn;
    };
    // Code 3 is a wrong password, 2 an unknown or empty user, 1 a login. The login comes last
    // because nothing logs out between the cases: an earlier one would leave its user behind and
    // spoil the empty loggedIn of the failures.
    const Case cases[] = {
        {"operator", "1112", 3, ""},
        {"nobody", "1111", 2, ""},
        {"", "", 2, ""},
        {"operator", "1111", 1, "operator"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        plcWrites(UserRegister, c.user);
        plcWrites(PasswordRegister, c.password);
        EXPECT_EQ(run("LoginCheck", LoginCheck), c.code);
        EXPECT_EQ(security->getUserID(), c.loggedIn);
    }
}

TEST_F(SecurityActionsPeer, ModifyPasswordChangesOnlyWithTheOldPasswordAndTwoEqualNewOnes)
{
    struct Case {
        QByteArray oldPassword;
        QByteArray new1;
        QByteArray new2;
        int code;
        QString validPassword;
    };
    // Code 3 is a wrong old password, 4 new ones that differ or are empty, 1 the change.
    // validPassword is what must match afterwards. The change comes last, since after it 1111
    // would no longer be the old password.
    const Case cases[] = {
        {"0000", "2222", "2222", 3, "1111"},
        {"1111", "2222", "2223", 4, "1111"},
        {"1111", "", "", 4, "1111"},
        {"1111", "2222", "2222", 1, "2222"},
    };
    plcWrites(UserRegister, QByteArray("operator"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.new2.toStdString());
        security->setUserID(QString());
        plcWrites(PasswordRegister, c.oldPassword);
        plcWrites(NewPassword1Register, c.new1);
        plcWrites(NewPassword2Register, c.new2);
        EXPECT_EQ(run("ModifyPassword", ModifyPassword), c.code);
        EXPECT_EQ(security->getUserID(), c.code == 1 ? "operator" : "") << "logged in only by a change";
        EXPECT_EQ(security->checkPassword("operator", c.validPassword),
                  SecurityService::PasswordMatches);
    }
    plcWrites(UserRegister, QByteArray("nobody"));
    EXPECT_EQ(run("ModifyPassword", ModifyPassword), 2);
}

TEST_F(SecurityActionsPeer, ModifyPasswordAuthorityNeedsAUserAdministratorAndChangesAllOrNothing)
{
    auto groupsOf = [&](const QString &user) { return security->getGroupList(user).join('/'); };
    plcWrites(UserRegister, QByteArray("operator"));
    plcWrites(GroupRegister, QByteArray("Administrators"));
    plcWrites(NewPassword1Register, QByteArray("9999"));
    EXPECT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), 4) << "nobody logged in";
    // The registers stay as they are; only the logged-in user differs between these two runs.
    security->setUserID("operator");
    EXPECT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), 4) << "an operator may not";
    EXPECT_EQ(groupsOf("operator"), "Operators");

    security->setUserID("admin");
    struct Case {
        QByteArray user;
        QByteArray group;
        QByteArray password;
        int code;
        QString groups;
        QString validPassword;
    };
    // Code 2 is an unknown group or user, 3 an empty password, 1 the change. The first row shows
    // the all-or-nothing rule: 9999 would be acceptable, yet because the group is unknown the
    // password stays 1111 too. In the last row the new group replaces Operators; it is not added
    // to it. Groups and password are read from operator in every row, also where the action names
    // nobody.
    const Case cases[] = {
        {"operator", "Nobodies", "9999", 2, "Operators", "1111"},
        {"nobody", "Operators", "9999", 2, "Operators", "1111"},
        {"operator", "Administrators", "", 3, "Operators", "1111"},
        {"operator", "Administrators", "9999", 1, "Administrators", "9999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group.toStdString() + "/" + c.password.toStdString());
        plcWrites(UserRegister, c.user);
        plcWrites(GroupRegister, c.group);
        plcWrites(NewPassword1Register, c.password);
        EXPECT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), c.code);
        EXPECT_EQ(groupsOf("operator"), c.groups);
        EXPECT_EQ(security->checkPassword("operator", c.validPassword),
                  SecurityService::PasswordMatches);
    }
}

// The one user administrator cannot be moved out of that group, or nobody
// could administer the users again; once another holds it, it can.
TEST_F(SecurityActionsPeer, ModifyPasswordAuthorityKeepsTheLastUserAdministratorInTheGroup)
{
    auto groupsOf = [&](const QString &user) { return security->getGroupList(user).join('/'); };
    plcWrites(UserRegister, QByteArray("admin"));
    plcWrites(PasswordRegister, QByteArray("admin"));
    ASSERT_EQ(run("LoginCheck", LoginCheck), 1);
    plcWrites(GroupRegister, QByteArray("Operators"));
    plcWrites(NewPassword1Register, QByteArray("9999"));
    // Code 2 as for an unknown group, so the code alone does not tell the reason; the posted
    // message does.
    EXPECT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), 2);
    EXPECT_EQ(security->lastOutcome(), KActionProcessor::Outcome::Refused);
    EXPECT_EQ(groupsOf("admin"), "Operators/Administrators");
    EXPECT_EQ(security->checkPassword("admin", "admin"), SecurityService::PasswordMatches);
    const QList<TestMessageCenter::Message> posted = host.messageCenter().posted();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().text,
              "admin is the last member of Administrators: without one nobody could administer the users.");
    // The direct call is refused as well, so the rule holds below the action and not just in its
    // handling.
    EXPECT_FALSE(security->modifyAuthority("admin", "Operators"));
    EXPECT_EQ(groupsOf("admin"), "Operators/Administrators");

    // With operator as second member of Administrators the same request for admin goes through.
    // admin is logged in throughout, which both runs need.
    plcWrites(UserRegister, QByteArray("operator"));
    plcWrites(GroupRegister, QByteArray("Administrators"));
    ASSERT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), 1);
    plcWrites(UserRegister, QByteArray("admin"));
    plcWrites(GroupRegister, QByteArray("Operators"));
    EXPECT_EQ(run("ModifyPasswordAuthority", ModifyPasswordAuthority), 1);
    EXPECT_EQ(security->lastOutcome(), KActionProcessor::Outcome::Done);
    EXPECT_EQ(groupsOf("admin"), "Operators");
}

TEST_F(SecurityActionsPeer, GetUserIDByNoGivesTheVisibleUsersByNumberAndAnEmptyTextPastThem)
{
    const QVariantMap parameters{{"UserNo", UserNumberTag}, {"UserID", UserTag}};
    struct Case {
        quint16 number;
        QByteArray user;
    };
    // The hidden "ghost" between them is not counted.
    const Case cases[] = {{0, "operator"}, {1, "admin"}, {2, ""}, {0xffff, ""}};
    // Numbers count from zero: 0 gives operator, 1 skips ghost and gives admin, 2 is already past
    // the end.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // A text no case expects, so that an empty answer can be told from no answer yet.
        plcWrites(UserRegister, QByteArray("stale"));
        plcWrites(UserNumberRegister, c.number);
        // Not through run(), which waits for a code in the result register; this action has no
        // result tag.
        router.processKAction({{"000@KActionService:SecurityService:GetUserIDByNo:0", parameters}});
        QByteArray answer;
        EXPECT_TRUE(waitUntil([&] {
            answer = slave.readText(UserRegister, TextRegisters);
            return answer != "stale";
        }));
        EXPECT_EQ(answer, c.user);
    }
}

TEST_F(SecurityActionsPeer, TheResultGoesToTheLinkOfTheResultTag)
{
    plcWrites(UserRegister, QByteArray("admin"));
    plcWrites(PasswordRegister, QByteArray("admin"));
    QVariantMap parameters = LoginCheck;
    parameters.insert("LoginResult", InternalResultTag);
    // Not through run() either: the code goes to internal memory and does not reach the register
    // that run() watches.
    router.processKAction({{"000@KActionService:SecurityService:LoginCheck:0", parameters}});
    CommunicatorInterface *internal = controller.getCommunicatorInterface(1);
    ASSERT_NE(internal, nullptr);
    QVariant result;
    EXPECT_TRUE(waitUntil([&] {
        // The raw bytes come from the internal link's own communicator and TagSystem turns them
        // into a number; a 1 there shows that the result followed its tag, while user and password
        // were still read over link 2.
        TagSystem::instance()->byteArray2Var(InternalResultTag, internal->read(tagCommand(InternalResultTag), true),
                                             result);
        return result.toInt() == 1;
    }));
    EXPECT_EQ(security->getUserID(), "admin");
}

TEST_F(SecurityActionsPeer, UnknownActionsAndMissingTagsChangeNothing)
{
    EXPECT_TRUE(security->isSupportKAction("GetUserIDByNo"));
    EXPECT_EQ(security->supportedKActionList(),
              QStringList({"Login", "Logout", "EditUsers", "LoginCheck", "ModifyPassword", "ModifyPasswordAuthority",
                           "GetUserIDByNo"}));
    plcWrites(UserRegister, QByteArray("operator"));
    plcWrites(PasswordRegister, QByteArray("1111"));
    // 7 is not a code the actions give, so any write to the register would show.
    plcWrites(ResultRegister, quint16(7));
    // Called on the service itself, without the router. The user is checked straight after, so
    // process has to have finished its work when it returns.
    security->process("Login2", LoginCheck, "0");
    // No result tag: the check runs, nothing is written.
    security->process("LoginCheck", {{"UserID", UserTag}, {"PassWord", PasswordTag}, {"LoginResult", 4242}}, "0");
    EXPECT_EQ(security->getUserID(), "operator");
    EXPECT_EQ(slave.readRegister(ResultRegister), 7);
    security->process("Logout", {}, "0");
    EXPECT_EQ(security->getUserID(), "");
}

} // namespace
