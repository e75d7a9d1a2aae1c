/*
 * Wraps PDUs in Modbus TCP headers and lets the RTU slave answer them by swapping the header for a
 * CRC and back.
 */
#include "mbapframes.h"

#include "fakemodbusslave.h"

namespace {

constexpr int mbapSize = 7;

void appendBigEndian(QByteArray &bytes, quint16 value)
{
    bytes += char(value >> 8);
    bytes += char(value & 0xFF);
}

} // namespace

QByteArray mbap(quint16 transaction, quint8 unit, const QByteArray &pdu, quint16 protocol, int length)
{
    QByteArray adu;
    appendBigEndian(adu, transaction);
    appendBigEndian(adu, protocol);
    // The length counts the unit id too, so a 5-byte PDU gives 6; a caller's own length may
    // disagree with the PDU.
    appendBigEndian(adu, quint16(length < 0 ? pdu.size() + 1 : length));
    return adu + char(unit) + pdu;
}

quint16 transactionOf(const QByteArray &adu)
{
    return quint16(uchar(adu.at(0)) << 8 | uchar(adu.at(1)));
}

QByteArray mbapAnswer(FakeModbusSlave &slave, const QByteArray &request)
{
    // Starts at the header's last byte, the unit id, which serves as the RTU station.
    const QByteArray reply = slave.answer(rtuFrame(request.mid(mbapSize - 1)));
    if (reply.size() < 4)
        return QByteArray();
    // Unit and PDU, without the CRC.
    const QByteArray unitAndPdu = reply.chopped(2);
    return mbap(transactionOf(request), quint8(unitAndPdu.at(0)), unitAndPdu.mid(1));
}
