#include "userinputwatcher.h"

#include "khost.h"

#include <QCoreApplication>
#include <QEvent>

UserInputWatcher::UserInputWatcher(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputWatcher::~UserInputWatcher()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool UserInputWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // An input passing several objects is reported for each: a report only
    // restarts the waits, so more than one does no harm.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        KHost::reportUserInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
