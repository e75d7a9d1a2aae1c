#ifndef MACHINECHANGES_H
#define MACHINECHANGES_H

#include <QString>
#include <QStringList>

#include <functional>

// The changes the runtime can make to the machine it runs on: restarting
// or powering it off, setting its clock or its hardware clock, setting its
// network. A runtime on a PC (a test, the demo, an integrator's desk) must
// make none of them: unless they are allowed, the command runner answers
// such commands as if they had run, without running them, and tells the
// listener; the clock writes its panel clock in the process only. Only an
// integrator who runs the runtime as a panel's own firmware allows them.
// Safe from any thread.
namespace MachineChanges {

// Whether the runtime may change the machine; false unless set.
bool allowed();
void setAllowed(bool allowed);

// Whether running `program` (a name or a path) restarts or powers off the
// machine or sets its clocks or network (an address, a lease).
bool changesMachine(const QString &program);

// Told each change that was not made, in the thread that asked for it:
// a command as its program and arguments joined by blanks, or what else
// was left undone. One for the process; an empty function for none.
using Listener = std::function<void(const QString &change)>;
void setListener(Listener listener);

// Tells the listener that `change` was simulated.
void simulate(const QString &change);
// The text of a simulated command: "reboot", "date 093015422026.00".
QString commandText(const QString &program, const QStringList &arguments);

// Allows the changes, or forbids them, while it lives, and puts back what
// was set before.
class Scope
{
public:
    explicit Scope(bool allow);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool m_before;
};

} // namespace MachineChanges

#endif // MACHINECHANGES_H
