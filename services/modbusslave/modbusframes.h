#ifndef MODBUSFRAMES_H
#define MODBUSFRAMES_H

#include <QByteArray>

// One request of a master: the protocol data unit (function code first)
// and what the transport put around it.
struct ModbusRequestFrame
{
    int unitId = -1;
    quint16 transactionId = 0;
    QByteArray pdu;
};

namespace ModbusFrames {

// The largest data unit taken: Modbus allows 253 bytes, but a write's one-
// byte count can describe 255 data bytes behind its six header bytes, and
// such a request is answered with exception 3 rather than dropped.
constexpr int MaxPduSize = 6 + 255;
constexpr int MbapHeaderSize = 7;
// The longest request on TCP: its MBAP header and the largest data unit.
constexpr int MaxMbapFrameSize = MbapHeaderSize + MaxPduSize;

// Modbus on TCP: the MBAP header, then the unit id's data unit.
QByteArray mbapFrame(quint16 transactionId, int unitId, const QByteArray &pdu);
enum class Parse { Complete, NeedMore, Malformed };
// What the front of `received` holds, without taking it.
Parse inspectMbapFrame(const QByteArray &received);
// Takes the first frame off the front of `received`.
Parse takeMbapFrame(QByteArray &received, ModbusRequestFrame &frame);

// Modbus on a serial line: unit id, data unit, CRC low byte first.
quint16 crc(const char *data, int size);
QByteArray rtuFrame(int unitId, const QByteArray &pdu);
// False for a frame too short or with a wrong CRC.
bool parseRtuFrame(const QByteArray &raw, ModbusRequestFrame &frame);

} // namespace ModbusFrames

#endif // MODBUSFRAMES_H
