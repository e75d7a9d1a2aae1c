/*
 * Turns an update event into a yes or no for the caller, which exits the application on true. The
 * work is synchronous: handle() does not return until the operator has answered, the timer has
 * rejected the prompt or the property service has confirmed in the operator's place. One prompt
 * and one timer are made at construction and reused for each request.
 */
#include "updaterequest.h"

#include "screenpropertyservice.h"
#include "systemtagmanager.h"
#include "updatedatagram.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QScreen>

UpdateRequest::UpdateRequest(QObject *parent)
    : QObject(parent)
    , m_prompt(std::make_unique<QMessageBox>(QMessageBox::Question, tr("Question"),
                                             tr("FW/Project update.\nUpdate now?"),
                                             QMessageBox::Yes | QMessageBox::No, nullptr,
                                             Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint))
{
    m_prompt->setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
    m_prompt->setModal(false);
    m_prompt->setWindowFlags(Qt::WindowStaysOnTopHint);
    m_prompt->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    m_prompt->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The timeout ends a running exec() with an answer other than Yes, so an unattended panel is
    // not updated.
    connect(&m_promptTimer, &ClockTimer::timeout, m_prompt.get(), &QDialog::reject);
}

UpdateRequest::~UpdateRequest() = default;

bool UpdateRequest::handle(int type)
{
    if (!isUpdateEvent(type))
        return false;
    SystemTagManager *systemTags = SystemTagManager::instance();
    if (!systemTags)
        return false;
    systemTags->turnOffScreenSaver();
    // exec() runs a nested event loop, so a second request can arrive while the first still waits.
    // It must not enter exec() on the same box again.
    if (m_prompt->isVisible())
        return false;
    if (!confirmed())
        return false;
    if (type == LocalUpdateEvent) {
        // The path is read only after the confirmation. Without one, nothing is sent and the
        // application keeps running; a plain UpdateEvent needs no path.
        const QVariant path = qApp->property("LocalUpdatePath");
        if (!path.isValid() || path.toString().isEmpty())
            return false;
        qDebug() << "Update path is:" << path.toString();
        UpdateDatagram::send(path.toString());
    }
    return true;
}

bool UpdateRequest::confirmed()
{
    centrePrompt();
    m_promptTimer.start(PromptTimeoutMs);
    // A true here stands for Yes and skips the box, so the timer already started has to be stopped
    // on this way out too.
    if (ScreenPropertyService::getInstance()->updateConfirmation()) {
        m_promptTimer.stop();
        return true;
    }
    const int answer = m_prompt->exec();
    m_promptTimer.stop();
    return answer == QMessageBox::Yes;
}

void UpdateRequest::centrePrompt()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->geometry();
    QRect frame(QPoint(0, 0), m_prompt->sizeHint());
    // QRect's right() is left + width - 1, so a desktop 1920 wide starting at 0 gives (0 + 1919) /
    // 2 = 959.
    frame.moveCenter(QPoint((desktop.left() + desktop.right()) / 2, (desktop.top() + desktop.bottom()) / 2));
    m_prompt->move(frame.topLeft());
}
