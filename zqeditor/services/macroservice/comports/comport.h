#ifndef COMPORT_H
#define COMPORT_H

#include <QString>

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
class ComPort
{
public:
    enum SerialType : unsigned char { Rs232 = 0, Rs422 = 1, Rs485 = 2 };
    static constexpr unsigned long DefaultTimeoutMs = 1000;

    ComPort() = default;
    ~ComPort();
    ComPort(const ComPort &) = delete;
    ComPort &operator=(const ComPort &) = delete;

    // Port numbers count from 1. Succeeds at once when the port is open.
    bool open(int port);
    int close();
    bool isOpen() const { return m_descriptor >= 0; }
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
    int lastErr() const { return m_lastError; }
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

    int m_portIndex = 0;
    int m_descriptor = -1;
    int m_lastError = 0;
    unsigned char m_serialType = Rs232;
    unsigned long m_timeoutMs = DefaultTimeoutMs;
};

#endif // COMPORT_H
