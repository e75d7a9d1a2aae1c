#ifndef PCCOMPORT_H
#define PCCOMPORT_H

#include "comport.h"
#include "serialportapi.h"

// The macros' COM port on the PC runtime: port n is "\\.\COMn", opened at
// 9600 8N1 without flow control. Every wait is bounded by the port's
// time-out (1000 ms at first, then last error 258) and ended at once by
// the caller's interrupt descriptor. Operations on a closed port answer
// false or 0 with last error 87.
class PcComPort : public ComPort::Impl
{
public:
    // Without a port it uses the machine's COM ports.
    explicit PcComPort(std::unique_ptr<SerialPortApi> port = nullptr);
    ~PcComPort() override;

    static std::unique_ptr<ComPort::Impl> create();
    static QString devicePathOf(int port);

    bool open(int port) override;
    void close() override;
    bool isOpen() const override;
    bool config(unsigned char serialType, unsigned long baud, unsigned char parity, unsigned char byteSize,
                unsigned char stopBits) override;
    void setTimeout(unsigned long ms) override;
    int read(char *buffer, int size, int interruptFd, bool &interrupted) override;
    int write(const char *data, int size, int interruptFd, bool &interrupted) override;
    bool flush() override;
    int numBytesInQue() override;
    int lastErr() const override { return m_lastError; }
    void setLastErr(int error) override { m_lastError = error; }

    // What opening clears of the flag word and sets in it.
    static constexpr quint32 OpenFlagMask = 0xFFFF8C48u;
    static constexpr quint32 OpenFlagSet = SerialState::Binary;
    // No time-out of the port itself cuts a read or write short.
    static constexpr quint32 UnboundedMs = 0xFFFFFFFEu;

private:
    template<typename Transfer>
    int transfer(bool forWriting, int interruptFd, bool &interrupted, Transfer move);
    bool failed();

    std::unique_ptr<SerialPortApi> m_port;
    int m_lastError = 0;
    unsigned long m_timeoutMs = ComPort::DefaultTimeoutMs;
};

#endif // PCCOMPORT_H
