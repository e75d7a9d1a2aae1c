/*
 * Stores the restart flag in the module's memory on an ARM build, or only reports it when machine
 * changes are not allowed; other builds just return true.
 */
#include "panelreset.h"

#include "machinechanges.h"

#include <QString>

#if defined(__arm__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace PanelReset {

namespace {

#if defined(__arm__)
bool writeRestartFlag()
{
    const int fd = ::open("/dev/mem", O_RDWR | O_SYNC);
    if (fd <= 0)
        return false;
    // mmap needs a page-aligned offset, so the mapping starts at ModuleBase and FlagOffset is
    // added to the pointer. MAP_SHARED lets the store reach the module instead of a private copy.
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
#endif

} // namespace

bool markRestart()
{
#if defined(__arm__)
    if (MachineChanges::allowed())
        return writeRestartFlag();
    MachineChanges::simulate(QStringLiteral("restart flag %1 at 0x%2")
                                 .arg(RestartFlag)
                                 .arg(ModuleBase + FlagOffset, 0, 16));
#endif
    return true;
}

} // namespace PanelReset
