/*
 * Spreads macro requests over a fixed set of runner threads and ends them together. Requests,
 * refusals and stops for a name are all sent to the runner its hash selects, so a stop looks in
 * the very queue that took the run. The runners are created with the manager but do nothing until
 * started, and names queued before that wait for the start. Once the runners are stopped the list
 * is empty, and later requests are turned down.
 */
#include "actionmacroservicesmanager.h"
#include "actionmacroservice.h"
#include "threadstart.h"

#include <QDebug>
#include <QHash>

ActionMacroServicesManager::ActionMacroServicesManager()
{
    for (int i = 0; i < RunnerCount; ++i)
        m_services.append(new ActionMacroService);
}

ActionMacroServicesManager::~ActionMacroServicesManager()
{
    stopAllServices();
}

void ActionMacroServicesManager::startAllServices()
{
    for (ActionMacroService *service : qAsConst(m_services))
        ThreadStart::startTold(service, QStringLiteral("macro"));
}

void ActionMacroServicesManager::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    for (ActionMacroService *service : qAsConst(m_services))
        service->setComs(coms);
}

int ActionMacroServicesManager::runnerIndex(const QString &name)
{
    // The remainder is taken on the unsigned hash: 4294967293 gives 3, whereas the same bits as an
    // int would give -3, which is no index.
    return int(qHash(name) % uint(RunnerCount));
}

bool ActionMacroServicesManager::processOnce(const QString &name)
{
    ActionMacroService *runner = service(runnerIndex(name));
    return runner && runner->processOnce(name);
}

QString ActionMacroServicesManager::refusal(const QString &name) const
{
    ActionMacroService *runner = service(runnerIndex(name));
    return runner ? runner->refusal(name) : QStringLiteral("the macro runners are stopped");
}

bool ActionMacroServicesManager::stopMacro(const QString &name)
{
    ActionMacroService *runner = service(runnerIndex(name));
    return runner && runner->stopMacro(name);
}

ActionMacroService *ActionMacroServicesManager::service(int index) const
{
    // QList::value gives a null pointer for an index outside the list; the callers' null checks
    // rest on this.
    return m_services.value(index);
}

void ActionMacroServicesManager::stopAllServices()
{
    // All runners are told to stop before any is waited for, so they wind down side by side.
    for (ActionMacroService *service : qAsConst(m_services))
        service->stopService();
    // An idle runner sleeps in its queue without a time limit and needs a name to wake up. The
    // stop flag must be set by then, or it would go back to sleep. A full queue refuses the push,
    // but its runner has names and is not asleep.
    for (ActionMacroService *service : qAsConst(m_services))
        service->processOnce(QString());
    for (ActionMacroService *service : qAsConst(m_services)) {
        if (service->waitUnitlServiceEnd()) {
            delete service;
            continue;
        }
        // Deleting a thread that runs would end the process; this one is
        // left to the process's exit rather than holding the shut-down.
        qWarning() << "a macro runner did not stop within" << ActionMacroService::ShutdownWaitMs
                   << "ms; it is left running";
    }
    // Makes a second call, such as the one from the destructor, find nothing to do.
    m_services.clear();
}
