#include "memoryreserve.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic<void *> s_reserve{nullptr};
std::atomic<bool> s_spent{false};
std::atomic<std::size_t> s_failedBytes{0};
// What the last allocation of this thread that failed asked for, for the
// new handler, which is not told.
thread_local std::size_t t_failedBytes = 0;

const char SecondFailure[] = "hmi_panel_host: the panel ran out of memory again while it stopped, ending at once\n";

// Called where an allocation of `bytes` failed; true when the reserve was
// given back and the allocation is worth another try. Only what is safe in
// any thread at any moment: no allocation, no lock.
bool onFailedAllocation(std::size_t bytes)
{
    t_failedBytes = bytes;
    if (bytes > MemoryReserve::Bytes || !s_reserve.load())
        return false;
    if (s_spent.exchange(true)) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, SecondFailure, sizeof SecondFailure - 1);
        ::_exit(1);
    }
    s_failedBytes.store(bytes);
    ::munmap(s_reserve.load(), MemoryReserve::Bytes);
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
    void *reserve = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserve == MAP_FAILED)
        return false;
    // Touched, so that it is the process's own and not a promise.
    std::memset(reserve, 1, Bytes);
    s_reserve.store(reserve);
    std::set_new_handler(onFailedNew);
    return true;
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
