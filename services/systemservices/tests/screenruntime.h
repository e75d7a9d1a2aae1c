#ifndef SCREENRUNTIME_H
#define SCREENRUNTIME_H

#include "communicatorcontroller.h"
#include "kactionrouter.h"
#include "testhost.h"

#include <QWidget>

class ControllerProject;

// The runtime's side of a screen: link control on the project's links, the
// I/O action processor behind an action router, and a granting action
// receiver. The screen's observers are detached and the processor dropped
// when it goes.
class ScreenRuntime
{
public:
    explicit ScreenRuntime(ControllerProject &project);
    ~ScreenRuntime();

    // Sends the control's actions down the router to the I/O processor.
    template<typename Control>
    void route(Control *control)
    {
        QObject::connect(control, &Control::KActionSignal, &router, &KActionRouter::processKAction);
    }
    // Attaches the screen's controls to their links and starts the session.
    void start();

    CommunicatorController controller;
    KActionRouter router;
    TestActionReceiver receiver;
    QWidget screen;
};

#endif // SCREENRUNTIME_H
