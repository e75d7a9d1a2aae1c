/*
 * Shared base behaviour for the transports: defaults for the operations a transport may leave
 * alone, and a poll wait that stores its error.
 */
#include "deviceobject.h"

#include <cerrno>
#include <poll.h>

DeviceObject::~DeviceObject() = default;

int DeviceObject::device_error()
{
    return m_error;
}

void DeviceObject::set485Dir(bool)
{
}

bool DeviceObject::wait_until_sent()
{
    return true;
}

int DeviceObject::device_wait_readable(int)
{
    return 1;
}

int DeviceObject::waitForInput(int descriptor, int milliseconds)
{
    // poll() would sleep the whole time on a closed descriptor.
    if (descriptor < 0) {
        m_error = EBADF;
        return -1;
    }
    pollfd watched = {descriptor, POLLIN, 0};
    int ready;
    do {
        // A negative time would make poll wait without end, so it becomes a single look.
        ready = ::poll(&watched, 1, qMax(milliseconds, 0));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        m_error = errno;
    else if (ready == 0)
        m_error = EAGAIN;
    return ready;
}
