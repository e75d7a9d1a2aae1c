#include "hostlinkexchange.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "drivertools.h"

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

int HostLinkExchange::receive(AbstractDeviceInterface *channel, int shortLength, int fullLength)
{
    fullLength = qBound(0, fullLength, answerCapacity);
    shortLength = qBound(0, shortLength, fullLength);
    m_answer.fill('\0', fullLength);
    int received = qMax(0, channel->read(m_answer.data(), shortLength));
    m_answer.truncate(received);
    if (received == shortLength && received < fullLength && !answerIsTerminated()) {
        m_answer.resize(fullLength);
        const int more = qMax(0, channel->read(m_answer.data() + received, fullLength - received));
        received += more;
        m_answer.truncate(received);
    }
    return received;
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
