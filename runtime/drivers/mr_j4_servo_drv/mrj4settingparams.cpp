/*
 * Maps each supported setting parameter to the pair of converters for its data type and, for
 * decimal ones, a decimal-point code. Readers turn the twelve data characters of a reply into
 * little-endian bytes, and writers turn such bytes into the twelve characters of a write request.
 * The table is filled once from two run lists, parameter runs before point codes, and is only
 * searched after that. Readers check nothing themselves and count on the reply check having
 * passed.
 */
#include "mrj4settingparams.h"

#include "drivertools.h"
#include "mrj4frame.h"

#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The value digits of 12 data characters, unchecked (the reply check has
// seen that they are hexadecimal).
quint32 valueDigits(const char *data)
{
    // Skips the four format characters.
    return HexToUInt(data + 4, 8);
}

template<typename T>
QByteArray littleEndianBytes(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Scales by the code in the reply, not by the one in the table; readSettingParam has already
// refused code 0.
double scaledValue(const char *data)
{
    J4AValueField field;
    J4AParseValueField(data, field);
    return field.scaled(field.parameterPointCode());
}

// Becomes the third character of every write text.
char modeDigit(bool mode)
{
    return mode ? '1' : '0';
}

// Twelve characters and the terminator need 13 bytes. Empty input is refused because the
// converters read at least the first byte.
bool hasRoom(const QByteArray &value, int size)
{
    return !value.isEmpty() && size >= 13;
}

// One run of parameters of a group with the same format.
struct ParameterRun
{
    char group;
    int first;
    int last;
    J4ASettingParamTable::ReadConverter read;
    J4ASettingParamTable::WriteConverter write;
};

// Decimal-point codes of the decimal parameters.
struct PointCodeRun
{
    char group;
    int first;
    int last;
    unsigned char code;
};

// Each name stands for two neighbouring initialisers, the reader and then the writer, in the order
// of the ParameterRun fields. FLOAT and DOUBLE differ only in the reader; their common writer
// tells them apart by the number of bytes.
#define UINT8 J4ASettingParamToUInt8, J4ASettingParamFromUInt8
#define INT8 J4ASettingParamToInt8, J4ASettingParamFromInt16
#define UINT16 J4ASettingParamToUInt16, J4ASettingParamFromUInt16
#define INT16 J4ASettingParamToInt16, J4ASettingParamFromInt16
#define UINT32 J4ASettingParamToUInt32, J4ASettingParamFromUInt32
#define FLOAT J4ASettingParamToFloat, J4ASettingParamFromFloat
#define DOUBLE J4ASettingParamToDouble, J4ASettingParamFromFloat

const ParameterRun parameterRuns[] = {
    {'A', 1, 1, UINT16},   {'A', 2, 3, UINT8},    {'A', 4, 4, UINT16},   {'A', 5, 7, UINT32},
    {'A', 8, 9, UINT8},    {'A', 10, 10, UINT16}, {'A', 11, 12, FLOAT},  {'A', 13, 13, UINT16},
    {'A', 14, 14, UINT8},  {'A', 15, 16, UINT32}, {'A', 17, 23, UINT16}, {'A', 24, 24, UINT8},
    {'A', 25, 26, UINT16},

    {'B', 1, 2, UINT8},    {'B', 3, 3, UINT16},   {'B', 4, 4, UINT8},    {'B', 5, 5, UINT16},
    {'B', 6, 8, DOUBLE},   {'B', 9, 9, UINT16},   {'B', 10, 10, DOUBLE}, {'B', 11, 11, UINT16},
    {'B', 12, 12, UINT8},  {'B', 13, 18, UINT16}, {'B', 19, 22, FLOAT},  {'B', 23, 24, UINT8},
    {'B', 25, 25, UINT16}, {'B', 26, 26, UINT8},  {'B', 27, 27, UINT16}, {'B', 28, 28, UINT8},
    {'B', 29, 30, DOUBLE}, {'B', 31, 31, UINT16}, {'B', 32, 32, DOUBLE}, {'B', 33, 36, FLOAT},
    {'B', 37, 37, UINT16}, {'B', 38, 40, FLOAT},  {'B', 41, 43, UINT16}, {'B', 44, 44, DOUBLE},
    {'B', 45, 51, UINT16}, {'B', 52, 59, FLOAT},  {'B', 60, 60, DOUBLE},

    {'C', 1, 12, UINT16},  {'C', 13, 13, DOUBLE}, {'C', 14, 15, UINT8},  {'C', 16, 17, UINT16},
    {'C', 18, 20, UINT8},  {'C', 21, 31, UINT16}, {'C', 32, 34, UINT32}, {'C', 35, 35, FLOAT},
    {'C', 36, 36, UINT16}, {'C', 37, 40, INT16},  {'C', 41, 53, UINT16}, {'C', 54, 54, INT16},
    {'C', 55, 60, UINT16},

    {'D', 1, 34, UINT16},

    {'E', 41, 41, UINT8},

    {'F', 9, 9, UINT8},    {'F', 15, 15, UINT16}, {'F', 21, 21, INT16},  {'F', 23, 23, UINT8},
    {'F', 24, 24, INT16},  {'F', 25, 25, INT8},   {'F', 31, 31, UINT16},
};

#undef UINT8
#undef INT8
#undef UINT16
#undef INT16
#undef UINT32
#undef FLOAT
#undef DOUBLE

// Every FLOAT and DOUBLE parameter above has a code here, and no integer one does. A decimal
// parameter added without one would keep code 0: its writes would be scaled by 10^-1, and
// readSettingParam would no longer refuse a reply with code 0.
const PointCodeRun pointCodeRuns[] = {
    {'A', 11, 12, 2}, {'B', 6, 6, 3},   {'B', 7, 8, 2},   {'B', 10, 10, 2}, {'B', 19, 20, 2},
    {'B', 21, 22, 3}, {'B', 29, 29, 3}, {'B', 30, 30, 2}, {'B', 32, 34, 2}, {'B', 35, 36, 3},
    {'B', 38, 40, 3}, {'B', 44, 44, 3}, {'B', 52, 53, 2}, {'B', 54, 55, 3}, {'B', 56, 57, 2},
    {'B', 58, 59, 3}, {'B', 60, 60, 2}, {'C', 13, 13, 2}, {'C', 35, 35, 2},
};

// Goes through the same function as the addresses do, so table keys and looked-up keys cannot
// drift apart.
unsigned char groupCodeOf(char group)
{
    return J4AGetSettingParamGroupCode(QByteArray("P") + group);
}

} // namespace

// Looks only at the second character, in either case: "PC" gives 2. 255 stands for no group. "PL"
// has a code, but no run uses it, so its lookups find nothing.
unsigned char J4AGetSettingParamGroupCode(const QByteArray &prefix)
{
    if (prefix.size() < 2)
        return 255;
    const char group = char(toupper(static_cast<unsigned char>(prefix.at(1))));
    if (group >= 'A' && group <= 'F')
        return static_cast<unsigned char>(group - 'A');
    if (group == 'L')
        return 11;
    return 255;
}

// Keeps the lowest byte of the value: digits 00000102 give 0x02.
QByteArray J4ASettingParamToUInt8(const char *data)
{
    return littleEndianBytes(quint8(valueDigits(data)));
}

// Signed and unsigned values have the same bytes: FFFFFFFF gives 0xFF, which is -1 to a reader of
// signed bytes.
QByteArray J4ASettingParamToInt8(const char *data)
{
    return J4ASettingParamToUInt8(data);
}

QByteArray J4ASettingParamToUInt16(const char *data)
{
    return littleEndianBytes(quint16(valueDigits(data)));
}

QByteArray J4ASettingParamToInt16(const char *data)
{
    return J4ASettingParamToUInt16(data);
}

QByteArray J4ASettingParamToUInt32(const char *data)
{
    return littleEndianBytes(valueDigits(data));
}

QByteArray J4ASettingParamToDouble(const char *data)
{
    return littleEndianBytes(scaledValue(data));
}

// Scaled as a double first and narrowed to four bytes at the end.
QByteArray J4ASettingParamToFloat(const char *data)
{
    return littleEndianBytes(float(scaledValue(data)));
}

// Only the first byte is used. With mode digit 1 a value of 5 gives "001000000005".
bool J4ASettingParamFromUInt8(const QByteArray &value, unsigned char, bool mode, char *text, int size)
{
    if (!hasRoom(value, size))
        return false;
    snprintf(text, size_t(size), "00%c0000000%02X", modeDigit(mode), static_cast<unsigned char>(value.at(0)));
    return true;
}

bool J4ASettingParamFromUInt16(const QByteArray &value, unsigned char, bool mode, char *text, int size)
{
    if (!hasRoom(value, size))
        return false;
    const QByteArray bytes = To16bitsData(value);
    // The bytes are low first and the text is high first, hence index 1 before 0: 1500 is 0x05DC
    // and gives "0000000005DC" with mode digit 0.
    snprintf(text, size_t(size), "00%c00000%02X%02X", modeDigit(mode), static_cast<unsigned char>(bytes.at(1)),
             static_cast<unsigned char>(bytes.at(0)));
    return true;
}

bool J4ASettingParamFromUInt32(const QByteArray &value, unsigned char, bool mode, char *text, int size)
{
    if (!hasRoom(value, size))
        return false;
    const QByteArray bytes = To32bitsData(value);
    snprintf(text, size_t(size), "00%c0%08X", modeDigit(mode), qFromLittleEndian<quint32>(bytes.constData()));
    return true;
}

// Two bytes are widened with their sign to fill all eight digits: -2 gives FFFFFFFE. A single byte
// is taken as 0 to 255, and sizes other than 1, 2 and 4 are refused.
bool J4ASettingParamFromInt16(const QByteArray &value, unsigned char, bool mode, char *text, int size)
{
    if (!hasRoom(value, size))
        return false;
    qint32 number = 0;
    switch (value.size()) {
    case 1:
        number = static_cast<unsigned char>(value.at(0));
        break;
    case 2:
    case 4:
        // Of four bytes the low half.
        number = qFromLittleEndian<qint16>(value.constData());
        break;
    default:
        return false;
    }
    snprintf(text, size_t(size), "00%c0%08X", modeDigit(mode), quint32(number));
    return true;
}

// The size tells float (4 bytes) from double (8). With code 3, 12.34 becomes 1234 and the text
// "0003000004D2". A code above 9 would print two digits and make the text too long. Adding one
// half before truncating turns 12.6 into 13 but -12.6 into -12.
bool J4ASettingParamFromFloat(const QByteArray &value, unsigned char code, bool mode, char *text, int size)
{
    if (!hasRoom(value, size) || code > 9)
        return false;
    double number = 0;
    if (value.size() == 4)
        number = qFromLittleEndian<float>(value.constData());
    else if (value.size() == 8)
        number = qFromLittleEndian<double>(value.constData());
    else
        return false;
    // Truncated toward zero after adding one half, as the amplifier counts.
    const double scaled = std::trunc(number * std::pow(10.0, int(code) - 1) + 0.5);
    // NaN fails both comparisons; beyond 32 bits the conversion is undefined.
    if (!(scaled >= double(std::numeric_limits<qint32>::min()) && scaled <= double(std::numeric_limits<qint32>::max())))
        return false;
    snprintf(text, size_t(size), "00%c%u%08X", modeDigit(mode), unsigned(code), quint32(qint32(scaled)));
    return true;
}

const J4ASettingParamTable &J4ASettingParamTable::instance()
{
    // Built on the first call and constant afterwards, so pointers returned by find stay valid
    // while the program runs.
    static const J4ASettingParamTable table;
    return table;
}

J4ASettingParamTable::J4ASettingParamTable()
{
    for (const ParameterRun &run : parameterRuns) {
        for (int number = run.first; number <= run.last; ++number)
            m_parameters.insert(J4ASettingParamKey(groupCodeOf(run.group), quint8(number)), {run.read, run.write, 0});
    }
    // Has to follow the loop above, since it only completes entries that exist; a code for a
    // number without a parameter run is dropped.
    for (const PointCodeRun &run : pointCodeRuns) {
        for (int number = run.first; number <= run.last; ++number) {
            const auto it = m_parameters.find(J4ASettingParamKey(groupCodeOf(run.group), quint8(number)));
            if (it != m_parameters.end())
                it->pointCode = run.code;
        }
    }
}

// Null for an unknown key; otherwise a pointer to the table's own entry, which the caller must not
// delete.
const J4ASettingParamTable::Parameter *J4ASettingParamTable::find(quint16 key) const
{
    const auto it = m_parameters.constFind(key);
    return it == m_parameters.cend() ? nullptr : &it.value();
}
