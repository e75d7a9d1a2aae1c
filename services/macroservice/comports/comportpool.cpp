/*
 * Lends port objects under one mutex: a bit for each number marks the loan, while the object stays
 * in the map with its state for the next borrower.
 */
#include "comportpool.h"

ComPortPool *ComPortPool::instance()
{
    static ComPortPool pool;
    return &pool;
}

ComPort *ComPortPool::alloc(unsigned char port)
{
    QMutexLocker locker(&m_mutex);
    if (m_inUse.test(port))
        return nullptr;
    std::unique_ptr<ComPort> &object = m_ports[port];
    if (!object)
        object = std::make_unique<ComPort>();
    m_inUse.set(port);
    return object.get();
}

void ComPortPool::free(unsigned char port)
{
    QMutexLocker locker(&m_mutex);
    m_inUse.reset(port);
}

ComPortHandle::ComPortHandle(unsigned char port)
    : m_number(port)
    , m_port(ComPortPool::instance()->alloc(port))
{
}

ComPortHandle::~ComPortHandle()
{
    // A refused handle must not free the number, as that would end the other caller's loan.
    if (m_port)
        ComPortPool::instance()->free(m_number);
}
