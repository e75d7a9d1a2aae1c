// The sample's "Security" screen end to end in the host's window against the
// libmodbus test slave: a protected button refuses and brings up the login
// dialog, the operator logs in with the on-screen keyboard, the button then
// writes the slave, and after the idle time the operator is logged out; the
// PLC's login check and the user list.
#include "changepassworddialog.h"
#include "editusersdialog.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "kbutton.h"
#include "kcommandbutton.h"
#include "logindialog.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "screencontroller.h"
#include "securityservice.h"
#include "servicefactory.h"
#include "waituntil.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Presses the keyboard's keys for each character of `keys`, then "ENT".
void typeOn(InputPanel *keyboard, const QString &keys)
{
    const QList<QPushButton *> all = keyboard->findChildren<QPushButton *>();
    QStringList values = keys.split(QString(), Qt::SkipEmptyParts);
    values << QStringLiteral("ENT");
    for (const QString &value : qAsConst(values)) {
        auto key = std::find_if(all.begin(), all.end(), [&](QPushButton *k) {
            return k->isVisible() && InputPanel::keyValue(k) == value;
        });
        ASSERT_NE(key, all.end()) << qPrintable(value);
        (*key)->click();
    }
}

// Starts the host and goes from the start screen to "Security".
void showSecurityScreen(InProcessHost &host)
{
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("securityButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 45; })) << qPrintable(host.err());
}

// Cancels the login dialog once it shows, however long the host takes to
// bring it up; `asked` tells whether it came.
class LoginCanceller
{
public:
    explicit LoginCanceller(InProcessHost &host)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, &host] {
            auto *login = host.window()->findChild<LoginDialog *>();
            if (!login || !login->isVisible())
                return;
            m_poll.stop();
            m_asked = true;
            login->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        });
        m_poll.start(50);
    }
    bool asked() const { return m_asked; }

private:
    QTimer m_poll;
    bool m_asked = false;
};

// The popup lies on its screen, which has the panel's size, and on the
// display, and so does every button and field it shows.
::testing::AssertionResult liesOnPanel(QWidget *popup, const QSize &panel)
{
    QWidget *screen = popup->parentWidget();
    if (!screen || screen->size() != panel)
        return ::testing::AssertionFailure() << "not on a screen of the panel's size";
    QList<QWidget *> shown{popup};
    for (QWidget *control : popup->findChildren<QWidget *>()) {
        const bool operated = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                              || qobject_cast<QComboBox *>(control) || qobject_cast<QListWidget *>(control);
        if (operated && control->isVisibleTo(popup))
            shown << control;
    }
    for (QWidget *widget : qAsConst(shown)) {
        const QRect onScreen(widget->mapTo(screen, QPoint(0, 0)), widget->size());
        const QRect onDisplay(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (!screen->rect().contains(onScreen) || !widget->screen()->geometry().contains(onDisplay))
            return ::testing::AssertionFailure()
                   << widget->metaObject()->className() << " " << qPrintable(widget->objectName()) << " at "
                   << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x" << onScreen.height();
    }
    if (shown.size() < 4)
        return ::testing::AssertionFailure() << "only " << shown.size() - 1 << " controls shown";
    return ::testing::AssertionSuccess();
}

} // namespace

// On the lowest panel the login dialog, the change-password dialog it
// opens and the user list lie on the panel with every control.
TEST(PanelHostSecurity, OnTheLowestPanelTheLoginAndUserDialogsLieOnThePanel)
{
    // The dialogs need no PLC.
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    ASSERT_TRUE(project.arriveOnPanel("480X272")) << qPrintable(project.error());
    InProcessHost host(project);
    showSecurityScreen(host);
    if (::testing::Test::HasFatalFailure())
        return;
    const QSize panel = host.screens()->panelSize();
    ASSERT_EQ(panel, QSize(480, 272));

    // The login the user list asks for, and the change of password it offers;
    // both are answered from within the wait of the press.
    bool loginSeen = false;
    bool changeSeen = false;
    QTimer operatorActs;
    QObject::connect(&operatorActs, &QTimer::timeout, [&] {
        auto *login = host.window()->findChild<LoginDialog *>();
        if (!login || !login->isVisible())
            return;
        if (!loginSeen) {
            loginSeen = true;
            EXPECT_TRUE(liesOnPanel(login, panel)) << "login";
            login->findChild<QPushButton *>("pushButtonChangePassword")->click();
            return;
        }
        auto *change = host.window()->findChild<ChangePasswordDialog *>();
        if (!change || !change->isVisible())
            return;
        operatorActs.stop();
        changeSeen = true;
        EXPECT_TRUE(liesOnPanel(change, panel)) << "change password";
        login->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    operatorActs.start(50);
    ASSERT_TRUE(host.click("usersButton"));
    EXPECT_TRUE(waitUntil([&] { return changeSeen; }, 10000)) << qPrintable(host.err());
    EXPECT_TRUE(loginSeen);
    EXPECT_TRUE(waitUntil([&] { return !host.window()->findChild<LoginDialog *>(); }));

    ServiceFactory::instance()->securityService()->setUserID("admin");
    ASSERT_TRUE(host.click("usersButton"));
    EditUsersDialog *users = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (users = host.window()->findChild<EditUsersDialog *>()); }));
    ASSERT_TRUE(waitUntil([&] { return users->isVisible(); }));
    EXPECT_TRUE(liesOnPanel(users, panel)) << "users";
    const QPointer<EditUsersDialog> guard = users;
    QTest::mouseClick(users->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !guard; }));
    host.shutDown();
}

TEST(PanelHostSecurity, TheOperatorLogsInWithTheKeyboardToWriteTheSlaveAndIsLoggedOutWhenIdle)
{
    SampleOnSlave sample({"CO:1=0"});
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    showSecurityScreen(host);
    if (::testing::Test::HasFatalFailure())
        return;

    auto *coil = host.shown<KButton>("operatorCoilButton");
    auto *admin = host.shown<KCommandButton>("adminButton");
    auto *pulse = host.shown<QWidget>("operatorPulseButton");
    ASSERT_TRUE(coil && admin && pulse);
    EXPECT_FALSE(admin->isVisible()) << "administrators only";
    EXPECT_FALSE(pulse->isEnabled()) << "marked with the deny symbol";
    SecurityService *security = ServiceFactory::instance()->securityService();

    // Refused: the coil stays, and the login dialog comes up and waits for
    // the operator, who picks the user and types the password on the
    // keyboard. The operator acts from within that wait.
    bool typed = false;
    QTimer operatorActs;
    QObject::connect(&operatorActs, &QTimer::timeout, [&] {
        auto *login = host.window()->findChild<LoginDialog *>();
        if (!login || !login->isVisible())
            return;
        operatorActs.stop();
        EXPECT_EQ(sample.slave.readCoil(1), 0);
        login->findChild<QComboBox *>()->setCurrentText("operator");
        auto *password = login->findChild<QLineEdit *>("lineEditPassword");
        QTest::mouseClick(password, Qt::LeftButton);
        auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
        ASSERT_NE(context, nullptr);
        InputPanel *keyboard = context->currentVisibleInputPanel();
        ASSERT_NE(keyboard, nullptr) << "the keyboard opens for the password";
        typeOn(keyboard, "1111");
        EXPECT_EQ(password->text(), "********");
        typed = true;
        QTest::mouseClick(login->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    operatorActs.start(50);
    QTest::qWait(250);
    QTest::mouseClick(coil, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return security->getUserID() == "operator"; }, 10000)) << qPrintable(host.err());
    EXPECT_TRUE(typed);
    EXPECT_TRUE(waitUntil([&] { return !host.window()->findChild<LoginDialog *>(); })) << "the dialog goes";
    EXPECT_TRUE(pulse->isEnabled());
    EXPECT_FALSE(admin->isVisible());

    // Now the button writes the slave.
    QTest::qWait(250);
    QTest::mouseClick(coil, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readCoil(1) == 1; })) << qPrintable(host.err());

    // Idle: the sample logs out after a minute, here after a moment.
    QTimer *idle = security->findChild<QTimer *>("m_timerToLogout");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->interval(), 60000);
    EXPECT_TRUE(idle->isActive());
    idle->start(100);
    EXPECT_TRUE(waitUntil([&] { return security->getUserID().isEmpty(); }));
    EXPECT_FALSE(pulse->isEnabled());
    EXPECT_FALSE(coil->property("isAccessPass").toBool());
    QTest::qWait(250);
    LoginCanceller again(host);
    QTest::mouseClick(coil, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return again.asked(); }, 10000)) << "refused, and the login asked for again";
    EXPECT_EQ(sample.slave.readCoil(1), 1);
    host.shutDown();
}

// The Security screen's PLC demo and user list: the PLC leaves a user id and
// password in its registers, a press checks them and leaves the code in
// HR920; HR921 picks a user by number (in the user table's order) into
// HR900; an administrator opens the user list.
TEST(PanelHostSecurity, ThePlcChecksALoginThroughItsRegistersAndAnAdministratorOpensTheUserList)
{
    constexpr int UserRegisters = 899;
    constexpr int PasswordRegisters = 909;
    constexpr int ResultRegister = 919;
    constexpr int NumberRegister = 920;
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ASSERT_TRUE(slave.writeText(UserRegisters, "operator", 8));
    ASSERT_TRUE(slave.writeText(PasswordRegisters, "1111", 8));
    ASSERT_TRUE(slave.writeRegister(NumberRegister, 1));
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    showSecurityScreen(host);
    if (::testing::Test::HasFatalFailure())
        return;
    SecurityService *security = ServiceFactory::instance()->securityService();

    ASSERT_TRUE(host.click("plcLoginCheckButton"));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(ResultRegister) == 1; })) << qPrintable(host.err());
    EXPECT_EQ(security->getUserID(), "operator");
    // Numbers follow the user table's order: operator, then admin.
    ASSERT_TRUE(slave.writeText(UserRegisters, "", 8));
    ASSERT_TRUE(host.click("plcUserByNumberButton"));
    EXPECT_TRUE(waitUntil([&] { return slave.readText(UserRegisters, 8) == "admin"; }))
        << "number 1 of operator, admin";

    // An operator is refused the user list: the login dialog comes instead.
    LoginCanceller refused(host);
    ASSERT_TRUE(host.click("usersButton"));
    EXPECT_TRUE(waitUntil([&] { return refused.asked(); }, 10000));
    EXPECT_EQ(host.window()->findChild<EditUsersDialog *>(), nullptr);

    security->setUserID("admin");
    ASSERT_TRUE(host.click("usersButton"));
    EditUsersDialog *users = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (users = host.window()->findChild<EditUsersDialog *>()); }));
    EXPECT_TRUE(users->isVisible());
    QStringList listed;
    auto *list = users->findChild<QListWidget *>("listWidgetUsers");
    for (int row = 0; row < list->count(); ++row)
        listed << list->item(row)->text();
    EXPECT_EQ(listed, QStringList({"admin", "operator"}));
    const QPointer<EditUsersDialog> guard = users;
    QTest::mouseClick(users->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !guard; }));
    host.shutDown();
}
