#ifndef UDPCLIENTSOCKET_H
#define UDPCLIENTSOCKET_H

#include "socketdevice.h"

#include <memory>

// The transport of UDP links: an IPv4 datagram socket tied to one peer by
// "host port timeout", one datagram per read or write.
class UdpClientSocket : public SocketDevice
{
    Q_OBJECT

public:
    explicit UdpClientSocket(QObject *parent = nullptr);
    ~UdpClientSocket() override;

    bool device_open(QString target) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;

private:
    int socketDescriptor() const override;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif // UDPCLIENTSOCKET_H
