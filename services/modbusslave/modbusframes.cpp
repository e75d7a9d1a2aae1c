#include "modbusframes.h"
#include "checksum.h"

namespace ModbusFrames {

namespace {

quint16 bigEndianWord(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) << 8 | quint8(bytes.at(at + 1)));
}

void appendBigEndianWord(QByteArray &bytes, quint16 word)
{
    bytes.append(char(word >> 8));
    bytes.append(char(word & 0xFF));
}

} // namespace

QByteArray mbapFrame(quint16 transactionId, int unitId, const QByteArray &pdu)
{
    QByteArray frame;
    frame.reserve(MbapHeaderSize + pdu.size());
    appendBigEndianWord(frame, transactionId);
    appendBigEndianWord(frame, 0);
    appendBigEndianWord(frame, quint16(pdu.size() + 1));
    frame.append(char(unitId));
    frame.append(pdu);
    return frame;
}

Parse inspectMbapFrame(const QByteArray &received)
{
    if (received.size() < MbapHeaderSize)
        return Parse::NeedMore;
    const int length = bigEndianWord(received, 4);
    if (bigEndianWord(received, 2) != 0 || length < 2 || length > MaxPduSize + 1)
        return Parse::Malformed;
    return received.size() < MbapHeaderSize - 1 + length ? Parse::NeedMore : Parse::Complete;
}

Parse takeMbapFrame(QByteArray &received, ModbusRequestFrame &frame)
{
    const Parse parse = inspectMbapFrame(received);
    if (parse != Parse::Complete)
        return parse;
    const int total = MbapHeaderSize - 1 + bigEndianWord(received, 4);
    frame.transactionId = bigEndianWord(received, 0);
    frame.unitId = quint8(received.at(6));
    frame.pdu = received.mid(MbapHeaderSize, total - MbapHeaderSize);
    received.remove(0, total);
    return Parse::Complete;
}

quint16 crc(const char *data, int size)
{
    unsigned short value = 0xFFFF;
    for (int index = 0; index < size; ++index)
        value = update_crc_16(value, data[index]);
    return value;
}

QByteArray rtuFrame(int unitId, const QByteArray &pdu)
{
    QByteArray frame;
    frame.reserve(pdu.size() + 3);
    frame.append(char(unitId));
    frame.append(pdu);
    const quint16 check = crc(frame.constData(), frame.size());
    frame.append(char(check & 0xFF));
    frame.append(char(check >> 8));
    return frame;
}

bool parseRtuFrame(const QByteArray &raw, ModbusRequestFrame &frame)
{
    if (raw.size() < 4 || raw.size() > MaxPduSize + 3)
        return false;
    const int body = raw.size() - 2;
    const quint16 check = quint16(quint8(raw.at(body)) | quint8(raw.at(body + 1)) << 8);
    if (check != crc(raw.constData(), body))
        return false;
    frame.unitId = quint8(raw.at(0));
    frame.transactionId = 0;
    frame.pdu = raw.mid(1, body - 1);
    return true;
}

} // namespace ModbusFrames
