/*
 * Brings up a serial line in a fixed order: the pty pair first, since its paths feed the two later
 * steps, then the device on the slave side, then the raw end on the master side. Bytes then pass
 * through that end. An empty ask() can mean a failed send as well as no reply.
 */
#include "serialdevice.h"

SerialDevice::SerialDevice(const QString &script, const QStringList &arguments)
    : m_device(script, arguments)
{
}

SerialDevice::~SerialDevice()
{
    // Runs before the members are destroyed, so the device ends while the pair and the open end
    // still exist.
    m_device.stop();
}

bool SerialDevice::start()
{
    if (!m_line.start()) {
        m_lastError = QStringLiteral("socat: ") + m_line.lastError();
        return false;
    }
    if (!m_device.startSerial(m_line.slaveSide())) {
        m_lastError = QStringLiteral("device: ") + m_device.lastError();
        return false;
    }
    if (!m_end.open(m_line.masterSide())) {
        m_lastError = QStringLiteral("cannot open ") + m_line.masterSide();
        return false;
    }
    return true;
}

bool SerialDevice::send(const QByteArray &bytes)
{
    return m_end.send(bytes);
}

QByteArray SerialDevice::receive(int count, int quietMs)
{
    return m_end.receive(count, quietMs);
}

QByteArray SerialDevice::ask(const QByteArray &request, int count, int quietMs)
{
    return send(request) ? receive(count, quietMs) : QByteArray();
}

QByteArray SerialDevice::drain(int quietMs)
{
    return m_end.drain(quietMs);
}
