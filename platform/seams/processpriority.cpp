#include "processpriority.h"

#include "machinechanges.h"

#include <QAtomicPointer>

#include <cerrno>
#include <sched.h>
#include <unistd.h>

namespace {

QAtomicPointer<ProcessPriority> installed;

// The highest priority of the real-time class on Linux.
constexpr int RealTimeMaximum = 99;
constexpr int NiceMinimum = -20;
constexpr int NiceMaximum = 19;

} // namespace

ProcessPriority::~ProcessPriority() = default;

ProcessPriority *ProcessPriority::instance()
{
    if (ProcessPriority *priority = installed.loadAcquire())
        return priority;
    static SystemProcessPriority system;
    // The variable is read once, when control first gets here; changing it later has no effect on
    // this object.
    static SimulatedProcessPriority simulated(!qEnvironmentVariableIsEmpty("HMI_PRIORITY_REFUSED"));
    return MachineChanges::allowed() ? static_cast<ProcessPriority *>(&system) : &simulated;
}

void ProcessPriority::setInstance(ProcessPriority *priority)
{
    installed.storeRelease(priority);
}

int SystemProcessPriority::nice(int increment, int &error)
{
    // -1 is also a valid nice value, so errno is cleared first: if it is still 0 after a -1, the
    // call succeeded.
    errno = 0;
    const int value = ::nice(increment);
    error = value == -1 ? errno : 0;
    return value;
}

int SystemProcessPriority::highestRealTimePriority()
{
    return ::sched_get_priority_max(SCHED_FIFO);
}

int SystemProcessPriority::setRealTimePriority(int priority)
{
    sched_param parameter = {};
    parameter.sched_priority = priority;
    return ::sched_setscheduler(0, SCHED_FIFO, &parameter) == 0 ? 0 : errno;
}

int SimulatedProcessPriority::nice(int increment, int &error)
{
    // Only raising needs the right to; nice(0) reads the value.
    if (m_refuse && increment < 0) {
        error = EPERM;
        return -1;
    }
    if (increment != 0)
        MachineChanges::simulate(MachineChanges::commandText(QStringLiteral("nice"), {QString::number(increment)}));
    // Kept within the system's range: -20 lowered by 20 more would be -40 and stays -20.
    m_nice = qBound(NiceMinimum, m_nice + increment, NiceMaximum);
    error = 0;
    return m_nice;
}

int SimulatedProcessPriority::highestRealTimePriority()
{
    return RealTimeMaximum;
}

int SimulatedProcessPriority::setRealTimePriority(int priority)
{
    if (m_refuse)
        return EPERM;
    MachineChanges::simulate(
        MachineChanges::commandText(QStringLiteral("chrt"), {QStringLiteral("--fifo"), QString::number(priority)}));
    m_realTime = priority;
    return 0;
}
