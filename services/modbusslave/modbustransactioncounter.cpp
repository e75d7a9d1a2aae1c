/*
 * Counts from 1 to 65535 and round again, with a compare-and-swap loop in place of a lock.
 */
#include "modbustransactioncounter.h"

quint16 ModbusTransactionCounter::next()
{
    quint32 last = m_last.loadAcquire();
    for (;;) {
        const quint32 following = last >= 65535 ? 1 : last + 1;
        // A failed swap puts the current value into `last`, so the next pass counts on from it.
        if (m_last.testAndSetOrdered(last, following, last))
            return quint16(following);
    }
}

ModbusTransactionCounter &ModbusTransactionCounter::processWide()
{
    static ModbusTransactionCounter counter;
    return counter;
}
