/*
 * Builds and takes apart ASCII frames, and answers them by handing the payload to the RTU slave
 * and reframing its reply without the two CRC bytes.
 */
#include "asciiframes.h"

#include "fakemodbusslave.h"

QByteArray asciiFrame(const QByteArray &stationAndPdu)
{
    int sum = 0;
    for (char byte : stationAndPdu)
        sum += uchar(byte);
    // Bytes 01 03 00 00 00 01 add up to 5, giving 251 (FB); the outer modulo turns 256 into 0.
    const QByteArray lrc(1, char((256 - sum % 256) % 256));
    return ':' + (stationAndPdu + lrc).toHex().toUpper() + "\r\n";
}

QByteArray asciiPayload(const QByteArray &frame)
{
    // Without ":", the LRC and CR LF.
    return QByteArray::fromHex(frame.mid(1, frame.size() - 5));
}

QByteArray asciiUnit(const QByteArray &frame)
{
    return asciiPayload(frame).mid(1);
}

QByteArray asciiAnswer(FakeModbusSlave &slave, const QByteArray &request)
{
    if (asciiFrame(asciiPayload(request)) != request)
        return QByteArray();
    const QByteArray reply = slave.answer(rtuFrame(asciiPayload(request)));
    return reply.isEmpty() ? reply : asciiFrame(reply.left(reply.size() - 2));
}
