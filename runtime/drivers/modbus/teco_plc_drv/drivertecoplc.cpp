#include "drivertecoplc.h"

#include "communicatorcommand.h"
#include "modbusaddress.h"
#include "modbusattemptloop.h"
#include "modbusbits.h"
#include "modbusmaster.h"
#include "tp03addressmap.h"

namespace {

ModbusMasterRules plcRules()
{
    ModbusMasterRules rules;
    rules.refuseWideStations = true;
    rules.coilBlockWritesCutStation = true;
    rules.pauseBetweenFn6Registers = false;
    rules.texts = ModbusLimitTexts(ModbusLimitTexts::Short);
    return rules;
}

// Coils that a byte, word or double-word read covers.
int coilsOf(const CommunicatorCommand &command, int units)
{
    switch (command.dataType) {
    case CommunicatorCommand::WordType:
        return 16 * units;
    case CommunicatorCommand::DWordType:
        return 32 * units;
    default:
        return 8 * units;
    }
}

} // namespace

DriverTecoPlc::DriverTecoPlc()
    : m_transport(m_errors)
{
}

QString DriverTecoPlc::name()
{
    return QStringLiteral("TECO PLC");
}

QString DriverTecoPlc::vender()
{
    return QStringLiteral("TECO");
}

QString DriverTecoPlc::getStringBasedDefaultDriverSetting()
{
    return QStringLiteral("RS485,19200,NONE,8,2");
}

QByteArray DriverTecoPlc::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray area;
    unsigned short address = 0;
    if (!mapAddress(command, area, address))
        return QByteArray();
    ModbusMaster master(channel, m_transport, m_errors, plcRules());
    return ModbusAttemptLoop(channel, m_errors).read(command, [&] {
        return readOnce(master, command, area, address);
    });
}

bool DriverTecoPlc::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    QByteArray area;
    unsigned short address = 0;
    if (!mapAddress(command, area, address))
        return false;
    ModbusMaster master(channel, m_transport, m_errors, plcRules());
    const bool coils = ModbusArea::isCoils(area);
    return ModbusAttemptLoop(channel, m_errors).write(command, [&] {
        return writeOnce(master, command, coils, address, data);
    });
}

bool DriverTecoPlc::mapAddress(const CommunicatorCommand &command, QByteArray &area, unsigned short &address)
{
    if (TP03AddressToModbus(command.address, area, address))
        return true;
    setCommError(QStringLiteral("invalid read address: ") + command.address);
    return false;
}

QByteArray DriverTecoPlc::readOnce(ModbusMaster &master, const CommunicatorCommand &command, const QByteArray &area,
                                   unsigned short address)
{
    const bool coils = ModbusArea::isCoils(area);
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (coils)
            return master.readDIDOs(area, address, command.length);
        return master.readIRHRbits(area, address, 0, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        if (coils)
            return master.readDIDOs(area, address, coilsOf(command, command.length));
        if (command.dataType == CommunicatorCommand::WordType)
            return master.readWords(area, address, command.length);
        if (command.dataType == CommunicatorCommand::DWordType)
            return master.readDWords(area, address, command.length, ModbusArea::hasSwappedWords(command.address));
        return master.readBytes(area, address, command.length);
    default:
        return QByteArray();
    }
}

bool DriverTecoPlc::writeOnce(ModbusMaster &master, const CommunicatorCommand &command, bool coils,
                              unsigned short address, const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (coils)
            return master.writeCoils(address, data, command.length);
        return master.writeHRbit(address, 0, ModbusBits::fromBytes(data));
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        if (coils)
            return master.writeCoils(address, data, 8 * data.size());
        if (command.dataType == CommunicatorCommand::WordType)
            return master.writeWords(address, data);
        if (command.dataType == CommunicatorCommand::DWordType)
            return master.writeDWords(address, data, ModbusArea::hasSwappedWords(command.address));
        return master.writeBytes(address, data);
    default:
        return false;
    }
}
