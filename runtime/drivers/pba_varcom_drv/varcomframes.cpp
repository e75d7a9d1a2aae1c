/*
 * Builds the text lines sent to the drive and turns its replies back into value bytes. The pack
 * functions all end in LineWriter, which bounds the text and adds the checksum; those for word
 * vectors first merge the new value into the present one. The parsers each take a pattern, let
 * capturedValue find the text, and convert it. A frame length of 0 means the line did not fit, and
 * empty bytes mean the reply held no value. Nothing is kept between calls except the captures
 * inside the QRegExp, which are read right after the search.
 */
#include "varcomframes.h"

#include "checksum.h"
#include "drivertools.h"

#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace VarCom {

// The value patterns and the error pattern start at a line feed, which keeps them from matching in
// the echo on the first line. The value patterns also look ahead for the checksum field, so a line
// cut short gives no value, and "1.500" does not pass as the integer 1. A unit such as " [Hz]" is
// allowed after a single number but not after a list. The line pattern is anchored with ^ and is
// meant to be tried at the start of a line.
ReplyPatterns::ReplyPatterns()
    : line(QStringLiteral("^([^<>\\r\\n]+)<[\\da-fA-F]{2}>\\r\\n"))
    , integer(QStringLiteral("\\n\\s*([+-]?\\d+)(?: \\[[^\\]\\[]+\\])?(?=<[\\da-fA-F]{2}>\\r\\n)"))
    , integers(QStringLiteral("\\n\\s*([+-]?\\d+(?:\\s+[+-]?\\d+)*)\\s*(?=<[\\da-fA-F]{2}>\\r\\n)"))
    , error(QStringLiteral("\\n\\s*ERR (\\d+)\\b"))
    , real(QStringLiteral("\\n\\s*([+-]?\\d+\\.\\d+)(?: \\[[^\\]\\[]+\\])?(?=<[\\da-fA-F]{2}>\\r\\n)"))
    , hexList(QStringLiteral("\\n\\s*(H[\\da-fA-F]+(?:\\s+H[\\da-fA-F]+)*)\\s*(?=<[\\da-fA-F]{2}>\\r\\n)"))
{
}

} // namespace VarCom

namespace {

// Formats a command line into a bounded buffer; once something does not
// fit, the line is given up.
class LineWriter
{
public:
    LineWriter(char *buf, int size)
        : m_buf(buf)
        , m_size(size)
    {
    }

    // The attribute counts the hidden this pointer as argument 1, so the format is number 2 and
    // the values start at 3.
    void append(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        appendV(format, arguments);
        va_end(arguments);
    }

    void appendV(const char *format, va_list arguments)
    {
        // Once a piece is missing, later and shorter pieces must not be added, or the line would
        // have a gap.
        if (m_overflow)
            return;
        const int room = m_size - m_length;
        // A size of zero or less must not reach vsnprintf, where the cast to size_t could make it
        // huge.
        const int written = room > 0 ? std::vsnprintf(m_buf + m_length, size_t(room), format, arguments) : -1;
        // vsnprintf returns the length it needed without the NUL, so a result equal to the room
        // was already cut: six characters in six bytes lose the last one.
        if (written < 0 || written >= room) {
            m_overflow = true;
            return;
        }
        m_length += written;
    }

    // Appends the checksum field and CR LF; the frame's length, or 0 (an
    // empty buffer) when it did not fit.
    int finish()
    {
        // The sum has to be taken before its own field is appended, as it covers the text alone.
        const unsigned checksum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(m_buf), m_length);
        append("<%02X>\r\n", checksum);
        if (m_overflow) {
            // Emptying the buffer keeps a half-written line from being sent by a caller that
            // ignores the length. With a size of 0 there is no byte to write.
            if (m_size > 0)
                m_buf[0] = '\0';
            return 0;
        }
        return m_length;
    }

private:
    char *m_buf;
    int m_size;
    int m_length = 0;
    bool m_overflow = false;
};

// The first sizeof(T) value bytes as a little-endian T, missing bytes zero.
template<typename T>
T valueOf(const QByteArray *value)
{
    unsigned char bytes[sizeof(T)] = {};
    // A null value reads as 0 and extra bytes are ignored; the single byte 07 read as a quint16 is
    // 7.
    if (value)
        std::memcpy(bytes, value->constData(), size_t(qMin(value->size(), int(sizeof(T)))));
    return qFromLittleEndian<T>(bytes);
}

double doubleOf(const QByteArray *value)
{
    // Going through an integer settles the byte order first; the bits are then copied, not
    // converted, into the double.
    const quint64 bits = valueOf<quint64>(value);
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// The line carries the whole vector, so a write to one word needs the others from `current`;
// without it they go out as zeros. The index counts words. A value running past the end is cut:
// four bytes at index 9 of 10 words leave 2 * (10 - 9) = 2 bytes, one word.
int packWordImage(char *buf, int size, const char *name, int index, const QByteArray *value,
                  const QByteArray *current, int words)
{
    QByteArray image(2 * words, '\0');
    // Both sides of the replacement have the same length, so the image keeps its size whether
    // `current` is shorter or longer.
    if (current)
        image.replace(0, qMin(current->size(), image.size()), current->left(image.size()));
    // An index outside the vector still yields a line, with the present words unchanged. A value
    // of one byte replaces only the low byte of its word.
    if (value && index >= 0 && index < words) {
        const int count = qMin(value->size(), 2 * (words - index));
        image.replace(2 * index, count, value->left(count));
    }
    LineWriter line(buf, size);
    line.append("%s", name);
    for (quint16 word : littleEndianValues<quint16>(image))
        line.append(" %u", unsigned(word));
    return line.finish();
}

// The text of the first value `pattern` finds in the reply, or a null string.
QString capturedValue(const QRegExp &pattern, const char *reply, int length, int *position = nullptr)
{
    if (!reply || length <= 0)
        return QString();
    // The text ends at the given length or at an earlier NUL, so the reply needs no terminator.
    const QString text = QString::fromLatin1(reply, int(qstrnlen(reply, uint(length))));
    // indexIn stores the captures in the pattern although it is const; cap(1) below belongs to
    // this search.
    const int at = pattern.indexIn(text);
    if (position)
        *position = at;
    return at < 0 ? QString() : pattern.cap(1);
}

// The captured number when it lies in [lowest, highest], else 0.
qint64 numberInRange(const QString &text, qint64 lowest, qint64 highest)
{
    // Text too long for 64 bits clears ok and also gives 0, so a result of 0 may stand for a
    // number that was out of range.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok && number >= lowest && number <= highest ? number : 0;
}

template<typename T>
QByteArray littleEndianBytes(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

// Skipping empty parts makes an empty or null text an empty list instead of a list with one empty
// entry.
QStringList numbersOf(const QString &list)
{
    return list.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

int VarComPackWithArgsCmd(char *buf, int size, const char *name, const char *format, ...)
{
    LineWriter line(buf, size);
    line.append("%s", name);
    va_list arguments;
    va_start(arguments, format);
    for (const char *letter = format; letter && *letter; ++letter) {
        switch (*letter) {
        case 'd':
            line.append(" %.3f", va_arg(arguments, double));
            break;
        case 'i':
            line.append(" %d", va_arg(arguments, int));
            break;
        case 'I':
            line.append(" %u", va_arg(arguments, unsigned int));
            break;
        default:
            break;
        }
    }
    va_end(arguments);
    return line.finish();
}

int VarComPackCmd(char *buf, int size, const char *text)
{
    return VarComPackWithArgsCmd(buf, size, text, "");
}

// The unnamed parameters are there for the common writer signature, which lets the variable table
// hold any of these functions.
int VarComPackWriteByteCmd(char *buf, int size, const char *name, int, const QByteArray *value, const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "I", unsigned(valueOf<quint8>(value)));
}

int VarComPackWriteWordCmd(char *buf, int size, const char *name, int, const QByteArray *value, const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "I", unsigned(valueOf<quint16>(value)));
}

int VarComPackWriteDWordCmd(char *buf, int size, const char *name, int, const QByteArray *value, const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "I", unsigned(valueOf<quint32>(value)));
}

int VarComPackWriteLongCmd(char *buf, int size, const char *name, int, const QByteArray *value, const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "i", int(valueOf<qint32>(value)));
}

// The format rounds to three decimals, so 1.23456 is sent as 1.235.
int VarComPackWriteDoubleCmd(char *buf, int size, const char *name, int, const QByteArray *value,
                             const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "d", doubleOf(value));
}

// Bit 0 goes first: 5, binary 101, is sent as 1 0 1, and bits 3 to 7 are dropped.
int VarComPackWrite3BitsCmd(char *buf, int size, const char *name, int, const QByteArray *value, const QByteArray *)
{
    const quint8 bits = valueOf<quint8>(value);
    return VarComPackWithArgsCmd(buf, size, name, "III", unsigned(bits & 1), unsigned(bits >> 1 & 1),
                                 unsigned(bits >> 2 & 1));
}

int VarComPackWrite8WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                             const QByteArray *current)
{
    return packWordImage(buf, size, name, index, value, current, 8);
}

int VarComPackWrite10WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                              const QByteArray *current)
{
    return packWordImage(buf, size, name, index, value, current, 10);
}

int VarComPackWrite12WordsCmd(char *buf, int size, const char *name, int index, const QByteArray *value,
                              const QByteArray *current)
{
    return packWordImage(buf, size, name, index, value, current, 12);
}

// The value is sent as a number from 0 to 255, not reduced to a single bit, and the bit number is
// ignored.
int VarComPackWriteBitCmd(char *buf, int size, const char *name, int, int, const QByteArray *value,
                          const QByteArray *)
{
    return VarComPackWithArgsCmd(buf, size, name, "I", unsigned(valueOf<quint8>(value)));
}

int VarComPackWriteHALLSINVnbCmd(char *buf, int size, const char *name, int, int bit, const QByteArray *value,
                                 const QByteArray *current)
{
    // Without a present value the state starts at 0, and the bits not addressed go out as 0.
    quint8 state = valueOf<quint8>(current);
    // A bit past the state's 32 bits changes nothing.
    if (bit >= 0 && bit < 32)
        state = valueOf<quint8>(value) ? setBit(state, quint16(bit)) : clearBit(state, quint16(bit));
    return VarComPackWithArgsCmd(buf, size, name, "III", unsigned(state & 1), unsigned(state >> 1 & 1),
                                 unsigned(state >> 2 & 1));
}

QByteArray VarComRspParseByte(const QRegExp &pattern, const char *reply, int length)
{
    const QString number = capturedValue(pattern, reply, length);
    if (number.isNull())
        return QByteArray();
    // Only numbers outside 32 bits become 0; the rest are cut to their low byte, so 300 gives 2c
    // and -1 gives ff.
    const qint64 value =
        numberInRange(number, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return QByteArray(1, char(value & 0xFF));
}

QByteArray VarComRspParseWord(const QRegExp &pattern, const char *reply, int length)
{
    const QString number = capturedValue(pattern, reply, length);
    if (number.isNull())
        return QByteArray();
    // The range check comes before the cast, so 65536 gives 0 by rule and -1 gives 0 instead of
    // 65535.
    return littleEndianBytes(quint16(numberInRange(number, 0, std::numeric_limits<quint16>::max())));
}

QByteArray VarComRspParseDWord(const QRegExp &pattern, const char *reply, int length)
{
    const QString number = capturedValue(pattern, reply, length);
    if (number.isNull())
        return QByteArray();
    return littleEndianBytes(quint32(numberInRange(number, 0, std::numeric_limits<quint32>::max())));
}

QByteArray VarComRspParseLong(const QRegExp &pattern, const char *reply, int length)
{
    const QString number = capturedValue(pattern, reply, length);
    if (number.isNull())
        return QByteArray();
    return littleEndianBytes(
        qint32(numberInRange(number, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
}

QByteArray VarComRspParseDouble(const QRegExp &pattern, const char *reply, int length)
{
    const QString number = capturedValue(pattern, reply, length);
    if (number.isNull())
        return QByteArray();
    bool ok = false;
    double value = number.toDouble(&ok);
    // A number beyond the range of a double is reported as 0, not as infinity.
    if (!ok)
        value = 0;
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

QByteArray VarComRspParseBits(const QRegExp &pattern, const char *reply, int length)
{
    int position = -1;
    const QString list = capturedValue(pattern, reply, length, &position);
    // A match at position 0 means that nothing, not even an echo, stands before the line feed, and
    // such a reply gives no bits.
    if (list.isNull() || position == 0)
        return QByteArray();
    // Starting with one zero byte makes the list "0" a value of one byte, distinct from the empty
    // result for no value.
    QByteArray bits(1, '\0');
    const QStringList numbers = numbersOf(list);
    // Any digit from 1 to 9 sets the bit, so -3 and 10 count as set and 00 does not.
    for (int i = 0; i < numbers.size(); ++i)
        setBit(bits, i, numbers.at(i).contains(QRegExp(QStringLiteral("[1-9]"))));
    return bits;
}

QByteArray VarComRspParseWords(const QRegExp &pattern, const char *reply, int length)
{
    const QString list = capturedValue(pattern, reply, length);
    QByteArray words;
    // List entries wrap to 16 bits, unlike the single word parser: 70000 becomes 4464 and -1
    // becomes 65535.
    for (const QString &number : numbersOf(list))
        words += littleEndianBytes(quint16(number.toLongLong()));
    return words;
}

QByteArray VarComRspParseHexWords(const QRegExp &pattern, const char *reply, int length)
{
    const QByteArray list = capturedValue(pattern, reply, length).toLatin1();
    QByteArray words;
    // Each round steps past its H before reading digits, so the next search starts behind it and
    // the loop ends. H is no hex digit and therefore also ends the digits before it.
    for (int at = list.indexOf('H'); at >= 0; at = list.indexOf('H', at)) {
        quint16 word = 0;
        int digit = -1;
        // Each digit shifts the word by four bits and the cast drops what leaves the top, so only
        // the last four digits count.
        for (++at; at < list.size() && (digit = hexDigitValue(list.at(at))) >= 0; ++at)
            word = quint16(word << 4 | digit);
        words += littleEndianBytes(word);
    }
    return words;
}

QByteArray SplitDataFromWords(int index, int length, const QByteArray &data)
{
    // The index counts words but the length counts bytes. Doubling in 64 bits keeps a large index
    // from overflowing and slipping past the check below, which gives the whole range or nothing.
    const qint64 start = 2 * qint64(index);
    if (index < 0 || length < 0 || start + length > data.size())
        return QByteArray();
    return data.mid(int(start), length);
}
