/*
 * Writes and reads the text fields of ASCII frames. The append functions extend a frame piece by
 * piece, in the order they are called; copyFrame then moves the finished frame into a fixed
 * buffer, and the read functions turn reply text back into packed bytes.
 */
#include "melsecqascii.h"

#include "drivertools.h"

#include <cstring>

namespace {

const char hexDigits[] = "0123456789ABCDEF";

const quint32 sixHexDigits = 0xFFFFFF;
const quint32 sixDecimalDigits = 999999;

} // namespace

void appendHexField(QByteArray &frame, quint32 value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        frame.append(hexDigits[(value >> shift) & 0xF]);
}

bool asciiDeviceFieldHolds(const MelsecQDevice &device)
{
    // A larger number would break the field: decimal 1000000 takes seven characters and shifts
    // what follows, while hexadecimal 1000000 loses its top digit and names device 0.
    return device.number <= (device.isHex() ? sixHexDigits : sixDecimalDigits);
}

void appendDeviceField(QByteArray &frame, const MelsecQDevice &device)
{
    char code[3];
    QnA3xFrameGetAsciiCode(device.nameText(), code);
    frame.append(code, 2);
    // Number 26 becomes 00001A for a hexadecimal device and 000026 for a decimal one.
    if (device.isHex())
        appendHexField(frame, device.number, 6);
    else
        frame.append(QByteArray::number(device.number).rightJustified(6, '0'));
}

void appendWordData(QByteArray &frame, const char *data, int words)
{
    for (int i = 0; i < words; ++i) {
        const auto low = uchar(data[2 * i]);
        const auto high = uchar(data[2 * i + 1]);
        // Stored bytes 34 12 (hexadecimal) are sent as 1234.
        appendHexField(frame, quint32(high << 8 | low), 4);
    }
}

void appendBitData(QByteArray &frame, const char *data, int count)
{
    for (int i = 0; i < count; ++i)
        frame.append((uchar(data[i / 8]) >> (i % 8)) & 1 ? '1' : '0');
}

int copyFrame(const QByteArray &frame, char *buffer, int size)
{
    if (frame.size() + 1 > size)
        return -1;
    std::memcpy(buffer, frame.constData(), size_t(frame.size()));
    buffer[frame.size()] = '\0';
    return frame.size();
}

QByteArray readWordData(const char *text, int words)
{
    QByteArray data;
    data.reserve(2 * words);
    for (int i = 0; i < words; ++i) {
        quint32 word = 0;
        if (!hexFieldValue(text + 4 * i, 4, word))
            return QByteArray();
        data.append(char(word & 0xFF)).append(char(word >> 8));
    }
    return data;
}

QByteArray readBitData(const char *text, int count)
{
    QByteArray bits((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i) {
        // The text must hold at least count characters, as no length is checked here.
        if (text[i] == '1')
            bits[i / 8] = char(uchar(bits.at(i / 8)) | 1u << (i % 8));
        else if (text[i] != '0')
            return QByteArray();
    }
    return bits;
}
