// The panel's half of BacnetSerialPortTransport: a termios port below the
// root folder, RS-485 switched through the panel's serial-line bridge.
#include "bacnetserialporttransport.h"
#include "bacnetserialporttransport_linux.h"

#include "iobridge.h"
#include "rootfolder.h"
#include "serialline.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace BACnet {

namespace {

// B0 stands for a rate outside this list. In termios B0 asks the line to hang up, so setBaudrate
// refuses it before any setting is touched.
speed_t speedOf(int baudRate)
{
    switch (baudRate) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// Takes the first run of digits in the name: "ttyS12" gives 12. A name without digits, or with a
// number too large for an int, gives -1, which open() turns into ENODEV.
int portNumberOf(const QString &portName)
{
    const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("\\d+")).match(portName);
    bool ok = false;
    const int value = number.hasMatch() ? number.captured().toInt(&ok) : -1;
    return ok ? value : -1;
}

int openDevice(const QString &path)
{
    // Programs the panel starts do not inherit the line.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

// Rounds down to tenths of a second within 1 to 255: 250 ms gives 2, 3000 ms gives 30, and 30000
// ms is held at 255, or 25.5 s. Anything under 100 ms, zero included, gives 1, because VTIME 0
// with VMIN 0 would make a read return without waiting.
unsigned char SerialReadTimeout::tenths(unsigned int milliseconds)
{
    const unsigned int tenths = milliseconds / 100;
    if (tenths == 0)
        return 1;
    // The terminal counts in one octet.
    return static_cast<unsigned char>(tenths > 255 ? 255 : tenths);
}

// Nothing is opened here; a name without a usable number shows up only when open() is called.
BacnetSerialPortTransport::Impl::Impl(const QString &portName, int baudRate)
    : m_ttys_no(portNumberOf(portName)), m_baudRate(baudRate), m_x86(SerialLine::instance()->isX86Panel())
{
}

BacnetSerialPortTransport::Impl::~Impl()
{
    close();
}

bool BacnetSerialPortTransport::Impl::open()
{
    if (m_fd >= 0)
        return true;
    if (m_ttys_no < 0) {
        m_lastError = ENODEV;
        return false;
    }
    // The serial line's own path for this number is tried first, then the plain ttyS device below
    // the root folder. If both fail, the error kept is that of the second attempt.
    m_fd = openDevice(SerialLine::instance()->portPath(m_ttys_no));
    if (m_fd < 0)
        m_fd = openDevice(RootFolder::path(QStringLiteral("/dev/ttyS%1").arg(m_ttys_no)));
    if (m_fd < 0) {
        m_lastError = errno;
        return false;
    }
    // A newly opened port need not hold the time-out of the previous one. Without this reset,
    // setReadTimeout could find its cached value equal and leave the terminal unset.
    m_timeout = 0;
    termios settings;
    // O_NONBLOCK keeps the open from waiting for a carrier. It has to go again before reading,
    // since VTIME would not make a non-blocking read wait.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0 || ::tcgetattr(m_fd, &settings) < 0) {
        // errno is saved before close(), which may overwrite it.
        m_lastError = errno;
        close();
        return false;
    }
    // Raw 8N1 without flow control: no octet is translated, echoed, or taken as a line end or
    // XON/XOFF, so binary frames arrive unchanged. Clearing c_lflag also turns off canonical mode,
    // without which VMIN and VTIME would have no effect.
    settings.c_iflag = IGNBRK;
    settings.c_oflag = 0;
    settings.c_lflag = 0;
    settings.c_cflag &= ~(CRTSCTS | PARENB | PARODD | CSTOPB | CSIZE);
    settings.c_cflag |= CLOCAL | CREAD | CS8;
    if (::tcsetattr(m_fd, TCSANOW, &settings) < 0) {
        m_lastError = errno;
        close();
        return false;
    }
    return true;
}

// Calling this on an open port keeps the descriptor and applies the settings again. The steps stop
// at the first failure, and the port is then closed rather than left half set up.
bool BacnetSerialPortTransport::Impl::Open()
{
    if (!open())
        return false;
    enableAsyncLowLatency(true);
    // Low latency is optional and its result is ignored, so an errno it leaves behind must not be
    // reported as the cause of a later failure.
    errno = 0;
    if (!setReadTimeout(3000) || !setBaudrate() || !set485dir(false) || !set485port(true) || !flushRx()) {
        // A baud rate the port does not take sets no errno.
        m_lastError = errno != 0 ? errno : EINVAL;
        close();
        return false;
    }
    return true;
}

// Setting the descriptor to -1 makes a second call harmless, so the destructor can call this
// whatever the state.
void BacnetSerialPortTransport::Impl::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Returns as soon as some octets are there, so the result may be less than count and a caller
// needing a whole frame must read on. 0 means the time-out passed quietly; -1 means failure, with
// the reason in m_lastError.
int BacnetSerialPortTransport::Impl::read(unsigned char *buffer, int offset, int count, int timeout)
{
    if (m_fd < 0 || !buffer || offset < 0 || count < 0) {
        m_lastError = EBADF;
        return -1;
    }
    if (!setReadTimeout(timeout < 0 ? 0 : static_cast<unsigned int>(timeout))) {
        m_lastError = errno;
        return -1;
    }
    ssize_t got;
    do
        got = ::read(m_fd, buffer + offset, static_cast<size_t>(count));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_lastError = errno;
        return -1;
    }
    // A hung-up terminal (an adapter unplugged) reads nothing at once, as
    // a quiet line does after its time-out: only the hang-up tells them
    // apart.
    if (got == 0 && hungUp()) {
        m_lastError = EIO;
        return -1;
    }
    return static_cast<int>(got);
}

// The zero time-out makes this a check without waiting. poll reports hang-up and error even though
// only POLLIN is asked for, and octets that arrive just after the read do not count as a hang-up.
bool BacnetSerialPortTransport::Impl::hungUp() const
{
    struct pollfd port = {m_fd, POLLIN, 0};
    return ::poll(&port, 1, 0) > 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int BacnetSerialPortTransport::Impl::write(const unsigned char *buffer, int offset, int count)
{
    if (m_fd < 0 || !buffer || offset < 0 || count < 0)
        return EBADF;
    const unsigned char *octets = buffer + offset;
    int written = 0;
    while (written < count) {
        // Done before the first octet only: a partial write goes on from where it stopped without
        // switching or flushing again.
        if (written == 0) {
            set485dir(true);
            // What was received and not read is stale once we speak.
            flushRx();
        }
        const ssize_t sent = ::write(m_fd, octets + written, static_cast<size_t>(count - written));
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<int>(sent);
    }
    if (m_x86)
        return written;
    // write returns once the octets are queued; tcdrain waits until they have left the port.
    return ::tcdrain(m_fd) < 0 ? errno : 0;
}

bool BacnetSerialPortTransport::Impl::setReadTimeout(unsigned int milliseconds)
{
    if (m_fd < 0)
        return false;
    // Reads tend to repeat the same time-out, so the terminal is asked and set again only when the
    // value changes.
    if (milliseconds == m_timeout)
        return true;
    termios settings;
    if (::tcgetattr(m_fd, &settings) < 0)
        return false;
    // VMIN 0 makes VTIME a limit on the whole wait for the first octet, not a gap between octets.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = SerialReadTimeout::tenths(milliseconds);
    if (::tcsetattr(m_fd, TCSANOW, &settings) < 0)
        return false;
    m_timeout = milliseconds;
    ++m_lineSettingChanges;
    return true;
}

bool BacnetSerialPortTransport::Impl::setBaudrate()
{
    const speed_t speed = speedOf(m_baudRate);
    termios settings;
    if (speed == B0 || ::tcgetattr(m_fd, &settings) < 0)
        return false;
    return ::cfsetispeed(&settings, speed) == 0 && ::cfsetospeed(&settings, speed) == 0
           && ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
}

bool BacnetSerialPortTransport::Impl::enableAsyncLowLatency(bool on)
{
    // Only ever switched on; the serial line knows how for this machine.
    return on && SerialLine::instance()->enableLowLatency(m_fd) == 0;
}

// On an x86 panel this and set485port succeed without asking the bridge.
bool BacnetSerialPortTransport::Impl::set485dir(bool transmit)
{
    return m_x86
           || IoBridge::instance()->request(transmit ? IoBridge::Rs485DirectionOn : IoBridge::Rs485DirectionOff,
                                            m_ttys_no);
}

bool BacnetSerialPortTransport::Impl::set485port(bool on)
{
    return m_x86 || IoBridge::instance()->request(on ? IoBridge::Rs485ModeOn : IoBridge::Rs485ModeOff, m_ttys_no);
}

bool BacnetSerialPortTransport::Impl::flushRx()
{
    return m_fd >= 0 && ::tcflush(m_fd, TCIFLUSH) == 0;
}

// 0 means an open port with nothing waiting; -1 means the port is closed or the query failed.
int BacnetSerialPortTransport::Impl::bytesToRead()
{
    int count = 0;
    return m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &count) == 0 ? count : -1;
}

BacnetSerialPortTransport::BacnetSerialPortTransport(const QString &portName, int baudRate)
    : m_impl(std::make_unique<Impl>(portName, baudRate))
{
}

// Defaulted here because destroying m_impl needs the complete Impl.
BacnetSerialPortTransport::~BacnetSerialPortTransport() = default;

bool BacnetSerialPortTransport::Open()
{
    return m_impl->Open();
}

int BacnetSerialPortTransport::Read(unsigned char *buffer, int offset, int count, int timeout)
{
    return m_impl->read(buffer, offset, count, timeout);
}

int BacnetSerialPortTransport::Write(const unsigned char *buffer, int offset, int count)
{
    return m_impl->write(buffer, offset, count);
}

void BacnetSerialPortTransport::Close()
{
    m_impl->close();
}

int BacnetSerialPortTransport::BytesToRead()
{
    return m_impl->bytesToRead();
}

int BacnetSerialPortTransport::LastError() const
{
    return m_impl->lastError();
}

} // namespace BACnet
