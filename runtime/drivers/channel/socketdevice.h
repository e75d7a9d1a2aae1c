#ifndef SOCKETDEVICE_H
#define SOCKETDEVICE_H

#include "deviceobject.h"

// What the TCP and UDP transports share: the transport's glue and the
// reads, writes and waits on the socket, which go alike for streams and
// datagrams. Each transport opens, closes and controls its socket its own
// way.
class SocketDevice : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    int device_read(char *buf, int len) override;
    int device_wait_readable(int milliseconds) override;
    int device_write(char *buf, int len) override;
    QObject *getThisObject() override;
    // The socket's kind is its transport's: nothing to set.
    void setType(device_type type) override;

protected:
    explicit SocketDevice(QObject *parent);

    // The open socket; -1 when there is none.
    virtual int socketDescriptor() const = 0;
};

#endif // SOCKETDEVICE_H
