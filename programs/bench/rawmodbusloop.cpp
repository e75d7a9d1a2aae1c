#include "rawmodbusloop.h"

#include "processclock.h"

#include <QElapsedTimer>
#include <QVector>

#include <modbus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// Prints the values of each round that differ from those printed before,
// a line "hh:mm:ss.zzz name value" each, as the host's watch does, in one
// write into a pipe that `cat` empties: the reader's time is not ours, as
// the bench's reading of the host's output is not the host's.
class ValuePrinter
{
public:
    explicit ValuePrinter(int registers)
    {
        for (int number = 1; number <= registers; ++number)
            m_names.push_back("t1_" + std::to_string(number));
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char name[] = "cat";
        char *arguments[] = {name, nullptr};
        const bool started = posix_spawn(&m_reader, "/bin/cat", &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        if (started) {
            m_pipe = ends[1];
        } else {
            m_reader = -1;
            ::close(ends[1]);
        }
    }

    ~ValuePrinter()
    {
        if (m_pipe >= 0)
            ::close(m_pipe);
        if (m_reader > 0)
            ::waitpid(m_reader, nullptr, 0);
    }

    bool isValid() const { return m_pipe >= 0; }

    // False once the reader is gone.
    bool print(const std::vector<quint16> &round)
    {
        stampNow();
        m_lines.clear();
        for (size_t i = 0; i < round.size(); ++i) {
            if (i < m_printed.size() && m_printed[i] == round[i])
                continue;
            char value[8];
            const auto end = std::to_chars(value, value + sizeof value, round[i]).ptr;
            m_lines.append(m_stamp, StampLength);
            m_lines += m_names[i];
            m_lines += ' ';
            m_lines.append(value, size_t(end - value));
            m_lines += '\n';
        }
        m_printed = round;
        for (size_t written = 0; written < m_lines.size();) {
            const ssize_t sent = ::write(m_pipe, m_lines.data() + written, m_lines.size() - written);
            if (sent < 0)
                return false;
            written += size_t(sent);
        }
        return true;
    }

private:
    // "hh:mm:ss.zzz " of now; the time zone is looked up once a second.
    void stampNow()
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (now.tv_sec != m_second) {
            m_second = now.tv_sec;
            tm local;
            localtime_r(&now.tv_sec, &local);
            std::snprintf(m_stamp, sizeof m_stamp, "%02d:%02d:%02d.000 ", local.tm_hour, local.tm_min, local.tm_sec);
        }
        const long millisecond = now.tv_nsec / 1000000;
        m_stamp[9] = char('0' + millisecond / 100);
        m_stamp[10] = char('0' + millisecond / 10 % 10);
        m_stamp[11] = char('0' + millisecond % 10);
    }

    int m_pipe = -1;
    pid_t m_reader = -1;
    std::vector<std::string> m_names;
    std::vector<quint16> m_printed;
    static constexpr size_t StampLength = 13;
    time_t m_second = -1;
    char m_stamp[StampLength + 1] = {};
    std::string m_lines;
};

// The taking side of a hand-over: a thread that sleeps in poll() on an
// event descriptor, as an event loop does, and copies the newest round
// each time it is woken.
class BlockTaker
{
public:
    // With a printer, each round taken is printed.
    explicit BlockTaker(std::unique_ptr<ValuePrinter> printer = nullptr)
        : m_wake(::eventfd(0, EFD_CLOEXEC))
        , m_printer(std::move(printer))
        , m_delivering(m_wake >= 0 && (!m_printer || m_printer->isValid()))
        , m_thread([this] { take(); })
    {
    }

    ~BlockTaker()
    {
        m_stop = true;
        wake();
        m_thread.join();
        if (m_wake >= 0)
            ::close(m_wake);
    }

    // False from the start without an event descriptor or a reader, and
    // from the first print that the reader did not take.
    bool isDelivering() const { return m_delivering; }

    void hand(const quint16 *round, int count)
    {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            m_handed.assign(round, round + count);
        }
        wake();
    }

private:
    void wake()
    {
        const quint64 one = 1;
        if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0)
            m_stop = true;
    }

    void take()
    {
        // A reader that is gone fails the write instead of ending the bench.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        pollfd watched{m_wake, POLLIN, 0};
        while (m_delivering && !m_stop) {
            if (::poll(&watched, 1, -1) <= 0)
                continue;
            quint64 count = 0;
            if (::read(m_wake, &count, sizeof count) < 0)
                continue;
            {
                std::lock_guard<std::mutex> locker(m_lock);
                m_taken = m_handed;
            }
            if (m_printer && !m_printer->print(m_taken))
                m_delivering = false;
        }
    }

    const int m_wake;
    const std::unique_ptr<ValuePrinter> m_printer;
    std::atomic<bool> m_delivering;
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
        std::unique_ptr<BlockTaker> taker;
        if (delivery == Delivery::HandedOver)
            taker = std::make_unique<BlockTaker>();
        else if (delivery == Delivery::HandedOverAndPrinted)
            taker = std::make_unique<BlockTaker>(std::make_unique<ValuePrinter>(m_registers));
        const double cpuStart = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bool answered = true;
        while (answered && (!taker || taker->isDelivering()) && clock.elapsed() < milliseconds) {
            for (int first = 0; first < m_registers; first += MostRegistersPerRequest) {
                const int count = std::min(MostRegistersPerRequest, m_registers - first);
                answered = modbus_read_registers(master, first, count, registers.data() + first) == count;
                if (!answered)
                    break;
                ++figures.reads;
                figures.registers += count;
                if (pauseMs > 0)
                    nanosleep(&pause, nullptr);
            }
            if (answered && taker)
                taker->hand(registers.constData(), m_registers);
        }
        // A hand-over that failed midway has no figure.
        if (taker && !taker->isDelivering())
            figures = Figures();
        if (figures.reads > 0) {
            const double cpu = processCpuSeconds() - cpuStart;
            figures.secondsPerRead = double(clock.nsecsElapsed()) * 1e-9 / figures.reads;
            figures.cpuSecondsPerRead = cpu / figures.reads;
            figures.cpuSecondsPerRegister = cpu / double(figures.registers);
        }
        modbus_close(master);
    }
    modbus_free(master);
    return figures;
}
