#ifndef UDPCLIENTSOCKET_H
#define UDPCLIENTSOCKET_H

#include "deviceobject.h"

#include <memory>

// The transport of UDP links: an IPv4 datagram socket tied to one peer by
// "host port timeout", one datagram per read or write.
class UdpClientSocket : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    explicit UdpClientSocket(QObject *parent = nullptr);
    ~UdpClientSocket() override;

    int device_read(char *buf, int len) override;
    int device_wait_readable(int milliseconds) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString target) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;
    QObject *getThisObject() override;
    void setType(device_type type) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif // UDPCLIENTSOCKET_H
