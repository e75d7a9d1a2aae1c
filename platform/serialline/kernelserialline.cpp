/*
 * Turns line controls into ioctls on a descriptor that the caller has opened and still owns; a
 * failed ioctl returns errno at once, success returns 0.
 */
#include "kernelserialline.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>

static_assert(SerialLine::Rs485Enabled == SER_RS485_ENABLED, "RS-485 flags are the kernel's");
static_assert(SerialLine::Rs485RtsOnSend == SER_RS485_RTS_ON_SEND, "RS-485 flags are the kernel's");

QString KernelSerialLine::portPath(int portNumber) const
{
    return QStringLiteral("/dev/ttyO%1").arg(portNumber);
}

bool KernelSerialLine::isX86Panel() const
{
    return QFileInfo(QStringLiteral("/opt/quenith/bios")).isDir();
}

int KernelSerialLine::enableLowLatency(int fd)
{
    serial_struct info;
    std::memset(&info, 0, sizeof info);
    if (::ioctl(fd, TIOCGSERIAL, &info) < 0)
        return errno;
    // TIOCSSERIAL writes the whole structure, so the flag is added to the settings just read; the
    // driver's other flags stay as they were.
    info.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &info) < 0)
        return errno;
    return 0;
}

int KernelSerialLine::setRs485Flags(int fd, unsigned flags)
{
    serial_rs485 rs485;
    std::memset(&rs485, 0, sizeof rs485);
    // The current setting is not read first: these flags replace it entirely, and 0 turns RS-485
    // mode off.
    rs485.flags = flags;
    rs485.delay_rts_before_send = 0;
    rs485.delay_rts_after_send = 0;
    if (::ioctl(fd, TIOCSRS485, &rs485) < 0)
        return errno;
    return 0;
}
