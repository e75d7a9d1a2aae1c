/*
 * Runs login, logout and the automatic logout of the security service on a test host, with a set
 * clock in place of real time and timers expired by hand. Calls that wait for an operator, such as
 * the login dialog or the confirmation countdown, return only once they are answered. A test
 * therefore queues the answer or sets up a Countdown first, and the answer runs from the event
 * loop inside the waiting call. Outcomes are read from the current user, the tag writes, the
 * popups and the buzzer.
 */
#include "logindialog.h"
#include "logintesting.h"
#include "recordingbuzzer.h"
#include "usertags.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QTimer *autoLogoutTimer(SecurityService *service)
{
    return service->findChild<QTimer *>("m_timerToLogout");
}

// What the timer's expiry does, without waiting for it.
void expire(QTimer *timer)
{
    // Stopped first, as a single-shot timer is at its real expiry. A timer found active afterwards
    // was therefore started again by the service.
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

// Fills the login dialog shown and presses OK, once the wait for it runs.
void loginLater(TestHost &host, const QString &user, const QString &password)
{
    // Must be queued before the call that waits. The name and password are copied because the
    // lambda runs after this function has returned; the host is held by reference and has to
    // outlive it.
    QTimer::singleShot(0, [&host, user, password] {
        auto *dialog = qobject_cast<LoginDialog *>(host.controller().lastPopup());
        ASSERT_NE(dialog, nullptr);
        auto *users = dialog->findChild<QComboBox *>("comboBoxUserName");
        users->setEditable(true);
        users->setEditText(user);
        dialog->findChild<QLineEdit *>("lineEditPassword")->setText(password);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

void cancelLater(TestHost &host)
{
    QTimer::singleShot(0, [&host] {
        auto *dialog = qobject_cast<LoginDialog *>(host.controller().lastPopup());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
}

struct PeriodCase
{
    const char *minutes;
    const char *confirm;
    int period;  // 0: no timer
};

TEST_F(LoginTest, TheAutomaticLogoutPeriodComesFromTheSettings)
{
    // With confirmation the timer gives up the ten seconds of the countdown: 10 minutes are 600000
    // ms, less 10000 makes 590000. Zero and negative minutes create no timer at all.
    const PeriodCase cases[] = {
        {"10", "1", 590000},
        {"10", "0", 600000},
        {"1", "0", 60000},
        {"0", "0", 0},
        {"-1", "1", 0},
    };
    for (const PeriodCase &c : cases) {
        SecurityService *security = service({{"MiniuteToAutoLogout", c.minutes}, {"ConfirmAfterAutoLogout", c.confirm}});
        QTimer *timer = autoLogoutTimer(security);
        if (c.period == 0) {
            EXPECT_EQ(timer, nullptr) << c.minutes;
            // Login and input must cope with the missing timer.
            security->setUserID("op");
            security->userInput();
        } else {
            ASSERT_NE(timer, nullptr) << c.minutes;
            EXPECT_FALSE(timer->isActive()) << "nobody is logged in";
            security->setUserID("op");
            EXPECT_TRUE(timer->isActive());
            EXPECT_EQ(timer->interval(), c.period) << c.minutes << " " << c.confirm;
            EXPECT_TRUE(timer->isSingleShot());
        }
        SecurityService::drop();
    }
}

TEST_F(LoginTest, CheckLoginLogsInOnlyWithTheRightPairAndPublishesTheUser)
{
    SecurityService *security = service();
    EXPECT_EQ(tags.writes, QStringList({"S>Current_USER=Anonymous User", "S>Current_user_security_group_list="}))
        << "nobody is logged in at the start";
    tags.writes.clear();
    struct Case
    {
        const char *user;
        const char *password;
        int result;
    };
    // 2 stands for an unknown user and 3 for a wrong password, an empty one included.
    for (const Case &c : {Case{"nobody", "1111", 2}, Case{"op", "111", 3}, Case{"op", "", 3}}) {
        // A minute passes before each check, so that the wait after failed ones does not decide
        // the result.
        clock.advance(60000);
        int result = 0;
        security->checkLogin(c.user, c.password, result);
        EXPECT_EQ(result, c.result) << c.user;
        EXPECT_EQ(security->getUserID(), "");
    }
    EXPECT_TRUE(tags.writes.isEmpty());

    clock.advance(60000);
    int result = 0;
    security->checkLogin("admin", "admin", result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(security->getUserID(), "admin");
    EXPECT_EQ(security->getUserGroupNameList(), (QStringList{"Operators", "Admins"}));
    EXPECT_EQ(tags.writes, QStringList({"S>Current_USER=admin", "S>Current_user_security_group_list=Operators/Admins"}));
    EXPECT_TRUE(autoLogoutTimer(security)->isActive());
}

TEST_F(LoginTest, GuessingSlowsDownAfterThreeFailures)
{
    SecurityService *security = service();
    int result = 0;
    // The set clock stands still here, so the three failures and the fourth check fall in the same
    // instant.
    for (int i = 0; i < 3; ++i)
        security->checkLogin("op", "guess", result);
    security->checkLogin("op", "1111", result);
    EXPECT_EQ(result, 3) << "the fourth check within the second is refused unchecked";
    EXPECT_EQ(security->getUserID(), "");
    EXPECT_EQ(security->loginWaitMs(), 1000);
    // Waiting exactly this long is enough. The refused check has not lengthened the wait either,
    // since loginWaitMs still gives 1000 after it.
    clock.advance(1000);
    security->checkLogin("op", "1111", result);
    EXPECT_EQ(result, 1);
}

TEST_F(LoginTest, LogoutPublishesNobodyAndStopsTheTimer)
{
    SecurityService *security = service();
    security->setUserID("op");
    tags.writes.clear();
    // Called by name through the meta-object, so logout has to stay a slot or otherwise invokable.
    QMetaObject::invokeMethod(security, "logout");
    EXPECT_EQ(security->getUserID(), "");
    EXPECT_EQ(tags.writes, QStringList({"S>Current_USER=Anonymous User", "S>Current_user_security_group_list="}));
    EXPECT_FALSE(autoLogoutTimer(security)->isActive());
}

TEST_F(LoginTest, OperatorInputRestartsTheAutomaticLogoutWhileSomebodyIsLoggedIn)
{
    SecurityService *security = service();
    QTimer *timer = autoLogoutTimer(security);
    KHost::reportUserInput();
    EXPECT_FALSE(timer->isActive());
    security->setUserID("op");
    // Stopped by hand, so that only the input can have made it active again.
    timer->stop();
    KHost::reportUserInput();
    EXPECT_TRUE(timer->isActive());
    security->setUserID(QString());
    KHost::reportUserInput();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(LoginTest, TheTimersExpiryLogsOutWithoutConfirmation)
{
    SecurityService *security = service();
    security->setUserID("op");
    expire(autoLogoutTimer(security));
    EXPECT_EQ(security->getUserID(), "");
    EXPECT_EQ(host.controller().popupCount(), 0);
}

// Moves the set clock on while the countdown waits, and notes each text
// the confirmation window shows.
class Countdown : public QObject
{
public:
    Countdown(SetClock &clock, TestHost &host, qint64 stepMs)
        : m_clock(clock), m_host(host), m_step(stepMs)
    {
        // Real time only paces the ticks, 10 ms apart; the seconds counted down come from the set
        // clock. Ticks arrive while the tested call runs an event loop.
        startTimer(10);
    }

    QStringList texts;
    // Called after each step with the total over all confirmation windows so far, not the time
    // within the current one.
    std::function<void(qint64 elapsed)> atStep;

protected:
    void timerEvent(QTimerEvent *) override
    {
        QWidget *window = m_host.controller().lastPopup();
        if (!window || window->objectName() != "confirmWgt")
            return;
        // The second word is the number of seconds left. It is read before the clock moves, and a
        // number shown over several ticks is noted once.
        const QString text = window->findChild<QLabel *>()->text().section(' ', 1, 1);
        if (texts.isEmpty() || texts.last() != text)
            texts << text;
        m_elapsed += m_step;
        m_clock.advance(m_step);
        // Comes last, since the callback may close or delete the window.
        if (atStep)
            atStep(m_elapsed);
    }

private:
    SetClock &m_clock;
    TestHost &m_host;
    qint64 m_step;
    qint64 m_elapsed = 0;
};

TEST_F(LoginTest, NobodyAnswersTheConfirmationAndTheUserIsLoggedOutAfterTenSeconds)
{
    RecordingBuzzer buzzer;
    SecurityService *security = service({{"ConfirmAfterAutoLogout", "1"}});
    security->setUserID("op");
    Countdown countdown(clock, host, 700);
    expire(autoLogoutTimer(security));
    EXPECT_EQ(security->getUserID(), "");
    EXPECT_EQ(countdown.texts, QStringList({"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    // Ten numbers make nine changes; the first number shown gives no beep.
    EXPECT_EQ(buzzer.sounds, QVector<int>(9, 1).toList()) << "a beep at each change";
    EXPECT_EQ(host.controller().lastPopup(), nullptr) << "the window is gone";
}

TEST_F(LoginTest, ContinueOrReturnKeepsTheUserAndAScreenChangeToo)
{
    // Besides the button, the Return key and a screen change, a window destroyed by other code
    // also ends the countdown with the user kept.
    const std::function<void(TestHost &)> reactions[] = {
        [](TestHost &h) { h.controller().lastPopup()->findChild<QPushButton *>()->click(); },
        [](TestHost &h) { QTest::keyClick(h.controller().lastPopup(), Qt::Key_Return); },
        [](TestHost &h) { h.controller().setCurrentScreenID(7); },
        [](TestHost &h) { delete h.controller().lastPopup(); },
    };
    for (const auto &react : reactions) {
        SecurityService *security = service({{"ConfirmAfterAutoLogout", "1"}});
        security->setUserID("op");
        Countdown countdown(clock, host, 700);
        countdown.atStep = [&](qint64 elapsed) {
            // This is the sixth step of 700 ms: 5800 ms are left, so the number 4 has not been
            // shown yet. The exact comparison works because the total moves in whole steps.
            if (elapsed == 4200)
                react(host);
        };
        expire(autoLogoutTimer(security));
        EXPECT_EQ(security->getUserID(), "op");
        EXPECT_FALSE(countdown.texts.contains("4")) << "the countdown ended with the reaction";
        // The change to screen 7 must not carry over into the next pass.
        host.controller().setCurrentScreenID(1);
        SecurityService::drop();
    }
}

TEST_F(LoginTest, WithReloginTheLoginDialogFollowsAndCancellingItLogsOut)
{
    SecurityService *security = service({{"ConfirmAfterAutoLogout", "1"}, {"ReloginAfterConfirm", "1"}});
    security->setUserID("op");
    Countdown countdown(clock, host, 700);
    countdown.atStep = [&](qint64 elapsed) {
        if (elapsed == 1400) {
            host.controller().lastPopup()->findChild<QPushButton *>()->click();
            // Queued for the login dialog that follows the confirmation, and run once that dialog
            // waits in its event loop.
            cancelLater(host);
        }
    };
    expire(autoLogoutTimer(security));
    EXPECT_EQ(security->getUserID(), "");

    security->setUserID("op");
    countdown.atStep = [&](qint64 elapsed) {
        // The total goes on from the first countdown, which ended at 1400, so 2800 is the second
        // step of this window.
        if (elapsed == 2800) {
            host.controller().lastPopup()->findChild<QPushButton *>()->click();
            loginLater(host, "admin", "admin");
        }
    };
    expire(autoLogoutTimer(security));
    EXPECT_EQ(security->getUserID(), "admin") << "the new login replaces the user";
}

TEST_F(LoginTest, AnExpiryDuringALoginOnlyStartsTheTimerAgain)
{
    SecurityService *security = service({{"ConfirmAfterAutoLogout", "1"}});
    security->setUserID("op");
    // The expiry comes from inside the waiting login. The answer is queued only after the checks,
    // so the login dialog is still open during them.
    QTimer::singleShot(0, [&] {
        expire(autoLogoutTimer(security));
        EXPECT_EQ(host.controller().popupCount(), 1) << "no confirmation window over the login";
        EXPECT_TRUE(autoLogoutTimer(security)->isActive());
        loginLater(host, "op", "1111");
    });
    EXPECT_EQ(security->procesLoginDialog(), 1);
    EXPECT_EQ(security->getUserID(), "op");
}

TEST_F(LoginTest, TheLoginProcedureGivesTheDialogsResultAndClosesIt)
{
    SecurityService *security = service();
    loginLater(host, "op", "1111");
    EXPECT_EQ(security->procesLoginDialog(), 1);
    EXPECT_EQ(security->getUserID(), "op");
    EXPECT_FALSE(security->isLoginWaiting());
    // A deferred delete waits for an event loop, and none runs here, so it is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.controller().lastPopup(), nullptr) << "closed and destroyed";

    cancelLater(host);
    // A cancel gives 2 and keeps the user here, unlike in the relogin after a confirmation.
    EXPECT_EQ(security->procesLoginDialog(), 2);
    EXPECT_EQ(security->getUserID(), "op") << "a cancel changes nobody";

    // Somebody else destroys the dialog the procedure waits on.
    QTimer::singleShot(0, [&] { delete host.controller().lastPopup(); });
    EXPECT_EQ(security->procesLoginDialog(), 0);
    EXPECT_FALSE(security->isLoginWaiting());

    // The application shuts down while the dialog is open.
    QTimer::singleShot(0, [] { KHost::setExit(true); });
    EXPECT_EQ(security->procesLoginDialog(), 0);
    // The exit state is not tied to this test's service and would still be set for later tests.
    KHost::setExit(false);
}

TEST_F(LoginTest, WithoutAScreenControllerNoLoginWaitsForever)
{
    SecurityService *security = service();
    security->setScreenController(nullptr);
    EXPECT_EQ(security->procesLoginDialog(), 0);
    EXPECT_FALSE(security->isLoginWaiting());
}

} // namespace
