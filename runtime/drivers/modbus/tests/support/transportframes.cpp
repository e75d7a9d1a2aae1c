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

QByteArray tenRegisterReply(unsigned char station)
{
    QByteArray reply = QByteArray(1, char(station)) + "\x03\x14";
    for (int i = 0; i < 10; ++i)
        reply += QByteArray::fromHex("1234");
    return rtuFrame(reply);
}

QByteArray corrupted(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x01);
    return frame;
}
