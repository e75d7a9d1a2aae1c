#include "rawmodbusloop.h"

#include "processclock.h"

#include <QElapsedTimer>
#include <QVector>

#include <modbus.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The taking side of a hand-over: a thread that sleeps in poll() on an
// event descriptor, as an event loop does, and copies the newest block
// each time it is woken.
class BlockTaker
{
public:
    BlockTaker()
        : m_wake(::eventfd(0, EFD_CLOEXEC))
        , m_thread([this] { take(); })
    {
    }

    ~BlockTaker()
    {
        m_stop = true;
        wake();
        m_thread.join();
        if (isValid())
            ::close(m_wake);
    }

    bool isValid() const { return m_wake >= 0; }

    void hand(const quint16 *block, int count)
    {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            m_handed.assign(block, block + count);
        }
        wake();
    }

private:
    void wake()
    {
        const quint64 one = 1;
        if (isValid() && ::write(m_wake, &one, sizeof one) < 0)
            m_stop = true;
    }

    void take()
    {
        pollfd watched{m_wake, POLLIN, 0};
        while (isValid() && !m_stop) {
            if (::poll(&watched, 1, -1) <= 0)
                continue;
            quint64 count = 0;
            if (::read(m_wake, &count, sizeof count) < 0)
                continue;
            std::lock_guard<std::mutex> locker(m_lock);
            m_taken = m_handed;
        }
    }

    const int m_wake;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<quint16> m_handed;
    std::vector<quint16> m_taken;
    std::thread m_thread;
};

} // namespace

RawModbusLoop::RawModbusLoop(quint16 port, int registers)
    : m_port(port)
    , m_registers(registers)
{
}

RawModbusLoop::Figures RawModbusLoop::run(int milliseconds, int pauseMs, Delivery delivery) const
{
    Figures figures;
    modbus_t *master = modbus_new_tcp("127.0.0.1", m_port);
    if (!master)
        return figures;
    if (modbus_set_slave(master, 1) == 0 && modbus_connect(master) == 0) {
        QVector<quint16> registers(m_registers);
        const timespec pause{pauseMs / 1000, long(pauseMs % 1000) * 1000000L};
        const auto taker = delivery == Delivery::HandedOver ? std::make_unique<BlockTaker>() : nullptr;
        const bool canDeliver = !taker || taker->isValid();
        const double cpuStart = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        while (canDeliver && clock.elapsed() < milliseconds) {
            if (modbus_read_registers(master, 0, m_registers, registers.data()) != m_registers)
                break;
            ++figures.reads;
            if (taker)
                taker->hand(registers.constData(), m_registers);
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
