/*
 * Turns a device name into a Modbus area and address by adding the device number to a base chosen
 * by the first letter. X and Y use the number read as octal, the others the decimal one. A refused
 * name leaves both outputs as they were.
 */
#include "deltadvpaddressmap.h"

#include "drivertools.h"

namespace {

// M and D are split over two address ranges: M1535 is 0x0DFF but M1536 starts again at 0xB000, and
// D4095 is 0x1FFF but D4096 is 0x9000.
constexpr int relayBankSize = 1536;
constexpr int registerBankSize = 4096;

// The present value (TP, CP) rather than the contact (T, C).
bool namesPresentValue(const QString &text)
{
    return text.size() > 1 && text.at(1).toUpper() == QLatin1Char('P');
}

} // namespace

bool DeltaDVPAddressToModbus(const QString &text, QByteArray &area, unsigned short &address, bool forInput)
{
    if (text.isEmpty())
        return false;
    const QByteArray bitArea = forInput ? "DI" : "DO";
    const char device = text.at(0).toUpper().toLatin1();
    const int octal = ExtractPLCDeviceAddress(text, 8);
    const int decimal = ExtractPLCDeviceAddress(text, 10);
    int modbus = 0;
    switch (device) {
    case 'X':
        area = bitArea;
        modbus = 0x0400 + octal;
        break;
    case 'Y':
        area = bitArea;
        modbus = 0x0500 + octal;
        break;
    case 'M':
        area = bitArea;
        modbus = decimal < relayBankSize ? 0x0800 + decimal : 0xB000 + (decimal - relayBankSize);
        break;
    case 'S':
        area = bitArea;
        modbus = decimal;
        break;
    case 'T':
        // Contact and present value share one address, so the area alone tells T5 from TP5, both
        // 0x0605.
        area = namesPresentValue(text) ? QByteArray("HR") : bitArea;
        modbus = 0x0600 + decimal;
        break;
    case 'C':
        area = namesPresentValue(text) ? QByteArray("HR") : bitArea;
        modbus = 0x0E00 + decimal;
        break;
    case 'H':
        area = "HR";
        modbus = 0x0E00 + decimal;
        break;
    case 'D':
        area = "HR";
        modbus = decimal < registerBankSize ? 0x1000 + decimal : 0x9000 + (decimal - registerBankSize);
        break;
    default:
        return false;
    }
    address = static_cast<unsigned short>(modbus);
    return true;
}
