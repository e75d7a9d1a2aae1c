/*
 * Runs one request and its reply over a channel and keeps the reply in a buffer that each exchange
 * zero-fills first, so the accessors describe the latest exchange only.
 */
#include "cplline.h"

#include "abstractdeviceinterface.h"
#include "cplframes.h"
#include "stationframes.h"

#include <QVariant>

#include <algorithm>

CplLine::CplLine(int bufferSize)
    : m_buffer(bufferSize, '\0')
{
}

StationFrame CplLine::exchange(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    channel->configure(IOCTL_FLUSH, QVariant());
    QByteArray bytes = frame;
    channel->write(bytes.data(), bytes.size());
    // A request names its station where its reply does, in the two
    // characters after the STX.
    const QByteArray station = frame.mid(1, 2).toUpper();
    const StationFrame reply = receiveStationFrame(channel, m_buffer.size(), Cpl::Stx, '\n',
                                                   [&station](const QByteArray &reply) {
                                                       // A reply too short to hold the station field counts
                                                       // as a match.
                                                       return reply.size() < 3 || reply.mid(1, 2).toUpper() == station;
                                                   });
    m_buffer.fill('\0');
    m_size = reply.bytes.size();
    std::copy(reply.bytes.cbegin(), reply.bytes.cend(), m_buffer.begin());
    return reply;
}

bool CplLine::overflowed() const
{
    // An empty reply fails the size test, so index -1 is not read as long as the buffer has room
    // for a byte.
    return m_size == m_buffer.size() && m_buffer.at(m_size - 1) != '\n';
}
