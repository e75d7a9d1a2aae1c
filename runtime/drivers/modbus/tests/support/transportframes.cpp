/*
 * Builds requests and RTU replies for transport tests; the reply builders meet in registerReply(),
 * which has rtuFrame() finish the frame.
 */
#include "transportframes.h"

#include "fakemodbusslave.h"
#include "modbuspdu.h"

ModbusRequest readHoldingRegisters(int count)
{
    ModbusRequest request;
    request.station = 1;
    request.pdu = ModbusPdu::readRequest(ReadHoldingRegisters, 0, count);
    request.replyBodySize = ModbusPdu::replyBodySize(ReadHoldingRegisters, count);
    return request;
}

QByteArray tenRegisterReply(unsigned char station, quint16 value)
{
    return registerReply(station, ReadHoldingRegisters, 10, value);
}

QByteArray registerReply(unsigned char station, unsigned char function, int count, quint16 value)
{
    QByteArray reply;
    reply += char(station);
    reply += char(function);
    // The count must fit one byte: 125 registers give 250, while 128 would wrap to 0.
    reply += char(2 * count);
    for (int i = 0; i < count; ++i) {
        // High byte first: 0x1234 goes out as 12 34.
        reply += char(value >> 8);
        reply += char(value & 0xFF);
    }
    return rtuFrame(reply);
}

QList<StrayReply> strayReplies()
{
    return {
        {"other station", tenRegisterReply(2, 0xAAAA)},
        {"other function", registerReply(1, ReadInputRegisters, 10, 0xAAAA)},
        {"longer than asked", registerReply(1, ReadHoldingRegisters, 12, 0xAAAA)},
        {"longest there is", registerReply(1, ReadHoldingRegisters, 125, 0xAAAA)},
    };
}

QByteArray corrupted(QByteArray frame)
{
    // Flipping a bit changes the byte whatever its value. The frame must not be empty; being a
    // copy, the caller's stays intact.
    frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x01);
    return frame;
}
