#include "internalmemoryaddress.h"
#include "filemappingmemory.h"

#include <limits>

InternalMemoryAddress::Area InternalMemoryAddress::area(const CommunicatorCommand &command)
{
    if (isInternalMemory(command))
        return Volatile;
    if (isFRAMAddress(command))
        return NonVolatile;
    if (isFileMappingAddress(command))
        return FileMapped;
    return NoArea;
}

bool InternalMemoryAddress::isInternalMemory(const CommunicatorCommand &command)
{
    return command.address.startsWith(QLatin1Char('@'));
}

bool InternalMemoryAddress::isFRAMAddress(const CommunicatorCommand &command)
{
    return command.address.startsWith(QLatin1Char('$'));
}

bool InternalMemoryAddress::isFileMappingAddress(const CommunicatorCommand &command)
{
    return command.address.startsWith(QLatin1String("FM:"), Qt::CaseInsensitive);
}

int InternalMemoryAddress::leadingNumber(const QString &text, int from)
{
    qint64 value = 0;
    int at = from;
    while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
        value = qMin<qint64>(value * 10 + text.at(at).digitValue(), std::numeric_limits<int>::max());
        ++at;
    }
    return at == from ? -1 : int(value);
}

int InternalMemoryAddress::offset(const CommunicatorCommand &command)
{
    const QString &address = command.address;
    if (address.isEmpty())
        return -1;
    const QChar first = address.at(0);
    if (first == QLatin1Char('@') || first == QLatin1Char('$'))
        return leadingNumber(address, 1);
    if (first == QLatin1Char('F') || first == QLatin1Char('f'))
        return FileMappingMemory::offset(command);
    return -1;
}

int InternalMemoryAddress::bitoffset(const CommunicatorCommand &command)
{
    const int dot = command.address.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    bool ok = false;
    const int bit = command.address.midRef(dot + 1).toInt(&ok, 16);
    return ok && bit >= 0 ? bit : -1;
}

bool InternalMemoryAddress::isBitType(const CommunicatorCommand &command)
{
    return command.dataType == CommunicatorCommand::BitType;
}

bool InternalMemoryAddress::isBitBlockType(const CommunicatorCommand &command)
{
    return isBitType(command) && command.length >= 2;
}

int InternalMemoryAddress::_truelength(int bit, int length)
{
    const qint64 bits = qint64(bit) + length;
    return bits <= 0 ? 0 : int(qMin<qint64>((bits + 7) / 8, std::numeric_limits<int>::max()));
}

int InternalMemoryAddress::getDataSize(const CommunicatorCommand &command)
{
    if (!isBitType(command))
        return command.getDataSize();
    return _truelength(bitoffset(command), command.length);
}

QRegExp InternalMemoryAddress::getRegex(const CommunicatorCommand &command)
{
    const bool fram = isFRAMAddress(command);
    if (!isBitType(command))
        return QRegExp(fram ? QStringLiteral("\\$(\\d{1,7})") : QStringLiteral("@(\\d{1,6})"));
    return QRegExp(fram ? QStringLiteral("\\$(\\d{1,7})\\.([0-9]|[a-f])") : QStringLiteral("@(\\d{1,6})\\.([0-9]|[a-f])"));
}

int InternalMemoryAddress::countFRAMRangeCross2048(const CommunicatorCommand &command)
{
    return getDataSize(command) + 2 * offset(command) - 2 * FramWordCount;
}

quint16 InternalMemoryAddress::makeBitHotZone(const CommunicatorCommand &command)
{
    if (!isBitType(command))
        return 0xFFFF;
    const int bit = bitoffset(command);
    return (bit < 0 || bit >= 16) ? 0 : quint16(1u << bit);
}

void InternalMemoryAddress::setBufferBit(QByteArray &bytes, int bit, bool value)
{
    const int index = bit / 8;
    if (bytes.size() <= index)
        bytes.append(QByteArray(index + 1 - bytes.size(), '\0'));
    const char mask = char(1 << (bit % 8));
    bytes[index] = value ? char(bytes.at(index) | mask) : char(bytes.at(index) & ~mask);
}

bool InternalMemoryAddress::bufferBit(const QByteArray &bytes, int bit)
{
    const int index = bit / 8;
    return index < bytes.size() && (quint8(bytes.at(index)) >> (bit % 8)) & 1;
}

quint16 InternalMemoryAddress::wordAt(const QByteArray &bytes, int index)
{
    const int low = 2 * index;
    const quint8 lowByte = low < bytes.size() ? quint8(bytes.at(low)) : 0;
    const quint8 highByte = low + 1 < bytes.size() ? quint8(bytes.at(low + 1)) : 0;
    return quint16(lowByte | highByte << 8);
}
