#ifndef MACHINECHANGES_H
#define MACHINECHANGES_H

#include <QString>
#include <QStringList>

#include <functional>

// The changes the runtime can make to the machine it runs on: restarting
// or powering it off, setting its clock or its hardware clock, setting its
// network, turning, dimming or blanking its display, mounting and
// unmounting file systems, changing files' modes, writing its system
// files. A runtime on a PC (a test, the demo, an integrator's desk) must
// make none of them: unless they are allowed, the command runner answers
// such commands as if they had run, without running them, and tells the
// listener; the clock writes its panel clock in the process only. Only an
// integrator who runs the runtime as a panel's own firmware allows them.
// Safe from any thread.
namespace MachineChanges {

// Whether the runtime may change the machine; false unless set.
bool allowed();
void setAllowed(bool allowed);

// Whether running `program` (a name or a path) with `arguments` restarts
// or powers off the machine, sets its clocks or network (an address, a
// lease, a route) or its display (rotation, brightness, blanking, the
// pointer's mapping), mounts or unmounts (mount, umount) or changes a
// file's mode (chmod). A display tool asked only to list what it knows,
// and mount without a source and target, change nothing.
bool changesMachine(const QString &program, const QStringList &arguments = QStringList());

// Where a system file of the machine (`absolute`, such as
// "/etc/network/interfaces") may be written: below the root folder while
// changes are allowed. Otherwise the write is told as simulated and lands
// below the root folder only when one is set; without one the result is
// empty and nothing may be written, so the machine's own file stays as it is.
QString systemFile(const QString &absolute);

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
