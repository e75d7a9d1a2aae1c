#ifndef PROCESSPRIORITY_H
#define PROCESSPRIORITY_H

#include <QString>

// The scheduling calls a program makes to raise its own priority (its nice
// value and the real-time class). A program that runs on a PC, a test or
// the demo must not change the scheduler: unless MachineChanges are
// allowed, a stand-in answers each call as the system would on success,
// without making it, and tells MachineChanges' listener. The stand-in
// refuses instead, as an unprivileged process is refused, when the
// environment variable HMI_PRIORITY_REFUSED is set, so that the refusal can
// be tried on any machine.
class ProcessPriority
{
public:
    virtual ~ProcessPriority();

    // nice(increment): the new nice value, or -1 with `error` set to the
    // system error number (0 when -1 is the new value).
    virtual int nice(int increment, int &error) = 0;
    // sched_get_priority_max(SCHED_FIFO).
    virtual int highestRealTimePriority() = 0;
    // sched_setscheduler(0, SCHED_FIFO, priority); 0 or the error number.
    virtual int setRealTimePriority(int priority) = 0;

    // The system calls when MachineChanges are allowed, else the stand-in.
    // setInstance() installs another (not owned; nullptr restores).
    static ProcessPriority *instance();
    static void setInstance(ProcessPriority *priority);
};

// What the system answers, made for real.
class SystemProcessPriority : public ProcessPriority
{
public:
    int nice(int increment, int &error) override;
    int highestRealTimePriority() override;
    int setRealTimePriority(int priority) override;
};

// Answers as the system would, changing nothing: success, or refusal
// (EPERM) when made to refuse.
class SimulatedProcessPriority : public ProcessPriority
{
public:
    explicit SimulatedProcessPriority(bool refuse) : m_refuse(refuse) {}

    int nice(int increment, int &error) override;
    int highestRealTimePriority() override;
    int setRealTimePriority(int priority) override;

    int niceValue() const { return m_nice; }
    int realTimePriority() const { return m_realTime; }

private:
    bool m_refuse;
    int m_nice = 0;
    int m_realTime = 0;
};

#endif // PROCESSPRIORITY_H
