#include "modbusrtutransport.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "modbuserrorstate.h"
#include "modbusrtuframe.h"

#include <cstring>

namespace {

// A read's reply is known by its function and its length: the transport
// reads as many bytes as the read's reply has and checks the CRC over
// them, so a late reply of another length fails it.
bool isRead(const ModbusRequest &request)
{
    return request.function() >= 1 && request.function() <= 4;
}

quint32 replyShape(const ModbusRequest &request)
{
    return isRead(request) ? quint32(request.function()) << 16 | quint32(request.replyBodySize)
                           : LateReplyGuard::AnyReply;
}

} // namespace

ModbusTransport::~ModbusTransport() = default;

ModbusRtuTransport::ModbusRtuTransport(ModbusErrorState &errors)
    : m_errors(errors)
{
    std::memset(m_request, 0, sizeof m_request);
    std::memset(m_response, 0, sizeof m_response);
}

bool ModbusRtuTransport::exchange(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                  QByteArray &replyBody)
{
    // A reply counts only from the station its address names.
    if (!m_lateReplies.beginExchangeWith(channel, request.station, replyShape(request))) {
        m_errors.set(LateReplyGuard::notQuietText());
        return false;
    }
    const bool replied = exchangeOnce(channel, request, replyBody);
    // An exception reply that came whole leaves nothing on the line.
    const bool answered = replied || m_errors.isExceptionReply();
    if (!m_lateReplies.finishExchange(answered) && answered) {
        m_errors.set(LateReplyGuard::notQuietText());
        return false;
    }
    return replied;
}

bool ModbusRtuTransport::exchangeOnce(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                      QByteArray &replyBody)
{
    const QByteArray frame = MbRTUSlaveFrame(request.station, request.pdu);
    const int replySize = 2 + request.replyBodySize + crcSize;
    if (frame.size() > bufferSize || replySize > bufferSize || replySize < headSize) {
        m_errors.set(QStringLiteral("invalid request"));
        return false;
    }
    std::memcpy(m_request, frame.constData(), size_t(frame.size()));

    if (!send(channel, reinterpret_cast<char *>(m_request), frame.size()))
        return false;
    if (request.isBroadcast())
        return true;

    std::memset(m_response, 0, sizeof m_response);
    char *response = reinterpret_cast<char *>(m_response);
    const int received = channel->read(response, headSize);
    if (!checkMinADU(request.station, response, received)) {
        if (received == headSize)
            discardStrayReply(channel);
        else
            dropConnection(channel);
        return false;
    }
    if (!checkException(response, request.function())) {
        if (!isWholeException(response, request.function()))
            discardStrayReply(channel);
        return false;
    }

    const int rest = replySize - headSize;
    if (channel->read(response + headSize, rest) < rest) {
        m_errors.set(shortReplyText(channel));
        dropConnection(channel);
        return false;
    }
    if (!MbRTUSlaveCheckCRC(m_response, unsigned(replySize))) {
        m_errors.set(QStringLiteral("CRC error"));
        discardStrayReply(channel);
        return false;
    }
    replyBody = QByteArray(response + 2, request.replyBodySize);
    return true;
}

bool ModbusRtuTransport::checkMinADU(unsigned char station, const char *response, int received)
{
    if (received < 1) {
        m_errors.set(QStringLiteral("PLC no response"));
        return false;
    }
    if (received != headSize) {
        m_errors.set(QStringLiteral("received bytes < %1").arg(headSize));
        return false;
    }
    if (uchar(response[0]) != station) {
        m_errors.set(QString::asprintf("invalid slave id:%d", uchar(response[0])));
        return false;
    }
    return true;
}

bool ModbusRtuTransport::checkException(const char *response, unsigned char function)
{
    const unsigned char answered = uchar(response[1]);
    if (answered == function)
        return true;
    if (answered == (function | 0x80)) {
        if (MbRTUSlaveCheckCRC(reinterpret_cast<const unsigned char *>(response), headSize))
            m_errors.setException(QString::asprintf("exception code:0x%02X", uchar(response[2])));
        else
            m_errors.set(QStringLiteral("CRC error"));
        return false;
    }
    m_errors.set(QStringLiteral("invalid response"));
    return false;
}

bool ModbusRtuTransport::isWholeException(const char *response, unsigned char function)
{
    return uchar(response[1]) == (function | 0x80)
        && MbRTUSlaveCheckCRC(reinterpret_cast<const unsigned char *>(response), headSize);
}

bool ModbusRtuTransport::send(AbstractDeviceInterface *channel, char *frame, int size)
{
    channel->write(frame, size);
    return true;
}

void ModbusRtuTransport::dropConnection(AbstractDeviceInterface *)
{
}

void ModbusRtuTransport::discardStrayReply(AbstractDeviceInterface *)
{
}

QString ModbusRtuTransport::shortReplyText(AbstractDeviceInterface *)
{
    return QStringLiteral("packet loss");
}
