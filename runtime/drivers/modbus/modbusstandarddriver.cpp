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
    if (!loadValidBitAddresses(channel))
        return QByteArray();
    const ModbusAddress address = ModbusAddress::parse(command.address);
    ModbusMaster master(channel, *m_transport, m_errors);
    ModbusStandardCommands commands(master, channel, m_errors, m_validBits.get());
    return ModbusAttemptLoop(channel, m_errors, m_mark).read(command, [&] {
        return commands.read(command, address);
    });
}

bool ModbusStandardDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    if (!loadValidBitAddresses(channel))
        return false;
    const ModbusAddress address = ModbusAddress::parse(command.address);
    ModbusMaster master(channel, *m_transport, m_errors);
    ModbusStandardCommands commands(master, channel, m_errors, m_validBits.get());
    return ModbusAttemptLoop(channel, m_errors, m_mark).write(command, [&] {
        return commands.write(command, address, data);
    });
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
    return m_validBits->readDB(device ? device->portName : QString());
}
