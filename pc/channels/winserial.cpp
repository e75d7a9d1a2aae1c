/*
 * Gives a channel a serial port with the codes, values and error numbers of the Windows API, on
 * top of any SerialPortApi. Opening the port clears flow control flags; reads, writes and control
 * codes then go to the port under one lock, and their outcome is kept in m_error for the channel
 * to ask. A read may hold that lock for its whole time-out, which is why closing cancels it before
 * taking the lock. Line settings are changed by reading the whole state, altering one member and
 * writing it back.
 */
#include "winserial.h"

#include "posixserialport.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace {

// Only exact matches count. setMember refuses other rates before the port sees them.
constexpr std::array<quint32, 16> acceptedBaudRates = { 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200,
                                                          28800, 38400, 57600, 115200, 128000, 187500, 256000 };

// Takes 64 bits so that a negative or very large request is compared as it is, and not after
// wrapping into a valid rate.
bool isAcceptedBaudRate(qint64 baud)
{
    return std::find(acceptedBaudRates.cbegin(), acceptedBaudRates.cend(), baud) != acceptedBaudRates.cend();
}

// Sets the state's member for `code` when `value` is one the port takes.
bool setMember(SerialState &state, IoCtlCode code, qint64 value)
{
    // Each range is checked before the value is narrowed. Cast first, 264 data bits would become 8
    // in a quint8 and pass.
    switch (code) {
    case IOCTL_BAUDRATE:
        if (!isAcceptedBaudRate(value))
            return false;
        state.baudRate = quint32(value);
        return true;
    case IOCTL_DATABITS:
        if (value < 5 || value > 8)
            return false;
        state.byteSize = quint8(value);
        return true;
    case IOCTL_STOPBITS:
        if (value < SerialState::OneStopBit || value > SerialState::TwoStopBits)
            return false;
        state.stopBits = quint8(value);
        return true;
    case IOCTL_PARITY:
        if (value < SerialState::NoParity || value > SerialState::SpaceParity)
            return false;
        state.parity = quint8(value);
        return true;
    default:
        return false;
    }
}

// Codes other than the first three give the parity, so only the four line setting codes may come
// here, as device_io_ctl ensures.
int memberOf(const SerialState &state, IoCtlCode code)
{
    switch (code) {
    case IOCTL_BAUDRATE: return int(state.baudRate);
    case IOCTL_DATABITS: return state.byteSize;
    case IOCTL_STOPBITS: return state.stopBits;
    default: return state.parity;
    }
}

} // namespace

// Takes ownership of `port`; null selects the POSIX port. m_port is therefore never null, and the
// other methods use it without a check.
WinSerial::WinSerial(std::unique_ptr<SerialPortApi> port, QObject *parent)
    : QObject(parent)
    , m_port(port ? std::move(port) : std::make_unique<PosixSerialPort>())
{
}

WinSerial::~WinSerial()
{
    device_close();
}

QString WinSerial::devicePathOf(const QString &portName)
{
    return QStringLiteral("\\\\.\\") + portName;
}

// Returns the bytes that came, so both silence and failure can be 0, and m_error tells them apart.
// The lock is held while waiting, which keeps other calls off the port until the read ends.
int WinSerial::device_read(char *buf, int len)
{
    if (!m_port->isOpen()) {
        m_error = PortError::FileNotFound;
        return 0;
    }
    QMutexLocker locked(&m_lock);
    int transferred = 0;
    m_port->read(buf, len, transferred);
    // Taken after success too, so an old error does not outlive a good read.
    m_error = m_port->lastError();
    return transferred;
}

// Waits without the lock, so writes and control codes can go on meanwhile. A closed port or a
// failure gives -1; other results leave m_error as it was.
int WinSerial::device_wait_readable(int milliseconds)
{
    if (!m_port->isOpen()) {
        m_error = PortError::FileNotFound;
        return -1;
    }
    const int ready = m_port->waitReadable(milliseconds);
    if (ready < 0)
        m_error = m_port->lastError();
    return ready;
}

int WinSerial::device_write(char *buf, int len)
{
    if (!m_port->isOpen()) {
        m_error = PortError::FileNotFound;
        return 0;
    }
    QMutexLocker locked(&m_lock);
    int transferred = 0;
    m_port->write(buf, len, transferred);
    m_error = m_port->lastError();
    return transferred;
}

// The port counts as open only when its flags could be set as well; otherwise it is closed again.
bool WinSerial::device_open(QString portName)
{
    if (m_port->isOpen()) {
        m_error = PortError::AlreadyOpen;
        return false;
    }
    // Set before the attempt, so the name is kept even when opening fails.
    m_name = portName;
    if (!keepError(m_port->open(devicePathOf(portName))))
        return false;
    SerialState state;
    if (m_port->getState(state)) {
        // Clears the flow control bits and keeps the rest: 0xABCDFFFF becomes 0xABCDCF4B.
        state.flags &= SerialState::ChannelOpenMask;
        if (m_port->setState(state))
            return true;
    }
    // Fetched before close, which can replace the port's last error with its own.
    m_error = m_port->lastError();
    m_port->close();
    return false;
}

void WinSerial::device_close()
{
    if (!m_port->isOpen())
        return;
    // A read that waits for bytes gives the lock back at once.
    m_port->cancelIo();
    // Taken only after the cancel. The other way round, closing would wait for the reader's whole
    // time-out.
    QMutexLocker locked(&m_lock);
    m_port->close();
    m_error = m_port->lastError();
}

// Returns whether the code was carried out. Not every refusal sets m_error: code 9, unknown codes
// and an attempt to set IOCTL_CONNECTED leave the earlier error in place.
bool WinSerial::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    switch (int(code)) {
    case 0:
        // There is no port dialog on this PC: the line keeps its settings.
        m_error = PortError::InvalidFunction;
        return false;
    case IOCTL_BAUDRATE:
    case IOCTL_DATABITS:
    case IOCTL_STOPBITS:
    case IOCTL_PARITY:
        return lineSetting(mask, code, value);
    case IOCTL_BYTES_AVAILABLE:
        return bytesWaiting(mask, value);
    case 9:
        return false;
    case IOCTL_TIMEOUT:
        return timeout(mask, value);
    case IOCTL_STOP:
    case IOCTL_FLUSH:
        return purge();
    case IOCTL_CONNECTED:
        if (mask != IOCTL_QUERY)
            return false;
        value = m_port->isOpen();
        return true;
    default:
        qDebug().noquote() << QStringLiteral("Unsupported control code: ") + QString::number(code);
        return false;
    }
}

QObject *WinSerial::getThisObject()
{
    return this;
}

// Only RS485 touches the port, and only while it is open. device_open does not look at m_type, so
// the toggle mode is set by calling this after opening.
void WinSerial::setType(device_type type)
{
    m_type = type;
    if (type != DEVICE_RS485)
        return;
    if (!m_port->isOpen()) {
        m_error = PortError::NotReady;
        qDebug() << "HANDLE ERROR_NOT_READY";
        return;
    }
    setRtsToggle();
}

// Every mask but IOCTL_CONFIGURE reads the setting.
bool WinSerial::lineSetting(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    if (!m_port->isOpen()) {
        m_error = PortError::NotReady;
        return false;
    }
    QMutexLocker locked(&m_lock);
    SerialState state;
    // The current state is the base for a change, so the other settings are written back as they
    // were.
    if (!keepError(m_port->getState(state)))
        return false;
    if (mask != IOCTL_CONFIGURE) {
        value = memberOf(state, code);
        return true;
    }
    bool isNumber = false;
    const qint64 wanted = value.toLongLong(&isNumber);
    // A value that is no number or not accepted ends here, with the line and m_error unchanged.
    if (!isNumber || !setMember(state, code, wanted))
        return false;
    return keepError(m_port->setState(state));
}

// Has no check for an open port; the port's own answer decides.
bool WinSerial::timeout(IoCtlMask mask, QVariant &value)
{
    QMutexLocker locked(&m_lock);
    SerialTimeouts timeouts;
    if (!keepError(m_port->getTimeouts(timeouts)))
        return false;
    if (mask == IOCTL_QUERY) {
        // The read constant stands for the whole set, since firstBytesWithin puts the same time
        // into the write constant: 3000 set is 3000 read.
        value = int(timeouts.readTotalConstant);
        return true;
    }
    if (mask != IOCTL_CONFIGURE)
        return false;
    return keepError(m_port->setTimeouts(SerialTimeouts::firstBytesWithin(value.toUInt())));
}

bool WinSerial::bytesWaiting(IoCtlMask mask, QVariant &value)
{
    if (!m_port->isOpen()) {
        m_error = PortError::NotReady;
        return false;
    }
    QMutexLocker locked(&m_lock);
    if (mask == IOCTL_CONFIGURE) {
        SerialState state;
        // setState is skipped when getState fails, so the error kept is that of the call that
        // failed.
        return keepError(m_port->getState(state) && m_port->setState(state));
    }
    quint32 count = 0;
    if (!keepError(m_port->bytesWaiting(count)))
        return false;
    value = qulonglong(count);
    return true;
}

// Drops input and output in both directions. It needs the lock, so it waits for a running read to
// end.
bool WinSerial::purge()
{
    QMutexLocker locked(&m_lock);
    return keepError(m_port->purge(SerialPortApi::All));
}

bool WinSerial::setRtsToggle()
{
    QMutexLocker locked(&m_lock);
    SerialState state;
    if (!m_port->getState(state)) {
        m_error = m_port->lastError();
        qDebug() << "WinSerial::setType GetCommState fail!";
        return false;
    }
    // The RTS control field is emptied before the new mode is put in; a plain OR could mix it with
    // the old mode's bits.
    state.flags = (state.flags & ~quint32(SerialState::RtsControlMask)) | SerialState::RtsToggle;
    if (!m_port->setState(state)) {
        m_error = m_port->lastError();
        qDebug() << "WinSerial::setType SetCommState fail!";
        return false;
    }
    return true;
}

// Passes the result through so it can wrap a port call. Success leaves m_error alone, unlike
// device_read and device_write, which store the port's error each time.
bool WinSerial::keepError(bool succeeded)
{
    if (!succeeded)
        m_error = m_port->lastError();
    return succeeded;
}
