#ifndef TCPCLIENTSOCKET_H
#define TCPCLIENTSOCKET_H

#include "socketdevice.h"

#include <memory>

// The transport of TCP links: an IPv4 stream socket, opened with
// "host port timeout" and connected within that time.
class TcpClientSocket : public SocketDevice
{
    Q_OBJECT

public:
    explicit TcpClientSocket(QObject *parent = nullptr);
    ~TcpClientSocket() override;

    int device_read(char *buf, int len) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString target) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;

private:
    int socketDescriptor() const override;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif // TCPCLIENTSOCKET_H
