/*
 * Builds the master's DirectNET frames and checks the data blocks that come back. Read and write
 * headers share one packer and differ only in the operation character; the enquiry and the write
 * data block are put together separately. The type and the reference address of a bit symbol come
 * from the same table lookup, so both reject the same symbols.
 */
#include "directnetframe.h"

#include "checksum.h"

#include <QString>

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

QByteArray packHeader(int station, char operation, char dataType, int address, int bytes, int masterId)
{
    // Fourteen ASCII characters, which SOH, ETB and the LRC bring to the 17 of HeaderLength.
    // Reading 4 bytes at 0x400 from station 1 as master 1 gives "01010401000401"; the fixed "00"
    // is the count of complete blocks.
    const QByteArray fields = QString::asprintf("%02X%c%c%04X00%02X%02X", station & 0xFF, operation, dataType,
                                                (address + 1) & 0xFFFF, bytes & 0xFF, masterId & 0xFF).toLatin1();
    QByteArray header;
    header.reserve(DirectNet::HeaderLength);
    header += DirectNet::SOH;
    header += fields;
    header += DirectNet::ETB;
    // The LRC covers the fields alone, without SOH and ETB.
    header += char(XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(fields.constData()), fields.size()));
    return header;
}

struct BitMemory
{
    char dataType;
    int base;
};

// The table row of a bit-memory symbol; a data type of '\0' for none.
BitMemory bitMemoryOf(const QByteArray &symbol)
{
    // A missing letter becomes '\0', so a lone "S" or "C" falls through to its one-letter row,
    // while "SP" and "CT" are told apart by the second letter.
    const char first = symbol.isEmpty() ? '\0' : upper(symbol.at(0));
    const char second = symbol.size() < 2 ? '\0' : upper(symbol.at(1));
    switch (first) {
    case 'X':
        return {'2', 0x100};
    case 'Y':
        return {'3', 0x100};
    case 'G':
        return {'2', 0x000};
    case 'S':
        return second == 'P' ? BitMemory{'2', 0x180} : BitMemory{'3', 0x280};
    case 'C':
        return second == 'T' ? BitMemory{'3', 0x320} : BitMemory{'3', 0x180};
    case 'T':
        return {'3', 0x300};
    default:
        return {'\0', -1};
    }
}

} // namespace

QByteArray DirectNetPackInitRequestCmd(int station)
{
    QByteArray enquiry;
    enquiry += DirectNet::EnquiryMark;
    enquiry += char(station + DirectNet::StationOffset);
    enquiry += DirectNet::ENQ;
    return enquiry;
}

QByteArray DirectNetPackReadRequestCmd(int station, char dataType, int address, int bytes, int masterId)
{
    return packHeader(station, '0', dataType, address, bytes, masterId);
}

QByteArray DirectNetPackWriteRequestCmd(int station, char dataType, int address, int bytes, int masterId)
{
    return packHeader(station, '8', dataType, address, bytes, masterId);
}

QByteArray DirectNetPackWriteDataCmd(const QByteArray &data)
{
    QByteArray block;
    block.reserve(data.size() + 3);
    block += DirectNet::STX;
    block += data;
    block += DirectNet::ETX;
    block += char(XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(data.constData()), data.size()));
    return block;
}

char DirectNetGetDataType(const QByteArray &symbol)
{
    return bitMemoryOf(symbol).dataType;
}

int DirectNetGetRefAddress(const QByteArray &symbol, int number)
{
    const BitMemory memory = bitMemoryOf(symbol);
    // Eight bits share one reference address: X17 in octal is bit 15, which gives 0x100 + 1 =
    // 0x101.
    return memory.dataType ? memory.base + number / 8 : -1;
}

int DirectNetGetReadRspLen(int bytes)
{
    // STX, ETX and the LRC surround the data.
    return bytes + 3;
}

bool DirectNetValidateCheckSum(const QByteArray &block)
{
    if (block.size() < 3)
        return false;
    const int dataBytes = block.size() - 3;
    const auto *data = reinterpret_cast<const unsigned char *>(block.constData()) + 1;
    // The cast matters where char is signed: an LRC of 0x80 or more would otherwise compare as a
    // negative number.
    return static_cast<unsigned char>(block.back()) == XorUInt8CheckSum(data, dataBytes);
}
