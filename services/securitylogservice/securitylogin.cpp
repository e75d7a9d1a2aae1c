// The login side of the security service: who is logged in, the login
// procedure, the automatic logout with its confirmation, and the access of
// the logged-in user to the controls of the screens shown.
#include "securityservice.h"

#include "buttonbuzzer.h"
#include "confirmwidget.h"
#include "khost.h"
#include "logindialog.h"
#include "messageboxhook.h"
#include "monotonicclock.h"
#include "securityaccess.h"
#include "securitywait.h"
#include "selectuseriddialog.h"
#include "usertags.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

namespace {

// Length of the countdown before an automatic logout. The constructor takes the same 10000 ms off
// the logout period, and confirmProcess counts its label down from a literal 10, so these values
// must change together.
constexpr qint64 ConfirmationMs = 10000;
constexpr int CountdownSound = 1;
// Stands in the confirmation label's text where the remaining seconds go.
const QString SecondsPlaceholder = QStringLiteral("@sec_var");
// logout() compares its sender's object name with this to tell the timer from other callers.
const char AutoLogoutTimerName[] = "m_timerToLogout";

} // namespace

// Login and logout

void SecurityService::startAutoLogout()
{
    m_timerToLogout = new QTimer(this);
    // Single shot, and not started here: setUserID starts it at login and userInput restarts it,
    // so it fires after one full period without input.
    m_timerToLogout->setSingleShot(true);
    m_timerToLogout->setObjectName(QLatin1String(AutoLogoutTimerName));
    connect(m_timerToLogout, &QTimer::timeout, this, &SecurityService::logout);
    if (KHost::isPanelRuntime())
        connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, this, &SecurityService::userInput,
                Qt::UniqueConnection);
}

void SecurityService::checkLogin(const QString &userid, const QString &password, int &result)
{
    // loginResult folds TooManyAttempts (4) into WrongPassword (3), so the result code alone does
    // not show that the check was refused; loginWaitMs() does.
    result = loginResult(checkPassword(userid, password));
    if (result == PasswordMatches)
        setUserID(userid);
}

QString SecurityService::loginWaitText() const
{
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 1 ms still gives 1,
    // so the text does not say 0 while a wait remains.
    return tr("Too many failed attempts: try again in %1 s.").arg((loginWaitMs() + 999) / 1000);
}

void SecurityService::setUserID(QString userid)
{
    // Must come before the rest: getUserGroupNames() and the access decisions below look up the
    // groups of m_userID, not of the parameter.
    m_userID = userid;
    KUserInputNotifier *input = KHost::userInputNotifier();
    if (!userid.isEmpty()) {
        // Null when automatic logout is off, and also during the constructor's own call, which
        // comes before startAutoLogout().
        if (m_timerToLogout)
            m_timerToLogout->start(m_autoLogoutMs);
        // startAutoLogout may have made this connection already, and a repeated login asks for it
        // again; UniqueConnection keeps userInput from running twice for one input.
        connect(input, &KUserInputNotifier::userInput, this, &SecurityService::userInput, Qt::UniqueConnection);
    } else {
        if (m_timerToLogout)
            m_timerToLogout->stop();
        disconnect(input, &KUserInputNotifier::userInput, this, &SecurityService::userInput);
    }
    UserTags::publish(userid, getUserGroupNames());
    if (m_currentScreen)
        setSecurityPropertyForScreen(m_currentScreen, false, true);
}

void SecurityService::userInput()
{
    // With nobody logged in the timer stays stopped, whatever input arrives.
    if (m_timerToLogout && !m_userID.isEmpty())
        m_timerToLogout->start(m_autoLogoutMs);
}

void SecurityService::logout()
{
    // sender() is the timer when its timeout signal runs this slot. Another source, or none, means
    // a logout asked for, which happens at once; so does the timer's logout when the confirmation
    // setting is off.
    const QObject *source = sender();
    const bool automatic = source && source->objectName() == QLatin1String(AutoLogoutTimerName);
    if (!automatic || !confirmAfterAutoLogout()) {
        setUserID(QString());
        return;
    }
    // An operator is busy with a login or a user choice: not now.
    if (m_loginDialog || m_selectUserIDDialog) {
        // The single-shot timer has just fired, so it has to be restarted here for the logout to
        // be tried again one period later.
        userInput();
        return;
    }
    if (!confirmProcess()) {
        setUserID(QString());
        return;
    }
    // The user chose to stay, but may have to log in again. Only result 2 (cancelled, timed out or
    // closed) logs out; 0, for example because another login is already waiting, leaves the user
    // as is.
    if (reloginAfterConfirm() && procesLoginDialog() == 2)
        setUserID(QString());
}

// The confirmation before an automatic logout

bool SecurityService::confirmProcess()
{
    // Taken before the window is built, so building and showing it count towards the ten seconds.
    const qint64 start = MonotonicClock::now();
    const QPointer<QObject> controller = KHost::screenController();
    if (!controller)
        return true;

    QPointer<QWidget> window = getConfirmWidget();
    // Lets the Return key press the window's button; see eventFilter.
    window->installEventFilter(this);
    QPointer<QLabel> label = window->findChild<QLabel *>();
    // The text with its placeholder is kept apart. Each update replaces the placeholder in a fresh
    // copy; once the label itself shows a number, there is nothing left in it to replace.
    const QString text = label->text();
    label->setText(QString(text).replace(SecondsPlaceholder, QString::number(ConfirmationMs / 1000)));

    // Centres a 320 by 150 area in the panel: 800 by 480 gives (240, 165).
    const QPoint position((controller->property("panelWidth").toInt() - 320) / 2,
                          (controller->property("panelHeight").toInt() - 150) / 2);
    QWidget *popup = nullptr;
    QMetaObject::invokeMethod(controller.data(), "addZQDiaolg", Qt::DirectConnection, Q_RETURN_ARG(QWidget *, popup),
                              Q_ARG(QWidget *, window.data()), Q_ARG(QPoint, position), Q_ARG(bool, false));
    if (popup)
        popup->move(position);

    const int startScreen = controller->property("currentScreenID").toInt();
    qint64 shownSecond = 0;
    // Turns false in one case only, when the time runs out. A hidden or deleted window, a changed
    // screen or a vanished controller ends the wait with the user still logged in.
    bool stays = true;
    SecurityWait::until([&] {
        // The controller may go while the window counts: no screen, no logout.
        if (!controller || !window || window->isHidden()
            || controller->property("currentScreenID").toInt() != startScreen)
            return true;
        const qint64 elapsed = MonotonicClock::now() - start;
        if (elapsed > ConfirmationMs) {
            stays = false;
            return true;
        }
        // After 3200 ms this is 3: the label shows 7 and the buzzer sounds once. shownSecond keeps
        // the later passes within the same second from sounding again.
        const qint64 second = elapsed / 1000;
        if (second != shownSecond) {
            ButtonBuzzer::current()->makeSound(CountdownSound);
            if (label)
                label->setText(QString(text).replace(SecondsPlaceholder, QString::number(10 - second)));
            shownSecond = second;
        }
        return false;
    });
    delete window.data();
    return stays;
}

bool SecurityService::eventFilter(QObject *watched, QEvent *event)
{
    // Return is swallowed here even when the window has no button to click.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
        && watched->isWidgetType() && watched->objectName() == QLatin1String("confirmWgt")) {
        if (auto *button = watched->findChild<QPushButton *>())
            button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The login procedure

bool SecurityService::isLoginWaiting() const
{
    return m_loginDialog;
}

void SecurityService::setSelectUserIDDialog(selectUserIDDialog *dialog)
{
    m_selectUserIDDialog = dialog;
}

LoginDialog *SecurityService::showLoginDialog()
{
    auto *dialog = new LoginDialog(m_loginTimeoutMs, m_panelSize, nullptr);
    // The dialog is created without a parent, so having one after this call is the sign that the
    // controller took it in. From then on the parent widget owns it.
    addZQDiaolg(dialog);
    // Nobody could show it: nobody could answer it either.
    if (!dialog->parentWidget()) {
        delete dialog;
        return nullptr;
    }
    // This connection logs the user in. procesLoginDialog and isLoginPass only wait for the result
    // and do not set the user themselves.
    connect(dialog, &LoginDialog::accepted, this, &SecurityService::setUserID);
    connect(dialog, &LoginDialog::changePasswordSignal, this, &SecurityService::addZQDiaolg);
    dialog->show();
    dialog->raise();
    return dialog;
}

int SecurityService::procesLoginDialog()
{
    if (m_loginDialog)
        return 0;
    m_loginDialog = showLoginDialog();
    // The wait processes events, during which the dialog can be deleted; the guarded copy then
    // turns null and ends the wait. If showLoginDialog returned null, the wait ends at once with
    // result 0.
    const QPointer<LoginDialog> dialog = m_loginDialog;
    SecurityWait::until([&] { return !dialog || dialog->loginResult() != 0; });
    const int result = dialog ? dialog->loginResult() : 0;
    if (dialog)
        dialog->close();
    m_loginDialog = nullptr;
    return result;
}

// Access control

bool SecurityService::canAccessTheObject(QObject *obj)
{
    return SecurityAccess::groupsMatch(getUserGroupNameList(), obj);
}

bool SecurityService::isDirectAccessPass(QObject *obj)
{
    return obj && SecurityAccess::directPass(obj);
}

bool SecurityService::isLoginPass(QWidget *widget)
{
    // One login at a time: a second asker is refused, not stacked.
    if (m_loginDialog || !widget)
        return false;
    // The screen holding the widget may be gone by the time the operator has answered.
    const QPointer<QWidget> asker = widget;
    m_loginDialog = showLoginDialog();
    const QPointer<LoginDialog> dialog = m_loginDialog;
    if (!dialog)
        return false;
    const bool decided = SecurityWait::until([&] { return !dialog || dialog->loginResult() != 0; });
    if (!decided || !dialog || !asker) {
        // Must be cleared on this path too: while m_loginDialog points to a living dialog, further
        // logins are refused.
        m_loginDialog = nullptr;
        return false;
    }
    // Decided after the wait, so with the groups of the user who has just logged in. After a
    // cancelled dialog these are still the groups of whoever was logged in before, if anybody.
    const bool pass = canAccessTheObject(asker);
    asker->setProperty("isAccessPass", pass);
    if (!pass && dialog->loginResult() == 1)
        MessageBoxHook::information(nullptr, QString(), tr("The user does not have access to this object!"));
    if (dialog)
        dialog->close();
    m_loginDialog = nullptr;
    return pass;
}

void SecurityService::setSecurityPropertyForScreen(QWidget *screen, bool makeCurrent, bool withSubScreens)
{
    if (withSubScreens) {
        // Both flags are false for the sub-screens, so the recursion goes one level deep and
        // leaves m_currentScreen alone.
        for (const QPointer<QWidget> &subScreen : qAsConst(m_subScreens)) {
            if (subScreen)
                setSecurityPropertyForScreen(subScreen, false, false);
        }
    }
    if (makeCurrent)
        m_currentScreen = screen;
    // A null screen still had its effect above: with makeCurrent it clears the current screen, and
    // setUserID then has none to decide again.
    if (!screen)
        return;
    // Read once for the whole screen, because the call runs a database query.
    const QStringList userGroups = getUserGroupNameList();
    for (QWidget *control : screen->findChildren<QWidget *>()) {
        // Controls without access groups keep their properties and their look.
        if (!SecurityAccess::hasGroups(control))
            continue;
        const bool access = SecurityAccess::groupsMatch(userGroups, control);
        control->setProperty("isAccessPass", access);
        control->setProperty("isAccessDeniedNeedLogin", m_accessDeniedNeedLogin);
        setSecurityMode(control, access);
    }
}

void SecurityService::setSecurityMode(QObject *obj, bool isAccess)
{
    SecurityAccess::showByMode(obj, isAccess);
}

void SecurityService::setDenyLabel(bool enable, QWidget *wgt)
{
    SecurityAccess::setDenyLabel(enable, wgt);
}
