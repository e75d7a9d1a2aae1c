#ifndef FXDEVICETABLE_H
#define FXDEVICETABLE_H

#include <QByteArray>
#include <QString>
#include <QVector>

// One range of a device of an FX controller: its address prefix and
// numbers, how its numbers lie in device memory, and how it may be used.
struct FxDevice
{
    enum Kind {
        Bits,        // 8 numbers a byte, number n at bit n mod 8
        Words,       // 2 bytes a number, low byte first
        Counters32,  // 4 bytes a number, low word first
    };

    const char *prefix;
    unsigned first;
    unsigned last;
    Kind kind;
    int numberBase;         // 8 for the octal X and Y
    unsigned byteBase;      // the byte address of number `first`
    int forceBase;          // the force bit number of `first`; -1: never forced
    bool writable;          // false for inputs and the read-only contacts
    const char *bitPrefix;  // the contacts a bit read of a value device reads
};

// An address text taken apart: the device range it names and its number.
struct FxAddress
{
    const FxDevice *device = nullptr;
    unsigned number = 0;

    bool isValid() const { return device != nullptr; }
    // Where `number` lies in device memory, and as a force bit number.
    unsigned byteAddress() const;
    unsigned short forceNumber(unsigned number) const;
};

// The devices of one line of controllers, looked up by address text.
class FxDeviceTable
{
public:
    explicit FxDeviceTable(QVector<FxDevice> devices);

    // The prefix (leading letters) and the number after it in the prefix's
    // base; invalid when the prefix is not the table's, the rest is not a
    // number or no range of the prefix holds it.
    FxAddress parse(const QString &text) const;
    // The range of `prefix` that holds `number`; null for none.
    const FxDevice *find(const QByteArray &prefix, unsigned number) const;
    // The bit device a bit access of `address` reaches (TR for T); invalid
    // for a value device without contacts (D).
    FxAddress bitAddress(const FxAddress &address) const;

    // Whether a block access of `unitBytes` bytes per unit (1, 2 or 4) may
    // begin at `address`: bit devices from a whole byte, and its first unit
    // must lie inside the device.
    static bool startsBlock(const FxAddress &address, int unitBytes);
    // Of `bytes` wanted at `address`, the bytes one request may carry:
    // within FxMaxRequestBytes and the device's last number.
    static unsigned safeBytes(const FxAddress &address, unsigned bytes);

private:
    QVector<FxDevice> m_devices;
};

// The device memory of the FX2N: X, Y, M, M8000 up, S, TS, TR, T, CS, CR,
// C, C200 up and D, D8000 up.
const FxDeviceTable &fx2nDevices();
// The device memory of the older FX series: the FX2N's devices with M up
// to M1535, at the addresses of its own memory map.
const FxDeviceTable &fxDevices();
// The device memory of the FX3U: the FX2N's devices, larger (M up to
// M7679, M8000-M8511, S up to S4095, timers up to 511, D8000-D8511), and
// the R registers R0-R32767 from 0x60000 up.
const FxDeviceTable &fx3uDevices();

#endif // FXDEVICETABLE_H
