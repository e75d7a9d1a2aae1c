#include "panelreset.h"

#if defined(__arm__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace PanelReset {

#if defined(__arm__)
bool markRestart()
{
    const int fd = ::open("/dev/mem", O_RDWR | O_SYNC);
    if (fd <= 0)
        return false;
    void *mapped = ::mmap(nullptr, MappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, ModuleBase);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    *reinterpret_cast<volatile std::uint32_t *>(static_cast<char *>(mapped) + FlagOffset) = RestartFlag;
    ::munmap(mapped, MappedBytes);
    ::close(fd);
    return true;
}
#else
bool markRestart()
{
    return true;
}
#endif

} // namespace PanelReset
