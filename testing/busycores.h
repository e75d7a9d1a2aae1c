#ifndef BUSYCORES_H
#define BUSYCORES_H

#include <atomic>
#include <thread>
#include <vector>

// A busy loop on each core for the life of the object: a test that must
// hold on a loaded machine runs beside it.
class BusyCores
{
public:
    BusyCores()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            m_loops.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores()
    {
        m_stop = true;
        for (std::thread &loop : m_loops)
            loop.join();
    }

    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_loops;
};

#endif // BUSYCORES_H
