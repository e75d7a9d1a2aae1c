#include "rawmodbusloop.h"

#include "processclock.h"

#include <QElapsedTimer>
#include <QVector>

#include <modbus.h>

#include <ctime>

RawModbusLoop::RawModbusLoop(quint16 port, int registers)
    : m_port(port)
    , m_registers(registers)
{
}

RawModbusLoop::Figures RawModbusLoop::run(int milliseconds, int pauseMs) const
{
    Figures figures;
    modbus_t *master = modbus_new_tcp("127.0.0.1", m_port);
    if (!master)
        return figures;
    if (modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0) {
        QVector<quint16> registers(m_registers);
        const timespec pause{pauseMs / 1000, long(pauseMs % 1000) * 1000000L};
        const double cpuStart = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            if (modbus_read_registers(master, 0, m_registers, registers.data()) != m_registers)
                break;
            ++figures.reads;
            if (pauseMs > 0)
                nanosleep(&pause, nullptr);
        }
        if (figures.reads > 0) {
            figures.secondsPerRead = double(clock.nsecsElapsed()) * 1e-9 / figures.reads;
            figures.cpuSecondsPerRead = (processCpuSeconds() - cpuStart) / figures.reads;
        }
        modbus_close(master);
    }
    modbus_free(master);
    return figures;
}
