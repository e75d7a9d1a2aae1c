#ifndef SERIALPORTAPI_H
#define SERIALPORTAPI_H

#include <QString>
#include <QtGlobal>

// Error numbers of the COM-port and socket calls, as a Windows PC runtime
// reports them to drivers and macros; the POSIX side maps errno onto these.
namespace PortError {
constexpr int None = 0;
constexpr int InvalidFunction = 1;
constexpr int FileNotFound = 2;
constexpr int AlreadyOpen = 4;       // "too many open files": the transport's own use
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int NotReady = 21;
constexpr int GeneralFailure = 31;
constexpr int InvalidParameter = 87;
constexpr int WaitTimeout = 258;
constexpr int OperationAborted = 995;
constexpr int IoDevice = 1117;

// The number for an errno value.
int fromErrno(int error);
} // namespace PortError

// The line settings of an open port (a Win32 DCB's members).
struct SerialState
{
    // Bits of the flag word.
    enum Flag : quint32 {
        Binary = 0x0001,
        CheckParity = 0x0002,
        CtsOutputFlow = 0x0004,
        DtrControlMask = 0x0030,
        TxContinueOnXoff = 0x0080,
        XonXoffOutput = 0x0100,
        XonXoffInput = 0x0200,
        RtsControlMask = 0x3000,
        RtsHandshake = 0x2000,
        RtsToggle = 0x3000,
        AbortOnError = 0x4000
    };
    // What opening a channel port clears: CTS flow, DTR and RTS control and
    // the send-on-XOFF bit; the low word is kept otherwise.
    static constexpr quint32 ChannelOpenMask = 0xFFFF0000u | 0xCF4Bu;

    enum StopBits : quint8 { OneStopBit = 0, OneAndHalfStopBits = 1, TwoStopBits = 2 };
    enum Parity : quint8 { NoParity = 0, OddParity = 1, EvenParity = 2, MarkParity = 3, SpaceParity = 4 };

    quint32 baudRate = 9600;
    quint8 byteSize = 8;
    quint8 parity = NoParity;
    quint8 stopBits = OneStopBit;
    quint32 flags = Binary;

    quint32 rtsControl() const { return flags & RtsControlMask; }
};

// How long reads and writes wait (a Win32 COMMTIMEOUTS), in milliseconds.
// With readInterval and readTotalMultiplier at Forever and a constant
// below it, a read answers at once with what waits, else with the first
// bytes that come, else with none after the constant.
struct SerialTimeouts
{
    static constexpr quint32 Forever = 0xFFFFFFFFu;

    quint32 readInterval = 0;
    quint32 readTotalMultiplier = 0;
    quint32 readTotalConstant = 0;
    quint32 writeTotalMultiplier = 0;
    quint32 writeTotalConstant = 0;

    static SerialTimeouts firstBytesWithin(quint32 ms)
    {
        return { Forever, Forever, ms, 0, ms };
    }
};

// The COM-port calls of the PC runtime, one port per object. Every call
// answers whether it succeeded; a failure leaves its number in lastError()
// (PortError). The calls of a port run on one thread at a time, except
// cancelIo, which any thread may call to end a read or write that waits.
class SerialPortApi
{
public:
    enum Purge : unsigned { TxAbort = 0x1, RxAbort = 0x2, TxClear = 0x4, RxClear = 0x8, All = 0xF };

    virtual ~SerialPortApi() = default;

    // `path` is a device path as a Windows build gives it ("\\.\COM3").
    virtual bool open(const QString &path) = 0;
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool getState(SerialState &state) = 0;
    virtual bool setState(const SerialState &state) = 0;
    virtual bool getTimeouts(SerialTimeouts &timeouts) = 0;
    virtual bool setTimeouts(const SerialTimeouts &timeouts) = 0;
    virtual bool purge(unsigned what) = 0;
    virtual bool bytesWaiting(quint32 &count) = 0;
    // Waits until bytes wait, at most `ms`: > 0 they do, 0 time is up, < 0 failure.
    virtual int waitReadable(int ms) = 0;
    // Waits until a read (or a write) would go on at once, at most `ms`, or
    // until `interruptFd` (-1 for none) is readable, which sets
    // `interrupted` (the port may be ready too). > 0 ready, 0 not ready
    // (time-out or interrupted), < 0 failure.
    virtual int waitReady(bool forWriting, int ms, int interruptFd, bool &interrupted) = 0;
    // Read and write wait as the time-outs say; `transferred` may be 0.
    virtual bool read(char *buffer, int count, int &transferred) = 0;
    virtual bool write(const char *buffer, int count, int &transferred) = 0;
    virtual void cancelIo() = 0;
    virtual int lastError() const = 0;
};

#endif // SERIALPORTAPI_H
