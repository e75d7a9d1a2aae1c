/*
 * Runs a serial port: open() sets raw mode, config() sets the line, and read() and write() first
 * wait for the device, a timeout or an interrupt descriptor. If the factory supplied an
 * implementation at construction, calls on the port go to it instead of the device. Failures on
 * the device path pass through fail(), which keeps an errno value and returns false, so functions
 * that return a count give 0. Such a 0 can also mean an interrupted wait, which the interrupted
 * flag tells apart.
 */
#include "comport.h"

#include "iobridge.h"
#include "linesettings.h"
#include "platform.h"
#include "rootfolder.h"
#include "serialline.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int HighestBaudRate = 115200;
constexpr int LowestBaudRate = 50;

// Only a TSeries panel selects its ports' serial type through the I/O
// bridge; x86 panels and panel kinds 4 and 5 have no bridge for it.
bool isTSeriesPanel()
{
    const Platform *platform = Platform::getInstance();
    if (platform->isX86HMI() || platform->panelKind() == 4 || platform->panelKind() == 5)
        return false;
    // Matches a model starting with T, an optional K and a digit, such as T12 or TK12. Static, so
    // the expression is built once.
    static const QRegularExpression tSeries(QStringLiteral("^TK?\\d+"));
    return tSeries.match(platform->model()).hasMatch();
}

std::atomic<ComPort::ImplFactory> implFactory { nullptr };

} // namespace

// Affects ports constructed afterwards; an existing port keeps what its constructor chose.
void ComPort::setImplFactory(ImplFactory factory)
{
    implFactory = factory;
}

ComPort::ComPort()
{
    // Read once into a local, so the pointer tested is the pointer called even if another thread
    // changes the factory in between.
    if (const ImplFactory factory = implFactory)
        m_impl = factory();
}

ComPort::~ComPort()
{
    close();
}

// Ports count from 1 and device files from 0: port 2 is /dev/ttyO1.
QString ComPort::devicePath(int port)
{
    return RootFolder::path(QStringLiteral("/dev/ttyO%1").arg(port - 1));
}

bool ComPort::namesPort(const QString &device, int port)
{
    if (!device.startsWith(QLatin1Char('/')))
        return false;
    const QString ttyO = QStringLiteral("/dev/ttyO%1").arg(port - 1);
    const QString ttyS = QStringLiteral("/dev/ttyS%1").arg(port - 1);
    const QStringList paths{ttyO, ttyS, RootFolder::path(ttyO), RootFolder::path(ttyS)};
    if (paths.contains(device))
        return true;
    // The name may be a link to the device, so the resolved files are compared too. A file that
    // does not exist resolves to an empty path; without the check below, two missing files would
    // count as the same one.
    const QString file = QFileInfo(device).canonicalFilePath();
    return !file.isEmpty()
           && std::any_of(paths.cbegin(), paths.cend(),
                          [&file](const QString &path) { return QFileInfo(path).canonicalFilePath() == file; });
}

bool ComPort::open(int port)
{
    if (m_impl)
        return m_impl->open(port);
    // An open port stays as it is, whatever number is asked for; changing ports takes a close()
    // first.
    if (isOpen())
        return true;
    if (port < 1)
        return fail(EINVAL);
    m_portIndex = port - 1;
    const QString path = devicePath(port);
    // The ttyS name is tried when ttyO fails. If both fail, the error kept is the one from ttyS.
    if (!openDevice(path) && !openDevice(QString(path).replace(QLatin1String("/ttyO"), QLatin1String("/ttyS"))))
        return false;
    // A port that cannot be made raw is closed again, so it is not left open in a half-set state.
    if (!changeLine([](termios &settings) { LineSettings::setRaw(settings); return true; })) {
        const int error = m_lastError;
        close();
        return fail(error);
    }
    // Received bytes are wanted at once; a driver without the mode still works.
    SerialLine::instance()->enableLowLatency(m_descriptor);
    return true;
}

bool ComPort::openDevice(const QString &path)
{
    // O_NOCTTY keeps the line from becoming the process's controlling terminal, O_NONBLOCK leaves
    // the waiting to wait(), and O_CLOEXEC keeps the descriptor out of programs the process
    // starts.
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return m_descriptor >= 0 || fail(errno);
}

int ComPort::close()
{
    if (m_impl) {
        m_impl->close();
        return 0;
    }
    if (isOpen())
        ::close(m_descriptor);
    // Forgetting the descriptor makes a second close(), such as the destructor's, skip the system
    // call; the number may belong to another file by then.
    m_descriptor = -1;
    m_portIndex = 0;
    return 0;
}

bool ComPort::config(unsigned char serialType, unsigned long baud, unsigned char parity, unsigned char byteSize,
                     unsigned char stopBits)
{
    if (m_impl)
        return m_impl->config(serialType, baud, parity, byteSize, stopBits);
    if (!isOpen())
        return fail(EBADF);
    if (isTSeriesPanel() && !setTSeriesSerialType(serialType))
        return false;
    // Compared as unsigned long before the cast to int, so a huge rate cannot wrap into a valid
    // one.
    const bool known = baud >= LowestBaudRate && baud <= HighestBaudRate;
    // Each step is applied on its own and the first failure ends the chain, so a bad parity is
    // refused with the new baud rate already set. Any stop bit count other than 1 means two.
    return changeLine([&](termios &settings) { return known && LineSettings::setBaudRate(settings, int(baud)); })
           && changeLine([&](termios &settings) {
                  return parity <= LineSettings::parityEven && LineSettings::setParity(settings, parity);
              })
           && changeLine([&](termios &settings) { return LineSettings::setDataBits(settings, byteSize); })
           && changeLine([&](termios &settings) {
                  return LineSettings::setStopBits(settings, stopBits == 1 ? LineSettings::oneStopBit
                                                                           : LineSettings::twoStopBits);
              });
}

// Reads the current settings, lets the change edit them and writes them back at once, so settings
// the change does not touch survive. A change that returns false gives EINVAL and nothing is
// written.
template<typename Change>
bool ComPort::changeLine(Change change)
{
    termios settings;
    if (::tcgetattr(m_descriptor, &settings) < 0)
        return fail(errno);
    if (!change(settings))
        return fail(EINVAL);
    return ::tcsetattr(m_descriptor, TCSANOW, &settings) == 0 || fail(errno);
}

bool ComPort::setTSeriesSerialType(unsigned char type)
{
    switch (type) {
    case Rs232:
        bridgeRequest(IoBridge::Rs485DirectionOff);
        bridgeRequest(IoBridge::Rs485ModeOff);
        break;
    case Rs422:
        bridgeRequest(IoBridge::Rs485DirectionOn);
        bridgeRequest(IoBridge::Rs485ModeOff);
        break;
    case Rs485:
        bridgeRequest(IoBridge::Rs485DirectionOff);
        bridgeRequest(IoBridge::Rs485ModeOn);
        break;
    default:
        return fail(EINVAL);
    }
    // Reached for a known type alone; an unknown one leaves the earlier type in place.
    m_serialType = type;
    return true;
}

// A request the bridge refuses is kept as the last error; it fails nothing.
void ComPort::bridgeRequest(unsigned long code)
{
    if (!isTSeriesPanel())
        return;
    if (IoBridge::getFileDescriptor() <= 0) {
        m_lastError = ENOENT;
        return;
    }
    // Cleared first, so an old errno is not taken for this request's; EIO stands in when the
    // refusal sets none.
    errno = 0;
    if (!IoBridge::instance()->request(code, m_portIndex))
        m_lastError = errno ? errno : EIO;
}

void ComPort::setTimeout(unsigned long ms)
{
    if (m_impl)
        return m_impl->setTimeout(ms);
    m_timeoutMs = ms;
}

// Gives 1 when the port can be used, 0 when interrupted and -1 on timeout or failure, with the
// error kept.
int ComPort::wait(Direction direction, int interruptFd)
{
    pollfd fds[2] = {{m_descriptor, short(direction == Direction::Readable ? POLLIN : POLLOUT), 0},
                     {interruptFd, POLLIN, 0}};
    // Whole seconds and the rest in nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    const timespec timeout{time_t(m_timeoutMs / 1000), long(m_timeoutMs % 1000) * 1000000L};
    // The runner's child processes must not end the wait early.
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    ::sigaddset(&mask, SIGCHLD);
    // The mask holds just for this wait, and other unblocked signals can still end it with EINTR.
    // A negative interruptFd leaves the second entry out.
    const int ready = ::ppoll(fds, interruptFd >= 0 ? 2 : 1, &timeout, &mask);
    if (ready <= 0) {
        fail(ready < 0 ? errno : ETIMEDOUT);
        return -1;
    }
    // Tested before the port, so a stop wins when both are ready; input that has already arrived
    // is then discarded.
    if (interruptFd >= 0 && (fds[1].revents & POLLIN)) {
        // The stop stays readable for the runner's other waits; it clears it.
        if (direction == Direction::Readable && (fds[0].revents & POLLIN))
            flush();
        return 0;
    }
    // Also reached when the port reports an error or hang-up, which the following system call then
    // meets.
    return 1;
}

int ComPort::read(char *buffer, int size, int interruptFd, bool &interrupted)
{
    if (m_impl)
        return m_impl->read(buffer, size, interruptFd, interrupted);
    interrupted = false;
    if (!isOpen())
        return fail(EBADF);
    const int ready = wait(Direction::Readable, interruptFd);
    interrupted = ready == 0;
    if (ready <= 0)
        return 0;
    // Takes what is there, which may be fewer bytes than asked for. A negative size is raised to
    // 0, as the cast would make it huge.
    const ssize_t count = ::read(m_descriptor, buffer, size_t(qMax(size, 0)));
    if (count <= 0)
        return fail(count < 0 ? errno : EIO);
    return int(count);
}

int ComPort::write(const char *data, int size, int interruptFd, bool &interrupted)
{
    if (m_impl)
        return m_impl->write(data, size, interruptFd, interrupted);
    interrupted = false;
    if (!isOpen())
        return fail(EBADF);
    const int ready = wait(Direction::Writable, interruptFd);
    interrupted = ready == 0;
    if (ready <= 0)
        return 0;
    const bool rs485 = m_serialType == Rs485;
    if (rs485)
        bridgeRequest(IoBridge::Rs485DirectionOn);
    // The descriptor does not block, so a part of the data may be accepted; the caller gets that
    // count and has to send the rest.
    const ssize_t count = ::write(m_descriptor, data, size_t(qMax(size, 0)));
    if (count <= 0)
        return fail(count < 0 ? errno : EIO);
    if (rs485)
        ::tcdrain(m_descriptor);
    return int(count);
}

bool ComPort::flush()
{
    if (m_impl)
        return m_impl->flush();
    // Drops received bytes not yet read; pending output is untouched.
    if (::tcflush(m_descriptor, TCIFLUSH) < 0)
        return fail(errno);
    return true;
}

int ComPort::numBytesInQue()
{
    if (m_impl)
        return m_impl->numBytesInQue();
    int count = 0;
    // On failure the result is 0, the same as for an empty queue; the last error tells the
    // difference.
    if (::ioctl(m_descriptor, FIONREAD, &count) < 0)
        return fail(errno);
    return count;
}

bool ComPort::fail(int error)
{
    // With an implementation in use the error is stored there, not in this object.
    if (m_impl) {
        m_impl->setLastErr(error);
        return false;
    }
    m_lastError = error;
    return false;
}
