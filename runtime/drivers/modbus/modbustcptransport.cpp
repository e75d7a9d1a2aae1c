#include "modbustcptransport.h"

#include "abstractdeviceinterface.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"

#include <cstring>

namespace {

// The reply's length field for a header alone and an exception: unit id,
// function and exception code.
constexpr quint16 exceptionLength = 3;

quint16 bigEndian16(const char *bytes)
{
    return quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
}

bool isWrite(unsigned char function)
{
    return function == WriteSingleCoil || function == WriteSingleRegister || function == WriteMultipleCoils
        || function == WriteMultipleRegisters;
}

} // namespace

ModbusTcpTransport::ModbusTcpTransport(ModbusErrorState &errors)
    : m_errors(errors)
{
    std::memset(m_response, 0, sizeof m_response);
}

bool ModbusTcpTransport::exchange(AbstractDeviceInterface *channel, const ModbusRequest &request,
                                  QByteArray &replyBody)
{
    const int expectedTotal = mbapSize + 1 + request.replyBodySize;
    if (request.pdu.isEmpty() || expectedTotal > bufferSize || expectedTotal < headSize) {
        m_errors.set(QStringLiteral("invalid request"));
        return false;
    }
    if (!send(channel, request))
        return false;

    std::memset(m_response, 0, sizeof m_response);
    // A reply mostly arrives whole: take what is there, up to the reply
    // expected, rather than the head and the rest in two reads.
    int received = 0;
    while (received < headSize) {
        const int count = channel->readSome(m_response + received, expectedTotal - received);
        if (count <= 0)
            return failAndDisconnect(channel, channel->getLastError());
        received += count;
    }
    if (!checkMBAP(m_response, quint16(expectedTotal - 6), request.station)) {
        channel->disconnect();
        return false;
    }

    const unsigned char function = uchar(m_response[mbapSize]);
    if (function == request.function()) {
        if (!receiveRest(channel, received, expectedTotal) || !checkEcho(request))
            return false;
        replyBody = QByteArray(m_response + mbapSize + 1, request.replyBodySize);
        return true;
    }
    if (function == (request.function() | 0x80)) {
        // The first 9 bytes read are the whole exception reply.
        const int code = uchar(m_response[mbapSize + 1]);
        m_errors.setException(QString::asprintf("exception code:%02X", code));
        return false;
    }
    return failAndDisconnect(channel, QStringLiteral("invalid response"));
}

bool ModbusTcpTransport::checkMBAP(const char *adu, quint16 expectedLength, quint8 station)
{
    if (bigEndian16(adu) != m_transactionId) {
        m_errors.set(QStringLiteral("invalid transaction ID"));
        return false;
    }
    const quint16 length = bigEndian16(adu + 4);
    if (bigEndian16(adu + 2) != 0 || (length != expectedLength && length != exceptionLength)) {
        m_errors.set(QStringLiteral("invalid response"));
        return false;
    }
    if (uchar(adu[6]) != station) {
        m_errors.set(QStringLiteral("invalid station id"));
        return false;
    }
    return true;
}

bool ModbusTcpTransport::send(AbstractDeviceInterface *channel, const ModbusRequest &request)
{
    ++m_transactionId;
    // The MBAP header by hand, high bytes first: transaction, protocol 0,
    // the length of unit and PDU, the unit.
    // Built on the stack: a request is at most a buffer long, and this runs
    // on every exchange.
    const int length = request.pdu.size() + 1;
    const int size = mbapSize + request.pdu.size();
    if (size > bufferSize) {
        m_errors.set(QStringLiteral("invalid request"));
        return false;
    }
    char head[bufferSize];
    head[0] = char(m_transactionId >> 8);
    head[1] = char(m_transactionId);
    head[2] = head[3] = 0;
    head[4] = char(length >> 8);
    head[5] = char(length);
    head[6] = char(request.station);
    std::memcpy(head + mbapSize, request.pdu.constData(), size_t(request.pdu.size()));
    if (channel->write(head, size) == size)
        return true;
    return failAndDisconnect(channel, channel->getLastError());
}

bool ModbusTcpTransport::receiveRest(AbstractDeviceInterface *channel, int received, int expectedTotal)
{
    const int total = received + channel->read(m_response + received, expectedTotal - received);
    return total == expectedTotal || failAndDisconnect(channel, channel->getLastError());
}

bool ModbusTcpTransport::checkEcho(const ModbusRequest &request)
{
    const unsigned char function = request.function();
    if (!isWrite(function))
        return true;
    // Both the request's fields and the echo: address, then quantity or value.
    const char *asked = request.pdu.constData() + 1;
    const char *echo = m_response + mbapSize + 1;
    if (std::memcmp(echo, asked, 2) != 0) {
        m_errors.set(QStringLiteral("wrong device address from response"));
        return false;
    }
    if (std::memcmp(echo + 2, asked + 2, 2) == 0)
        return true;
    const int number = bigEndian16(asked) + 1;
    if (function == WriteSingleRegister)
        m_errors.set(QString::asprintf("failed to write HR%d", number));
    else if (function == WriteSingleCoil)
        m_errors.set(QString::asprintf("failed to write DO%d", number));
    else
        m_errors.set(QStringLiteral("wrong quantity from response"));
    return false;
}

bool ModbusTcpTransport::failAndDisconnect(AbstractDeviceInterface *channel, const QString &text)
{
    m_errors.set(text);
    channel->disconnect();
    return false;
}
