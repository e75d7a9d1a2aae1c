#include "modbusasciitransport.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "modbusascii.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "stationframes.h"

#include <cctype>
#include <cstring>

namespace {

bool isRead(unsigned char function)
{
    return function >= ReadCoils && function <= ReadInputRegisters;
}

} // namespace

ModbusAsciiTransport::ModbusAsciiTransport(ModbusErrorState &errors)
    : m_errors(errors)
{
    m_lateReplies.confirmByAskingAgain();
    std::memset(m_request, 0, sizeof m_request);
    std::memset(m_response, 0, sizeof m_response);
}

bool ModbusAsciiTransport::exchange(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                    QByteArray &replyBody)
{
    const int length = ModbusAscii::PackFrame(m_request, bufferSize, request.station, request.pdu);
    if (length == 0)
        return fail(QStringLiteral("invalid request"));
    for (;;) {
        // A reply counts only from the station its address names.
        if (!m_lateReplies.beginExchangeWith(channel, request.station, request.replyShape()))
            return fail(LateReplyGuard::notQuietText());
        const bool replied = exchangeOnce(channel, request, length, replyBody);
        if (!replied && m_errors.isExceptionReply()) {
            m_lateReplies.exceptionAnswered();
            return false;
        }
        if (m_lateReplies.finishExchange(replied) || !replied)
            return replied;
        // The answer after a failure counts once the request, asked again
        // at once, is answered too (the guard asks so at most three times).
        if (!m_lateReplies.wantsTheRequestAgain())
            return fail(LateReplyGuard::notQuietText());
    }
}

bool ModbusAsciiTransport::exchangeOnce(AbstractDeviceInterface *channel, const ModbusRequest &request, int length,
                                        QByteArray &replyBody)
{
    channel->write(m_request, length);
    if (request.isBroadcast())
        return true;

    receiveFrameOf(channel, request.station);
    if (!checkReply(request))
        return false;
    if (!isRead(request.function())) {
        replyBody = QByteArray::fromHex(QByteArray(m_response + 5, m_received - 9));
        return true;
    }
    const QByteArray data = readData(request);
    if (data.isEmpty())
        return false;
    replyBody = char(data.size()) + data;
    return true;
}

void ModbusAsciiTransport::receiveFrameOf(AbstractDeviceInterface *channel, unsigned char station)
{
    // A frame too short to name its station is the asked one's to fail.
    const StationFrame frame = receiveStationFrame(channel, bufferSize, ':', '\n', [station](const QByteArray &frame) {
        return frame.size() < shortestReply || ModbusAscii::GetStationId(frame.constData()) == station;
    });
    if (frame.followed)
        m_lateReplies.answerFollowed();
    std::memset(m_response, 0, sizeof m_response);
    m_received = frame.bytes.size();
    std::memcpy(m_response, frame.bytes.constData(), size_t(m_received));
}

bool ModbusAsciiTransport::awaitsFailedShape(AbstractDeviceInterface *channel, const ModbusRequest &request) const
{
    return m_lateReplies.awaitsFailedShape(channel, request.station, request.replyShape());
}

bool ModbusAsciiTransport::checkReply(const ModbusRequest &request)
{
    if (m_received == 0)
        return fail(QStringLiteral("PLC no response"));
    if (m_received < shortestReply)
        return fail(QStringLiteral("packet loss"));
    const unsigned char station = ModbusAscii::GetStationId(m_response);
    if (station != request.station)
        return fail(QString::asprintf("invalid station id:%u", unsigned(station)));
    if (!ModbusAscii::ValidateRspLRC(m_response, m_received) || !holdsOnlyHexPairs())
        return fail(QStringLiteral("checksum error"));
    return !hasException(request.function());
}

bool ModbusAsciiTransport::hasException(unsigned char function)
{
    const unsigned int answered = HexToUInt(m_response + 3, 2);
    if (answered == function)
        return false;
    if (answered == (function | 0x80u)) {
        const unsigned int code = HexToUInt(m_response + 5, 2);
        m_errors.setException(QString::asprintf("exception code: %02XH", code));
    } else {
        fail(QStringLiteral("invalid response"));
    }
    return true;
}

// A character that is not a hex digit reads as 0 and could pass the LRC
// as one; such a frame is as broken as one with a wrong LRC.
bool ModbusAsciiTransport::holdsOnlyHexPairs() const
{
    for (int i = 1; i < m_received - 2; ++i) {
        if (!std::isxdigit(uchar(m_response[i])))
            return false;
    }
    return true;
}

// The data of a read reply; empty with the error set unless the byte count
// is the size asked for and the frame holds that many bytes.
QByteArray ModbusAsciiTransport::readData(const ModbusRequest &request)
{
    QByteArray data(request.replyBodySize - 1, '\0');
    const int count = int(HexToUInt(m_response + 5, 2));
    if (!ModbusAscii::RspToBits(m_response, data) || count != data.size()
        || m_received != shortestReply + 2 * count) {
        fail(QStringLiteral("invalid response from PLC"));
        return QByteArray();
    }
    return data;
}

bool ModbusAsciiTransport::fail(const QString &text)
{
    m_errors.set(text);
    return false;
}
