/*
 * Applies a factor and an offset to little-endian integers, with the parameters looked up by
 * string key. addIntItem() fills the map, scale() reads it and rebuilds the bytes, and the stream
 * operators carry the same map.
 */
#include "tagscaletable.h"

#include "compiledtablestream.h"
#include "kdatastream.h"

namespace {

// Byte width of the integer tag data types that can be scaled; 0 for the others.
int scaledWidth(int dataType)
{
    switch (dataType) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    case 5:
    case 6:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void TagScaleTable::addIntItem(const QString &key, int dataType, int factor, int offset)
{
    // needScale() is therefore false for a key that was given the identity alone.
    if (factor == 1 && offset == 0)
        return;
    TagScaleIntItem item;
    item.factor = factor;
    item.offset = offset;
    item.dataType = dataType;
    m_items.insert(key, item);
}

bool TagScaleTable::needScale(const QString &key) const
{
    return m_items.contains(key);
}

QByteArray TagScaleTable::scale(const QString &key, const QByteArray &data) const
{
    const auto it = m_items.constFind(key);
    if (it == m_items.constEnd())
        return data;
    const int width = scaledWidth(it->dataType);
    // Longer data is accepted, but only its first width bytes are read and returned.
    if (width == 0 || data.size() < width)
        return data;

    // Byte 0 is the least significant: with width 2, the bytes 34 12 give 0x1234.
    quint32 raw = 0;
    for (int i = width - 1; i >= 0; --i)
        raw = (raw << 8) | quint8(data.at(i));
    // Only the low bytes take part, so signed and unsigned types agree.
    quint32 value = raw * quint32(it->factor) + quint32(it->offset);

    // Overflow wraps and the low bytes are kept: at width 2, raw 0xFFFF (-1) with factor 10 and
    // offset -5 gives 0xFFF1, which is -15.
    QByteArray scaled(width, '\0');
    for (int i = 0; i < width; ++i, value >>= 8)
        scaled[i] = char(value & 0xFF);
    return scaled;
}

KDataStream &operator<<(KDataStream &stream, const TagScaleIntItem &item)
{
    // The reader below takes the fields in this same order.
    return stream << int(item.factor) << int(item.offset) << int(item.dataType);
}

KDataStream &operator>>(KDataStream &stream, TagScaleIntItem &item)
{
    return stream >> item.factor >> item.offset >> item.dataType;
}

KDataStream &operator<<(KDataStream &stream, const TagScaleTable &table)
{
    return CompiledTableStream::writeAscending(stream, table.items());
}

KDataStream &operator>>(KDataStream &stream, TagScaleTable &table)
{
    return stream >> table.m_items;
}
