#include "serialdevice.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

SerialDevice::SerialDevice(const QString &script, const QStringList &arguments)
    : m_device(script, arguments)
{
}

SerialDevice::~SerialDevice()
{
    m_device.stop();
    if (m_fd >= 0)
        ::close(m_fd);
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
    m_fd = ::open(QFile::encodeName(m_line.masterSide()).constData(), O_RDWR | O_NOCTTY);
    if (m_fd < 0) {
        m_lastError = QStringLiteral("cannot open ") + m_line.masterSide();
        return false;
    }
    termios mode;
    if (::tcgetattr(m_fd, &mode) == 0) {
        ::cfmakeraw(&mode);
        ::tcsetattr(m_fd, TCSANOW, &mode);
    }
    return true;
}

bool SerialDevice::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray SerialDevice::receive(int count, int quietMs)
{
    QByteArray received;
    pollfd readable{m_fd, POLLIN, 0};
    while (received.size() < count && ::poll(&readable, 1, quietMs) > 0) {
        char buffer[1024];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, int(n));
    }
    return received;
}

QByteArray SerialDevice::ask(const QByteArray &request, int count, int quietMs)
{
    return send(request) ? receive(count, quietMs) : QByteArray();
}

QByteArray SerialDevice::drain(int quietMs)
{
    return receive(1 << 20, quietMs);
}
