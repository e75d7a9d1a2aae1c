#ifndef PANELDISPLAY_H
#define PANELDISPLAY_H

#include "screencontroller.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class CommunicatorController;
class HostActionReceiver;
class InputPanelContext;
class KActionRouter;
class KWidgetTable;
class MessageCenter;
class SystemKActionProcessor;
class UserInputWatcher;

// The panel host's window: the screens of the project in a window of the
// panel's size, starting with the start screen. Each screen's tag
// observers are attached to the links while it shows and its action
// emitters are tied to the host's action receiver. The system action
// processor changes screens through the screen controller and finds its
// "aboutbox" and "exit" here. While it shows, the application's input
// context opens the on-screen keyboards over it and writes what they
// confirm through the action router. The controls of every screen shown
// follow the access of the logged-in user, and the operator's input keeps
// the login alive. The message center window rests below the panel's
// bottom edge and slides up into its lower right corner. Windows that
// actions open (the file manager) are placed in it, and so are the alarm
// service's notification button and dialogs and its management screen
// (over the whole panel, its operations behind the security gate); they
// stay above the screens. GUI thread only.
class PanelDisplay : public QObject
{
    Q_OBJECT

public:
    // The panel is a window of its own, or lies in `container` (the
    // simulator's screen container) when one is given.
    PanelDisplay(CommunicatorController *links, KActionRouter &router, QWidget *container = nullptr,
                 QObject *parent = nullptr);
    ~PanelDisplay() override;

    // False, with `error`, when the project has no screens to show.
    bool start(QString *error);
    // Saves what the window shows as a PNG file.
    bool saveScreenshot(const QString &file, QString *error);
    void shutDown();

    ScreenController *screenController() { return &m_screens; }
    // The panel: the window, or the layer in the container.
    QWidget *window() { return m_window; }
    // Null before start().
    MessageCenter *messageCenter() const { return m_messageCenter; }
    // What the screens' controls ask and send their actions to.
    HostActionReceiver *actionReceiver() const { return m_receiver.get(); }

    Q_INVOKABLE void aboutbox();
    Q_INVOKABLE void exit();

signals:
    void message(const QString &text);
    // A main screen went and took the links' screen session with it: what
    // must stay polled across screens is attached again now.
    void sessionEnded();

private slots:
    // Takes a window an action made (the file manager, a recipe dialog) into
    // the panel's window, above the screens; its controls ask the security
    // gate as a screen's controls do.
    void placeGlobalWidget(QWidget *widget, QPoint position);
    // A placed widget asked to be closed (its signal closeWidget(QObject*)).
    void closeGlobalWidget(QObject *widget);
    void placeAlarmWidget(QWidget *widget, QPoint position);
    void placeAlarmScreen(QWidget *screen, QPoint position);
    void removeAlarmWidget(QWidget *widget);
    void raiseAlarmWidgets();

private:
    void repaintAll();
    void attach(const ScreenController::Screen &screen);
    void detach(const ScreenController::Screen &screen);
    // The controls of a widget placed outside any screen get their security
    // questions answered by the host's receiver.
    void answerSecurityOf(QWidget *widget);
    // Shows the screen's controls as the logged-in user may use them.
    void decideAccess(const ScreenController::Screen &screen);
    // Takes the alarm service's widgets from now on.
    void startAlarmNotification();
    // A widget table's cells lie on several links: each link polls its part.
    void attachWidgetTable(KWidgetTable *table);
    void detachWidgetTables(const ScreenController::Screen &screen);
    void detachAnimations(const ScreenController::Screen &screen);

    CommunicatorController *m_links;
    QPointer<QWidget> m_window;
    bool m_ownWindow;
    ScreenController m_screens;
    KActionRouter &m_router;
    std::unique_ptr<HostActionReceiver> m_receiver;
    std::unique_ptr<InputPanelContext> m_inputContext;
    std::unique_ptr<UserInputWatcher> m_userInput;
    QList<QPointer<QWidget>> m_subScreens;
    QPointer<SystemKActionProcessor> m_system;
    MessageCenter *m_messageCenter = nullptr;
    QList<QPointer<QWidget>> m_alarmWidgets;
};

#endif // PANELDISPLAY_H
