/*
 * Passes reads and writes to SocketIo on the descriptor that socketDescriptor() gives at the time
 * of the call, with m_error receiving the error number of a failed one.
 */
#include "socketdevice.h"

#include "socketio.h"

SocketDevice::SocketDevice(QObject *parent)
    : QObject(parent)
{
}

int SocketDevice::device_read(char *buf, int len)
{
    return SocketIo::receive(socketDescriptor(), buf, len, &m_error);
}

int SocketDevice::device_wait_readable(int milliseconds)
{
    return waitForInput(socketDescriptor(), milliseconds);
}

int SocketDevice::device_write(char *buf, int len)
{
    return SocketIo::send(socketDescriptor(), buf, len, &m_error);
}

QObject *SocketDevice::getThisObject()
{
    return this;
}

void SocketDevice::setType(device_type)
{
}
