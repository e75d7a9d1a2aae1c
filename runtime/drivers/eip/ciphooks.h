#ifndef CIPHOOKS_H
#define CIPHOOKS_H

// The I/O hooks through which the EtherNet/IP library sends and receives
// its frames. The library reaches a hook only through the three entry
// points below; CipTcpCallback is the controller connection of a worker
// thread, CipDirectCallback passes frames through a link's device channel.

#include <QString>

#include <memory>

class AbstractDeviceInterface;
struct _Encap_Header;

class CipCallback
{
public:
    virtual ~CipCallback() = 0;
    // One whole frame in a block from malloc (the caller frees it), or null.
    virtual _Encap_Header *recvData(int timeout_ms) = 0;
    // Sends the header and its data; the bytes sent, 0 or less on failure
    // (with the thread's last error saying why).
    virtual int sendData(const _Encap_Header *frame) = 0;
    // Sends the frame and returns the next frame received, as recvData.
    virtual _Encap_Header *sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms) = 0;
};

int CipSendData(CipCallback *hook, const _Encap_Header *frame);
_Encap_Header *CipRecvData(CipCallback *hook, int timeout_ms);
_Encap_Header *CipSendData_WaitReply(CipCallback *hook, const _Encap_Header *frame, int a, int b);
int _CipOpenSock();

// A non-blocking TCP connection to the controller and two local socket
// pipes between the worker thread (the "server" ends) and the driver in
// its link's poll thread (the "client" ends). Every wait of the worker on
// the controller (connect, send, receive, sleep) also watches the worker
// ends of both pipes and hands their input to serverPipeOnReceive, so a
// driver command is served while the worker waits. Every wait is bounded,
// even while pipe input keeps arriving.
class CipTcpCallback : public CipCallback
{
public:
    static constexpr unsigned short defaultPort = 44818;
    static constexpr unsigned long defaultTxTimeoutMs = 1000;
    static constexpr unsigned long defaultPipeTimeoutMs = 1000;

    CipTcpCallback();
    ~CipTcpCallback() override;

    CipTcpCallback(const CipTcpCallback &) = delete;
    CipTcpCallback &operator=(const CipTcpCallback &) = delete;

    _Encap_Header *recvData(int timeout_ms) override;
    int sendData(const _Encap_Header *frame) override;
    _Encap_Header *sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms) override;
    // Called in the worker's waits when the worker end of pipe 0 or 1 is
    // readable; an override must read what is there.
    virtual void serverPipeOnReceive(int pipe);

    // True when connected, also when it already was (to whatever address).
    // A port of 0 means defaultPort.
    bool connect(const char *host, unsigned short port, unsigned long timeout_ms);
    void disconnect();
    bool isConnected();
    // Whether the controller ended the connection, closing or resetting it
    // under a receive or a send, since the socket opened.
    bool controllerEnded() const;
    // "<system text>(<number>)" of the last connect or send failure.
    QString lastError() const;
    void setTxTimeout(unsigned long ms);
    // Waits up to ms; ends as soon as driver input arrived (after serving it).
    void sleep(unsigned long ms);
    // Discards whatever the controller has sent and nobody read.
    void emptyRxBuffer();

    // Worker ends.
    int sendServerPipe(int pipe, const char *data, int len);
    int recvServerPipe(int pipe, char *buf, int len);
    int recvServerPipeUntilLF(int pipe, char *buf, int len, bool *complete);
    // Driver ends.
    int sendClientPipe(int pipe, const char *data, int len);
    int recvClientPipeUntilLF(int pipe, char *buf, int len, bool *complete);
    bool setClientPipeRxTimeout(int pipe, unsigned long ms);
    bool setClientPipeTxTimeout(int pipe, unsigned long ms);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// Frames through a link's device channel (not owned).
class CipDirectCallback : public CipCallback
{
public:
    explicit CipDirectCallback(AbstractDeviceInterface *channel);

    _Encap_Header *recvData(int timeout_ms) override;
    int sendData(const _Encap_Header *frame) override;
    _Encap_Header *sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms) override;

private:
    AbstractDeviceInterface *m_channel;
};

#endif // CIPHOOKS_H
