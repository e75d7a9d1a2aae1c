#include "blockhotzone.h"

#include "kdatastream.h"

#include <QRegExp>

#include <cstring>

BlockHotZone::BlockHotZone(const CommunicatorCommand &command, int offset, int dataLength)
    : CommunicatorCommand(command)
    , m_offset(offset)
    , m_dataLength(dataLength)
{
}

void BlockHotZone::setCommunicatorCommand(const CommunicatorCommand &command)
{
    CommunicatorCommand::operator=(command);
}

QByteArray BlockHotZone::extractData(const QByteArray &bytes) const
{
    int offset = 0;
    int length = 0;
    return dataRange(bytes, &offset, &length) ? bytes.mid(offset, length) : QByteArray();
}

bool BlockHotZone::dataRange(const QByteArray &bytes, int *offset, int *length) const
{
    // A damaged compiled zone must not reach before the bytes.
    if (m_offset < 0 || m_dataLength < 0 || m_offset > bytes.size())
        return false;
    *offset = m_offset;
    *length = qMin(m_dataLength, bytes.size() - m_offset);
    return true;
}

int BlockHotZone::extractBitData(const QByteArray &bytes) const
{
    if (bytes.isEmpty() || m_offset < 0 || m_bitOffset < 0 || m_bitOffset > 31)
        return 0;
    if (qint64(m_offset) * 8 + m_bitOffset > qint64(bytes.size()) * 8)
        return 0;
    quint32 window = 0;
    for (int i = 3; i >= 0; --i) {
        const qint64 index = qint64(m_offset) + i;
        const quint8 byte = index < bytes.size() ? quint8(bytes.at(int(index))) : 0;
        window = (window << 8) | byte;
    }
    return int((window >> m_bitOffset) & 1u);
}

bool BlockHotZone::testHitZone(int index) const
{
    return m_offset <= index && qint64(index) < qint64(m_offset) + m_dataLength;
}

bool BlockHotZone::changedBetween(const QByteArray &current, const QByteArray &previous) const
{
    const qint64 begin = m_offset;
    const qint64 end = begin + m_dataLength;
    if (end <= begin)
        return false;
    if (begin < current.size() && end > previous.size() && current.size() > previous.size())
        return true;
    const qint64 common = qMin(current.size(), previous.size());
    if (!isBitZone()) {
        const qint64 first = qMax<qint64>(0, begin);
        const qint64 last = qMin(common, end);
        return first < last && memcmp(current.constData() + first, previous.constData() + first, size_t(last - first)) != 0;
    }
    // The byte holding the zone's bit, counted from `offset`.
    const qint64 byteInZone = m_bitOffset >= 0 ? m_bitOffset / 8 : -((7 - qint64(m_bitOffset)) / 8);
    const qint64 index = begin + byteInZone;
    if (byteInZone >= m_dataLength || byteInZone < 0 || index < 0 || index >= common)
        return false;
    const quint8 difference = quint8(current.at(int(index))) ^ quint8(previous.at(int(index)));
    return (difference >> (m_bitOffset - 8 * byteInZone)) & 1u;
}

bool BlockHotZone::hadPatternMatchAnyContext(const QRegExp &pattern) const
{
    return pattern.indexIn(address) != -1;
}

QString BlockHotZone::dump() const
{
    if (isBitZone()) {
        return QStringLiteral("----BitHotZone: %1(%2) data size=%3 offset=%4 bit_offset=%5<br>\n")
            .arg(address, communicatorDataType(*this), QString::number(m_dataLength),
                 QString::number(m_offset), QString::number(m_bitOffset));
    }
    return QStringLiteral("----HotZone: %1(%2) data size=%3 offset=%4<br>\n")
        .arg(address, communicatorDataType(*this), QString::number(m_dataLength), QString::number(m_offset));
}

QString communicatorDataType(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return QStringLiteral("Bit");
    case CommunicatorCommand::ByteType:
        return QStringLiteral("Byte");
    case CommunicatorCommand::WordType:
        return QStringLiteral("Word");
    case CommunicatorCommand::DWordType:
        return QStringLiteral("DoubleWord");
    case CommunicatorCommand::BlockType:
        return QStringLiteral("Block");
    default:
        return QString();
    }
}

KDataStream &operator<<(KDataStream &stream, const BlockHotZone &zone)
{
    return stream << zone.command() << int(zone.offset()) << int(zone.dataLength()) << int(zone.bitOffset());
}

KDataStream &operator>>(KDataStream &stream, BlockHotZone &zone)
{
    return stream >> static_cast<CommunicatorCommand &>(zone) >> zone.m_offset >> zone.m_dataLength
                  >> zone.m_bitOffset;
}

KDataStream &operator<<(KDataStream &stream, const QList<BlockHotZone> &zones)
{
    stream << int(zones.size());
    for (const BlockHotZone &zone : zones)
        stream << zone;
    return stream;
}

KDataStream &operator>>(KDataStream &stream, QList<BlockHotZone> &zones)
{
    zones.clear();
    int count = 0;
    stream >> count;
    // The count is not trusted: the data decides how many zones there are.
    for (quint32 i = 0; i < quint32(count) && stream.status() == QDataStream::Ok; ++i) {
        BlockHotZone zone;
        stream >> zone;
        if (stream.status() != QDataStream::Ok)
            break;
        zones.append(zone);
        if (stream.atEnd())
            break;
    }
    return stream;
}
