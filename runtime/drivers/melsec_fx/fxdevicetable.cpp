#include "fxdevicetable.h"

#include "fxframe.h"

#include <cctype>
#include <utility>

namespace {

// Bytes that hold one number of a device.
unsigned bytesPerNumber(FxDevice::Kind kind)
{
    return kind == FxDevice::Counters32 ? 4 : kind == FxDevice::Words ? 2 : 1;
}

// The numbers `bytes` bytes from `first` on span.
qint64 numbersIn(FxDevice::Kind kind, qint64 bytes)
{
    if (kind == FxDevice::Bits)
        return 8 * bytes;
    const unsigned size = bytesPerNumber(kind);
    return (bytes + size - 1) / size;
}

// The bytes from `number` up to and including the device's last number.
unsigned bytesLeft(const FxDevice &device, unsigned number)
{
    const unsigned numbers = device.last - number + 1;
    return device.kind == FxDevice::Bits ? numbers / 8 : numbers * bytesPerNumber(device.kind);
}

// Digits of `base` only, few enough for any device number.
bool isNumber(const QByteArray &digits, int base)
{
    if (digits.isEmpty() || digits.size() > 6)
        return false;
    for (const char c : digits) {
        if (c < '0' || c >= '0' + base)
            return false;
    }
    return true;
}

} // namespace

unsigned FxAddress::byteAddress() const
{
    const unsigned offset = number - device->first;
    if (device->kind == FxDevice::Bits)
        return device->byteBase + offset / 8;
    return device->byteBase + offset * bytesPerNumber(device->kind);
}

unsigned short FxAddress::forceNumber(unsigned bit) const
{
    return static_cast<unsigned short>(unsigned(device->forceBase) + (bit - device->first));
}

FxDeviceTable::FxDeviceTable(QVector<FxDevice> devices)
    : m_devices(std::move(devices))
{
}

FxAddress FxDeviceTable::parse(const QString &text) const
{
    const QByteArray latin = text.toLatin1();
    int letters = 0;
    while (letters < latin.size() && std::isalpha(static_cast<unsigned char>(latin.at(letters))))
        ++letters;
    const QByteArray prefix = latin.left(letters);
    const QByteArray digits = latin.mid(letters);
    FxAddress address;
    for (const FxDevice &device : m_devices) {
        if (prefix != device.prefix)
            continue;
        if (!isNumber(digits, device.numberBase))
            return address;
        const unsigned number = digits.toUInt(nullptr, device.numberBase);
        address.device = find(prefix, number);
        address.number = number;
        return address;
    }
    return address;
}

const FxDevice *FxDeviceTable::find(const QByteArray &prefix, unsigned number) const
{
    for (const FxDevice &device : m_devices) {
        if (prefix == device.prefix && number >= device.first && number <= device.last)
            return &device;
    }
    return nullptr;
}

FxAddress FxDeviceTable::bitAddress(const FxAddress &address) const
{
    if (!address.isValid() || address.device->kind == FxDevice::Bits)
        return address;
    FxAddress bits;
    if (address.device->bitPrefix) {
        bits.device = find(address.device->bitPrefix, address.number);
        bits.number = address.number;
    }
    return bits;
}

bool FxDeviceTable::startsBlock(const FxAddress &address, int unitBytes)
{
    if (!address.isValid())
        return false;
    const FxDevice &device = *address.device;
    if (device.kind == FxDevice::Bits && (address.number - device.first) % 8 != 0)
        return false;
    return address.number + numbersIn(device.kind, unitBytes) - 1 <= device.last;
}

unsigned FxDeviceTable::safeBytes(const FxAddress &address, unsigned bytes)
{
    if (!address.isValid())
        return 0;
    const FxDevice &device = *address.device;
    if (address.number + numbersIn(device.kind, bytes) - 1 <= device.last)
        return qMin(bytes, unsigned(FxMaxRequestBytes));
    return qMin(bytesLeft(device, address.number), unsigned(FxMaxRequestBytes));
}

const FxDeviceTable &fx2nDevices()
{
    static const FxDeviceTable table({
        {"X", 0, 255, FxDevice::Bits, 8, 0x0240, -1, false, nullptr},
        {"Y", 0, 255, FxDevice::Bits, 8, 0x0180, 0x0C00, true, nullptr},
        {"M", 0, 3071, FxDevice::Bits, 10, 0x0000, 0x0000, true, nullptr},
        {"M", 8000, 8255, FxDevice::Bits, 10, 0x01C0, 0x0E00, true, nullptr},
        {"S", 0, 999, FxDevice::Bits, 10, 0x0280, 0x1400, true, nullptr},
        {"TS", 0, 255, FxDevice::Bits, 10, 0x0200, -1, false, nullptr},
        {"TR", 0, 255, FxDevice::Bits, 10, 0x0700, 0x1000, true, nullptr},
        {"T", 0, 255, FxDevice::Words, 10, 0x1000, -1, true, "TR"},
        {"CS", 0, 255, FxDevice::Bits, 10, 0x01E0, -1, false, nullptr},
        {"CR", 0, 255, FxDevice::Bits, 10, 0x06E0, 0x0F00, true, nullptr},
        {"C", 0, 199, FxDevice::Words, 10, 0x0A00, -1, true, "CR"},
        {"C", 200, 255, FxDevice::Counters32, 10, 0x0C00, -1, true, "CR"},
        {"D", 0, 7999, FxDevice::Words, 10, 0x4000, -1, true, nullptr},
        {"D", 8000, 8255, FxDevice::Words, 10, 0x0E00, -1, true, nullptr},
    });
    return table;
}

const FxDeviceTable &fxDevices()
{
    static const FxDeviceTable table({
        {"X", 0, 255, FxDevice::Bits, 8, 0x0080, -1, false, nullptr},
        {"Y", 0, 255, FxDevice::Bits, 8, 0x00A0, 0x0500, true, nullptr},
        {"M", 0, 1535, FxDevice::Bits, 10, 0x0100, 0x0800, true, nullptr},
        {"M", 8000, 8255, FxDevice::Bits, 10, 0x01E0, 0x0F00, true, nullptr},
        {"S", 0, 999, FxDevice::Bits, 10, 0x0000, 0x0000, true, nullptr},
        {"TS", 0, 255, FxDevice::Bits, 10, 0x00C0, -1, false, nullptr},
        {"TR", 0, 255, FxDevice::Bits, 10, 0x04C0, 0x0600, true, nullptr},
        {"T", 0, 255, FxDevice::Words, 10, 0x0800, -1, true, "TR"},
        {"CS", 0, 255, FxDevice::Bits, 10, 0x01C0, -1, false, nullptr},
        {"CR", 0, 255, FxDevice::Bits, 10, 0x05C0, 0x0E00, true, nullptr},
        {"C", 0, 199, FxDevice::Words, 10, 0x0A00, -1, true, "CR"},
        {"C", 200, 255, FxDevice::Counters32, 10, 0x0C00, -1, true, "CR"},
        {"D", 0, 7999, FxDevice::Words, 10, 0x1000, -1, true, nullptr},
        {"D", 8000, 8255, FxDevice::Words, 10, 0x0E00, -1, true, nullptr},
    });
    return table;
}

const FxDeviceTable &fx3uDevices()
{
    static const FxDeviceTable table({
        {"X", 0, 255, FxDevice::Bits, 8, 0x08CA0, -1, false, nullptr},
        {"Y", 0, 255, FxDevice::Bits, 8, 0x08BC0, 0x5E00, true, nullptr},
        {"M", 0, 7679, FxDevice::Bits, 10, 0x08800, 0x4000, true, nullptr},
        {"M", 8000, 8511, FxDevice::Bits, 10, 0x08C00, 0x6000, true, nullptr},
        {"S", 0, 4095, FxDevice::Bits, 10, 0x08CE0, 0x6700, true, nullptr},
        {"TS", 0, 511, FxDevice::Bits, 10, 0x08C60, -1, false, nullptr},
        {"TR", 0, 511, FxDevice::Bits, 10, 0x09300, 0x9800, true, nullptr},
        {"T", 0, 511, FxDevice::Words, 10, 0x01000, -1, true, "TR"},
        {"CS", 0, 255, FxDevice::Bits, 10, 0x08C40, -1, false, nullptr},
        {"CR", 0, 255, FxDevice::Bits, 10, 0x092E0, 0x9700, true, nullptr},
        {"C", 0, 199, FxDevice::Words, 10, 0x00A00, -1, true, "CR"},
        {"C", 200, 255, FxDevice::Counters32, 10, 0x00C00, -1, true, "CR"},
        {"D", 0, 7999, FxDevice::Words, 10, 0x04000, -1, true, nullptr},
        {"D", 8000, 8511, FxDevice::Words, 10, 0x08000, -1, true, nullptr},
        {"R", 0, 32767, FxDevice::Words, 10, 0x60000, -1, true, nullptr},
    });
    return table;
}
