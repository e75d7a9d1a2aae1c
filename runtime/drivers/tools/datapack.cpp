/*
 * Walks a format string item by item to write values into a frame or read them back. nextItem
 * parses a count and a letter, packItem or unpackItem carries the item out, and the loops in
 * packAll and VDataUnpack stop at the first item that fails. packAll writes through either sink:
 * BufferSink advances through the caller's memory, ArraySink grows a QByteArray. The arguments
 * must match the format in number, type and order, since nothing checks them.
 */
#include "datapack.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// UnknownLetter and Refused are kept apart because VDataPack answers 0 for the one and -1 for the
// other.
enum class ItemResult { Done, UnknownLetter, Refused };

// One item of a format: a letter with an optional count in front.
struct FormatItem
{
    int count = -1; // -1: a single letter
    char letter = 0;

    bool isCounted() const { return count >= 0; }
};

// Reads the next item and moves `format` behind it.
FormatItem nextItem(const char *&format)
{
    // "4cn" is read as count 4 with letter c, then as a single n with count -1.
    FormatItem item;
    if (*format >= '0' && *format <= '9') {
        // From here on the item is a counted one, so "0n" differs from "n" and is refused later.
        item.count = 0;
        while (*format >= '0' && *format <= '9')
            item.count = item.count * 10 + (*format++ - '0');
    }
    item.letter = *format;
    // The pointer never moves past the terminator. A format that ends in digits gives the letter
    // 0, which has no run width and so fails as a counted item.
    if (*format)
        ++format;
    return item;
}

// Byte width of a single item; 0 for an unknown letter.
int widthOf(char letter)
{
    switch (letter) {
    case 'c': case 'C': case 'x': case 'X':
        return 1;
    case 's': case 'S': case 'v': case 'n':
        return 2;
    case 'i': case 'I': case 'l': case 'L': case 'V': case 'N':
        return 4;
    default:
        return 0;
    }
}

bool isBigEndian(char letter)
{
    return letter == 'n' || letter == 'N';
}

void storeValue(unsigned char *dst, quint32 value, int width, bool bigEndian)
{
    // packItem turns a width of 0 away before it calls this, so the default case is the 4-byte
    // one. The value 0x1234 is stored as 12 34 for n and as 34 12 for v.
    switch (width) {
    case 1:
        *dst = uchar(value);
        break;
    case 2:
        bigEndian ? qToBigEndian<quint16>(quint16(value), dst) : qToLittleEndian<quint16>(quint16(value), dst);
        break;
    default:
        bigEndian ? qToBigEndian<quint32>(value, dst) : qToLittleEndian<quint32>(value, dst);
        break;
    }
}

quint32 loadValue(const unsigned char *src, int width, bool bigEndian)
{
    switch (width) {
    case 1:
        return *src;
    case 2:
        return bigEndian ? qFromBigEndian<quint16>(src) : qFromLittleEndian<quint16>(src);
    default:
        return bigEndian ? qFromBigEndian<quint32>(src) : qFromLittleEndian<quint32>(src);
    }
}

// Copies `count` values of `width` bytes, reversing each one for big-endian letters.
void copyRun(unsigned char *dst, const unsigned char *src, int count, int width, bool reverse)
{
    // The array's values lie in the host's byte order. On a little-endian host 0x0102 and 0x0304
    // are stored as 02 01 04 03, and the reversal for n makes them 01 02 03 04. Reversing twice
    // restores a value, so packing and unpacking share this function.
    std::memcpy(dst, src, size_t(count) * size_t(width));
    if (!reverse || width == 1)
        return;
    for (int i = 0; i < count; ++i)
        std::reverse(dst + i * width, dst + (i + 1) * width);
}

// Width of one element of a counted run; 0 when the letter cannot be counted.
int runWidthOf(char letter)
{
    // Fewer letters than widthOf knows: "s" and "i" work alone, while "2s" and "3i" are refused.
    switch (letter) {
    case 'c': case 'C':
        return 1;
    case 'v': case 'n':
        return 2;
    case 'V': case 'N':
        return 4;
    default:
        return 0;
    }
}

// Output of the packers: a caller's buffer, or a growing byte array.
class BufferSink
{
public:
    explicit BufferSink(unsigned char *out) : m_start(out), m_pos(out) {}

    unsigned char *reserve(int n)
    {
        unsigned char *at = m_pos;
        m_pos += n;
        return at;
    }
    bool zeros(int n, bool)
    {
        std::memset(reserve(n), 0, size_t(n));
        return true;
    }
    bool skip(int n, bool)
    {
        // Only moves the position; the caller's buffer keeps the bytes it had there.
        reserve(n);
        return true;
    }
    int size() const { return int(m_pos - m_start); }

private:
    unsigned char *m_start;
    unsigned char *m_pos;
};

class ArraySink
{
public:
    unsigned char *reserve(int n)
    {
        // The old size is the offset of the new bytes. data() is asked after resize(), which may
        // move the storage, so the pointer holds only until the next reserve.
        const int at = m_bytes.size();
        m_bytes.resize(at + n);
        return reinterpret_cast<unsigned char *>(m_bytes.data()) + at;
    }
    // Runs of zero or skipped bytes have no meaning in a new array.
    bool zeros(int n, bool counted)
    {
        if (counted)
            return false;
        std::memset(reserve(n), 0, size_t(n));
        return true;
    }
    // Skipped bytes are zeroed here, because resize() leaves new bytes uninitialized.
    bool skip(int n, bool counted) { return zeros(n, counted); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

template<typename Sink>
ItemResult packItem(Sink &sink, const FormatItem &item, va_list *args)
{
    const int n = item.isCounted() ? item.count : 1;
    // x and X are handled first since they take no argument from the list.
    if (item.letter == 'x')
        return sink.zeros(n, item.isCounted()) ? ItemResult::Done : ItemResult::Refused;
    if (item.letter == 'X')
        return sink.skip(n, item.isCounted()) ? ItemResult::Done : ItemResult::Refused;

    if (!item.isCounted()) {
        const int width = widthOf(item.letter);
        if (!width)
            return ItemResult::UnknownLetter;
        // Read as int because char and short arguments are promoted to int when passed through
        // "..."; storeValue then keeps the low bytes that the width asks for.
        storeValue(sink.reserve(width), quint32(va_arg(*args, int)), width, isBigEndian(item.letter));
        return ItemResult::Done;
    }

    const int width = runWidthOf(item.letter);
    // Checked before the argument is fetched, so a refused run leaves the list where it was.
    if (!width || item.count == 0)
        return ItemResult::Refused;
    // A run takes one pointer however long it is: "3n" reads one argument and writes 6 bytes.
    const auto *source = static_cast<const unsigned char *>(va_arg(*args, const void *));
    copyRun(sink.reserve(item.count * width), source, item.count, width, isBigEndian(item.letter));
    return ItemResult::Done;
}

template<typename Sink>
ItemResult packAll(Sink &sink, const char *format, va_list args)
{
    va_list ap;
    // The items consume a copy, so the caller's `args` is not advanced. It is handed on by
    // pointer, so that each item goes on where the one before stopped.
    va_copy(ap, args);
    ItemResult result = ItemResult::Done;
    while (format && *format && result == ItemResult::Done)
        result = packItem(sink, nextItem(format), &ap);
    va_end(ap);
    return result;
}

// Reads one item; answers the bytes consumed, or -1.
int unpackItem(const unsigned char *in, const FormatItem &item, va_list *args)
{
    if (item.letter == 'x' || item.letter == 'X')
        return item.isCounted() ? item.count : 1;

    if (!item.isCounted()) {
        const int width = widthOf(item.letter);
        if (!width)
            return -1;
        const quint32 value = loadValue(in, width, isBigEndian(item.letter));
        // The target must fit the letter: n writes two bytes, and the other bytes of an int behind
        // the pointer would keep what they held.
        void *target = va_arg(*args, void *);
        if (width == 1)
            *static_cast<unsigned char *>(target) = uchar(value);
        else if (width == 2)
            *static_cast<quint16 *>(target) = quint16(value);
        else
            *static_cast<quint32 *>(target) = value;
        return width;
    }

    const int width = runWidthOf(item.letter);
    if (!width || item.count == 0)
        return -1;
    auto *target = static_cast<unsigned char *>(va_arg(*args, void *));
    copyRun(target, in, item.count, width, isBigEndian(item.letter));
    return item.count * width;
}

} // namespace

int VDataPack(unsigned char *out, const char *format, va_list args)
{
    BufferSink sink(out);
    switch (packAll(sink, format, args)) {
    case ItemResult::Done:
        // Skipped bytes count too, as the size is the distance the position moved.
        return sink.size();
    case ItemResult::UnknownLetter:
        return 0;
    default:
        return -1;
    }
}

int DataPack(unsigned char *out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int size = VDataPack(out, format, args);
    va_end(args);
    return size;
}

QByteArray VByteArrayPack(const char *format, va_list args)
{
    ArraySink sink;
    // What was packed before a failing item is dropped, not returned in part.
    return packAll(sink, format, args) == ItemResult::Done ? sink.bytes() : QByteArray();
}

QByteArray ByteArrayPack(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QByteArray bytes = VByteArrayPack(format, args);
    va_end(args);
    return bytes;
}

int VDataUnpack(const unsigned char *in, const char *format, va_list args)
{
    va_list ap;
    va_copy(ap, args);
    int consumed = 0;
    while (format && *format) {
        const int width = unpackItem(in + consumed, nextItem(format), &ap);
        // The items before the failing one have already written to their targets.
        if (width < 0) {
            consumed = -1;
            break;
        }
        consumed += width;
    }
    va_end(ap);
    return consumed;
}

int DataUnpack(const unsigned char *in, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int consumed = VDataUnpack(in, format, args);
    va_end(args);
    return consumed;
}
