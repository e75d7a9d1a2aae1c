#include "modbusstandardcommands.h"

#include "communicatorcommand.h"
#include "drivertools.h"
#include "modbusbits.h"
#include "modbuserrorstate.h"
#include "modbuslimittexts.h"
#include "modbusmaster.h"
#include "validbitaddresses.h"

using ModbusArea::beginsWith;

ModbusStandardCommands::ModbusStandardCommands(ModbusMaster &master, AbstractDeviceInterface *channel,
                                               ModbusErrorState &errors, ValidBitAddresses *validBits)
    : m_master(master)
    , m_channel(channel)
    , m_errors(errors)
    , m_validBits(validBits)
{
}

QByteArray ModbusStandardCommands::read(const CommunicatorCommand &command, const ModbusAddress &address)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (ModbusArea::isBits(address.area))
            return m_master.readDIDOs(address.area, address.offset, command.length);
        return m_master.readIRHRbits(address.area, address.offset, address.bit, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return readBytes(command, address);
    case CommunicatorCommand::WordType:
        return m_master.readWords(address.area, address.offset, command.length);
    case CommunicatorCommand::DWordType:
        return m_master.readDWords(address.area, address.offset, command.length,
                                   ModbusArea::hasSwappedWords(command.address));
    default:
        return QByteArray();
    }
}

QByteArray ModbusStandardCommands::readBytes(const CommunicatorCommand &command, const ModbusAddress &address)
{
    if (m_validBits && beginsWith(address.area, "DI"))
        return m_validBits->readBytesFromDI(m_master, m_channel, address.offset, command.length);
    if (m_validBits && ModbusArea::isCoils(address.area))
        return m_validBits->readBytesFromDO(m_master, m_channel, address.offset, command.length);
    return m_master.readBytes(address.area, address.offset, command.length);
}

bool ModbusStandardCommands::write(const CommunicatorCommand &command, const ModbusAddress &address,
                                   const QByteArray &data)
{
    const QByteArray safe = ToSafeData(command, data);
    const bool fn6 = beginsWith(address.area, "FN6HR");
    const bool hr = beginsWith(address.area, "HR");
    const bool swapped = ModbusArea::hasSwappedWords(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return writeBits(command, address, safe);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        if (hr)
            return m_master.writeBytes(address.offset, safe);
        if (fn6)
            return m_master.writeBytesWithFN6(address.offset, safe);
        return refuse("byte", command);
    case CommunicatorCommand::WordType:
        if (hr)
            return m_master.writeWords(address.offset, safe);
        if (fn6)
            return m_master.writeWordsWithFN6(address.offset, safe);
        return refuse("word", command);
    case CommunicatorCommand::DWordType:
        if (hr)
            return m_master.writeDWords(address.offset, safe, swapped);
        if (fn6)
            return m_master.writeDWordsWithFN6(address.offset, safe, swapped);
        return refuse("double word", command);
    default:
        return false;
    }
}

bool ModbusStandardCommands::writeBits(const CommunicatorCommand &command, const ModbusAddress &address,
                                       const QByteArray &data)
{
    const QVector<bool> bits = ModbusBits::unpack(data, command.length);
    if (beginsWith(address.area, "FN6HR"))
        return m_master.writeHRbitWithFN6(address.offset, address.bit, bits);
    if (beginsWith(address.area, "FN5DO"))
        return m_master.writeCoilsWithFN5(address.offset, bits);
    if (beginsWith(address.area, "DO"))
        return m_master.writeCoils(address.offset, data, command.length);
    if (beginsWith(address.area, "HR"))
        return m_master.writeHRbit(address.offset, address.bit, bits);
    return refuse("bit", command);
}

bool ModbusStandardCommands::refuse(const char *kind, const CommunicatorCommand &command)
{
    m_errors.set(ModbusLimitTexts::areaWriteText(kind, command.address));
    return false;
}
