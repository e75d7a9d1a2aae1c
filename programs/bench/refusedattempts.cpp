#include "refusedattempts.h"

#include "processclock.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int pendingError(int socket)
{
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

// `socket` is kept from one attempt to the next, its association
// dissolved, as the TCP channel keeps it.
void attempt(const sockaddr_in &address, int *socket)
{
    if (*socket < 0)
        *socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (*socket < 0)
        return;
    if (::connect(*socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0 && errno == EINPROGRESS
        && pendingError(*socket) == 0) {
        pollfd watched{*socket, POLLIN | POLLOUT, 0};
        if (::poll(&watched, 1, 1000) > 0)
            pendingError(*socket);
    }
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    if (::connect(*socket, &unspecified, sizeof unspecified) < 0) {
        ::close(*socket);
        *socket = -1;
    }
}

} // namespace

RefusedAttempts::RefusedAttempts(const QList<quint16> &ports, int pauseMs)
    : m_ports(ports)
    , m_pauseMs(pauseMs)
{
}

RefusedAttempts::Figures RefusedAttempts::run(int milliseconds) const
{
    std::atomic<int> attempts{0};
    std::mutex lock;
    std::condition_variable stopped;
    bool stop = false;
    std::vector<std::thread> threads;
    for (const quint16 port : m_ports) {
        threads.emplace_back([&, port] {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            int socket = -1;
            std::unique_lock<std::mutex> waiting(lock);
            while (!stop) {
                waiting.unlock();
                attempt(address, &socket);
                attempts.fetch_add(1, std::memory_order_relaxed);
                waiting.lock();
                stopped.wait_for(waiting, std::chrono::milliseconds(m_pauseMs), [&] { return stop; });
            }
            if (socket >= 0)
                ::close(socket);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
    const int attemptsBefore = attempts.load();
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer window;
    window.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    Figures figures;
    const double cpu = processCpuSeconds() - cpuBefore;
    figures.attempts = attempts.load() - attemptsBefore;
    figures.coreShare = cpu / (window.nsecsElapsed() * 1e-9);
    figures.cpuSecondsPerAttempt = figures.attempts > 0 ? cpu / figures.attempts : 0;
    {
        std::lock_guard<std::mutex> locked(lock);
        stop = true;
    }
    stopped.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    return figures;
}
