#ifndef HUSTSESSIONGATE_H
#define HUSTSESSIONGATE_H

#include <QMutex>
#include <QWaitCondition>

// The gate between a screen's session and the reads served for it: a read
// passes while it is open and keeps it from closing while it runs; the end
// of a session closes it until the next session opens it. A read waits at
// a closed gate within a budget (of the installed clock), so that a session
// that never comes does not hold the link's poll thread.
class HustSessionGate
{
public:
    // Passes the gate; false when it stayed closed for `budgetMs`.
    bool enter(int budgetMs);
    void leave();
    // Waits for the read inside to leave, then closes.
    void close();
    void open();
    bool isOpen() const;

private:
    mutable QMutex m_lock;
    QWaitCondition m_left;
    bool m_open = true;
    int m_inside = 0;
};

// Holds a passed gate for a scope.
class HustGatePass
{
public:
    HustGatePass(HustSessionGate &gate, int budgetMs)
        : m_gate(gate)
        , m_passed(gate.enter(budgetMs))
    {
    }
    ~HustGatePass()
    {
        if (m_passed)
            m_gate.leave();
    }
    HustGatePass(const HustGatePass &) = delete;
    HustGatePass &operator=(const HustGatePass &) = delete;

    bool passed() const { return m_passed; }

private:
    HustSessionGate &m_gate;
    const bool m_passed;
};

#endif // HUSTSESSIONGATE_H
