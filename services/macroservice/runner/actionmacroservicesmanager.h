#ifndef ACTIONMACROSERVICESMANAGER_H
#define ACTIONMACROSERVICESMANAGER_H

#include "processinstance.h"

#include <QList>
#include <QMap>
#include <QString>

class ActionMacroService;
class CommunicatorInterface;

// The macro runners of the panel: five threads, each with a queue of its
// own. A macro name always goes to the same runner (its hash modulo five),
// so one macro never runs twice at once and its runs keep their order,
// while different macros may run side by side.
//
// Made, given the links and started by the host at start-up (GUI thread);
// processOnce and stopMacro may come from any thread afterwards.
class ActionMacroServicesManager : public ProcessInstance<ActionMacroServicesManager>
{
public:
    static constexpr int RunnerCount = 5;

    ActionMacroServicesManager(const ActionMacroServicesManager &) = delete;
    ActionMacroServicesManager &operator=(const ActionMacroServicesManager &) = delete;

    void startAllServices();
    void setComs(const QMap<int, CommunicatorInterface *> &coms);
    // Queues one run of the named macro; false when its runner's queue is
    // full or the runners are stopped.
    bool processOnce(const QString &name);
    // Why the named macro cannot run; empty when it can.
    QString refusal(const QString &name) const;
    // Stops the named macro if it runs now; false otherwise.
    bool stopMacro(const QString &name);
    int servicesCount() const { return RunnerCount; }
    // Null outside 0 to 4 and after stopAllServices.
    ActionMacroService *service(int index) const;
    // The runner a name goes to.
    static int runnerIndex(const QString &name);
    // Stops a running macro at its next instruction or wait, ends every
    // runner and deletes them.
    void stopAllServices();

private:
    friend class ProcessInstance<ActionMacroServicesManager>;

    ActionMacroServicesManager();
    // Stops the runners: drop() ends them with the manager.
    ~ActionMacroServicesManager();

    QList<ActionMacroService *> m_services;
};

#endif // ACTIONMACROSERVICESMANAGER_H
