#include "hostlinkexchange.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "drivertools.h"
#include "stationframes.h"

namespace {

const char terminator[] = "*\r";

} // namespace

bool HostLinkExchange::format(int unit, const QByteArray &text)
{
    m_frame.clear();
    if (unit < 0 || unit > highestUnit || frameSize(text.size()) > frameCapacity)
        return false;
    m_frame.reserve(frameCapacity + 1);
    m_frame.append('@');
    m_frame.append(QByteArray::number(unit).rightJustified(2, '0'));
    m_frame.append(text);
    m_frame.append(fcsOf(m_frame.constData(), m_frame.size()));
    m_frame.append(terminator);
    return true;
}

bool HostLinkExchange::send(AbstractDeviceInterface *channel)
{
    m_answer.clear();
    return channel->write(m_frame.data(), m_frame.size()) >= m_frame.size();
}

StationFrame HostLinkExchange::receive(AbstractDeviceInterface *channel, int fullLength)
{
    // An answer runs from its "@" to its CR and names the frame's unit;
    // another unit's whole answer (a neighbour's late one) is passed over,
    // one too short to name a unit is this one's to fail.
    const QByteArray unit = m_frame.mid(1, 2);
    const StationFrame answer = receiveStationFrame(channel, qBound(0, fullLength, answerCapacity), '@', '\r',
                                                    [&unit](const QByteArray &answer) {
                                                        return answer.size() < 3 || answer.mid(1, 2) == unit;
                                                    });
    m_answer = answer.bytes;
    return answer;
}

bool HostLinkExchange::answerIsTerminated() const
{
    return m_answer.endsWith(terminator);
}

bool HostLinkExchange::answerFcsMatches() const
{
    if (m_answer.size() < trailerSize + 1)
        return false;
    const int covered = m_answer.size() - trailerSize;
    return m_answer.mid(covered, 2) == fcsOf(m_answer.constData(), covered);
}

bool HostLinkExchange::answerMatchesUnitAndHeader(const char *headerCode) const
{
    return m_answer.size() >= 5 && m_frame.size() >= 3 && m_answer.mid(1, 2) == m_frame.mid(1, 2)
        && m_answer.mid(3, 2) == QByteArray(headerCode);
}

QByteArray HostLinkExchange::fcsOf(const char *text, int size)
{
    const unsigned char fcs = XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(text), size);
    return QByteArray::number(fcs, 16).rightJustified(2, '0').toUpper();
}

bool isHexText(const QByteArray &text)
{
    for (const char c : text)
        if (hexDigitValue(c) < 0)
            return false;
    return true;
}
