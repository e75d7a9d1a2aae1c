#ifndef KHOST_H
#define KHOST_H

#include "kaction.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// The host's screen controller: it knows the panel size and the screen shown,
// and adopts popups (such as an action confirmation) into the visible screen.
// The host registers one with KHost; widgets never keep its address.
class KScreenControllerInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int panelWidth READ panelWidth)
    Q_PROPERTY(int panelHeight READ panelHeight)
    Q_PROPERTY(int currentScreenID READ currentScreenID NOTIFY currentScreenChanged)

public:
    using QObject::QObject;

    virtual int panelWidth() const = 0;
    virtual int panelHeight() const = 0;
    virtual int currentScreenID() const = 0;

    // Puts the popup into the shown screen and returns the widget that now
    // carries it, which the caller positions; never null. A popup with the
    // signal closeWidget(QObject*) is closed when it emits it with itself.
    Q_INVOKABLE virtual QWidget *addZQDiaolg(QWidget *popup, QPoint position, bool modal) = 0;
    // Takes a popup that addZQDiaolg showed off the screen; its owner
    // deletes it. Hides it unless a controller does more.
    Q_INVOKABLE virtual void removeWidget(QWidget *popup);
    // The widget of that object name on the screen shown, or null.
    Q_INVOKABLE virtual QWidget *getTargetWidget(QString objectName) = 0;

signals:
    void currentScreenChanged(int screenId);

protected:
    // For addZQDiaolg: closes the popup when it asks to be closed.
    void closeOnRequest(QWidget *popup);

private slots:
    void closeRequested(QObject *popup);
};

// Tells of operator input (a touch, a key, a click): the host reports it,
// whoever waits for a pause in the operator's input listens.
class KUserInputNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void userInput();
};

// The host's action receiver, the object that `connectkActions` ties a widget
// to. The security slots answer synchronously through the reference: true
// when the current user may operate the widget that asks.
class KActionReceiverInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The slot signature widgets hand to connectkActions.
    static const char *actionSlot();

public slots:
    virtual void isSecurityPass(bool &pass) = 0;
    virtual void isSecurityDirectPass(bool &pass) = 0;
    virtual void executeAction(KACTION_PACKDATA action) = 0;
};

// Where widgets find the host. The application's dynamic properties
// "currentProject", "isExit" and "disablePaint" are read here (a missing
// property counts as empty or false); the screen controller is held through
// a guarded pointer, or found among the application's children by its object
// name "ScreenController", so a controller that is gone reads as none.
namespace KHost {

QString currentProject();
void setCurrentProject(const QString &key);

// Whether the libraries run as the panel runtime ("wxr_env" is set).
bool isPanelRuntime();

// Whether a QApplication can start before one exists: a display server, or
// a platform chosen by hand (offscreen, vnc, ...). Without one Qt aborts.
bool hasDisplay();

bool isExit();
void setExit(bool exiting);

bool disablePaint();
void setDisablePaint(bool disabled);

// The main window, which dialogs are centred on: the application property
// "mainWindow", holding a guarded pointer; null when unset or gone. An
// application class with a "mainWindow" property of its own keeps it:
// setMainWindow does nothing there.
QWidget *mainWindow();
void setMainWindow(QWidget *window);

void setScreenController(KScreenControllerInterface *controller);
KScreenControllerInterface *screenController();

// The room a popup has: the panel's screen, within the screen it shows on.
// Without a screen controller, the screen alone.
QSize panelRoom();

// The process's one notifier of operator input; never null.
KUserInputNotifier *userInputNotifier();
void reportUserInput();

// What every screen controller's addZQDiaolg does with a popup: makes it a
// child of `screen` at `position`, shown in front of the screen's controls,
// with a background of its own. Returns the popup.
QWidget *showPopupOn(QWidget *screen, QWidget *popup, QPoint position);

// A popup shown inside a screen is no window: it fills its background in
// the application's colours and draws a frame along its edge, so that
// neither the screen nor a popup below shows through it.
void giveOwnBackground(QWidget *popup);

} // namespace KHost

#endif // KHOST_H
