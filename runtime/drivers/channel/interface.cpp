/*
 * Carries driver reads and writes over one transport object, which init creates for the device
 * type and releaseDevice gives up. connect opens it and applies the line or socket settings, so
 * init has to come first. After that a write fixes the deadline its reply must meet, and the reads
 * that follow share this deadline until another write replaces it. Timed waits go through
 * waitReadable, which sleeps in short slices so that a cancel from another thread is noticed.
 * Counters record use, lost connections and late replies along the way.
 */
#include "interface.h"

#include "devicesetting.h"
#include "deviceobject.h"
#include "driversetting.h"
#include "linuxserial.h"
#include "tcpclientsocket.h"
#include "udpclientsocket.h"

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// Device types at or above this value are not stored.
constexpr quint32 firstInvalidType = 0xF0000000u;

// Station values of a channel that has no station setting.
constexpr int timeoutWithoutStation = 100;
constexpr int stationWithoutStation = -1;

// Rates from here up are set again on a station switch: rewriting the line
// settings for a new time-out can undo a rate set through the UART registers.
constexpr int reappliedBaudRate = 187500;

// Atomic because the static setters can run in one thread while a channel in another creates a
// transport or asks for an error text.
std::atomic<Interface::TransportFactory> transportFactory { nullptr };
std::atomic<Interface::ErrorTextFunction> errorTexts { nullptr };

// Made once per error number: a link whose device refuses asks for the
// same text on every attempt.
QString systemErrorText(int error)
{
    // The cache is shared by the channels of the process, which can run in different threads, so
    // lookup and insert stay under one lock.
    static QMutex lock;
    static QHash<int, QString> known;
    QMutexLocker locker(&lock);
    const auto found = known.constFind(error);
    if (found != known.constEnd())
        return found.value();
    char buffer[256];
    // GNU strerror_r: the text may or may not land in the buffer.
    const QString text = QString::asprintf("%s(%d)", strerror_r(error, buffer, sizeof buffer), error);
    // The system's numbers are few; anything else is not kept.
    if (error >= 0 && error < 4096)
        known.insert(error, text);
    return text;
}

} // namespace

Interface::Interface(QObject *parent)
    : QObject(parent)
{
}

Interface::~Interface()
{
    // Has to run in this body: the connections to aboutToClose still stand here, whereas QObject's
    // destructor drops them.
    releaseDevice();
}

// Returns the bytes it got, fewer than len when time runs out, the wait is cancelled or the
// transport gives nothing: 5 of 8 bytes return 5, and the caller has to compare.
int Interface::read(char *buf, int len)
{
    countUse();
    if (!m_device || !buf)
        return 0;
    // Taken once, outside the loop: asking again after each piece would give a read with no
    // pending write a fresh time-out every time.
    const QDeadlineTimer deadline = readDeadline();
    int total = 0;
    bool late = false;
    while (total < len) {
        if (!awaitInput(deadline))
            break;
        // Looked at before device_read, so that time spent inside the read itself does not make
        // the bytes late.
        const bool pastDeadline = isPastReplyDeadline(deadline);
        const int count = m_device->device_read(buf + total, len - total);
        if (count <= 0) {
            countLostConnection();
            break;
        }
        total += count;
        late = late || pastDeadline;
    }
    if (late)
        countLateReplyRead();
    return total;
}

// One wait and one device_read, returning whatever count that gives. Unlike read, it answers -1
// when there is no transport or no input came in time.
int Interface::readSome(char *buf, int len)
{
    countUse();
    if (!m_device || !buf)
        return -1;
    const QDeadlineTimer deadline = readDeadline();
    if (!awaitInput(deadline))
        return -1;
    const bool pastDeadline = isPastReplyDeadline(deadline);
    const int count = m_device->device_read(buf, len);
    if (count <= 0)
        countLostConnection();
    else if (pastDeadline)
        countLateReplyRead();
    return count;
}

int Interface::write(char *buf, int len)
{
    countUse();
    const int written = m_deviceType == DEVICE_RS485 ? rs485writen(buf, len) : writen(buf, len);
    if (written < len)
        countLostConnection();
    // The reply's time starts once the write has returned, lengthened by what the bytes may still
    // need on the line: 8 bytes at 9600 baud are at most 88 bits, 9.2 ms, rounded up to 10, so a
    // time-out of 1000 ms gives a deadline 1010 ms away.
    if (m_writesAwaitReply && getTimeout() > 0) {
        m_replyDeadline = QDeadlineTimer(getTimeout() + transmitTimeMs(written), Qt::PreciseTimer);
        m_awaitingReply = true;
    }
    return written;
}

int Interface::writen(char *buf, int len)
{
    if (!m_device || !buf)
        return 0;
    int total = 0;
    while (total < len) {
        const int count = m_device->device_write(buf + total, len - total);
        if (count <= 0)
            break;
        total += count;
    }
    return total;
}

int Interface::rs485writen(char *buf, int len)
{
    if (!m_device || !buf)
        return 0;
    int total = 0;
    while (total < len) {
        set485Dir(true);
        const int count = m_device->device_write(buf + total, len - total);
        if (count <= 0)
            break;
        m_device->wait_until_sent();
        total += count;
    }
    return total;
}

bool Interface::connect()
{
    if (!m_device || !m_deviceSetting)
        return false;
    // Counted like a refused open, so that a caller comparing the counters does not take a
    // cancelled link for an idle one that still holds its connection.
    if (waitsCancelled()) {
        countUse();
        countLostConnection();
        return false;
    }

    const QString target = isSocketType() ? socketTarget() : m_deviceSetting->portName;
    // A deadline left by a write on the previous connection must not cut short the first read on
    // this one.
    m_awaitingReply = false;
    const bool opened = m_device->device_open(target);
    // Asked first: a link whose device refuses makes the line at every
    // attempt, and the stream costs more than the attempt's own work.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled())
        qDebug().nospace() << "Open device " << m_deviceSetting->portName << " return: " << opened
                           << " error: " << m_device->device_error();
    // A transport that opened but refused one of its settings counts as a failed connect too.
    if (opened && applyDefaultConfig())
        return true;
    countUse();
    countLostConnection();
    return false;
}

QString Interface::socketTarget()
{
    SocketTarget &known = m_socketTarget;
    const QString ip = m_deviceSetting->socketIP();
    const unsigned port = m_deviceSetting->port();
    const unsigned timeoutMs = unsigned(getTimeout());
    // Empty text means nothing has been built yet. The time-out is compared because it is part of
    // the text: port 502 with 1000 ms ends in "502 1000", and a station with 300 ms needs another
    // text.
    if (known.text.isEmpty() || ip != known.ip || port != known.port || timeoutMs != known.timeoutMs)
        known = {ip, port, timeoutMs, ip + QString::asprintf(" %u %u", port, timeoutMs)};
    return known.text;
}

// Keeps the transport object, so that connect can open it again without another init.
void Interface::disconnect()
{
    emit aboutToClose();
    if (m_device)
        m_device->device_close();
}

bool Interface::init(DeviceSetting *device, DriverSetting *driver)
{
    if (!device)
        return false;
    // Both settings are kept as pointers, so they must outlive their use here. The driver setting
    // may be null; the station getters then answer with their fallback values.
    m_deviceSetting = device;
    m_driverSetting = driver;
    setDeviceType(device->deviceType);
    releaseDevice();
    // Null for DEVICE_NONE or an unknown type unless the factory supplies a transport. init then
    // fails, with the new settings already in place and the old transport gone.
    m_device = createDevice(device->deviceType);
    return m_device != nullptr;
}

DeviceSetting *Interface::getDeviceSetting()
{
    return m_deviceSetting;
}

DriverSetting *Interface::getDriverSetting()
{
    return m_driverSetting;
}

bool Interface::applyConfig(DriverSetting *setting)
{
    // Compared by address: the setting object already in use causes no traffic to the transport.
    if (setting == m_driverSetting)
        return true;
    if (!setting || !(isSerialType() || isSocketType()))
        return false;

    const int timeout = setting->timeout;
    const bool timeoutChanged = !m_driverSetting || m_driverSetting->timeout != timeout;
    bool applied = true;
    if (timeoutChanged)
        applied = configure(IOCTL_TIMEOUT, timeout);
    if (isSerialType()) {
        // Has to follow the time-out step, which is what can undo the rate. A line at 187500 gets
        // its rate again on each switch to another station, one at 115200 does not.
        if (m_deviceSetting && m_deviceSetting->baudRate >= reappliedBaudRate)
            applied = configure(IOCTL_BAUDRATE, m_deviceSetting->baudRate) && applied;
    } else {
        // A socket that refuses the time-out does not fail the switch, since the channel's own
        // deadlines take the time-out from the new setting.
        applied = true;
    }
    // Taken over even when a step failed, so the station getters answer for the new station from
    // here on.
    m_driverSetting = setting;
    return applied;
}

bool Interface::query(IoCtlCode code, QVariant &value)
{
    return m_device && m_device->device_io_ctl(IOCTL_QUERY, code, value);
}

bool Interface::configure(IoCtlCode code, QVariant value)
{
    // Flushing, silence and reply tracking are handled in the channel because they need its
    // deadlines and counters; the remaining codes go straight to the transport.
    if (code == IOCTL_FLUSH)
        return value.toInt() > 0 ? discardUntilQuiet(value.toInt()) : flushInput();
    if (code == IOCTL_AWAIT_SILENCE)
        return awaitSilence(value.toInt());
    if (code == IOCTL_AWAIT_REPLIES) {
        m_writesAwaitReply = value.toBool();
        // Switching reply tracking off drops a deadline already running. Switching it on starts
        // none; that waits for the next write.
        m_awaitingReply = m_awaitingReply && m_writesAwaitReply;
        return true;
    }
    return m_device && m_device->device_io_ctl(IOCTL_CONFIGURE, code, value);
}

bool Interface::setBaudrate(int baud)
{
    qDebug() << "Interface::setBaudrate";
    return configure(IOCTL_BAUDRATE, baud);
}

bool Interface::setDeviceType(device_type type)
{
    if (quint32(type) >= firstInvalidType)
        return false;
    m_deviceType = type;
    return true;
}

device_type Interface::getDeviceType()
{
    return m_deviceType;
}

bool Interface::isConnected()
{
    QVariant connected;
    return query(IOCTL_CONNECTED, connected) && connected.toBool();
}

bool Interface::isSupportBlockRW()
{
    return true;
}

int Interface::getTimeout()
{
    return m_driverSetting ? m_driverSetting->timeout : timeoutWithoutStation;
}

int Interface::getRetryTimes()
{
    return m_driverSetting ? m_driverSetting->retry : 0;
}

int Interface::getStationId()
{
    return m_driverSetting ? m_driverSetting->stationId : stationWithoutStation;
}

int Interface::getHmiStationId()
{
    return m_deviceSetting ? m_deviceSetting->hmiStationId : 0;
}

int Interface::getDelay()
{
    return m_driverSetting ? m_driverSetting->delay : 0;
}

void Interface::set485Dir(bool on)
{
    if (m_device)
        m_device->set485Dir(on);
}

void Interface::setSocketProperties(const QString &ip, unsigned short port, int index)
{
    if (!m_deviceSetting)
        return;
    m_deviceSetting->setSocketIP(ip, index);
    m_deviceSetting->setPort(port, index);
}

QString Interface::getLastError()
{
    if (!m_device)
        return QStringLiteral("no init");
    if (m_device->device_error() == DeviceObject::PeerClosedError)
        return QStringLiteral("connection closed by the device");
    // Loaded once into a local, so that a setter running between the test and the call cannot turn
    // the pointer null.
    const ErrorTextFunction texts = errorTexts;
    return texts ? texts(m_device->device_error()) : systemErrorText(m_device->device_error());
}

bool Interface::hasError()
{
    return true;
}

void Interface::clearError()
{
}

bool Interface::applyDefaultConfig()
{
    if (!m_device || !m_deviceSetting)
        return false;

    bool applied;
    if (isSerialType()) {
        // Every step runs, even after one has failed.
        applied = configure(IOCTL_DATABITS, m_deviceSetting->dataBits);
        applied = configure(IOCTL_STOPBITS, m_deviceSetting->stopBits) && applied;
        applied = configure(IOCTL_PARITY, m_deviceSetting->parity) && applied;
        // The time-out goes before the rate for the reason given at reappliedBaudRate: the other
        // way round, it could undo a rate set through the UART registers.
        applied = configure(IOCTL_TIMEOUT, getTimeout()) && applied;
        applied = configure(IOCTL_BAUDRATE, m_deviceSetting->baudRate) && applied;
        applied = stop() && applied;
    } else if (isSocketType()) {
        // An empty time-out means the sockets' default for both directions.
        applied = configure(IOCTL_TIMEOUT, QVariant());
    } else {
        return false;
    }
    // The transport is told its type only after the settings above have been accepted.
    if (applied)
        m_device->setType(m_deviceType);
    return applied;
}

void Interface::setTransportFactory(TransportFactory factory)
{
    transportFactory = factory;
}

void Interface::setErrorTexts(ErrorTextFunction texts)
{
    errorTexts = texts;
}

DeviceObject *Interface::createDevice(device_type type)
{
    // The factory is asked first, whatever the type; a null answer falls through to the built-in
    // transports.
    if (const TransportFactory factory = transportFactory) {
        if (DeviceObject *device = factory(type))
            return device;
    }
    switch (type) {
    case DEVICE_RS232:
    case DEVICE_RS422:
    case DEVICE_RS485:
        return new LinuxSerial();
    case DEVICE_TCP:
        return new TcpClientSocket();
    case DEVICE_UDP:
        return new UdpClientSocket();
    case DEVICE_NONE:
        return nullptr;
    default:
        qDebug() << "Error device type";
        return nullptr;
    }
}

bool Interface::stop()
{
    return configure(IOCTL_STOP, 0);
}

bool Interface::testConfig()
{
    return true;
}

// Reading does not clear the pending reply, so several reads after one write share its deadline.
// Otherwise each call makes a new one, and a time-out of 0 or less gives one that never expires.
QDeadlineTimer Interface::readDeadline()
{
    if (m_awaitingReply)
        return m_replyDeadline;
    const int timeout = getTimeout();
    return timeout > 0 ? QDeadlineTimer(timeout, Qt::PreciseTimer) : QDeadlineTimer(QDeadlineTimer::Forever);
}

bool Interface::awaitInput(const QDeadlineTimer &deadline)
{
    // Kept away from waitReadable: a forever deadline reports -1 as its remaining time, which
    // would pass there for a last short slice.
    if (deadline.isForever())
        return !waitsCancelled();
    return waitReadable(deadline) > 0;
}

bool Interface::isPastReplyDeadline(const QDeadlineTimer &deadline) const
{
    // Only a line that keeps late replies needs to know (see the count); a
    // stream socket's read pays no clock reading for it.
    return m_awaitingReply && m_deviceType != DEVICE_TCP && deadline.hasExpired();
}

int Interface::waitReadable(const QDeadlineTimer &deadline)
{
    // Bounds how long a cancel can go unnoticed. With 120 ms left the waits are 50, 50 and 20; an
    // expired deadline still gets one look of 0 ms, which is how bytes already there are taken.
    constexpr qint64 sliceMs = 50;
    forever {
        if (waitsCancelled())
            return -1;
        const qint64 remainingMs = deadline.remainingTime();
        const int ready = m_device->device_wait_readable(int(qMin(remainingMs, sliceMs)));
        if (ready != 0 || remainingMs <= sliceMs)
            return ready;
    }
}

int Interface::transmitTimeMs(int len) const
{
    if (!isSerialType() || !m_deviceSetting || m_deviceSetting->baudRate <= 0 || len <= 0)
        return 0;
    // Start, data, parity and stop bits: at most 11 per character.
    constexpr qint64 bitsPerCharacter = 11;
    // Rounded up: 256 bytes at 9600 baud give 2816000 / 9600 = 293.3, so 294 ms. The product is 64
    // bits wide because an int would overflow from about 195000 bytes.
    return int((qint64(len) * bitsPerCharacter * 1000 + m_deviceSetting->baudRate - 1) / m_deviceSetting->baudRate);
}

bool Interface::discardUntilQuiet(int quietMs)
{
    countUse();
    if (!m_device)
        return false;
    // Long enough for the rest of the longest frame a device sends (a Modbus
    // RTU frame is at most 256 bytes) to pass at the line's pace: giving up
    // earlier would leave its tail to be read as the next reply.
    constexpr int longestFrameBytes = 256;
    // With a time-out of 1000 ms, 50 ms of quiet and 9600 baud the limit is 1000 + 294 = 1294 ms.
    // Taking the larger of the two lets a quiet time longer than the time-out still be reached.
    const QDeadlineTimer limit(qMax(getTimeout(), quietMs) + transmitTimeMs(longestFrameBytes), Qt::PreciseTimer);
    char discarded[256];
    for (;;) {
        // A new deadline each round, as whatever arrives starts the quiet time over. The limit is
        // tested only after input was found, so a line that has just gone quiet succeeds even past
        // it.
        const int ready = waitReadable(QDeadlineTimer(quietMs, Qt::PreciseTimer));
        if (ready == 0)
            return true;
        if (ready < 0 || limit.hasExpired())
            return false;
        const int count = m_device->device_read(discarded, sizeof discarded);
        if (count <= 0) {
            countLostConnection();
            return false;
        }
    }
}

bool Interface::flushInput()
{
    if (!m_device)
        return false;
    // Drops what waits without reading it, so a line that never stops
    // talking cannot hold the request.
    QVariant none;
    return m_device->device_io_ctl(IOCTL_CONFIGURE, IOCTL_FLUSH, none);
}

bool Interface::awaitSilence(int silentMs)
{
    countUse();
    return m_device && waitReadable(QDeadlineTimer(qMax(0, silentMs), Qt::PreciseTimer)) == 0;
}

// This test and isSocketType rely on the order of the enum values: serial types run from
// DEVICE_RS232 to just below DEVICE_TCP, sockets from DEVICE_TCP to below firstInvalidType. A new
// type must be placed accordingly.
bool Interface::isSerialType() const
{
    return quint32(m_deviceType) >= quint32(DEVICE_RS232) && quint32(m_deviceType) < quint32(DEVICE_TCP);
}

bool Interface::isSocketType() const
{
    return quint32(m_deviceType) >= quint32(DEVICE_TCP) && quint32(m_deviceType) < firstInvalidType;
}

void Interface::releaseDevice()
{
    if (!m_device)
        return;
    emit aboutToClose();
    m_device->device_close();
    // DeviceObject is no QObject itself, hence the detour through getThisObject. Deferred deletion
    // lets transport code still on the call stack finish first.
    m_device->getThisObject()->deleteLater();
    m_device = nullptr;
}
