/*
 * Runs Modbus ASCII commands addressed by Delta DVP device names. read() and write() first map the
 * name only to refuse unknown ones, then hand the command to ModbusAsciiDriver. Its attempts come
 * back through readOnce() and writeOnce(), which map the name again because they receive just the
 * command, and pick the Modbus request by data type and mapped area. High-speed counters go out
 * one request each. When a command of a supported data type fails, the direction and address are
 * put in front of the error text in m_errors.
 */
#include "driverdvpmodbusascii.h"

#include "communicatorcommand.h"
#include "deltadvpaddressmap.h"
#include "drivertools.h"
#include "modbusascii.h"
#include "modbusbits.h"
#include "modbuspdu.h"

namespace {

constexpr int counterBytes = 4;

// The area of a bit device: "DI" or "DO".
bool isBitDevice(const QByteArray &area)
{
    // This looks at the mapped area, not the device name: D100 maps to HR and is no bit device.
    return area.startsWith('D');
}

bool isHighSpeedCounter(const QString &addressText)
{
    return addressText.startsWith(QLatin1String("HCP"), Qt::CaseInsensitive);
}

// Reverses the first four bytes from low byte first to high byte first: 78 56 34 12 becomes 12 34
// 56 78.
QByteArray counterWire(const QByteArray &value)
{
    return toBigEndianULongArray(value.left(counterBytes));
}

} // namespace

DriverDvpModbusAscii::DriverDvpModbusAscii()
    : ModbusAsciiDriver(AsRegisters)
{
}

QString DriverDvpModbusAscii::name()
{
    return QStringLiteral("DVP Modbus ASCII");
}

QString DriverDvpModbusAscii::vender()
{
    return QStringLiteral("Delta");
}

QString DriverDvpModbusAscii::getStringBasedDefaultDriverSetting()
{
    return QStringLiteral("RS232,9600,EVEN,7,1");
}

QByteArray DriverDvpModbusAscii::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray area;
    unsigned short address = 0;
    if (!mapAddress(command, true, area, address))
        return QByteArray();
    const QByteArray value = ModbusAsciiDriver::read(channel, command);
    // An unsupported data type keeps its own text, which already names the address, so it gets no
    // prefix. The early return above leaves the mapping error unprefixed too.
    if (hasError() && ModbusAttemptLoop::isSupportedDataType(command.dataType))
        appendCmdToReadCommError(command.address);
    return value;
}

bool DriverDvpModbusAscii::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    QByteArray area;
    unsigned short address = 0;
    if (!mapAddress(command, false, area, address))
        return false;
    const bool written = ModbusAsciiDriver::write(channel, command, data);
    if (hasError() && ModbusAttemptLoop::isSupportedDataType(command.dataType))
        appendCmdToWriteCommError(command.address);
    return written;
}

int DriverDvpModbusAscii::PackWriteHCPCmd(char *buffer, int size, unsigned char station, unsigned short address,
                                          const unsigned char *value)
{
    // Exactly four bytes are read from value, so the caller must supply that many. The quantity
    // stays 1 although four data bytes follow, because the counter sits behind a single address.
    const QByteArray wire = counterWire(QByteArray(reinterpret_cast<const char *>(value), counterBytes));
    return ModbusAscii::PackFrame(buffer, size, station, ModbusPdu::writeMultipleRegisters(address, 1, wire));
}

QByteArray DriverDvpModbusAscii::readOnce(ModbusMaster &master, AbstractDeviceInterface *,
                                          const CommunicatorCommand &command)
{
    QByteArray area;
    unsigned short address = 0;
    // The result can be ignored because read() has already refused names that do not map.
    DeltaDVPAddressToModbus(command.address, area, address, true);
    // Bit devices are addressed by the bit, so a byte or word command is turned into a bit count:
    // one word at M0 reads 16 inputs from 0x0800.
    const int deviceBits = 8 * command.getDataSize();
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return master.readDIDOs(area, address, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        if (isBitDevice(area))
            return master.readDIDOs(area, address, deviceBits);
        // One register is requested per wanted byte and the surplus is cut off: three bytes at
        // D100 read three registers and keep the first three of six bytes.
        return master.readWords(area, address, command.length).left(command.length);
    case CommunicatorCommand::WordType:
        if (isBitDevice(area))
            return master.readDIDOs(area, address, deviceBits);
        return master.readWords(area, address, command.length);
    case CommunicatorCommand::DWordType:
        // Counters must leave the ordinary path here, since a normal double word takes two
        // registers while a counter has all 32 bits behind one address.
        if (isHighSpeedCounter(command.address))
            return readHCPs(master, address, command.length);
        return master.readDWords(area, address, command.length, false);
    default:
        return QByteArray();
    }
}

bool DriverDvpModbusAscii::writeOnce(ModbusMaster &master, AbstractDeviceInterface *,
                                     const CommunicatorCommand &command, const QByteArray &data)
{
    QByteArray area;
    unsigned short address = 0;
    DeltaDVPAddressToModbus(command.address, area, address, false);
    const QByteArray safe = ToSafeData(command, data);
    const bool coils = area == "DO";
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        // A single bit goes out with function 5, which takes an unpacked bit; more bits stay
        // packed for the multiple-coil request.
        if (command.length < 2)
            return master.writeCoilsWithFN5(address, ModbusBits::unpack(safe, command.length));
        return master.writeCoils(address, safe, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        if (coils)
            return master.writeCoils(address, safe, 8 * safe.size());
        // The choice depends on the registers filled, not the bytes: one byte fits one register
        // and uses function 6, while three bytes need two and use function 16.
        if (NumOfBytesToNumOfWords(uint(safe.size())) < 2)
            return master.writeBytesWithFN6(address, safe);
        return master.writeBytes(address, safe);
    case CommunicatorCommand::WordType:
        if (coils)
            return master.writeCoils(address, safe, 8 * safe.size());
        if (command.length < 2)
            return master.writeWordsWithFN6(address, safe);
        return master.writeWords(address, safe);
    case CommunicatorCommand::DWordType:
        if (isHighSpeedCounter(command.address))
            return writeHCPs(master, address, safe);
        return master.writeDWords(address, safe, false);
    default:
        return false;
    }
}

bool DriverDvpModbusAscii::mapAddress(const CommunicatorCommand &command, bool forInput, QByteArray &area,
                                      unsigned short &address)
{
    if (DeltaDVPAddressToModbus(command.address, area, address, forInput))
        return true;
    setCommError(QStringLiteral("read invalid address: ") + command.address);
    return false;
}

QByteArray DriverDvpModbusAscii::readHCP(ModbusMaster &master, unsigned short address)
{
    const QByteArray wire = master.readWideRegisters(address, 1, counterBytes);
    // An empty answer means failure and must not reach the conversion, which expects the bytes of
    // one whole value.
    if (wire.isEmpty())
        return wire;
    return fromBigEndianULongArray(reinterpret_cast<const uchar *>(wire.constData()), 1);
}

// All or nothing: the first counter that fails discards the values read before it, so a caller
// does not get a shortened result. The address advances by one per counter, not by two as for
// ordinary double words.
QByteArray DriverDvpModbusAscii::readHCPs(ModbusMaster &master, unsigned short address, int count)
{
    QByteArray values;
    for (int i = 0; i < count; ++i) {
        const QByteArray value = readHCP(master, ushort(address + i));
        if (value.isEmpty())
            return QByteArray();
        values += value;
    }
    return values;
}

bool DriverDvpModbusAscii::writeHCP(ModbusMaster &master, unsigned short address, const QByteArray &value)
{
    return master.writeWideRegisters(address, counterWire(value), counterBytes);
}

// Stops at the first failure, and the counters already written keep their new values. In builds
// without Q_ASSERT, the division drops bytes beyond the last whole value.
bool DriverDvpModbusAscii::writeHCPs(ModbusMaster &master, unsigned short address, const QByteArray &data)
{
    Q_ASSERT(data.size() % counterBytes == 0);
    for (int i = 0; i < data.size() / counterBytes; ++i) {
        if (!writeHCP(master, ushort(address + i), data.mid(counterBytes * i, counterBytes)))
            return false;
    }
    return true;
}

void DriverDvpModbusAscii::appendCmdToReadCommError(const QString &addressText)
{
    prefixError("read", addressText);
}

void DriverDvpModbusAscii::appendCmdToWriteCommError(const QString &addressText)
{
    prefixError("write", addressText);
}

// A text that already contains > is taken as marked and left alone, so a command does not get two
// prefixes.
void DriverDvpModbusAscii::prefixError(const char *direction, const QString &addressText)
{
    // The error stays of its kind: an exception reply fails its command alone.
    if (!getLastError().contains(QLatin1Char('>')))
        m_errors.prepend(QStringLiteral("%1 %2> ").arg(QLatin1String(direction), addressText));
}
