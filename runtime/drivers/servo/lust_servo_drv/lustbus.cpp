/*
 * Builds LustBus request frames and takes reply bytes apart, with free functions that keep no
 * state and do no I/O. A request is put together from a head, decimal fields and, for a write, a
 * value with its check; one that would exceed BufferSize comes back as an empty array. For
 * replies, replySpan finds a frame among the received bytes, readReplyCheckHolds tests it,
 * valueText cuts out the value, and unsignedValue, signedValue or valueBytes converts it.
 * valueText counts back from the last byte, so it needs exactly one whole frame.
 */
#include "lustbus.h"

#include "checksum.h"
#include "drivertools.h"

#include <QStringList>

#include <cerrno>
#include <cstdlib>

namespace LustBus {

namespace {

QByteArray digits(unsigned value, int width)
{
    // The width is a minimum: 7 in width 3 gives "007", while 1234 stays "1234" because
    // rightJustified does not truncate here.
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray head(int station)
{
    return QByteArray(1, Eot) + stationCharacter(station);
}

QByteArray indexedFields(quint16 param, quint16 index, quint8 count)
{
    // Parameter 5, index 2, count 10 give "70" "005" "00002" "10".
    return "70" + digits(param, 3) + digits(index, 5) + digits(count, 2);
}

// STX, the fields, "=", the value, ETX and the check of all after STX.
QByteArray writeFrame(int station, const QByteArray &fields, const QByteArray &value)
{
    // Kept apart from the head because the check covers the fields through ETX, but neither the
    // head nor STX.
    const QByteArray checked = fields + '=' + value + Etx;
    QByteArray frame = head(station) + Stx + checked;
    frame += char(XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(checked.constData()), checked.size()));
    return frame.size() <= BufferSize ? frame : QByteArray();
}

// 0x40 plus a station id: above every byte of a control code or a digit.
bool isStationCharacter(char c)
{
    return quint8(c) >= 0x40;
}

bool beginsFrame(const QByteArray &received, int at)
{
    // Reads one byte past `at`, so the caller must make sure that at + 1 lies inside the array.
    const char next = received.at(at + 1);
    // The first byte alone proves nothing: the hexadecimal digits A to F in a value are also 0x40
    // or above.
    return isStationCharacter(received.at(at)) && (next == Stx || next == Ack || next == Nak);
}

QByteArray fitting(const QByteArray &frame)
{
    return frame.size() <= BufferSize ? frame : QByteArray();
}

bool decimal(const QString &text, int &value)
{
    bool ok = false;
    // toInt stores 0 on failure and accepts a sign, so callers must heed the result and check the
    // range themselves.
    value = text.toInt(&ok, 10);
    return ok;
}

// "%d.%d": two decimal integers around one point.
bool numberAndBit(const QString &text, int &number, int &bit)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    return parts.size() == 2 && decimal(parts.at(0), number) && decimal(parts.at(1), bit);
}

} // namespace

char stationCharacter(int station)
{
    // Station 1 becomes 0x41, the letter A.
    return char(quint8(station) + 0x40);
}

QByteArray readParamRequest(int station, quint16 param)
{
    return fitting(head(station) + "20" + digits(param, 3) + Enq);
}

QByteArray readIndexedRequest(int station, quint16 param, quint16 index, quint8 count)
{
    return fitting(head(station) + indexedFields(param, index, count) + Enq);
}

QByteArray writeParamRequest(int station, quint16 param, const QByteArray &data)
{
    // Refused before the hex text is made: it could be huge.
    if (data.size() > BufferSize / 2)
        return QByteArray();
    // Each data byte becomes two digits, 0x12 0xAB giving "12AB". The size test above is a coarse
    // bound; writeFrame checks the finished frame exactly.
    return writeFrame(station, "20" + digits(param, 3), data.toHex().toUpper());
}

QByteArray writeIndexedRequest(int station, quint16 param, quint16 index, quint8 count, const QByteArray &data)
{
    if (data.size() > BufferSize / 2)
        return QByteArray();
    return writeFrame(station, indexedFields(param, index, count), data.toHex().toUpper());
}

QByteArray writeTextRequest(int station, quint16 param, const QByteArray &text)
{
    const int end = text.indexOf('\0');
    const QByteArray sent = end < 0 ? text : text.left(end);
    if (sent.size() > BufferSize)
        return QByteArray();
    // The zero byte is appended even to an empty text, so the drive still gets a terminated value.
    return writeFrame(station, "20" + digits(param, 3), sent + '\0');
}

FrameSpan replySpan(const QByteArray &received)
{
    // start stays -1 until a frame begins; an end of -1 in the result means that the frame is
    // still incomplete.
    int start = -1;
    // The last byte may end a text (its ETX, without the check byte yet) or
    // begin a frame: only once more came does it tell.
    for (int i = 0; i + 1 < received.size(); ++i) {
        if (beginsFrame(received, i)) {
            if (received.at(i + 1) != Stx)
                return {i, i + 2};
            // The extra increment steps over the STX, so the scan goes on with the first byte of
            // the text.
            start = i++;
        } else if (start >= 0 && received.at(i) == Etx) {
            // With ETX at i the check byte is at i + 1, and the loop bound guarantees that it has
            // arrived. The end is one past it.
            return {start, i + 2};
        }
    }
    // A station character as the very last byte may be the start of a frame whose second byte is
    // still to come, so it is kept as the start.
    if (start < 0 && !received.isEmpty() && isStationCharacter(received.back()))
        start = received.size() - 1;
    return {start, -1};
}

bool isWholeReply(const QByteArray &reply)
{
    const FrameSpan span = replySpan(reply);
    // Stray bytes before the frame move the start off 0, and bytes after it make the end differ
    // from the size; both give false.
    return span.start == 0 && span.end == reply.size();
}

bool isRefusal(const QByteArray &reply)
{
    return reply.size() >= 2 && reply.at(1) == Nak;
}

bool readReplyCheckHolds(const QByteArray &reply)
{
    const int n = reply.size();
    if (n < 4 || reply.at(1) != Stx)
        return false;
    const auto bytes = reinterpret_cast<const unsigned char *>(reply.constData());
    // Skips the station and STX and leaves out the check byte: for 10 bytes it covers indices 2 to
    // 8 and compares with index 9.
    return XorUInt8CheckSum(bytes + 2, n - 3) == bytes[n - 1];
}

bool valueText(const QByteArray &reply, QByteArray &text)
{
    const int equals = reply.indexOf('=', 2);
    // The value runs to the ETX before the check byte.
    const int end = reply.size() - 2;
    // This also turns down a "=" that is really the check byte. A "=" right before ETX passes and
    // gives an empty text, which the converters refuse.
    if (equals < 0 || end < equals + 1)
        return false;
    text = reply.mid(equals + 1, end - equals - 1);
    return true;
}

bool unsignedValue(const QByteArray &text, quint32 &value)
{
    // strtoull wants a terminated string, and stops at its zero byte.
    const QByteArray terminated = text + '\0';
    if (text.isEmpty() || text.contains('\0'))
        return false;
    char *stop = nullptr;
    // strtoull sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const unsigned long long number = std::strtoull(terminated.constData(), &stop, 16);
    const bool negative = text.trimmed().startsWith('-');
    // The conversion must have used up the whole text; a trailing character leaves stop short of
    // the end.
    if (stop != terminated.constData() + text.size() || errno == ERANGE)
        return false;
    // A negative text is taken modulo 2^32, as strtoul does on 32 bits.
    const unsigned long long magnitude = negative ? 0 - number : number;
    if (magnitude > 0xFFFFFFFFull)
        return false;
    // "-1" arrives as the 64-bit pattern of all ones, passes with magnitude 1 and is stored as
    // 0xFFFFFFFF.
    value = quint32(number);
    return true;
}

bool signedValue(const QByteArray &text, qint32 &value)
{
    const QByteArray terminated = text + '\0';
    if (text.isEmpty() || text.contains('\0'))
        return false;
    char *stop = nullptr;
    errno = 0;
    const long long number = std::strtoll(terminated.constData(), &stop, 16);
    // A drive writes a negative value as a sign or as its 32-bit pattern.
    if (stop != terminated.constData() + text.size() || errno == ERANGE || number < INT32_MIN
        || number > qint64(UINT32_MAX))
        return false;
    // Going through quint32 folds both spellings together: "FFFFFFFF" (4294967295) and "-1" both
    // give -1.
    value = qint32(quint32(number));
    return true;
}

bool valueBytes(const QByteArray &text, QByteArray &bytes)
{
    if (text.isEmpty())
        return false;
    // "ABC" is decoded as "0ABC", the bytes 0x0A 0xBC.
    const QByteArray even = text.size() % 2 ? '0' + text : text;
    QByteArray decoded;
    for (int i = 0; i < even.size(); i += 2) {
        const int high = hexDigitValue(even.at(i));
        const int low = hexDigitValue(even.at(i + 1));
        if (high < 0 || low < 0)
            return false;
        decoded += char(high << 4 | low);
    }
    // Assigned after the last digit has passed, so a failure leaves the caller's bytes untouched.
    bytes = decoded;
    return true;
}

bool parseTagAddress(const QString &text, QString &type, int &param, int &index, int &n)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    param = index = n = -1;
    if (parts.size() < 2 || parts.size() > 4)
        return false;
    type = parts.at(0);
    bool valid = decimal(parts.at(1), param);
    // decimal stands before `valid` so that this part is parsed even when an earlier one failed.
    // INT16:120:3 gives param 120, index 3 and n -1.
    if (parts.size() >= 3)
        valid = decimal(parts.at(2), index) && valid;
    if (parts.size() == 4)
        valid = decimal(parts.at(3), n) && valid;
    return valid;
}

bool parseTagBitAddress(const QString &text, QString &type, int &param, int &index, int &bit)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    param = index = -1;
    if (parts.size() == 2) {
        type = parts.at(0);
        return numberAndBit(parts.at(1), param, bit);
    }
    if (parts.size() == 3) {
        type = parts.at(0);
        // Parsed in its own statement so that param is filled whatever the second part holds.
        // INT16:50:2.7 gives param 50, index 2, bit 7.
        const bool paramValid = decimal(parts.at(1), param);
        return numberAndBit(parts.at(2), index, bit) && paramValid;
    }
    return false;
}

} // namespace LustBus
