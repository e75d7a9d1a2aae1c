#ifndef MODBUSASCIICOMMANDS_H
#define MODBUSASCIICOMMANDS_H

#include "modbusstandardcommands.h"

// One attempt of a command of the Modbus ASCII drivers: the standard
// address texts, except that
// - a bit command on any area starting with "D" reads discrete inputs;
// - a byte or text command reads one register per byte (as many registers
//   as the command's length) and keeps the first length bytes, unless the
//   valid bit addresses read it;
// - a byte command writes only to HR and FN6HR, refused as a word write;
// - a double-word write takes the areas HR, HRSW, FN6HR and FN6HRSW only,
//   the SW areas high word first.
class ModbusAsciiCommands
{
public:
    ModbusAsciiCommands(ModbusMaster &master, AbstractDeviceInterface *channel, ModbusErrorState &errors,
                        ValidBitAddresses *validBits = nullptr);

    QByteArray read(const CommunicatorCommand &command, const ModbusAddress &address);
    bool write(const CommunicatorCommand &command, const ModbusAddress &address, const QByteArray &data);

private:
    bool writeDWords(const CommunicatorCommand &command, const ModbusAddress &address, const QByteArray &data);
    bool refuse(const char *kind, const CommunicatorCommand &command);

    ModbusStandardCommands m_standard;
    ModbusMaster &m_master;
    ModbusErrorState &m_errors;
    ValidBitAddresses *m_validBits;
};

#endif // MODBUSASCIICOMMANDS_H
