#include "hustsessiongate.h"

#include "clock.h"

namespace {
constexpr int GateCheckMs = 10;
}

bool HustSessionGate::enter(int budgetMs)
{
    QMutexLocker locker(&m_lock);
    for (int waited = 0; !m_open; waited += GateCheckMs) {
        if (waited >= budgetMs)
            return false;
        locker.unlock();
        Clock::instance()->sleepMs(GateCheckMs);
        locker.relock();
    }
    ++m_inside;
    return true;
}

void HustSessionGate::leave()
{
    QMutexLocker locker(&m_lock);
    --m_inside;
    m_left.wakeAll();
}

void HustSessionGate::close()
{
    QMutexLocker locker(&m_lock);
    while (m_inside > 0)
        m_left.wait(&m_lock);
    m_open = false;
}

void HustSessionGate::open()
{
    QMutexLocker locker(&m_lock);
    m_open = true;
}

bool HustSessionGate::isOpen() const
{
    QMutexLocker locker(&m_lock);
    return m_open;
}
