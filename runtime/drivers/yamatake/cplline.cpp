#include "cplline.h"

#include "abstractdeviceinterface.h"

#include <QVariant>

CplLine::CplLine(int bufferSize)
    : m_buffer(bufferSize, '\0')
{
}

int CplLine::exchange(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    channel->configure(IOCTL_FLUSH, QVariant());
    QByteArray bytes = frame;
    channel->write(bytes.data(), bytes.size());
    return receiveUntilLf(channel);
}

bool CplLine::overflowed() const
{
    return m_size == m_buffer.size() && m_buffer.at(m_size - 1) != '\n';
}

int CplLine::receiveUntilLf(AbstractDeviceInterface *channel)
{
    m_buffer.fill('\0');
    m_size = 0;
    while (m_size < m_buffer.size()) {
        const int got = channel->readSome(m_buffer.data() + m_size, m_buffer.size() - m_size);
        if (got <= 0)
            break;
        m_size += qMin(got, m_buffer.size() - m_size);
        if (m_buffer.at(m_size - 1) == '\n')
            break;
    }
    return m_size;
}
