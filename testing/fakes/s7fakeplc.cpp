/*
 * Takes a request packet apart and builds its reply. answer() settles connection requests itself
 * and passes the S7 PDU of a data packet to answerPdu(), which picks the job by its function code.
 * Read and write jobs step through 12-byte items, which locate() turns into positions in the
 * memory map; ackData() and dataPacket() wrap the result. No connection state is kept, so a read
 * is answered without a connect or setup before it.
 */
#include "s7fakeplc.h"

namespace {

const int pduOffset = 7;
const int itemLength = 12;

int word(const unsigned char *b)
{
    return (b[0] << 8) | b[1];
}

QByteArray bigEndian(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value >> 8);
    bytes[1] = char(value);
    return bytes;
}

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// An acknowledgement with data (type 3) to the job `request`.
QByteArray ackData(const QByteArray &request, const QByteArray &param, const QByteArray &data, int error = 0)
{
    // The request's PDU reference (bytes 4 and 5) is echoed so that the reply can be matched to
    // it. With the error word this header has 12 bytes, against 10 in a job.
    QByteArray header = QByteArray::fromHex("32030000");
    header += request.mid(4, 2);
    header += bigEndian(param.size()) + bigEndian(data.size()) + bigEndian(error);
    return header + param + data;
}

bool isTimerOrCounter(int area)
{
    return area == 0x1C || area == 0x1D;
}

// Where an item's data lie in its area: bytes, bit number, element size.
struct Location
{
    int byte;
    int bit;
    int size;
};

// Addresses count bits, so 83 is byte 10, bit 3. Timers and counters are numbered instead, two
// bytes each: timer 5 starts at byte 10.
Location locate(const unsigned char *item)
{
    const int transportSize = item[3];
    const int count = word(item + 4);
    const int address = (item[9] << 16) | (item[10] << 8) | item[11];
    if (isTimerOrCounter(item[8]))
        return {address * 2, 0, count * 2};
    if (transportSize == 1)
        return {address / 8, address % 8, 1};
    return {address / 8, 0, count};
}

// The items a read or write job counts, as far as its parameter part holds them.
int itemCount(const QByteArray &pdu)
{
    const unsigned char *b = bytesOf(pdu);
    // Function code and count take 2 bytes before the items: a parameter part of 26 bytes holds
    // two, even if the count says three.
    return qMin(int(b[11]), (word(b + 6) - 2) / itemLength);
}

} // namespace

QByteArray S7FakePlc::dataPacket(const QByteArray &pdu)
{
    // The length field covers the whole packet: an 18-byte PDU gives 25.
    QByteArray packet = QByteArray::fromHex("0300") + bigEndian(pdu.size() + pduOffset) + QByteArray::fromHex("02F080");
    return packet + pdu;
}

QByteArray S7FakePlc::connectConfirm()
{
    return QByteArray::fromHex("0300001611D00001000100C0010AC1020100C2020102");
}

QByteArray S7FakePlc::pduOf(const QByteArray &packet)
{
    // Byte 5 is the COTP type, F0 for data. The size test comes first so that this byte exists.
    if (packet.size() <= pduOffset || packet.at(5) != char(0xF0))
        return QByteArray();
    return packet.mid(pduOffset);
}

QByteArray S7FakePlc::answer(const QByteArray &packet)
{
    if (packet.size() == 22 && packet.at(5) == char(0xE0)) {
        // Bytes 17 and 18 hold the called TSAP when it follows a two-byte calling TSAP that opens
        // the parameters.
        m_calledTsap = word(bytesOf(packet) + 17);
        return connectConfirm();
    }
    const QByteArray pdu = pduOf(packet);
    return pdu.size() < 10 ? QByteArray() : dataPacket(answerPdu(pdu));
}

QByteArray S7FakePlc::answerPdu(const QByteArray &pdu)
{
    const unsigned char *b = bytesOf(pdu);
    const int paramLength = word(b + 6);
    // The job handlers rely on this check: both lengths fit the PDU, and the function code and
    // item count are present. answer() has already made sure of the 10 header bytes.
    if (b[0] != 0x32 || b[1] != 1 || paramLength < 2 || 10 + paramLength + word(b + 8) > pdu.size())
        return ackData(pdu, QByteArray(), QByteArray(), 0x8104);
    switch (b[10]) {
    case 0xF0:
        // The asked PDU length is the last of 8 parameter bytes; a shorter part gets the error
        // reply.
        if (paramLength >= 8)
            return setupCommunication(pdu);
        break;
    case 0x04: return readVariables(pdu);
    case 0x05: return writeVariables(pdu);
    default: break;
    }
    return ackData(pdu, QByteArray(), QByteArray(), 0x8104);
}

QByteArray S7FakePlc::setupCommunication(const QByteArray &pdu) const
{
    const int asked = word(bytesOf(pdu) + 16);
    QByteArray param = pdu.mid(10, 6);
    return ackData(pdu, param + bigEndian(qMin(asked, m_pduLength)), QByteArray());
}

QByteArray S7FakePlc::readVariables(const QByteArray &pdu)
{
    const int count = itemCount(pdu);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        // Filler goes in only before a further item, so the last one stays unpadded. A bit item
        // takes 5 bytes, and the next starts at 6.
        if (data.size() % 2)
            data += '\0';
        data += readItem(bytesOf(pdu) + 12 + i * itemLength);
    }
    return ackData(pdu, pdu.mid(10, 2), data);
}

QByteArray S7FakePlc::readItem(const unsigned char *item)
{
    const QByteArray area = m_memory.value({item[8], word(item + 6)});
    const Location at = locate(item);
    // Failures are coded per item, so the other items are still answered: 0A for an area with no
    // memory, 05 for a range past its end.
    if (area.isEmpty())
        return QByteArray::fromHex("0A000000");
    if (at.byte + at.size > area.size())
        return QByteArray::fromHex("05000000");
    QByteArray value = area.mid(at.byte, at.size);
    if (item[3] == 1) {
        value = QByteArray(1, char((value.at(0) >> at.bit) & 1));
        return QByteArray::fromHex("FF030001") + value;
    }
    if (isTimerOrCounter(item[8]))
        return QByteArray::fromHex("FF09") + bigEndian(value.size()) + value;
    // The length here counts bits, so 4 bytes give 32; the timer and counter form above counts
    // bytes.
    return QByteArray::fromHex("FF04") + bigEndian(value.size() * 8) + value;
}

QByteArray S7FakePlc::writeVariables(const QByteArray &pdu)
{
    const unsigned char *b = bytesOf(pdu);
    const int count = itemCount(pdu);
    int at = 10 + word(b + 6);
    QByteArray codes;
    for (int i = 0; i < count; ++i) {
        if (at + 4 > pdu.size()) {
            codes += char(0x07);
            continue;
        }
        const int transportSize = b[at + 1];
        // Types 3 and 9 use the length as it stands, the others give bits: 32 means 4 bytes.
        const int length = transportSize == 3 || transportSize == 9 ? word(b + at + 2) : word(b + at + 2) / 8;
        // Data cut short by the PDU's end give a shorter value, which writeItem() refuses with 07.
        codes += char(writeItem(b + 12 + i * itemLength, pdu.mid(at + 4, length)));
        // Odd lengths carry a filler byte: 3 data bytes move on by 8.
        at += 4 + length + length % 2;
    }
    return ackData(pdu, pdu.mid(10, 2), codes);
}

unsigned char S7FakePlc::writeItem(const unsigned char *item, const QByteArray &value)
{
    // A write never creates an area; the test must have set it.
    const auto found = m_memory.find({item[8], word(item + 6)});
    if (found == m_memory.end())
        return 0x0A;
    QByteArray &area = found.value();
    const Location at = locate(item);
    // A wrong length is reported ahead of a range past the end.
    if (value.size() != at.size || at.byte + at.size > area.size())
        return value.size() != at.size ? 0x07 : 0x05;
    if (item[3] == 1) {
        // Only the addressed bit changes: bit 3 has mask 0x08.
        const char mask = char(1 << at.bit);
        area[at.byte] = value.at(0) & 1 ? char(area.at(at.byte) | mask) : char(area.at(at.byte) & ~mask);
    } else {
        // Replaces as many bytes as it removes, so the area keeps its size.
        area.replace(at.byte, at.size, value);
    }
    return 0xFF;
}
