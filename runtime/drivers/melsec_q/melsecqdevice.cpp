/*
 * Splits a device address into a name and a number, and turns the name into the codes that binary
 * and ASCII frames carry. The parser settles the name from the first two characters, then looks
 * the name up among the hexadecimal ones to choose the base for the rest. The code lookups compare
 * exactly, so they need the upper-case text the parser produces. No state is kept between calls.
 */
#include "melsecqdevice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct DeviceCode
{
    char name[3];
    unsigned char code;
};

// Sorted by name in byte order, a one-letter name comparing by its NUL.
const DeviceCode binaryCodes[] = {
    {"B", 0xA0},  {"CC", 0xC3}, {"CN", 0xC5}, {"CS", 0xC4}, {"D", 0xA8},  {"DX", 0xA2}, {"DY", 0xA3},
    {"F", 0x93},  {"L", 0x92},  {"M", 0x90},  {"R", 0xAF},  {"S", 0x98},  {"SB", 0xA1}, {"SC", 0xC6},
    {"SD", 0xA9}, {"SM", 0x91}, {"SN", 0xC8}, {"SS", 0xC7}, {"SW", 0xB5}, {"TC", 0xC0}, {"TN", 0xC2},
    {"TS", 0xC1}, {"V", 0x94},  {"W", 0xB4},  {"X", 0x9C},  {"Y", 0x9D},  {"Z", 0xCC},  {"ZR", 0xB0},
};

const char *const hexNames[] = {"B", "W", "X", "Y", "DX", "DY", "SB", "SW", "ZR"};

// The first two bytes of a name, the second NUL for a one-letter name.
int compareNames(const char *a, const char *b)
{
    return std::strncmp(a, b, 2);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

bool MelsecQDeviceAddrIsHex(const char *name)
{
    return std::any_of(std::begin(hexNames), std::end(hexNames),
                       [name](const char *hexName) { return std::strcmp(name, hexName) == 0; });
}

bool MelsecQParseDeviceStr(const QString &address, QByteArray &name, quint32 &number)
{
    const QByteArray text = address.toLatin1();
    if (text.isEmpty())
        return false;
    const char c0 = upper(text.at(0));
    const char c1 = text.size() > 1 ? upper(text.at(1)) : '\0';

    QByteArray device;
    switch (c0) {
    // The second character is not examined, since it may be a hexadecimal digit: "BA0" is device
    // B, number A0 (160).
    case 'B':
    case 'W':
    case 'X':
    case 'Y':
        device = QByteArray(1, c0);
        break;
    case 'D':
        if (c1 == 'X' || c1 == 'Y')
            device = QByteArray(1, c0) + c1;
        else if (isDigit(c1))
            device = "D";
        else
            return false;
        break;
    case 'S':
        // Whatever letter follows makes a two-letter name, so "SM400" gives SM and 400. A pair
        // outside the code table is not refused here.
        if (isLetter(c1))
            device = QByteArray(1, c0) + c1;
        else if (isDigit(c1))
            device = "S";
        else
            return false;
        break;
    case 'Z':
        if (c1 == 'R')
            device = "ZR";
        else if (isDigit(c1))
            device = "Z";
        else
            return false;
        break;
    default:
        // "M10" gives M, "TN5" gives TN, and a bare "M" is taken as M with number 0.
        device = isDigit(c1) || c1 == '\0' ? QByteArray(1, c0) : QByteArray(1, c0) + c1;
        break;
    }
    // The number follows the name.
    bool converted = false;
    const int base = MelsecQDeviceAddrIsHex(device.constData()) ? 16 : 10;
    // "DX1F" leaves "1F", read in base 16 as 31.
    const quint32 value = text.mid(device.size()).toUInt(&converted, base);
    name.append(device);
    number = converted ? value : 0;
    return true;
}

unsigned char QnA3xFrameGetBinaryCode(const char *name)
{
    const auto end = std::end(binaryCodes);
    // The binary search relies on the table's order; an entry added out of place may not be found.
    const auto row = std::lower_bound(std::begin(binaryCodes), end, name, [](const DeviceCode &entry, const char *key) {
        return compareNames(entry.name, key) < 0;
    });
    return row != end && compareNames(row->name, name) == 0 ? row->code : 0;
}

char QnA3xFrameGetAsciiCode(const char *name, char code[3])
{
    code[0] = name[0];
    // The second character is read only when the first is not NUL, so an empty name is not read
    // past its end.
    code[1] = name[0] != '\0' && name[1] != '\0' ? name[1] : '*';
    code[2] = '\0';
    return code[1];
}
