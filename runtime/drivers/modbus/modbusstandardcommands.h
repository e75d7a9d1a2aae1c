#ifndef MODBUSSTANDARDCOMMANDS_H
#define MODBUSSTANDARDCOMMANDS_H

#include "modbusaddress.h"

#include <QByteArray>

class AbstractDeviceInterface;
class CommunicatorCommand;
class ModbusErrorState;
class ModbusMaster;
class ValidBitAddresses;

// One attempt of a command in the standard Modbus address texts (DO, FN5DO,
// DI, HR, FN6HR, IR, with "SW" for high-word-first double words): chooses
// the master operation by data type and area. Byte commands on the coil
// and discrete-input areas go through the valid bit addresses when there
// are any, else they are read as input registers.
class ModbusStandardCommands
{
public:
    ModbusStandardCommands(ModbusMaster &master, AbstractDeviceInterface *channel, ModbusErrorState &errors,
                           ValidBitAddresses *validBits = nullptr);

    QByteArray read(const CommunicatorCommand &command, const ModbusAddress &address);
    // The data is cut or zero-padded to the command's size first.
    bool write(const CommunicatorCommand &command, const ModbusAddress &address, const QByteArray &data);

private:
    QByteArray readBytes(const CommunicatorCommand &command, const ModbusAddress &address);
    bool writeBits(const CommunicatorCommand &command, const ModbusAddress &address, const QByteArray &data);
    bool refuse(const char *kind, const CommunicatorCommand &command);

    ModbusMaster &m_master;
    AbstractDeviceInterface *m_channel;
    ModbusErrorState &m_errors;
    ValidBitAddresses *m_validBits;
};

#endif // MODBUSSTANDARDCOMMANDS_H
