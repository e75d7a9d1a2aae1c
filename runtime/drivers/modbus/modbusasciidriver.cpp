/*
 * Turns the standard Modbus driver into an ASCII one: the constructor gives the base class its
 * transport, command mark and master rules, and readOnce and writeOnce pass each attempt to a
 * ModbusAsciiCommands made just for it. Both parse the address with the same function as
 * namesArea, so the area check and the dispatch see the same letters.
 */
#include "modbusasciidriver.h"

#include "devicesetting.h"
#include "modbusascii.h"
#include "modbusasciicommands.h"
#include "modbusasciitransport.h"

namespace {

constexpr int commandSize = 1024;

// Starts from a fresh ModbusAddress because ParseAddress appends to the area and leaves the bit
// alone when there is no ".".
ModbusAddress parseAsciiAddress(const QString &text)
{
    ModbusAddress address;
    ModbusAscii::ParseAddress(text, address.area, address.offset, address.bit);
    return address;
}

} // namespace

ModbusAsciiDriver::ModbusAsciiDriver(BitAreaBytes bitAreaBytes, QObject *parent)
    : ModbusStandardDriver(bitAreaBytes, parent)
{
    // The transport keeps a reference to the inherited m_errors, where its failure texts go.
    setTransport(std::make_unique<ModbusAsciiTransport>(m_errors));
    setCommandMark(ModbusAttemptLoop::Bare);
    setMasterRules(masterRules());
}

int ModbusAsciiDriver::totalSize()
{
    return commandSize;
}

bool ModbusAsciiDriver::initialize(AbstractDeviceInterface *)
{
    return true;
}

DeviceSetting *ModbusAsciiDriver::getDefaultSerialDeviceSetting()
{
    return new DeviceSetting(DEVICE_RS485, QStringLiteral("COM2"), 9600, 8, 0, 0);
}

QString ModbusAsciiDriver::getStringBasedDefaultDriverSetting()
{
    // The same line settings as getDefaultSerialDeviceSetting, without the port; change both
    // together.
    return QStringLiteral("RS485,9600,NONE,8,1");
}

int ModbusAsciiDriver::getBlockAccessSize()
{
    return commandSize;
}

int ModbusAsciiDriver::getBitBlockAccessSize()
{
    return commandSize;
}

ModbusMasterRules ModbusAsciiDriver::masterRules()
{
    ModbusMasterRules rules;
    rules.pauseBetweenFn6Registers = false;
    return rules;
}

QByteArray ModbusAsciiDriver::readOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                                       const CommunicatorCommand &command)
{
    return ModbusAsciiCommands(master, channel, m_errors, validBitAddresses())
        .read(command, parseAsciiAddress(command.address));
}

bool ModbusAsciiDriver::writeOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                                  const CommunicatorCommand &command, const QByteArray &data)
{
    return ModbusAsciiCommands(master, channel, m_errors, validBitAddresses())
        .write(command, parseAsciiAddress(command.address), data);
}

bool ModbusAsciiDriver::namesArea(const QString &addressText) const
{
    const QByteArray area = parseAsciiAddress(addressText).area;
    // The "D" test matches the one in ModbusAsciiCommands::read: "D5" has the area "D", which
    // isKnown alone would turn down.
    return ModbusArea::beginsWith(area, "D") || ModbusArea::isKnown(area);
}
