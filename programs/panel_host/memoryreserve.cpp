#include "memoryreserve.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_watching{false};
std::atomic<bool> s_stopsBySignal{false};
std::atomic<void *> s_reserve{nullptr};
std::atomic<bool> s_spent{false};
std::atomic<std::size_t> s_failedBytes{0};
// What the last allocation of this thread that failed asked for, for the
// new handler, which is not told.
thread_local std::size_t t_failedBytes = 0;

void writeError(const char *text, std::size_t length)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, length);
}

// Ends the process at once, saying why; only what is safe in a signal
// handler, since memory is gone.
[[noreturn]] void endAtOnce(std::size_t bytes, bool again)
{
    if (again) {
        static const char Again[] =
            "hmi_panel_host: the panel ran out of memory again while it stopped, ending at once\n";
        writeError(Again, sizeof Again - 1);
        ::_exit(1);
    }
    static const char Before[] = "hmi_panel_host: the panel ran out of memory: an allocation of ";
    static const char After[] = " bytes failed, ending at once\n";
    char digits[24];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = char('0' + bytes % 10);
        bytes /= 10;
    } while (bytes > 0);
    writeError(Before, sizeof Before - 1);
    writeError(digits + at, sizeof digits - at);
    writeError(After, sizeof After - 1);
    ::_exit(1);
}

// Called where an allocation of `bytes` failed; true when the reserve was
// given back and the allocation is worth another try. No allocation, no
// lock: it may run in any thread at any moment.
bool onFailedAllocation(std::size_t bytes)
{
    t_failedBytes = bytes;
    if (!s_watching.load() || bytes > MemoryReserve::Bytes)
        return false;
    const bool again = s_spent.exchange(true);
    void *reserve = s_reserve.load();
    // Without a reserve, or before SIGTERM can stop the run in order,
    // there is no stopping in order.
    if (again || !reserve || !s_stopsBySignal.load())
        endAtOnce(bytes, again);
    s_failedBytes.store(bytes);
    ::munmap(reserve, MemoryReserve::Bytes);
    ::raise(SIGTERM);
    return true;
}

void onFailedNew()
{
    if (!onFailedAllocation(t_failedBytes))
        throw std::bad_alloc();
}

} // namespace

namespace MemoryReserve {

bool install()
{
    std::set_new_handler(onFailedNew);
    s_watching.store(true);
    void *reserve = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserve == MAP_FAILED)
        return false;
    // Touched, so that it is the process's own and not a promise.
    std::memset(reserve, 1, Bytes);
    s_reserve.store(reserve);
    return true;
}

void stopBySignal()
{
    s_stopsBySignal.store(true);
}

bool spent()
{
    return s_spent.load();
}

QString text()
{
    return QStringLiteral("the panel ran out of memory: an allocation of %1 bytes failed, stopping")
        .arg(qulonglong(s_failedBytes.load()));
}

} // namespace MemoryReserve

// The C allocator too: Qt's containers allocate through it and throw on
// a null result. Each forwards to the C library's own and gives the
// reserve back where it failed. The sanitizers bring allocators of their
// own.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

extern "C" {

void *__libc_malloc(size_t bytes);
void *__libc_calloc(size_t count, size_t bytes);
void *__libc_realloc(void *block, size_t bytes);

void *malloc(size_t bytes)
{
    void *block = __libc_malloc(bytes);
    while (!block && bytes > 0 && onFailedAllocation(bytes))
        block = __libc_malloc(bytes);
    return block;
}

void *calloc(size_t count, size_t bytes)
{
    void *block = __libc_calloc(count, bytes);
    size_t total = 0;
    while (!block && !__builtin_mul_overflow(count, bytes, &total) && total > 0 && onFailedAllocation(total))
        block = __libc_calloc(count, bytes);
    return block;
}

void *realloc(void *block, size_t bytes)
{
    void *moved = __libc_realloc(block, bytes);
    while (!moved && bytes > 0 && onFailedAllocation(bytes))
        moved = __libc_realloc(block, bytes);
    return moved;
}

} // extern "C"

#endif
