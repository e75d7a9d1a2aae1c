#ifndef PCSOCKETS_H
#define PCSOCKETS_H

#include "tcpclientsocket.h"
#include "udpclientsocket.h"
#include "winsockerror.h"

// The network transports of the PC runtime: the panel's TCP and UDP
// transports, which follow the same open text, io-control codes and
// time-out rules, reporting their errors by the Windows socket numbers
// (WinsockError) as a Windows runtime does. They keep their class names.
template<typename Transport>
class WinsockNumbered : public Transport
{
public:
    int device_read(char *buf, int len) override { return numbered(Transport::device_read(buf, len)); }
    int device_wait_readable(int milliseconds) override
    {
        return numbered(Transport::device_wait_readable(milliseconds));
    }
    int device_write(char *buf, int len) override { return numbered(Transport::device_write(buf, len)); }
    bool device_open(QString target) override { return numbered(Transport::device_open(target)); }
    void device_close() override
    {
        Transport::device_close();
        numbered(0);
    }
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override
    {
        return numbered(Transport::device_io_ctl(mask, code, value));
    }

private:
    template<typename Result>
    Result numbered(Result result)
    {
        this->m_error = WinsockError::fromErrno(this->m_error);
        return result;
    }
};

using PcTcpClientSocket = WinsockNumbered<TcpClientSocket>;
using PcUdpClientSocket = WinsockNumbered<UdpClientSocket>;

#endif // PCSOCKETS_H
