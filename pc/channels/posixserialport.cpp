/*
 * Carries out the Windows-style COM-port calls on a Linux terminal device. open maps the path to a
 * device file, locks it, makes it raw and publishes the descriptor last; the other port calls
 * refuse with InvalidHandle until then. read and write turn the stored time-outs into a deadline
 * and hand it to transfer, which alternates between waitFor and one non-blocking system call.
 * waitFor is the single place that blocks: it polls the port together with the m_cancel eventfd,
 * which is how cancelIo reaches a waiting thread. Failures go through fail or failWithErrno into
 * m_error.
 */
#include "posixserialport.h"

#include "posixlinesettings.h"
#include "rootfolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Several errno values share one number, so the mapping can't be reversed. EWOULDBLOCK is what a
// refused flock gives: a port held elsewhere reads as AccessDenied, as on Windows.
int PortError::fromErrno(int error)
{
    switch (error) {
    case 0: return None;
    case ENOENT:
    case ENXIO:
    case ENODEV: return FileNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return AccessDenied;
    case EBADF: return InvalidHandle;
    case EINVAL:
    case ERANGE: return InvalidParameter;
    case ENOTTY: return InvalidFunction;
    case ETIMEDOUT: return WaitTimeout;
    case EINTR:
    case ECANCELED: return OperationAborted;
    case EIO: return IoDevice;
    default: return GeneralFailure;
    }
}

namespace {

// The pattern in deviceFileOf admits up to three digits, so 257 to 999 are turned away by this
// limit.
constexpr int highestPort = 256;

} // namespace

PosixSerialPort::PosixSerialPort()
    : m_cancel(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

PosixSerialPort::~PosixSerialPort()
{
    close();
    if (m_cancel >= 0)
        ::close(m_cancel);
}

// "\\.\COM3", in either case of letters, gives "/dev/ttyS2" below the root folder. The first digit
// must be 1 to 9, so COM0 and COM03 don't match.
QString PosixSerialPort::deviceFileOf(const QString &path)
{
    static const QRegularExpression comPort(QStringLiteral("^\\\\\\\\\\.\\\\COM([1-9][0-9]{0,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(path);
    if (!match.hasMatch())
        return QString();
    const int number = match.captured(1).toInt();
    if (number > highestPort)
        return QString();
    return RootFolder::path(QStringLiteral("/dev/ttyS%1").arg(number - 1));
}

bool PosixSerialPort::open(const QString &path)
{
    if (isOpen())
        return fail(PortError::AccessDenied);
    const QString file = deviceFileOf(path);
    if (file.isEmpty())
        return fail(PortError::FileNotFound);
    // O_NONBLOCK keeps the open from waiting for carrier and later reads and writes from blocking
    // past their deadline; O_NOCTTY keeps the port from becoming the process's controlling
    // terminal.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failWithErrno();
    // Windows opens a COM port without sharing.
    int error = flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (!error)
        error = PosixLineSettings::makeRaw(descriptor);
    // Gives getState real line values before the first setState.
    if (!error)
        error = PosixLineSettings::read(descriptor, m_state);
    if (error) {
        ::close(descriptor);
        return fail(PortError::fromErrno(error));
    }
    // From here isOpen answers true, so this comes after each step that can fail; until then the
    // descriptor is a local that the error path closes.
    m_descriptor = descriptor;
    m_timeouts = SerialTimeouts();
    // A cancel signalled while the port was closed must not end the first wait of the new session.
    drainCancel();
    m_error = PortError::None;
    return true;
}

bool PosixSerialPort::close()
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    ::close(m_descriptor);
    // isOpen depends on this value; the flock is released with the descriptor.
    m_descriptor = -1;
    drainCancel();
    m_error = PortError::None;
    return true;
}

bool PosixSerialPort::getState(SerialState &state)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    state = m_state;
    return true;
}

bool PosixSerialPort::setState(const SerialState &state)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    if (const int error = PosixLineSettings::apply(m_descriptor, state))
        return fail(PortError::fromErrno(error));
    // Kept as asked for, not as the line expresses it, so getState hands back flags and stop bits
    // that termios2 can't hold. A refused state leaves the old one.
    m_state = state;
    return true;
}

bool PosixSerialPort::getTimeouts(SerialTimeouts &timeouts)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    timeouts = m_timeouts;
    return true;
}

bool PosixSerialPort::setTimeouts(const SerialTimeouts &timeouts)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    m_timeouts = timeouts;
    return true;
}

bool PosixSerialPort::purge(unsigned what)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    // The abort and clear bits of a direction count alike, as both only discard its queue. All
    // (0xF) flushes both, TxClear (0x4) output only, and 0 succeeds without touching the device.
    const bool input = what & (RxAbort | RxClear);
    const bool output = what & (TxAbort | TxClear);
    if (!input && !output)
        return true;
    const int queue = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    return tcflush(m_descriptor, queue) == 0 || failWithErrno();
}

bool PosixSerialPort::bytesWaiting(quint32 &count)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    int waiting = 0;
    if (ioctl(m_descriptor, FIONREAD, &waiting) != 0)
        return failWithErrno();
    count = quint32(qMax(waiting, 0));
    return true;
}

int PosixSerialPort::waitReadable(int ms)
{
    if (!isOpen())
        return fail(PortError::InvalidHandle), -1;
    // waitFor takes a negative time as no end, so one is raised to 0 and becomes a single look at
    // the port.
    switch (waitFor(POLLIN, qMax(ms, 0))) {
    case Wait::Ready: return 1;
    case Wait::TimedOut: return 0;
    default: return -1;
    }
}

// The answer and `interrupted` are independent: 1 with the flag set means both happened, 0 with it
// set means the wait was cut short and not timed out.
int PosixSerialPort::waitReady(bool forWriting, int ms, int interruptFd, bool &interrupted)
{
    interrupted = false;
    if (!isOpen())
        return fail(PortError::InvalidHandle), -1;
    switch (waitFor(forWriting ? POLLOUT : POLLIN, qMax(ms, 0), interruptFd, &interrupted)) {
    case Wait::Ready: return 1;
    case Wait::TimedOut: return 0;
    case Wait::Cancelled: return fail(PortError::OperationAborted), -1;
    default: return -1;
    }
}

bool PosixSerialPort::read(char *buffer, int count, int &transferred)
{
    transferred = 0;
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    const SerialTimeouts &t = m_timeouts;
    // Two patterns end a read with the first bytes: both interval and multiplier at Forever waits
    // up to the constant for them, while a Forever interval with zeros takes only what is there
    // already.
    const bool firstBytes = t.readInterval == SerialTimeouts::Forever && t.readTotalMultiplier == SerialTimeouts::Forever
                            && t.readTotalConstant != SerialTimeouts::Forever;
    const bool atOnce = t.readInterval == SerialTimeouts::Forever && t.readTotalMultiplier == 0
                        && t.readTotalConstant == 0;
    // Otherwise the whole count within the total time-out (none: no end).
    const quint64 total = firstBytes || atOnce ? t.readTotalConstant
                                               : quint64(t.readTotalMultiplier) * quint64(qMax(count, 0))
                                                     + t.readTotalConstant;
    return transfer(POLLIN, count, deadlineAfter(total, atOnce), firstBytes || atOnce, transferred,
                    [&](int done) { return ::read(m_descriptor, buffer + done, size_t(count - done)); });
}

bool PosixSerialPort::write(const char *buffer, int count, int &transferred)
{
    transferred = 0;
    if (!isOpen())
        return fail(PortError::InvalidHandle);
    const quint64 total = quint64(m_timeouts.writeTotalMultiplier) * quint64(qMax(count, 0))
                          + m_timeouts.writeTotalConstant;
    return transfer(POLLOUT, count, deadlineAfter(total, false), false, transferred,
                    [&](int done) { return ::write(m_descriptor, buffer + done, size_t(count - done)); });
}

QDeadlineTimer PosixSerialPort::deadlineAfter(quint64 ms, bool zeroIsNow)
{
    if (ms == 0 && !zeroIsNow)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    // Capped because poll takes an int: a constant of 0xFFFFFFFE becomes 2147483647 ms, about 24
    // days.
    return QDeadlineTimer(qint64(qMin<quint64>(ms, INT_MAX)), Qt::PreciseTimer);
}

// `step` gets the number of bytes already moved and returns what read or write returned. Running
// out of time counts as success, with `transferred` telling how far it came; on failure
// `transferred` keeps the bytes moved before it.
template<typename Step>
bool PosixSerialPort::transfer(short events, int count, const QDeadlineTimer &deadline, bool firstBytesEnd,
                               int &transferred, Step step)
{
    while (transferred < count) {
        // Taken afresh on each round, so the deadline covers the whole transfer and not each
        // piece.
        const qint64 remaining = deadline.isForever() ? -1 : deadline.remainingTime();
        switch (waitFor(events, remaining < 0 ? -1 : int(remaining))) {
        case Wait::Ready: break;
        case Wait::TimedOut:
            m_error = PortError::None;
            return true;
        case Wait::Cancelled:
            return fail(PortError::OperationAborted);
        case Wait::Failed:
            return false;
        }
        const ssize_t moved = step(transferred);
        // EAGAIN and EINTR mean nothing moved this time; the loop goes back to waiting under the
        // same deadline.
        if (moved < 0 && errno != EAGAIN && errno != EINTR)
            return failWithErrno();
        if (moved > 0)
            transferred += int(moved);
        if (moved > 0 && firstBytesEnd)
            break;
    }
    m_error = PortError::None;
    return true;
}

// Adds to the eventfd counter, which wakes a poll in progress. The signal stands until open or
// close drains it, so a wait that starts just after the call ends as well.
void PosixSerialPort::cancelIo()
{
    const quint64 one = 1;
    if (m_cancel >= 0 && ::write(m_cancel, &one, sizeof one) < 0)
        m_error = PortError::fromErrno(errno);
}

PosixSerialPort::Wait PosixSerialPort::waitFor(short events, int ms, int interruptFd, bool *interrupted)
{
    // poll skips entries with a negative descriptor, so a missing m_cancel does no harm to the
    // wait.
    pollfd waits[3] = { { m_descriptor, events, 0 }, { m_cancel, POLLIN, 0 }, { interruptFd, POLLIN, 0 } };
    const nfds_t count = interruptFd >= 0 ? 3 : 2;
    // Fixed once before the loop: a signal that interrupts poll resumes the remaining time instead
    // of starting over.
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                           : QDeadlineTimer(ms, Qt::PreciseTimer);
    for (;;) {
        const qint64 remaining = deadline.isForever() ? -1 : deadline.remainingTime();
        const int ready = poll(waits, count, int(remaining));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            failWithErrno();
            return Wait::Failed;
        }
        if (ready == 0)
            return Wait::TimedOut;
        // Looked at before the port, so a cancel wins even when data is ready.
        if (waits[1].revents & POLLIN)
            return Wait::Cancelled;
        if (waits[0].revents & (POLLERR | POLLNVAL)) {
            fail(PortError::IoDevice);
            return Wait::Failed;
        }
        const bool portReady = waits[0].revents != 0;
        if (interrupted && count == 3 && (waits[2].revents & POLLIN)) {
            *interrupted = true;
            // Ready is kept when the port has something too, so the caller can decide what to do
            // with those bytes.
            return portReady ? Wait::Ready : Wait::TimedOut;
        }
        return Wait::Ready;
    }
}

bool PosixSerialPort::fail(int error)
{
    m_error = error;
    return false;
}

bool PosixSerialPort::failWithErrno()
{
    return fail(PortError::fromErrno(errno));
}

void PosixSerialPort::drainCancel()
{
    quint64 count = 0;
    // One read resets the whole counter; the next finds it empty, fails with EAGAIN and ends the
    // loop.
    while (m_cancel >= 0 && ::read(m_cancel, &count, sizeof count) > 0) {
    }
}
