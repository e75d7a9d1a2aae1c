/*
 * Plays a device out of a hash from address text to bytes. A read or write first passes the
 * overlap counter, then logs its line, then meets the refusal test and the failing addresses
 * before it touches the stored bytes. Its outcome stays in the error flag, the refusal flag and
 * the error text, which the error queries report afterwards, so they speak of the latest access by
 * whichever thread. One mutex covers the log, the values and these flags; the overlap counters are
 * atomics outside it.
 */
#include "bytemapdriver.h"

#include "abstractdeviceinterface.h"
#include "driversetting.h"

#include <QMutexLocker>
#include <QThread>

class ByteMapDriver::AccessGuard
{
public:
    // Built before the mutex is taken: under it, accesses would queue up and no overlap could ever
    // be counted.
    explicit AccessGuard(ByteMapDriver *driver)
        : m_driver(driver)
    {
        // The add returns the count before it: 0 for an access that is alone, 1 for one that
        // enters while another is inside, which is noted.
        if (m_driver->m_inside.fetchAndAddOrdered(1) != 0)
            m_driver->m_overlaps.ref();
    }
    ~AccessGuard() { m_driver->m_inside.deref(); }

private:
    ByteMapDriver *m_driver;
};

bool ByteMapDriver::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{
    AccessGuard guard(this);
    QMutexLocker locker(&m_mutex);
    // Logged before the checks, so the log shows refused and failed attempts too.
    m_log.append(QStringLiteral("write ") + command.address);
    // refuses() has set the flags and the text; going on would overwrite m_error from the failing
    // set.
    if (refuses(command.address))
        return false;
    m_error = m_writeFailing.contains(command.address);
    if (m_error) {
        m_lastError = QStringLiteral("no answer from ") + command.address;
        return false;
    }
    m_lastError.clear();
    m_values.insert(command.address, data);
    return true;
}

QByteArray ByteMapDriver::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    AccessGuard guard(this);
    int delay = 0;
    {
        // The delay is copied under a short lock and slept without it, so that another access can
        // enter meanwhile and show as an overlap.
        QMutexLocker locker(&m_mutex);
        delay = m_readDelay;
    }
    if (delay > 0)
        QThread::msleep(ulong(delay));
    QMutexLocker locker(&m_mutex);
    m_log.append(QStringLiteral("read ") + command.address);
    if (refuses(command.address))
        return QByteArray();
    m_error = m_readFailing.contains(command.address);
    if (m_error) {
        m_lastError = QStringLiteral("no answer from ") + command.address;
        return QByteArray();
    }
    m_lastError.clear();
    // Padded with zeros or cut to the command's size: stored 01 02 reads as 01 02 00 00 at size 4
    // and as 01 at size 1. An address never set reads as zeros.
    const QByteArray bytes = m_values.value(command.address).leftJustified(command.getDataSize(), '\0', true);
    // The caller gets the bytes from before the step: 05 is returned and 06 stored. FF goes on to
    // 00 with no carry into the second byte.
    if (m_counting.contains(command.address)) {
        QByteArray next = bytes;
        next[0] = char(next.at(0) + 1);
        m_values.insert(command.address, next);
    }
    return bytes;
}

bool ByteMapDriver::initialize(AbstractDeviceInterface *)
{
    QMutexLocker locker(&m_mutex);
    ++m_initializeCount;
    return true;
}

DriverSetting *ByteMapDriver::getDefaultDriverSetting()
{
    return new DriverSetting(1000, 0, 1, 0);
}

bool ByteMapDriver::hasError()
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

QString ByteMapDriver::getLastError()
{
    QMutexLocker locker(&m_mutex);
    return m_lastError;
}

bool ByteMapDriver::isSupportSessionCommand()
{
    return m_sessionSupport;
}

void ByteMapDriver::setSessionCommand(QList<CommunicatorCommand> commands)
{
    // Session changes count as accesses for the overlap check, though they leave no log line.
    AccessGuard guard(this);
    QMutexLocker locker(&m_mutex);
    m_sessionCommands = commands;
}

void ByteMapDriver::clearSessionCommand()
{
    AccessGuard guard(this);
    QMutexLocker locker(&m_mutex);
    m_sessionCommands.clear();
    ++m_sessionClears;
}

// Reports the flag alone; read() and write() do not look at it.
bool ByteMapDriver::isConnected(AbstractDeviceInterface *)
{
    QMutexLocker locker(&m_mutex);
    return m_connected;
}

// Neither logged nor counted as an access, so a test can change values while a link polls.
void ByteMapDriver::setValue(const QString &address, const QByteArray &bytes)
{
    QMutexLocker locker(&m_mutex);
    m_values.insert(address, bytes);
}

QByteArray ByteMapDriver::value(const QString &address) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(address);
}

namespace {

void setMember(QSet<QString> &set, const QString &address, bool member)
{
    if (member)
        set.insert(address);
    else
        set.remove(address);
}

} // namespace

void ByteMapDriver::setFailing(const QString &address, bool failing)
{
    QMutexLocker locker(&m_mutex);
    setMember(m_readFailing, address, failing);
    setMember(m_writeFailing, address, failing);
}

void ByteMapDriver::setRefused(const QString &address, bool refused)
{
    QMutexLocker locker(&m_mutex);
    setMember(m_refused, address, refused);
}

// Under the mutex.
bool ByteMapDriver::refuses(const QString &address)
{
    // Set anew at each access, so a refusal does not outlast the next read or write.
    m_refusal = m_refused.contains(address);
    m_error = m_refusal;
    if (m_refusal)
        m_lastError = QStringLiteral("no such address ") + address;
    return m_refusal;
}

DriverInterface::ErrorKind ByteMapDriver::lastErrorKind()
{
    // A successful access also gives DeviceFailure, so the kind means something only while
    // hasError() is true.
    QMutexLocker locker(&m_mutex);
    return m_refusal ? ErrorKind::AddressRefused : ErrorKind::DeviceFailure;
}

void ByteMapDriver::setReadFailing(const QString &address, bool failing)
{
    QMutexLocker locker(&m_mutex);
    setMember(m_readFailing, address, failing);
}

void ByteMapDriver::setWriteFailing(const QString &address, bool failing)
{
    QMutexLocker locker(&m_mutex);
    setMember(m_writeFailing, address, failing);
}

void ByteMapDriver::setCounting(const QString &address)
{
    QMutexLocker locker(&m_mutex);
    m_counting.insert(address);
}

void ByteMapDriver::setConnected(bool connected)
{
    QMutexLocker locker(&m_mutex);
    m_connected = connected;
}

// A read already sleeping keeps the delay it started with.
void ByteMapDriver::setReadDelay(int ms)
{
    QMutexLocker locker(&m_mutex);
    m_readDelay = ms;
}

QStringList ByteMapDriver::log() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

// The failing, refused and counting addresses stay as they were.
void ByteMapDriver::clearValues()
{
    QMutexLocker locker(&m_mutex);
    m_values.clear();
}

void ByteMapDriver::clearLog()
{
    QMutexLocker locker(&m_mutex);
    m_log.clear();
}

int ByteMapDriver::initializeCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_initializeCount;
}

// Stays true once an overlap was seen; clearLog() does not reset it.
bool ByteMapDriver::sawOverlap() const
{
    return m_overlaps.loadAcquire() != 0;
}

void ByteMapDriver::note(const QString &event)
{
    QMutexLocker locker(&m_mutex);
    m_log.append(event);
}

QList<CommunicatorCommand> ByteMapDriver::sessionCommands() const
{
    QMutexLocker locker(&m_mutex);
    return m_sessionCommands;
}

int ByteMapDriver::sessionClears() const
{
    QMutexLocker locker(&m_mutex);
    return m_sessionClears;
}
