#include "mpiframes.h"

#include "drivertools.h"
#include "nodave.h"

namespace {

constexpr unsigned char ReadVariables = 0x04;
constexpr unsigned char WriteVariables = 0x05;
constexpr unsigned char BitTransport = 0x01;
constexpr int ItemLength = 12;

void appendWord(QByteArray &out, unsigned int value)
{
    appendBigEndianUShort(out, static_cast<unsigned short>(value));
}

QByteArray header(int paramLength, int dataLength)
{
    QByteArray out;
    out.append(char(0x32)).append(char(0x01));
    appendWord(out, 0); // reserved
    appendWord(out, 0); // PDU reference
    appendWord(out, unsigned(paramLength));
    appendWord(out, unsigned(dataLength));
    return out;
}

void appendItem(QByteArray &out, unsigned char transportSize, unsigned short count, unsigned short db,
                unsigned char area, unsigned int address)
{
    unsigned char item[ItemLength];
    daveFillVarItem(item, transportSize, count, db, area, int(address & 0xFFFFFF));
    out.append(reinterpret_cast<const char *>(item), ItemLength);
}

bool isObject(unsigned char transportSize)
{
    return transportSize == daveCounter || transportSize == daveTimer;
}

} // namespace

unsigned int PPIGetAddrOffset(unsigned char area, unsigned int address)
{
    return area == daveCounter || area == daveTimer || area == 0x20 ? address : address * 8;
}

unsigned int PPIGetBitAddrOffset(unsigned int byte, unsigned int bit)
{
    return byte * 8 + bit;
}

QByteArray PPIPackLayer2SD2Request(unsigned char da, unsigned char sa, const QByteArray &pdu)
{
    const auto length = char(pdu.size() + 7);
    QByteArray frame;
    frame.reserve(pdu.size() + Mpi::EnvelopeLength);
    frame.append(char(0x68)).append(length).append(length).append(char(0x68));
    frame.append(char(da + 0x80)).append(char(sa + 0x80));
    frame.append(char(0x00)).append(char(0x00)).append(char(0x14)).append(char(0xF1)).append(char(0x00));
    frame.append(pdu);
    frame.append(char(0x00)).append(char(0x16));
    return frame;
}

QByteArray PPIPackReadReq(unsigned char da, unsigned char sa, const PPIParamBlock *items, unsigned char count)
{
    QByteArray pdu = header(2 + ItemLength * count, 0);
    pdu.append(char(ReadVariables)).append(char(count));
    for (int i = 0; i < count; ++i)
        appendItem(pdu, items[i].transportSize, items[i].count, items[i].dbNumber, items[i].area,
                   PPIGetAddrOffset(items[i].area, items[i].address));
    return PPIPackLayer2SD2Request(da, sa, pdu);
}

QByteArray PPIPackWriteReq(unsigned char da, unsigned char sa, const PPIParamBlock &item, const QByteArray &data)
{
    QByteArray pdu = header(2 + ItemLength, 4 + data.size());
    pdu.append(char(WriteVariables)).append(char(1));
    appendItem(pdu, item.transportSize, item.count, item.dbNumber, item.area,
               PPIGetAddrOffset(item.area, item.address));
    pdu.append(char(0x00));
    if (isObject(item.transportSize)) {
        pdu.append(char(0x09));
        appendWord(pdu, unsigned(data.size()));
    } else {
        pdu.append(char(0x04));
        appendWord(pdu, unsigned(data.size()) * 8);
    }
    pdu.append(data);
    return PPIPackLayer2SD2Request(da, sa, pdu);
}

QByteArray PPIPackWriteBitsReq(unsigned char da, unsigned char sa, unsigned short db, unsigned char area,
                               unsigned int byte, unsigned int bit, const QByteArray &bits, unsigned char count)
{
    QByteArray pdu = header(2 + ItemLength * count, count ? 6 * count - 1 : 0);
    pdu.append(char(WriteVariables)).append(char(count));
    const unsigned int first = PPIGetBitAddrOffset(byte, bit);
    for (unsigned int i = 0; i < count; ++i)
        appendItem(pdu, BitTransport, 1, db, area, first + i);
    for (int i = 0; i < count; ++i) {
        pdu.append(char(0x00)).append(char(0x03));
        appendWord(pdu, 1);
        pdu.append(char(i / 8 < bits.size() && getBit(bits, i) ? 1 : 0));
        if (i + 1 < count)
            pdu.append(char(0x00));
    }
    return PPIPackLayer2SD2Request(da, sa, pdu);
}
