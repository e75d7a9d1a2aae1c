/*
 * Gives widget code a host to talk to: TestHost registers its controller and message center with
 * KHost, and the fakes record the popups, questions, actions and messages that reach them. Both
 * security answers come from one flag, which refuses until a test grants it.
 */
#include "testhost.h"

TestScreenController::TestScreenController(QObject *parent)
    : KScreenControllerInterface(parent)
{
    m_screen.resize(800, 480);
}

QWidget *TestScreenController::addZQDiaolg(QWidget *popup, QPoint position, bool modal)
{
    Q_UNUSED(modal)
    // The panel host's screens are shown; this one only once a popup needs it.
    m_screen.show();
    m_popups.append(popup);
    QWidget *shown = KHost::showPopupOn(&m_screen, popup, position);
    closeOnRequest(shown);
    return shown;
}

QWidget *TestScreenController::getTargetWidget(QString objectName)
{
    return m_screen.findChild<QWidget *>(objectName);
}

void TestScreenController::setCurrentScreenID(int screenId)
{
    // Setting the number already shown emits no signal.
    if (screenId == m_screenId)
        return;
    m_screenId = screenId;
    emit currentScreenChanged(screenId);
}

void TestActionReceiver::isSecurityPass(bool &pass)
{
    ++m_securityQueries;
    pass = m_granted;
}

void TestActionReceiver::isSecurityDirectPass(bool &pass)
{
    ++m_directSecurityQueries;
    pass = m_granted;
}

void TestActionReceiver::executeAction(KACTION_PACKDATA action)
{
    m_actions.append(action);
}

void TestMessageCenter::postMessage(const QObject *owner, const QString &title, const QString &text)
{
    m_posted.append({owner, title, text});
}

void TestMessageCenter::removeMessage(const QObject *owner)
{
    m_removed.append(owner);
}

TestHost::TestHost()
{
    KHost::setScreenController(&m_controller);
    KHost::setMessageCenter(&m_messageCenter);
}

TestHost::~TestHost()
{
    // This body runs while the members still exist, so KHost lets go of both pointers before the
    // objects behind them are destroyed.
    KHost::setMessageCenter(nullptr);
    KHost::setScreenController(nullptr);
    KHost::setExit(false);
    KHost::setDisablePaint(false);
    KHost::setCurrentProject(QString());
}
