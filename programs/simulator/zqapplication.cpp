/*
 * Connects the application's event delivery to its helpers. Events pass through notify(), where
 * they are counted before delivery, while those addressed to the application itself go on to
 * event(), where an update request may end the program. The helpers are children of this object,
 * and the widgets it refers to are held in guarded pointers because others may delete them.
 */
#include "zqapplication.h"

#include "paintpause.h"
#include "screenpages.h"
#include "servicefactory.h"
#include "singleinstance.h"
#include "updaterequest.h"
#include "userinputcounter.h"

#include <QWidget>

ZQApplication::ZQApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Made in the body: giving a child its parent sends an event through
    // notify(), which must find the members already null, not unset.
    m_inputCounter = new UserInputCounter(this);
    m_updateRequest = new UpdateRequest(this);
    m_instance = new SingleInstance(applicationFilePath(), this);
    connect(m_inputCounter, &UserInputCounter::userInput, this, &ZQApplication::userInput);
    connect(m_inputCounter, &UserInputCounter::mousePressSignal, this, &ZQApplication::mousePressSignal);
    // A shell started again brings this one to the front.
    connect(m_instance, &SingleInstance::startedAgain, this, [this] {
        if (m_mainWindow) {
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
    });
}

ZQApplication::~ZQApplication() = default;

bool ZQApplication::isRunning()
{
    return m_instance->isRunning();
}

void ZQApplication::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

bool ZQApplication::notify(QObject *receiver, QEvent *event)
{
    // Still null for events sent while the base class or the counter itself is being constructed.
    if (m_inputCounter)
        m_inputCounter->count(event->type());
    return QApplication::notify(receiver, event);
}

bool ZQApplication::event(QEvent *event)
{
    const bool handled = QApplication::event(event);
    if (m_updateRequest && m_updateRequest->handle(event->type())) {
        // Set before exit() so that code running during the shutdown can already read it.
        setProperty("isExit", true);
        exit(0);
    }
    return handled;
}

void ZQApplication::setScreenLocale(QString screen_locale)
{
    m_screenLocale = screen_locale;
    // Remembered once found; sought again only when it is gone.
    if (!m_screenContainer) {
        for (QWidget *widget : allWidgets()) {
            // Compares the exact class name, so a subclass with its own meta-object is not found.
            if (qstrcmp(widget->metaObject()->className(), "ScreenContainer") == 0) {
                m_screenContainer = widget;
                break;
            }
        }
    }
    // With no container yet, the locale is only stored and the services are not told of a change.
    if (!m_screenContainer)
        return;
    // repaint() paints before it returns, unlike update(), so the container is drawn before
    // changeLanguage() runs.
    m_screenContainer->repaint();
    ServiceFactory::instance()->changeLanguage();
}

bool ZQApplication::setDisablePaint(bool flag)
{
    m_disablePaint = flag;
    PaintPause::apply(hmiGetCurrentMainScreenPage(), flag);
    // Only the end of a pause asks for a repaint; update() merely schedules it for the event loop.
    if (!flag && m_mainWindow)
        m_mainWindow->update();
    return true;
}
