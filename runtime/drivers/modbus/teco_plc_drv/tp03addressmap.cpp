/*
 * Resolves a device name in two steps: the leading characters pick the device, then the first
 * table row for that device whose range holds the number gives area and address. A device may have
 * several rows, so a number outside one range moves the search on to the next. The caller's area
 * and address are written only on success.
 */
#include "tp03addressmap.h"

#include "drivertools.h"

#include <limits>

namespace {

constexpr int anyNumber = std::numeric_limits<int>::max();

// Numbers first..last of a device lie at address + stride * (n - first).
struct DeviceRange
{
    const char *device;
    int numberBase;
    const char *area;
    int first;
    int last;
    int address;
    int stride;
};

// CP and CS step by two registers from 200 on: CP201 lies at 0x42C8 + 2 * (201 - 200) = 0x42CA. V
// and Z interleave, Z0 at 0x6478, V0 at 0x6479, Z1 at 0x647A.
const DeviceRange deviceRanges[] = {
    {"X", 8, "DO", 0, anyNumber, 0x0000, 1},
    {"Y", 8, "DO", 0, anyNumber, 0x0100, 1},
    {"M", 10, "DO", 0, 1535, 0x0200, 1},
    {"M", 10, "DO", 1536, 7679, 0x1D00, 1},
    {"M", 10, "DO", 8000, 8511, 0x0F00, 1},
    {"S", 10, "DO", 0, 1023, 0x0800, 1},
    {"S", 10, "DO", 1024, 4095, 0x1100, 1},
    {"T", 10, "DO", 0, anyNumber, 0x0C00, 1},
    {"TP", 10, "HR", 0, anyNumber, 0x4000, 1},
    {"TS", 10, "HR", 0, anyNumber, 0x6498, 1},
    {"C", 10, "DO", 0, anyNumber, 0x0E00, 1},
    {"CP", 10, "HR", 0, 199, 0x4200, 1},
    {"CP", 10, "HR", 200, 255, 0x42C8, 2},
    {"CS", 10, "HR", 0, 199, 0x6698, 1},
    {"CS", 10, "HR", 200, 255, 0x6760, 2},
    {"D", 10, "HR", 0, anyNumber, 0x4338, 1},
    {"V", 10, "HR", 0, anyNumber, 0x6479, 2},
    {"Z", 10, "HR", 0, anyNumber, 0x6478, 2},
};

// The first character names the device; for timers and counters the
// second tells present value (P), set value (S) or contact (a digit).
QByteArray deviceOf(const QString &text)
{
    const char device = text.at(0).toUpper().toLatin1();
    if (device != 'T' && device != 'C')
        return QByteArray(1, device);
    const QChar second = text.size() > 1 ? text.at(1).toUpper() : QChar();
    if (second == QLatin1Char('P') || second == QLatin1Char('S'))
        return QByteArray(1, device) + second.toLatin1();
    if (second.isDigit())
        return QByteArray(1, device);
    // Equals no device in the table, so a bare "T" or a name such as "CX1" is turned down.
    return QByteArray();
}

} // namespace

bool TP03AddressToModbus(const QString &text, QByteArray &area, unsigned short &address)
{
    if (text.isEmpty())
        return false;
    const QByteArray device = deviceOf(text);
    for (const DeviceRange &range : deviceRanges) {
        if (device != range.device)
            continue;
        const int number = ExtractPLCDeviceAddress(text, range.numberBase);
        // M7800 falls between two M ranges, passes every row and ends in false.
        if (number < range.first || number > range.last)
            continue;
        area = range.area;
        address = static_cast<unsigned short>(range.address + range.stride * (number - range.first));
        return true;
    }
    return false;
}
