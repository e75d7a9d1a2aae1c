/*
 * Carries out one Modbus RTU request at a time: it sends the frame, reads a head of fixed size,
 * judges station and function by it, then reads the rest and checks the CRC. The late-reply guard
 * surrounds each attempt and may have the request sent again before its answer counts. Request and
 * response buffers belong to the object, so exchanges on it must not overlap. Derived transports
 * change only sending, clean-up after a failure and the text for a short reply.
 */
#include "modbusrtutransport.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "modbuserrorstate.h"
#include "modbusrtuframe.h"

#include <cstring>

ModbusTransport::~ModbusTransport() = default;

ModbusRtuTransport::ModbusRtuTransport(ModbusErrorState &errors)
    : m_errors(errors)
{
    m_lateReplies.confirmByAskingAgain();
    std::memset(m_request, 0, sizeof m_request);
    std::memset(m_response, 0, sizeof m_response);
}

bool ModbusRtuTransport::exchange(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                  QByteArray &replyBody)
{
    // A read's reply is known by its function and its length: the transport
    // reads as many bytes as the read's reply has and checks the CRC over
    // them, so a late reply of another length fails it; a write's reply
    // echoes its function and address.
    for (;;) {
        // A reply counts only from the station its address names.
        if (!m_lateReplies.beginExchangeWith(channel, request.station, request.replyShape())) {
            m_errors.set(LateReplyGuard::notQuietText());
            return false;
        }
        // The reply body may already be filled when the exchange still ends in false, so callers
        // have to go by the result.
        const bool replied = exchangeOnce(channel, request, replyBody);
        // An exception with a valid CRC is a real answer from the station: the guard is told and
        // the request is not repeated. One with a bad CRC is set as an ordinary error and goes on
        // to finishExchange.
        if (!replied && m_errors.isExceptionReply()) {
            m_lateReplies.exceptionAnswered();
            return false;
        }
        // finishExchange stands first so that the guard learns of failures as well. Only a reply
        // it does not yet accept goes on to the repeat below.
        if (m_lateReplies.finishExchange(replied) || !replied)
            return replied;
        // The answer after a failure counts once the request, asked again
        // at once, is answered too (the guard asks so at most three times).
        if (!m_lateReplies.wantsTheRequestAgain()) {
            m_errors.set(LateReplyGuard::notQuietText());
            return false;
        }
    }
}

bool ModbusRtuTransport::exchangeOnce(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                      QByteArray &replyBody)
{
    const QByteArray frame = MbRTUSlaveFrame(request.station, request.pdu);
    // Station and function, body, CRC: 10 registers have a body of 21 bytes, so the reply has 25,
    // of which 20 follow the head.
    const int replySize = 2 + request.replyBodySize + crcSize;
    // The lower bound keeps the rest computed below from being negative; the upper ones protect
    // the two fixed buffers.
    if (frame.size() > bufferSize || replySize > bufferSize || replySize < headSize) {
        m_errors.set(QStringLiteral("invalid request"));
        return false;
    }
    std::memcpy(m_request, frame.constData(), size_t(frame.size()));

    if (!send(channel, reinterpret_cast<char *>(m_request), frame.size()))
        return false;
    // No station answers a broadcast, so waiting would only run into the time-out; the reply body
    // stays untouched.
    if (request.isBroadcast())
        return true;

    std::memset(m_response, 0, sizeof m_response);
    char *response = reinterpret_cast<char *>(m_response);
    const int received = readHeadOfStation(channel, request.station, response);
    if (!checkMinADU(request.station, response, received)) {
        // A full head from a wrong station may have more bytes behind it, which must not become
        // the next reply's head. After a missing or short head the connection is given up instead.
        if (received == headSize)
            discardStrayReply(channel);
        else
            dropConnection(channel);
        return false;
    }
    if (!checkException(response, request.function())) {
        // A whole exception ends with the head, so nothing is left to discard. A damaged one or
        // another function's reply may have bytes following.
        if (!isWholeException(response, request.function()))
            discardStrayReply(channel);
        return false;
    }

    const int rest = replySize - headSize;
    if (channel->read(response + headSize, rest) < rest) {
        // The text is fetched before the connection is dropped, since an override may ask the
        // channel for its last error.
        m_errors.set(shortReplyText(channel));
        dropConnection(channel);
        return false;
    }
    if (!MbRTUSlaveCheckCRC(m_response, unsigned(replySize))) {
        m_errors.set(QStringLiteral("CRC error"));
        discardStrayReply(channel);
        return false;
    }
    // Station and function are left out; a read's body therefore starts with its byte count.
    replyBody = QByteArray(response + 2, request.replyBodySize);
    return true;
}

int ModbusRtuTransport::readHeadOfStation(AbstractDeviceInterface *channel, unsigned char station, char *head)
{
    // Another station's whole reply (a late one) is passed over: it is no
    // answer, and this station's may follow it within the time-out.
    // Where nothing else came, the foreign reply is what is told.
    QByteArray foreign;
    for (int skipped = 0;; ++skipped) {
        const int received = channel->read(head, headSize);
        // Handing back the foreign head makes checkMinADU report "invalid slave id" with that
        // station's number instead of "PLC no response".
        if (received < 1 && !foreign.isEmpty()) {
            std::memcpy(head, foreign.constData(), size_t(headSize));
            return headSize;
        }
        // Ends on a short head, on the right station, or once the permitted number of foreign
        // frames has been passed over.
        if (received != headSize || uchar(head[0]) == station || skipped == mostSkippedFrames)
            return received;
        foreign = QByteArray(head, headSize);
        // If the frame cannot be skipped, the head still names the foreign station, so the caller
        // refuses it and discards what follows.
        if (!skipForeignFrame(channel, head))
            return received;
    }
}

// Works out the foreign frame's length from its head alone and reads exactly that much, so that
// the next read starts at a frame boundary. False means the boundary is not certain.
bool ModbusRtuTransport::skipForeignFrame(AbstractDeviceInterface *channel, const char *head)
{
    const unsigned char function = uchar(head[1]);
    int size = 0;
    if (function & 0x80)
        size = headSize;
    else if (function >= 1 && function <= 4)
        size = 3 + uchar(head[2]) + crcSize;
    else if (function == 5 || function == 6 || function == 15 || function == 16)
        size = 8;
    else
        return false;
    QByteArray frame(head, headSize);
    frame.resize(qMax(size, headSize));
    const int rest = size - headSize;
    if (rest > 0 && channel->read(frame.data() + headSize, rest) < rest)
        return false;
    return MbRTUSlaveCheckCRC(reinterpret_cast<const unsigned char *>(frame.constData()), unsigned(size));
}

bool ModbusRtuTransport::awaitsFailedShape(AbstractDeviceInterface *channel, const ModbusRequest &request) const
{
    return m_lateReplies.awaitsFailedShape(channel, request.station, request.replyShape());
}

// The checks go from nothing received to too little to wrong station, so the station byte is
// looked at only when a full head is there.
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
    // An exception sets the top bit of the function: function 3 is refused as 0x83. The exception
    // fits in the head, so its CRC can be checked at once.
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

// checkException also fails for a bad CRC and for a foreign function; this singles out the case
// that leaves nothing unread.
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

// Does nothing by default, so a failed exchange leaves the channel open.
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
