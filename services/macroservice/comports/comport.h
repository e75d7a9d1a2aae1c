#ifndef COMPORT_H
#define COMPORT_H

#include <QString>

#include <memory>

// One serial port of the panel for macros: "/dev/ttyO<n-1>" for port n (the
// "ttyS" name where there is no "ttyO"), below the root folder, opened raw
// 8N1 and non-blocking. Reads and writes wait for the port with a time-out
// (1000 ms at first), and a readable interrupt descriptor ends the wait at
// once. On TSeries panels the port's serial type (RS-232, RS-422, RS-485)
// is selected through the I/O bridge, and an RS-485 port switches its
// direction to sending before each write and waits until the bytes are out.
//
// Failures answer false or 0 and keep the system error number (lastErr).
// One user at a time: the pool lends it (ComPortPool).
//
// Where another port kind is installed (setImplFactory: the PC runtime's
// COM ports), each port made afterwards forwards its operations to it.
class ComPort
{
public:
    enum SerialType : unsigned char { Rs232 = 0, Rs422 = 1, Rs485 = 2 };
    static constexpr unsigned long DefaultTimeoutMs = 1000;

    // The operations of a port kind other than the panel's.
    class Impl
    {
    public:
        virtual ~Impl() = default;
        virtual bool open(int port) = 0;
        virtual void close() = 0;
        virtual bool isOpen() const = 0;
        virtual bool config(unsigned char serialType, unsigned long baud, unsigned char parity,
                            unsigned char byteSize, unsigned char stopBits) = 0;
        virtual void setTimeout(unsigned long ms) = 0;
        virtual int read(char *buffer, int size, int interruptFd, bool &interrupted) = 0;
        virtual int write(const char *data, int size, int interruptFd, bool &interrupted) = 0;
        virtual bool flush() = 0;
        virtual int numBytesInQue() = 0;
        virtual int lastErr() const = 0;
        virtual void setLastErr(int error) = 0;
    };
    using ImplFactory = std::unique_ptr<Impl> (*)();
    // Null makes panel ports again.
    static void setImplFactory(ImplFactory factory);

    ComPort();
    ~ComPort();
    ComPort(const ComPort &) = delete;
    ComPort &operator=(const ComPort &) = delete;

    // Port numbers count from 1. Succeeds at once when the port is open.
    bool open(int port);
    int close();
    bool isOpen() const { return m_impl ? m_impl->isOpen() : m_descriptor >= 0; }
    // The device path the port number stands for (the "ttyO" name).
    static QString devicePath(int port);
    // Whether another user's device path (a link's) names port `port`:
    // its "ttyO" or "ttyS" path, as given or below the root folder, or a
    // path of the same device file.
    static bool namesPort(const QString &device, int port);

    bool config(unsigned char serialType, unsigned long baud, unsigned char parity, unsigned char byteSize,
                unsigned char stopBits);
    void setTimeout(unsigned long ms);

    // One read of up to `size` bytes, or one write, after waiting for the
    // port; `interruptFd` (-1 for none) ends the wait with `interrupted`.
    int read(char *buffer, int size, int interruptFd, bool &interrupted);
    int write(const char *data, int size, int interruptFd, bool &interrupted);
    // Drops received bytes not read yet.
    bool flush();
    int numBytesInQue();
    int lastErr() const { return m_impl ? m_impl->lastErr() : m_lastError; }
    // Keeps `error` as the last error; false.
    bool fail(int error);

private:
    enum class Direction { Readable, Writable };
    // 1 ready, 0 interrupted, -1 time-out or failure (last error set).
    int wait(Direction direction, int interruptFd);
    bool openDevice(const QString &path);
    // Reads the line settings, lets `change` alter them and applies them.
    template<typename Change>
    bool changeLine(Change change);
    bool setTSeriesSerialType(unsigned char type);
    void bridgeRequest(unsigned long code);

    std::unique_ptr<Impl> m_impl;
    int m_portIndex = 0;
    int m_descriptor = -1;
    int m_lastError = 0;
    unsigned char m_serialType = Rs232;
    unsigned long m_timeoutMs = DefaultTimeoutMs;
};

#endif // COMPORT_H
