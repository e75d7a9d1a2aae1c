/*
 * Runs a serial line on a UART device file: device_open finds the file, puts it in raw mode with
 * blocking reads and lists it in HeldSerialPorts, and device_close takes this back. Parameter
 * requests enter through device_io_ctl and become termios changes by way of LineSettings, while
 * RS-485 flags and the rates termios lacks go to m_line. m_descriptor is -1 while the line is
 * closed. setType derives the UART number from m_name, which opening sets, so the type must be set
 * after the open for RS-485 flags to reach the line.
 */
#include "linuxserial.h"

#include "heldserialports.h"
#include "linesettings.h"

#include <QDebug>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// `line` must not be null, as it is asked here at once; the destructor does not delete it.
LinuxSerial::LinuxSerial(SerialLine *line, QObject *parent)
    : QObject(parent)
    , m_line(line)
    , m_x86Panel(line->isX86Panel())
{
}

LinuxSerial::~LinuxSerial()
{
    device_close();
}

// With the time-out of setReadTimeout in force, 0 means that no byte came in time; -1 is a
// failure, with the reason in m_error.
int LinuxSerial::device_read(char *buf, int len)
{
    ssize_t count;
    do {
        // A negative length becomes 0 here; converted to size_t as it is, it would turn into a
        // huge count.
        count = ::read(m_descriptor, buf, size_t(qMax(len, 0)));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        m_error = errno;
    return int(count);
}

int LinuxSerial::device_wait_readable(int milliseconds)
{
    return waitForInput(m_descriptor, milliseconds);
}

int LinuxSerial::device_write(char *buf, int len)
{
    ssize_t count;
    do {
        count = ::write(m_descriptor, buf, size_t(qMax(len, 0)));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        m_error = errno;
    return int(count);
}

bool LinuxSerial::device_open(QString path)
{
    if (m_descriptor >= 0)
        return failWith(EALREADY);
    // Panels name their UARTs ttyO, PCs and x86 panels ttyS.
    if (!openLine(path) && !openLine(QString(path).replace(QLatin1String("ttyO"), QLatin1String("ttyS"))))
        return false;

    // openLine opens with O_NONBLOCK so that the open does not wait for a carrier signal. The flag
    // has to go afterwards, or reads would return at once and ignore the VTIME time-out.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0 || !setRawMode()) {
        // Saved before close(), which may overwrite errno.
        m_error = errno;
        ::close(m_descriptor);
        m_descriptor = -1;
        return false;
    }
    if (m_line->enableLowLatency(m_descriptor) != 0)
        qDebug() << "failed to enable ASYNC_LOW_LATENCY";
    // Listed only after every step that can fail the open, so a failed open leaves no entry
    // behind.
    HeldSerialPorts::hold(m_name);
    return true;
}

void LinuxSerial::device_close()
{
    if (m_descriptor < 0)
        return;
    // Just one of these two calls clears the flags: set485Dir acts only on RS-422 lines,
    // setRs485Mode(false) only on the others. Both need the descriptor still open.
    set485Dir(false);
    setRs485Mode(false);
    ::close(m_descriptor);
    m_descriptor = -1;
    HeldSerialPorts::release(m_name);
}

bool LinuxSerial::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    if (m_descriptor < 0)
        return failWith(EBADF);

    switch (int(code)) {
    case IOCTL_BAUDRATE:
    case IOCTL_DATABITS:
    case IOCTL_STOPBITS:
    case IOCTL_PARITY:
    case IOCTL_BYTES_AVAILABLE:
        return controlLine(mask, code, value);
    case IOCTL_TIMEOUT:
        return setReadTimeout(value);
    case 9:
    case IOCTL_STOP:
        return true;
    case IOCTL_FLUSH:
        return flushInput();
    case IOCTL_CONNECTED:
        // Can only be queried. A closed line was turned away above, so the answer here is true.
        if (mask == IOCTL_CONFIGURE)
            return false;
        value = true;
        return true;
    default:
        qDebug() << "Unsupported control code:" << int(code);
        return false;
    }
}

QObject *LinuxSerial::getThisObject()
{
    return this;
}

void LinuxSerial::setType(device_type type)
{
    // Stored first, because set485Dir and setRs485Mode decide by m_type whether to write flags.
    m_type = type;
    m_portIndex = portIndexOf(m_name);
    switch (type) {
    case DEVICE_RS422:
        set485Dir(true);
        break;
    case DEVICE_RS485:
        set485Dir(false);
        setRs485Mode(true);
        break;
    case DEVICE_RS232:
        set485Dir(false);
        setRs485Mode(false);
        break;
    default:
        break;
    }
}

void LinuxSerial::set485Dir(bool on)
{
    if (m_type == DEVICE_RS422)
        writeRs485Flags(on ? unsigned(SerialLine::Rs485RtsOnSend) : 0u);
}

// Blocks until the bytes written have left the UART; device_write returns as soon as the driver
// has taken them.
bool LinuxSerial::wait_until_sent()
{
    if (::tcdrain(m_descriptor) < 0)
        return failWith(errno);
    return true;
}

// "/dev/ttyO2" gives 2, while "/dev/ttyS2" and a bare "/dev/ttyO" give -1. Once contains() holds,
// the path is not empty and has a last character.
int LinuxSerial::portIndexOf(const QString &path)
{
    if (!path.contains(QLatin1String("/dev/ttyO")))
        return -1;
    const QChar last = path.at(path.size() - 1);
    return last.isDigit() ? last.digitValue() : -1;
}

bool LinuxSerial::openLine(const QString &path)
{
    // Set even if the open fails, so after the fallback in device_open it holds the ttyS name, for
    // which portIndexOf answers -1.
    m_name = path;
    const QByteArray fileName = path.toLocal8Bit();
    // Programs the panel starts do not inherit the line.
    m_descriptor = ::open(fileName.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0)
        return failWith(errno);
    return true;
}

bool LinuxSerial::setRawMode()
{
    termios settings;
    if (::tcgetattr(m_descriptor, &settings) < 0)
        return false;
    LineSettings::setRaw(settings);
    return ::tcsetattr(m_descriptor, TCSANOW, &settings) == 0;
}

bool LinuxSerial::controlLine(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    // Held from reading the settings to writing them back, so that two calls of controlLine cannot
    // undo each other's change.
    QMutexLocker locker(&m_lock);
    termios settings;
    if (::tcgetattr(m_descriptor, &settings) < 0)
        return failWith(errno);
    if (mask != IOCTL_CONFIGURE)
        return queryLine(settings, code, value);
    if (!configureLine(settings, code, value))
        return false;
    if (::tcsetattr(m_descriptor, TCSANOW, &settings) < 0)
        return failWith(errno);
    return true;
}

bool LinuxSerial::configureLine(termios &settings, IoCtlCode code, const QVariant &value)
{
    const int number = value.toInt();
    bool accepted = false;
    switch (code) {
    case IOCTL_BAUDRATE:
        // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
        settings.c_cflag |= CLOCAL | CREAD;
        if (LineSettings::isRegisterBaudRate(number))
            return setSpecialBaudRate(number);
        accepted = LineSettings::setBaudRate(settings, number);
        break;
    case IOCTL_DATABITS:
        accepted = LineSettings::setDataBits(settings, number);
        break;
    case IOCTL_STOPBITS:
        accepted = LineSettings::setStopBits(settings, number);
        break;
    case IOCTL_PARITY:
        accepted = LineSettings::setParity(settings, number);
        break;
    default:
        break;
    }
    // A refused value must not leave an older error behind as the reason.
    return accepted || failWith(EINVAL);
}

bool LinuxSerial::queryLine(const termios &settings, IoCtlCode code, QVariant &value)
{
    switch (code) {
    case IOCTL_BAUDRATE: {
        int rate;
        // A rate that cannot be reported leaves `value` as the caller passed it.
        if (!LineSettings::baudRate(settings, &rate))
            return false;
        value = rate;
        return true;
    }
    case IOCTL_DATABITS:
        value = LineSettings::dataBits(settings);
        return true;
    case IOCTL_STOPBITS:
        value = LineSettings::stopBits(settings);
        return true;
    case IOCTL_PARITY:
        value = LineSettings::parity(settings);
        return true;
    case IOCTL_BYTES_AVAILABLE: {
        int waiting = 0;
        if (::ioctl(m_descriptor, FIONREAD, &waiting) < 0)
            return failWith(errno);
        value = waiting;
        return true;
    }
    default:
        return false;
    }
}

// Works only for ttyO lines numbered 0 to 2; any other name ends in EINVAL. m_line answers 0 or an
// error number, which is passed on to m_error.
bool LinuxSerial::setSpecialBaudRate(int baud)
{
    const int portIndex = portIndexOf(m_name);
    if (portIndex < 0 || portIndex > 2) {
        qDebug() << "port number error";
        return failWith(EINVAL);
    }
    // A note beside the host's value lines on standard output, not among
    // them.
    std::fprintf(stderr, "port = %d\n", portIndex);
    const int error = m_line->setUartBaudRate(portIndex, baud);
    if (error != 0)
        return failWith(error);
    return true;
}

bool LinuxSerial::setReadTimeout(const QVariant &value)
{
    termios settings;
    if (::tcgetattr(m_descriptor, &settings) < 0)
        return failWith(errno);
    // With VMIN at 0 a read returns as soon as a byte is there, or with 0 bytes once VTIME runs
    // out. 30000 ms would be 300 tenths, so it is held at 255, or 25.5 seconds.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = LineSettings::readTimeFor(value.toInt());
    if (::tcsetattr(m_descriptor, TCSANOW, &settings) < 0)
        return failWith(errno);
    return true;
}

// Drops bytes received but not yet read; output still waiting goes out.
bool LinuxSerial::flushInput()
{
    if (::tcflush(m_descriptor, TCIFLUSH) < 0)
        return failWith(errno);
    return true;
}

bool LinuxSerial::hasRs485Control() const
{
    return m_portIndex >= 0 && m_portIndex <= 2 && !m_x86Panel;
}

// Switching off passes over RS-422 lines, whose flags belong to set485Dir.
void LinuxSerial::setRs485Mode(bool on)
{
    if (on)
        writeRs485Flags(SerialLine::Rs485Enabled | SerialLine::Rs485RtsOnSend);
    else if (m_type != DEVICE_RS422)
        writeRs485Flags(0);
}

// Does nothing on a line without RS-485 control. A failure is only logged, so callers do not learn
// of it.
void LinuxSerial::writeRs485Flags(unsigned flags)
{
    if (hasRs485Control() && m_line->setRs485Flags(m_descriptor, flags) != 0)
        qDebug() << "Bad ioctl";
}

bool LinuxSerial::failWith(int error)
{
    m_error = error;
    return false;
}
