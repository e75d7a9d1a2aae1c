// Preloaded into the host by the tests of memory running out: the C
// library's allocator below the host's own, refusing large blocks once the
// test says so. The host's allocator entry points call these, so a block
// refused here is, for the host, memory that ran out.
//
// HMI_REFUSE_ALLOCATIONS_ONCE_THERE: a file; from the moment it exists,
// blocks of RefusedFrom bytes or more are refused.
// HMI_REFUSE_ALLOCATIONS: "once" refuses the first such block only (the
// room a reserve given back makes), "always" every one.
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t RefusedFrom = 512 * 1024;

using Malloc = void *(*)(std::size_t);
using Realloc = void *(*)(void *, std::size_t);

std::atomic<bool> s_refusedOnce{false};

bool refuses(std::size_t bytes)
{
    static const char *const armedBy = std::getenv("HMI_REFUSE_ALLOCATIONS_ONCE_THERE");
    static const char *const how = std::getenv("HMI_REFUSE_ALLOCATIONS");
    struct stat info;
    if (bytes < RefusedFrom || !armedBy || ::stat(armedBy, &info) != 0)
        return false;
    if (how && std::strcmp(how, "always") == 0)
        return true;
    return !s_refusedOnce.exchange(true);
}

} // namespace

extern "C" {

void *__libc_malloc(std::size_t bytes)
{
    static const Malloc next = reinterpret_cast<Malloc>(::dlsym(RTLD_NEXT, "__libc_malloc"));
    return refuses(bytes) ? nullptr : next(bytes);
}

void *__libc_realloc(void *block, std::size_t bytes)
{
    static const Realloc next = reinterpret_cast<Realloc>(::dlsym(RTLD_NEXT, "__libc_realloc"));
    return refuses(bytes) ? nullptr : next(block, bytes);
}

} // extern "C"
