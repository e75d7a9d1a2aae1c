#include "modbusstandarddriver.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "modbusmaster.h"
#include "modbusrtutransport.h"
#include "modbusstandardcommands.h"
#include "validbitaddresses.h"

ModbusStandardDriver::ModbusStandardDriver(BitAreaBytes bitAreaBytes, QObject *parent)
    : ModbusDriverBase(parent)
    , m_transport(std::make_unique<ModbusRtuTransport>(m_errors))
    , m_validBits(bitAreaBytes == ThroughValidBitAddresses ? std::make_unique<ValidBitAddresses>(m_errors) : nullptr)
{
}

ModbusStandardDriver::~ModbusStandardDriver() = default;

QByteArray ModbusStandardDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!admitsArea(command) || !loadValidBitAddresses(channel))
        return QByteArray();
    ModbusMaster master(channel, *m_transport, m_errors, m_rules);
    return ModbusAttemptLoop(channel, m_errors, m_mark, m_connection).read(command, [&] {
        return readOnce(master, channel, command);
    });
}

bool ModbusStandardDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    if (!admitsArea(command) || !loadValidBitAddresses(channel))
        return false;
    ModbusMaster master(channel, *m_transport, m_errors, m_rules);
    return ModbusAttemptLoop(channel, m_errors, m_mark, m_connection).write(command, [&] {
        return writeOnce(master, channel, command, data);
    });
}

QByteArray ModbusStandardDriver::readOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                                          const CommunicatorCommand &command)
{
    const ModbusAddress address = ModbusAddress::parse(command.address);
    return ModbusStandardCommands(master, channel, m_errors, m_validBits.get()).read(command, address);
}

bool ModbusStandardDriver::writeOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                                     const CommunicatorCommand &command, const QByteArray &data)
{
    const ModbusAddress address = ModbusAddress::parse(command.address);
    return ModbusStandardCommands(master, channel, m_errors, m_validBits.get()).write(command, address, data);
}

bool ModbusStandardDriver::namesArea(const QString &addressText) const
{
    return ModbusAddress::namesKnownArea(addressText);
}

bool ModbusStandardDriver::admitsArea(const CommunicatorCommand &command)
{
    if (!namesArea(command.address)) {
        m_errors.refuse(QStringLiteral("no Modbus area in ") + command.address);
        return false;
    }
    if (ModbusAddress::isBeyondAddressSpace(command.address)) {
        m_errors.refuse(QStringLiteral("no such Modbus address (1 to 65536): ") + command.address);
        return false;
    }
    return true;
}

void ModbusStandardDriver::setTransport(std::unique_ptr<ModbusTransport> transport)
{
    m_transport = std::move(transport);
}

bool ModbusStandardDriver::loadValidBitAddresses(AbstractDeviceInterface *channel)
{
    if (!m_validBits || m_validBits->isLoaded())
        return true;
    const DeviceSetting *device = channel->getDeviceSetting();
    if (m_linkLookup == ByLinkId)
        return m_validBits->readDBForLink(device ? device->linkId : -1);
    return m_validBits->readDB(device ? device->portName : QString());
}
