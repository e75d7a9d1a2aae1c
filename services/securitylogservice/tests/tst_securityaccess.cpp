/*
 * Checks how the security service decides access to the controls of a screen and what it then does
 * to them. The tests put controls on one shared screen widget, hand it over with
 * setSecurityPropertyForScreen and read the outcome back from visibility, enabled state and
 * dynamic properties. Logins go either straight to checkLogin or through the login dialog;
 * isLoginPass returns only once that dialog is finished, so its operator is queued on a timer
 * beforehand. A login or logout decides the current screen again, so the screen has to be handed
 * over first.
 */
#include "kcontrolbaseobject.h"
#include "logindialog.h"
#include "logintesting.h"
#include "messageboxrecorder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// A screen with one control of each display mode.
class AccessTest : public LoginTest
{
protected:
    KControlBaseObject *control(const char *name, KControl::SecurityDisplayMode mode, const QString &groups)
    {
        auto *widget = new KControlBaseObject(&screen);
        widget->setObjectName(name);
        // The new widget already counts among the children, so the first control lies at x = 10
        // and the second at x = 20; different places let a test tell whose position a deny label
        // took.
        widget->setGeometry(10 * (screen.children().size()), 20, 60, 30);
        widget->setProperty("securityMode", QVariant::fromValue(mode));
        widget->setProperty("AccessGroup", groups);
        return widget;
    }
    // The clock moves on a minute first so that earlier attempts cannot make this one wait. A
    // refusal ends only this helper, not the calling test.
    void login(SecurityService *security, const QString &user)
    {
        clock.advance(60000);
        int result = 0;
        security->checkLogin(user, user == "op" ? "1111" : "admin", result);
        ASSERT_EQ(result, 1);
    }
    static QLabel *denyLabel(QWidget *widget)
    {
        return widget->property("deny_label").value<QPointer<QLabel>>();
    }

    QWidget screen;
};

TEST_F(AccessTest, GroupsMatchExactlyAgainstTheUsersGroups)
{
    SecurityService *security = service();
    struct Case
    {
        const char *controlGroups;
        const char *user;  // empty: nobody
        bool access;
    };
    const Case cases[] = {
        {"Admins/Guests", "admin", true},     // the user's groups Operators and Admins
        {"Guests/Operators", "op", true},
        {"admins", "admin", false},           // letter case counts
        {"Admins", "op", false},
        {"Operators", "", false},             // nobody logged in
        {"", "op", false},
    };
    for (const Case &c : cases) {
        // Without this the case for nobody would still run with the op of the case before it.
        security->setUserID(QString());
        if (*c.user)
            login(security, c.user);
        QWidget *widget = control("c", KControl::Normal, c.controlGroups);
        EXPECT_EQ(security->canAccessTheObject(widget), c.access) << c.controlGroups << " / " << c.user;
        delete widget;
    }
    // op is still logged in here, so the refusal comes from the absent property and not from an
    // absent user.
    QObject plain;
    EXPECT_FALSE(security->canAccessTheObject(&plain)) << "no groups at all";
}

TEST_F(AccessTest, DirectPassByModeAndTheLastDecision)
{
    SecurityService *security = service();
    QWidget *noSetting = control("noSetting", KControl::NoSetting, "Admins");
    QWidget *normalFree = control("normalFree", KControl::Normal, "");
    QWidget *normal = control("normal", KControl::Normal, "Operators");
    QWidget *dismissFree = control("dismissFree", KControl::Dismiss, "");
    // Decided with nobody logged in: normal is refused, while dismissFree has no groups to decide
    // on and so has no earlier pass to fall back on.
    security->setSecurityPropertyForScreen(&screen, true, false);
    EXPECT_TRUE(security->isDirectAccessPass(noSetting));
    EXPECT_TRUE(security->isDirectAccessPass(normalFree));
    EXPECT_FALSE(security->isDirectAccessPass(normal));
    EXPECT_FALSE(security->isDirectAccessPass(dismissFree)) << "never decided, so never passed";
    EXPECT_FALSE(security->isDirectAccessPass(nullptr));

    login(security, "op");
    EXPECT_TRUE(security->isDirectAccessPass(normal)) << "the login decided the current screen again";
    // True while op passes, so this flag does not mean that the present user is refused.
    EXPECT_TRUE(normal->property("isAccessDeniedNeedLogin").toBool());
}

TEST_F(AccessTest, LoginAndLogoutShowHideAndMarkTheControlsOfTheCurrentScreen)
{
    SecurityService *security = service();
    screen.show();
    QWidget *dismiss = control("dismiss", KControl::Dismiss, "Operators");
    QWidget *symbol = control("symbol", KControl::Symbol, "Operators");
    QWidget *normal = control("normal", KControl::Normal, "Admins");
    QWidget *free = control("free", KControl::Normal, QString());
    // Hidden by hand, so that a service that simply showed every control would be noticed.
    free->hide();
    security->setSecurityPropertyForScreen(&screen, true, false);

    EXPECT_FALSE(dismiss->isVisible());
    EXPECT_FALSE(symbol->isEnabled());
    QLabel *deny = denyLabel(symbol);
    ASSERT_NE(deny, nullptr);
    EXPECT_TRUE(deny->isVisible());
    // The label is a sibling of the control, so both positions are in screen coordinates.
    EXPECT_EQ(deny->pos(), symbol->pos());
    EXPECT_EQ(deny->parentWidget(), &screen);
    EXPECT_EQ(deny->pixmap(Qt::ReturnByValue).size(), QSize(20, 20));
    EXPECT_TRUE(normal->isVisible() && normal->isEnabled()) << "Normal shows whatever the decision";
    EXPECT_FALSE(free->isVisible()) << "a control without groups is left alone";

    login(security, "op");
    EXPECT_TRUE(dismiss->isVisible());
    EXPECT_TRUE(symbol->isEnabled());
    EXPECT_FALSE(deny->isVisible());
    EXPECT_FALSE(normal->property("isAccessPass").toBool());

    security->setUserID(QString());
    EXPECT_FALSE(dismiss->isVisible());
    EXPECT_EQ(denyLabel(symbol), deny) << "the deny symbol is made once and reused";
    EXPECT_TRUE(deny->isVisible());
}

TEST_F(AccessTest, RegisteredSubScreensAreDecidedWithTheCurrentScreen)
{
    SecurityService *security = service();
    QWidget subScreen;
    subScreen.show();
    auto *popupControl = new KControlBaseObject(&subScreen);
    popupControl->setProperty("securityMode", QVariant::fromValue(KControl::Dismiss));
    popupControl->setProperty("AccessGroup", "Admins");
    // Registered alive and deleted before the decision, which has to get past the dead entry.
    QPointer<QWidget> gone = new QWidget;
    security->registerSubScreen({&subScreen, gone});
    delete gone.data();
    security->setSecurityPropertyForScreen(&screen, true, true);
    EXPECT_FALSE(popupControl->isVisible());
    login(security, "admin");
    EXPECT_TRUE(popupControl->isVisible());
}

TEST_F(AccessTest, ALoginFromAControlDecidesForIt)
{
    MessageBoxRecorder::clear();
    SecurityService *security = service();
    QWidget *adminOnly = control("adminOnly", KControl::Symbol, "Admins");
    security->setSecurityPropertyForScreen(&screen, true, false);

    // An empty user means Cancel. User and password are captured by value because the timer fires
    // after this call has returned.
    const auto loginLater = [this](const QString &user, const QString &password) {
        QTimer::singleShot(0, [this, user, password] {
            auto *dialog = qobject_cast<LoginDialog *>(host.controller().lastPopup());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox *>()->setCurrentText(user);
            dialog->findChild<QLineEdit *>("lineEditPassword")->setText(password);
            dialog->findChild<QDialogButtonBox *>()->button(
                user.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)->click();
        });
    };
    // The login itself succeeds, so op stays logged in, but op lacks Admins: false and one
    // message.
    loginLater("op", "1111");
    EXPECT_FALSE(security->isLoginPass(adminOnly));
    EXPECT_EQ(security->getUserID(), "op");
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "The user does not have access to this object!");

    clock.advance(60000);
    loginLater("admin", "admin");
    EXPECT_TRUE(security->isLoginPass(adminOnly));
    EXPECT_TRUE(adminOnly->isEnabled());
    EXPECT_TRUE(security->isDirectAccessPass(adminOnly));

    loginLater(QString(), QString());
    EXPECT_TRUE(security->isLoginPass(adminOnly)) << "a cancel keeps the user who had access";
    security->setUserID("op");
    loginLater(QString(), QString());
    EXPECT_FALSE(security->isLoginPass(adminOnly));
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1) << "a cancel shows no message";

    // A second asker while a login waits is refused, not stacked.
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(security->isLoginPass(adminOnly));
        // Four finished logins above and the one waiting make five; the refused asker adds none.
        EXPECT_EQ(host.controller().popupCount(), 5);
        // Cancels the outer login, which would otherwise wait on.
        loginLater(QString(), QString());
    });
    security->isLoginPass(adminOnly);
    // The asker goes while the login waits.
    QTimer::singleShot(0, [&] {
        delete adminOnly;
        // admin would have access, so the false below is due to the deleted control alone.
        loginLater("admin", "admin");
    });
    EXPECT_FALSE(security->isLoginPass(adminOnly));
}

} // namespace
