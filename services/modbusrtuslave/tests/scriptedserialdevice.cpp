/*
 * Simulates a serial port in memory: a test feeds input and takes writes while the slave makes the
 * device calls. Input, writes, the call log and the failure switches are shared under m_script,
 * and m_changed wakes waiters on both sides. The log keeps the order of the calls, so a test can
 * check the sequence of opens, controls, purges and writes.
 */
#include "scriptedserialdevice.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QVariant>

#include <cerrno>

void ScriptedSerialDevice::feed(const QByteArray &bytes)
{
    QMutexLocker locked(&m_script);
    m_input.append(bytes);
    m_changed.wakeAll();
}

int ScriptedSerialDevice::unread() const
{
    QMutexLocker locked(&m_script);
    return m_input.size();
}

QByteArray ScriptedSerialDevice::nextWrite(int ms)
{
    QMutexLocker locked(&m_script);
    const QDeadlineTimer deadline(ms);
    // feed() and device_write() wake the same condition, so a wake-up may not be meant for this
    // waiter; the queue is checked again until the deadline.
    while (m_writes.isEmpty()) {
        if (!m_changed.wait(&m_script, deadline))
            return QByteArray();
    }
    return m_writes.takeFirst();
}

QStringList ScriptedSerialDevice::calls() const
{
    QMutexLocker locked(&m_script);
    return m_calls;
}

void ScriptedSerialDevice::setFailingOpen(bool failing)
{
    QMutexLocker locked(&m_script);
    m_failingOpen = failing;
}

void ScriptedSerialDevice::setFailingControl(int code)
{
    QMutexLocker locked(&m_script);
    m_failingControl = code;
}

void ScriptedSerialDevice::setWriteLimit(int bytes)
{
    QMutexLocker locked(&m_script);
    m_writeLimit = bytes;
}

int ScriptedSerialDevice::device_read(char *buf, int len)
{
    QMutexLocker locked(&m_script);
    const QDeadlineTimer deadline(m_readTimeoutMs);
    while (m_input.isEmpty()) {
        if (!m_changed.wait(&m_script, deadline))
            return 0;
    }
    // Hands over what is there without waiting for more: with 3 bytes fed and 4 asked for, it
    // returns 3 and the caller has to ask again.
    const int taken = qMin(len, m_input.size());
    memcpy(buf, m_input.constData(), size_t(taken));
    m_input.remove(0, taken);
    return taken;
}

int ScriptedSerialDevice::device_write(char *buf, int len)
{
    QMutexLocker locked(&m_script);
    // A negative limit takes everything. With a limit of 5, an 8-byte frame is accepted as 5
    // bytes, and the caller must write the other 3.
    const int taken = m_writeLimit < 0 ? len : qMin(len, m_writeLimit);
    m_calls.append(QStringLiteral("write %1").arg(QString::fromLatin1(QByteArray(buf, taken).toHex())));
    if (taken > 0)
        m_writes.append(QByteArray(buf, taken));
    m_changed.wakeAll();
    return taken;
}

bool ScriptedSerialDevice::device_open(QString target)
{
    // record() locks m_script itself, so it is called before the lock is taken here. A failing
    // open is logged too, and opens() counts it.
    record(QStringLiteral("open %1").arg(target));
    QMutexLocker locked(&m_script);
    return !m_failingOpen && !m_gone;
}

int ScriptedSerialDevice::device_wait_readable(int)
{
    QMutexLocker locked(&m_script);
    // The input is not looked at: a line that is present reports readable even when empty, and
    // device_read() does the waiting.
    if (!m_gone)
        return 1;
    m_error = EIO;
    return -1;
}

void ScriptedSerialDevice::setGone(bool gone)
{
    QMutexLocker locked(&m_script);
    m_gone = gone;
}

int ScriptedSerialDevice::opens() const
{
    QMutexLocker locked(&m_script);
    return int(m_calls.filter(QRegularExpression(QStringLiteral("^open "))).size());
}

void ScriptedSerialDevice::device_close()
{
    record(QStringLiteral("close"));
}

bool ScriptedSerialDevice::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    if (code == IOCTL_FLUSH || code == IOCTL_STOP) {
        record(QStringLiteral("purge"));
        QMutexLocker locked(&m_script);
        // Bytes fed but not yet read are lost here, so a request fed before the purge that
        // precedes a reply is not served.
        m_input.clear();
        return true;
    }
    record(QStringLiteral("ioctl %1 %2=%3").arg(int(mask)).arg(int(code)).arg(value.toString()));
    QMutexLocker locked(&m_script);
    if (code == IOCTL_TIMEOUT)
        m_readTimeoutMs = value.toInt();
    return int(code) != m_failingControl;
}

void ScriptedSerialDevice::setType(device_type type)
{
    record(QStringLiteral("type %1").arg(int(type)));
}

void ScriptedSerialDevice::set485Dir(bool on)
{
    record(QStringLiteral("send %1").arg(on ? "on" : "off"));
}

bool ScriptedSerialDevice::wait_until_sent()
{
    record(QStringLiteral("sent"));
    return true;
}

void ScriptedSerialDevice::record(const QString &call)
{
    QMutexLocker locked(&m_script);
    m_calls.append(call);
}
