/*
 * Carries out one attempt of a command, choosing by data type and area between the ModbusMaster
 * directly, where the ASCII dialect differs, and the standard dispatch for the rest. Both paths
 * use the same master and error state, which are held by reference and must outlive the object.
 */
#include "modbusasciicommands.h"

#include "communicatorcommand.h"
#include "drivertools.h"
#include "modbuserrorstate.h"
#include "modbuslimittexts.h"
#include "modbusmaster.h"

using ModbusArea::beginsWith;

ModbusAsciiCommands::ModbusAsciiCommands(ModbusMaster &master, AbstractDeviceInterface *channel,
                                         ModbusErrorState &errors, ValidBitAddresses *validBits)
    : m_standard(master, channel, errors, validBits)
    , m_master(master)
    , m_errors(errors)
    , m_validBits(validBits)
{
}

QByteArray ModbusAsciiCommands::read(const CommunicatorCommand &command, const ModbusAddress &address)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        // "FN5DO" needs its own test because it starts with "F"; other areas are read as bits of
        // registers.
        if (beginsWith(address.area, "D") || beginsWith(address.area, "FN5DO"))
            return m_master.readDIDOs(address.area, address.offset, command.length);
        return m_master.readIRHRbits(address.area, address.offset, address.bit, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        // Has to come before the register read below, which would otherwise take the bit areas
        // too.
        if (m_validBits && ModbusArea::isBits(address.area))
            return m_standard.read(command, address);
        // The length serves as a register count: a command of 5 bytes asks for 5 registers and
        // keeps the first 5 bytes of their data.
        return m_master.readWords(address.area, address.offset, command.length).left(command.length);
    default:
        return m_standard.read(command, address);
    }
}

bool ModbusAsciiCommands::write(const CommunicatorCommand &command, const ModbusAddress &address,
                                const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        if (!ModbusArea::isHoldingRegisters(address.area))
            return refuse("word", command);
        return m_standard.write(command, address, data);
    case CommunicatorCommand::DWordType:
        return writeDWords(command, address, ToSafeData(command, data));
    default:
        return m_standard.write(command, address, data);
    }
}

bool ModbusAsciiCommands::writeDWords(const CommunicatorCommand &command, const ModbusAddress &address,
                                      const QByteArray &data)
{
    // The comparisons below are exact, unlike the prefix tests of ModbusArea, so the case is
    // folded here: "hrsw" is taken, while "HRX" is refused although isHoldingRegisters accepts it.
    const QByteArray area = address.area.toUpper();
    if (area == "FN6HRSW" || area == "FN6HR")
        return m_master.writeDWordsWithFN6(address.offset, data, area == "FN6HRSW");
    if (area == "HRSW" || area == "HR")
        return m_master.writeDWords(address.offset, data, area == "HRSW");
    return refuse("double word", command);
}

bool ModbusAsciiCommands::refuse(const char *kind, const CommunicatorCommand &command)
{
    // No request is sent; the false lets write and writeDWords return the refusal directly.
    m_errors.set(ModbusLimitTexts::areaWriteText(kind, command.address));
    return false;
}
