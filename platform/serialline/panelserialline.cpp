/*
 * Sets a baud rate by writing a UART's divisor registers through a short-lived mapping of
 * /dev/mem; port index and rate are checked before anything is opened.
 */
#include "panelserialline.h"

#include "uartbauddivisor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr off_t uartRegisterBase[] = { 0x50000000, 0x50004000, 0x50008000 };

} // namespace

int PanelSerialLine::setUartBaudRate(int portIndex, int baud)
{
    // The bounds match the three entries of uartRegisterBase; index 3 would read past its end.
    if (portIndex < 0 || portIndex > 2)
        return EINVAL;
    const std::optional<UartBaudDivisor> divisor = UartBaudDivisor::forBaudRate(baud);
    if (!divisor)
        return EINVAL;

    const int fd = ::open("/dev/mem", O_RDWR | O_SYNC);
    if (fd < 0) {
        const int error = errno;
        std::printf("open file error");
        return error;
    }
    void *window = ::mmap(nullptr, UartBaudDivisor::registerWindowSize, PROT_READ | PROT_WRITE,
                          MAP_SHARED, fd, uartRegisterBase[portIndex]);
    if (window == MAP_FAILED) {
        // errno is saved before printf and close, since either may overwrite the reason mmap
        // failed.
        const int error = errno;
        std::printf("open port error");
        ::close(fd);
        return error;
    }
    divisor->program(static_cast<volatile quint32 *>(window));
    ::msync(window, UartBaudDivisor::registerWindowSize, MS_SYNC);
    ::munmap(window, UartBaudDivisor::registerWindowSize);
    ::close(fd);
    return 0;
}
