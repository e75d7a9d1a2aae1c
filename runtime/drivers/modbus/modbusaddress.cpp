#include "modbusaddress.h"

namespace {

// The text's character at `position` as its Latin-1 form has it ('?' for
// what Latin-1 cannot hold), read in place: every poll read parses its
// address.
char latin1At(const QString &text, int position)
{
    const ushort code = text.at(position).unicode();
    return code < 256 ? char(code) : '?';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the area letters of `text` end (after a leading "F" and its two
// characters, the letters that follow).
int areaEnd(const QString &text)
{
    const int size = text.size();
    int position = 0;
    if (size > 0 && (latin1At(text, 0) == 'F' || latin1At(text, 0) == 'f'))
        position = qMin(3, size);
    while (position < size && isAsciiLetter(latin1At(text, position)))
        ++position;
    return position;
}

// An area's letters where they stand, in a byte array or copied out of an
// address text: the area tests run on every poll read, and a byte array
// made for them would cost an allocation each time.
struct AreaLetters
{
    const char *bytes;
    int size;
};

AreaLetters lettersOf(const QByteArray &area)
{
    return {area.constData(), area.size()};
}

// Compared in place, ASCII case folded, no call to the C library.
bool lettersBeginWith(AreaLetters area, const char *prefix)
{
    const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (int i = 0; prefix[i] != '\0'; ++i) {
        if (i >= area.size || folded(area.bytes[i]) != folded(prefix[i]))
            return false;
    }
    return true;
}

bool lettersAreCoils(AreaLetters area)
{
    return lettersBeginWith(area, "DO") || lettersBeginWith(area, "FN5DO");
}

bool lettersAreHoldingRegisters(AreaLetters area)
{
    return lettersBeginWith(area, "HR") || lettersBeginWith(area, "FN6HR");
}

bool lettersAreBits(AreaLetters area)
{
    return lettersAreCoils(area) || lettersBeginWith(area, "DI");
}

bool lettersAreKnown(AreaLetters area)
{
    return lettersAreBits(area) || lettersAreHoldingRegisters(area) || lettersBeginWith(area, "IR");
}

} // namespace

void MbRTUSlaveParseAddress(const QString &text, QByteArray &area, unsigned short &offset, unsigned char &bit)
{
    const int size = text.size();
    int position = areaEnd(text);
    const int areaStart = area.size();
    area.resize(areaStart + position);
    char *areaChars = area.data() + areaStart;
    for (int i = 0; i < position; ++i)
        areaChars[i] = latin1At(text, i);

    if (position >= size || !isAsciiDigit(latin1At(text, position))) {
        offset = 0xFFFF;
        return;
    }
    unsigned int number = 0;
    while (position < size && isAsciiDigit(latin1At(text, position)))
        number = number * 10 + unsigned(latin1At(text, position++) - '0');
    offset = static_cast<unsigned short>(number - 1);

    if (position < size && latin1At(text, position) == '.') {
        ++position;
        unsigned int bitNumber = 0;
        while (position < size && isAsciiDigit(latin1At(text, position)))
            bitNumber = bitNumber * 10 + unsigned(latin1At(text, position++) - '0');
        bit = static_cast<unsigned char>(bitNumber);
    }
}

bool ModbusAddress::isBeyondAddressSpace(const QString &text)
{
    quint64 number = 0;
    for (int position = areaEnd(text); position < text.size() && isAsciiDigit(latin1At(text, position)); ++position) {
        number = number * 10 + quint64(latin1At(text, position) - '0');
        if (number > AddressSpace)
            return true;
    }
    return false;
}

bool ModbusAddress::namesKnownArea(const QString &text)
{
    // Asked before every request: the area's letters are copied to the
    // stack, not to the byte array parse() makes.
    char letters[16];
    const int size = areaEnd(text);
    if (size > int(sizeof letters))
        return ModbusArea::isKnown(parse(text).area);
    for (int i = 0; i < size; ++i)
        letters[i] = latin1At(text, i);
    return lettersAreKnown({letters, size});
}

ModbusAddress ModbusAddress::parse(const QString &text)
{
    ModbusAddress address;
    MbRTUSlaveParseAddress(text, address.area, address.offset, address.bit);
    return address;
}

namespace ModbusArea {

bool beginsWith(const QByteArray &area, const char *prefix)
{
    return lettersBeginWith(lettersOf(area), prefix);
}

bool isCoils(const QByteArray &area)
{
    return lettersAreCoils(lettersOf(area));
}

bool isHoldingRegisters(const QByteArray &area)
{
    return lettersAreHoldingRegisters(lettersOf(area));
}

bool isBits(const QByteArray &area)
{
    return lettersAreBits(lettersOf(area));
}

bool isKnown(const QByteArray &area)
{
    return lettersAreKnown(lettersOf(area));
}

bool hasSwappedWords(const QString &addressText)
{
    return addressText.contains(QLatin1String("SW"), Qt::CaseInsensitive);
}

} // namespace ModbusArea
