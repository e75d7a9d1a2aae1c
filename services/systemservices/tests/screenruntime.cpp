/*
 * Connects a project's links to the I/O action processor on construction and to the screen in
 * start().
 */
#include "screenruntime.h"

#include "controllertesting.h"
#include "ioaccessorkactionprocessor.h"

ScreenRuntime::ScreenRuntime(ControllerProject &project)
{
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    IOAccessorKActionProcessor::instance()->setCommunicatorInterfaces(controller.getCommunicatorMap());
    router.addProcessor(IOAccessorKActionProcessor::instance());
    receiver.setGranted(true);
}

ScreenRuntime::~ScreenRuntime()
{
    // Members are destroyed in reverse order, screen before controller, so the observers are
    // detached while both still exist.
    controller.detatchAllObserver(&screen);
    IOAccessorKActionProcessor::drop();
}

void ScreenRuntime::start()
{
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();
}
