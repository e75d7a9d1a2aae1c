#ifndef MODBUSTRANSACTIONCOUNTER_H
#define MODBUSTRANSACTIONCOUNTER_H

#include <QAtomicInteger>

// Numbers the line-protocol requests of the Modbus slave. 0 is never handed
// out, since a record keeps 0 for "nothing outstanding"; after 65535 the
// count goes on with 1. Safe from any thread.
class ModbusTransactionCounter
{
public:
    explicit ModbusTransactionCounter(quint16 last = 0)
        : m_last(last)
    {
    }

    quint16 next();

    // The one counter that the TCP server and the serial slave share.
    static ModbusTransactionCounter &processWide();

private:
    QAtomicInteger<quint32> m_last;
};

#endif // MODBUSTRANSACTIONCOUNTER_H
