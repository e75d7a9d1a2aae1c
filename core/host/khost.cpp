/*
 * Keeps host state in dynamic properties of the application object and puts popups on the shown
 * screen. Property access goes through two helpers that tolerate a missing application: a read
 * then gives an invalid QVariant, which converts to an empty string or false, and a write is
 * dropped. The screen controller is held in a guarded static instead, with a search of the
 * application's children as fallback.
 */
#include "khost.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {

QVariant applicationProperty(const char *name)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(name) : QVariant();
}

void setApplicationProperty(const char *name, const QVariant &value)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(name, value);
}

// Returned by reference, so that setScreenController assigns the same guarded pointer that
// screenController reads.
QPointer<KScreenControllerInterface> &registeredController()
{
    static QPointer<KScreenControllerInterface> controller;
    return controller;
}

// Draws a popup's frame before its children paint: two popups of the same
// colours, one over the other, keep their edges apart.
class PopupFrame : public QObject
{
public:
    static PopupFrame *instance()
    {
        // One filter without state serves all popups. Installing it again on the same popup does
        // not stack, so the frame is still drawn once per paint.
        static PopupFrame *frame = new PopupFrame;
        return frame;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The cast is unchecked: install this filter on widgets only, as giveOwnBackground
            // does.
            auto *popup = static_cast<QWidget *>(watched);
            QPainter painter(popup);
            painter.setPen(popup->palette().color(QPalette::Dark));
            // A one-pixel outline reaches one pixel past the rectangle's size: for a popup 200
            // wide, width 199 puts the right edge on column 199, the last visible one.
            painter.drawRect(popup->rect().adjusted(0, 0, -1, -1));
        }
        // False lets the popup's own paintEvent run next, over the frame.
        return false;
    }
};

} // namespace

void KScreenControllerInterface::removeWidget(QWidget *popup)
{
    if (popup)
        popup->hide();
}

void KScreenControllerInterface::closeOnRequest(QWidget *popup)
{
    // The string-based connect would warn about a popup without this signal. The unique connection
    // keeps a popup that is shown twice from being connected twice.
    if (popup->metaObject()->indexOfSignal("closeWidget(QObject*)") >= 0)
        connect(popup, SIGNAL(closeWidget(QObject*)), this, SLOT(closeRequested(QObject*)), Qt::UniqueConnection);
}

void KScreenControllerInterface::closeRequested(QObject *popup)
{
    // Only the popup itself may ask: a popup closes no other widget.
    if (popup == sender())
        static_cast<QWidget *>(popup)->close();
}

const char *KActionReceiverInterface::actionSlot()
{
    return SLOT(executeAction(KACTION_PACKDATA));
}

namespace KHost {

QString currentProject()
{
    return applicationProperty("currentProject").toString();
}

void setCurrentProject(const QString &key)
{
    setApplicationProperty("currentProject", key);
}

bool isPanelRuntime()
{
    return applicationProperty("wxr_env").isValid();
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool isExit()
{
    return applicationProperty("isExit").toBool();
}

void setExit(bool exiting)
{
    setApplicationProperty("isExit", exiting);
}

bool disablePaint()
{
    return applicationProperty("disablePaint").toBool();
}

void setDisablePaint(bool disabled)
{
    setApplicationProperty("disablePaint", disabled);
}

QWidget *mainWindow()
{
    // A property of another type yields a null pointer, and the cast turns an object that is no
    // widget into null.
    return qobject_cast<QWidget *>(applicationProperty("mainWindow").value<QPointer<QObject>>().data());
}

void setMainWindow(QWidget *window)
{
    // A shell whose application object has a main window of its own (the
    // simulator's) keeps it: the panel's window lies inside it.
    const QCoreApplication *app = QCoreApplication::instance();
    // indexOfProperty finds declared properties only, so the dynamic one set below never blocks a
    // later call.
    if (app && app->metaObject()->indexOfProperty("mainWindow") >= 0)
        return;
    // An invalid QVariant removes the dynamic property.
    setApplicationProperty("mainWindow", window ? QVariant::fromValue(QPointer<QObject>(window)) : QVariant());
}

void setScreenController(KScreenControllerInterface *controller)
{
    registeredController() = controller;
}

KScreenControllerInterface *screenController()
{
    if (registeredController())
        return registeredController();
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->findChild<KScreenControllerInterface *>(QStringLiteral("ScreenController"),
                                                               Qt::FindDirectChildrenOnly)
               : nullptr;
}

KUserInputNotifier *userInputNotifier()
{
    static KUserInputNotifier *notifier = new KUserInputNotifier;
    return notifier;
}

void reportUserInput()
{
    emit userInputNotifier()->userInput();
}

QSize panelRoom()
{
    QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The smaller value wins in each dimension: a screen of 1024x600 and a panel of 1280x480 leave
    // 1024x480.
    if (QObject *controller = screenController())
        room = room.boundedTo(
            QSize(controller->property("panelWidth").toInt(), controller->property("panelHeight").toInt()));
    return room;
}

QWidget *showPopupOn(QWidget *screen, QWidget *popup, QPoint position)
{
    // Clearing the window type makes the popup a plain child and keeps its other flags. setParent
    // also hides the widget and resets its position, so move and show must follow it.
    popup->setParent(screen, popup->windowFlags() & ~Qt::WindowType_Mask);
    giveOwnBackground(popup);
    popup->move(position);
    // A child added to a shown screen stays hidden until it is shown itself.
    popup->show();
    popup->raise();
    return popup;
}

void giveOwnBackground(QWidget *popup)
{
    const QPalette application = QApplication::palette();
    QPalette palette = popup->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Dark})
        palette.setColor(role, application.color(role));
    popup->setPalette(palette);
    popup->setAutoFillBackground(true);
    popup->installEventFilter(PopupFrame::instance());
}

} // namespace KHost
