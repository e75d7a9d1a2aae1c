#ifndef POSIXSERIALPORT_H
#define POSIXSERIALPORT_H

#include "serialportapi.h"

#include <QDeadlineTimer>

#include <atomic>

// The COM-port calls on a Linux PC: port "\\.\COMn" is the terminal device
// "/dev/ttyS<n-1>" below the root folder, held exclusively while open and
// kept raw; waits use poll and end early when cancelIo is called.
class PosixSerialPort : public SerialPortApi
{
public:
    PosixSerialPort();
    ~PosixSerialPort() override;

    // The device file a Windows device path stands for; empty for a path
    // that names no COM port.
    static QString deviceFileOf(const QString &path);

    bool open(const QString &path) override;
    bool close() override;
    bool isOpen() const override { return m_descriptor >= 0; }
    bool getState(SerialState &state) override;
    bool setState(const SerialState &state) override;
    bool getTimeouts(SerialTimeouts &timeouts) override;
    bool setTimeouts(const SerialTimeouts &timeouts) override;
    bool purge(unsigned what) override;
    bool bytesWaiting(quint32 &count) override;
    int waitReadable(int ms) override;
    int waitReady(bool forWriting, int ms, int interruptFd, bool &interrupted) override;
    bool read(char *buffer, int count, int &transferred) override;
    bool write(const char *buffer, int count, int &transferred) override;
    void cancelIo() override;
    int lastError() const override { return m_error; }

private:
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    // `interrupted` (when given) tells whether `interruptFd` became readable.
    Wait waitFor(short events, int ms, int interruptFd = -1, bool *interrupted = nullptr);
    // A zero time-out means no end, unless `zeroIsNow`.
    static QDeadlineTimer deadlineAfter(quint64 ms, bool zeroIsNow);
    // Moves bytes with `step` until `count` are done, the deadline passes
    // or (with `firstBytesEnd`) the first bytes have moved.
    template<typename Step>
    bool transfer(short events, int count, const QDeadlineTimer &deadline, bool firstBytesEnd, int &transferred,
                  Step step);
    bool fail(int error);
    bool failWithErrno();
    void drainCancel();

    // Read by isOpen on any thread.
    std::atomic<int> m_descriptor { -1 };
    int m_cancel = -1;
    int m_error = 0;
    SerialState m_state;
    SerialTimeouts m_timeouts;
};

#endif // POSIXSERIALPORT_H
